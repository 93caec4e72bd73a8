/*
 * Sends messages to stderr and the registered sinks while the switch is on. Settings and sinks
 * share one static state, and Write holds its lock until the last sink returns, so messages from
 * different threads don't interleave.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {

namespace {
struct LogState {
    // Recursive because Write calls sinks with the lock held: a sink that logs comes back here on
    // the same thread.
    std::recursive_mutex mutex;  // the analytics worker may log too
    bool enabled = true;
    bool toStderr = true;
    LogLevel stderrLevel = LogLevel::Info;
    std::map<int, Log::Sink> sinks;
    int nextSink = 1;
};
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.enabled) return;
    if (s.toStderr && level >= s.stderrLevel) {
        // A string_view need not end in a zero byte, so its length is passed as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), int(text.size()), text.data());
    }
    for (auto& [id, sink] : s.sinks) sink(level, text);
}

void Log::SetEnabled(bool on) {
    std::lock_guard l(State().mutex);
    State().enabled = on;
}
bool Log::Enabled() { return State().enabled; }
void Log::SetStderrLevel(LogLevel level) {
    std::lock_guard l(State().mutex);
    State().stderrLevel = level;
}
void Log::SetStderr(bool on) {
    std::lock_guard l(State().mutex);
    State().toStderr = on;
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks[s.nextSink] = std::move(sink);
    // Ids count up and aren't reused, so a stale id can't remove a newer sink.
    return s.nextSink++;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    State().sinks.erase(id);
}

}  // namespace engine
