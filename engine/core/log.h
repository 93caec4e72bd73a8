#pragma once
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

// Process-wide log: stderr plus any sinks (the trace). One switch turns every output off.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    static void SetEnabled(bool on);
    static bool Enabled();
    // Messages below this level are not written to stderr (sinks still get them).
    static void SetStderrLevel(LogLevel level);
    static void SetStderr(bool on);
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Concatenates anything streamable: Str("x = ", 3).
template <class... A>
std::string Str(const A&... a) {
    std::ostringstream s;
    (s << ... << a);
    return s.str();
}

}  // namespace engine
