/*
 * Holds the preferences in a map that is read from disk once, at construction, and written back as
 * a whole. The setters change the map, raise dirty_ and call the listeners; Flush, run by the
 * frame hook, the destructor or a caller, encodes the map and lowers dirty_ after a successful
 * write. Load passes the file through Decode and hands an unusable one to SetAside, which leaves
 * the map empty.
 */
#include "engine/platform/preferences.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"

namespace engine::platform {

static constexpr const char* kFormat = "wildkeep-preferences";
static constexpr int kVersion = 1;

// path_ is built from folder_, which works because folder_ is declared first and so is initialised
// first.
Preferences::Preferences(std::string folder) : folder_(std::move(folder)), path_(folder_ + "/" + kFileName) { Load(); }

// The hook captures this, so it is removed before the object goes away; the last Flush then saves
// what no frame end has written yet. If that write fails, the changes are lost.
Preferences::~Preferences() {
    Detach();
    Flush();
}

// Only a plain pointer to the world is kept, and Detach calls through it, so the world must still
// exist when Detach or the destructor runs.
void Preferences::Attach(World& world) {
    Detach();
    world_ = &world;
    // Late in the end-of-frame phase: after scene activations, which may still write.
    hook_ = world.AddHook(Phase::EndOfFrame, 1000, [this] {
        if (dirty_) Flush();
    });
}

void Preferences::Detach() {
    if (world_) world_->RemoveHook(hook_);
    world_ = nullptr;
    hook_ = 0;
}

int32_t Preferences::GetInt(const std::string& key, int32_t fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

bool Preferences::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void Preferences::SetInt(const std::string& key, int32_t value) {
    // try_emplace leaves an existing entry alone, so it->second is still the old value in the
    // comparison: with 3 stored, setting 5 gives inserted false and 3 != 5, hence changed; setting
    // 3 again gives unchanged.
    auto [it, inserted] = values_.try_emplace(key, value);
    const bool changed = inserted || it->second != value;
    it->second = value;
    // Or-ed in rather than assigned, so that an unchanged write cannot cancel an earlier change
    // still waiting for the disk.
    dirty_ |= changed;
    if (!listeners_.empty()) listeners_.Call(PreferenceChange{PreferenceChange::Set, key, value, changed});
}

void Preferences::DeleteKey(const std::string& key) {
    const bool changed = values_.erase(key) != 0;
    dirty_ |= changed;
    if (!listeners_.empty()) listeners_.Call(PreferenceChange{PreferenceChange::Delete, key, 0, changed});
}

void Preferences::DeleteAll() {
    const bool changed = !values_.empty();
    values_.clear();
    dirty_ |= changed;
    if (!listeners_.empty()) listeners_.Call(PreferenceChange{PreferenceChange::DeleteAll, {}, 0, changed});
}

bool Preferences::Flush() {
    if (!dirty_) return true;
    std::string err = MakeFolders(folder_);
    if (err.empty()) err = WriteFileAtomically(path_, Encode(values_));
    if (!err.empty()) {
        // Keep the changes in memory and try again next frame; one log line per failing streak.
        if (!failing_) Log::Error("preferences not saved: " + err);
        failing_ = true;
        return false;
    }
    if (failing_) Log::Info("preferences saved again to " + path_);
    failing_ = false;
    dirty_ = false;
    ++fileWrites_;
    return true;
}

std::string Preferences::Encode(const std::map<std::string, int32_t>& values) {
    nlohmann::json j;
    j["format"] = kFormat;
    j["version"] = kVersion;
    // Created explicitly so that an empty store writes {} here; Decode refuses a file without this
    // object.
    j["ints"] = nlohmann::json::object();
    for (auto& [k, v] : values) j["ints"][k] = v;
    return j.dump(1) + "\n";
}

bool Preferences::Decode(const std::string& text, std::map<std::string, int32_t>& out, std::string& error) {
    out.clear();
    // The last argument turns exceptions off: bad syntax comes back as a discarded value, tested
    // next.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    if (j.value("format", std::string()) != kFormat) {
        error = "not a preference file";
        return false;
    }
    if (!j.contains("version") || !j["version"].is_number_integer() || j["version"].get<int64_t>() != kVersion) {
        error = "unknown version";
        return false;
    }
    auto it = j.find("ints");
    if (it == j.end() || !it->is_object()) {
        error = "no \"ints\" object";
        return false;
    }
    for (auto& [k, v] : it->items()) {
        // The range is tested on the 64-bit value, before narrowing: 2147483647 is accepted,
        // 2147483648 is refused instead of wrapping to a negative number.
        if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
            v.get<int64_t>() > std::numeric_limits<int32_t>::max()) {
            error = "\"" + k + "\" is not a 32-bit integer";
            // Entries before the bad one are already in out; clearing them keeps the result all or
            // nothing.
            out.clear();
            return false;
        }
        out[k] = static_cast<int32_t>(v.get<int64_t>());
    }
    return true;
}

void Preferences::Load() {
    // Temporaries left by a write that a crash interrupted are of no use: the rename never happened.
    if (DIR* d = ::opendir(folder_.c_str())) {
        const std::string prefix = std::string(kFileName) + ".tmp.";
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name).rfind(prefix, 0) == 0) ::unlink((folder_ + "/" + e->d_name).c_str());
        ::closedir(d);
    }
    struct stat st {};
    // A missing file or folder is a normal first start and leaves the map empty without a warning.
    // Other stat errors go on to the read, whose failure sets the file aside.
    if (::stat(path_.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return;
    std::string text, err;
    if (!ReadWholeFile(path_, text, &err)) return SetAside(err);
    if (!Decode(text, values_, err)) SetAside(err);
}

void Preferences::SetAside(const std::string& why) {
    values_.clear();
    std::string target = path_ + ".damaged-" + std::to_string(std::time(nullptr));
    // rename would replace an existing file, so a free name is sought first: a second damaged file
    // within the same second gets "-1", a third "-2".
    for (int n = 1; ::access(target.c_str(), F_OK) == 0; ++n)
        target = path_ + ".damaged-" + std::to_string(std::time(nullptr)) + "-" + std::to_string(n);
    if (std::rename(path_.c_str(), target.c_str()) == 0) {
        setAside_ = target;
        Log::Warning("preference file " + path_ + " is unusable (" + why + "); moved to " + target +
                     ", starting with no preferences");
    } else {
        Log::Warning("preference file " + path_ + " is unusable (" + why + ") and could not be moved aside; "
                     "starting with no preferences");
    }
}

}  // namespace engine::platform
