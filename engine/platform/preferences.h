#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/listeners.h"

namespace engine::platform {

struct PreferenceChange {
    enum Kind { Set, Delete, DeleteAll } kind = Set;
    std::string key;
    int32_t value = 0;
    bool changed = false;  // false for a write of the value the key already held
};

// The preference store: string keys to 32-bit ints, reads default to 0. Writes take effect at once in
// memory and reach the disk at the end of the frame in which they changed (one file write however many
// keys changed), by atomic replace, so a crash loses at most that frame and never corrupts the file.
// A corrupt or unreadable file is moved aside with a warning and the store starts empty.
class Preferences : public Service {
public:
    static constexpr const char* kFileName = "preferences.json";

    // Loads folder/preferences.json; the folder is created on the first write.
    explicit Preferences(std::string folder);
    ~Preferences() override;  // flushes
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    int32_t GetInt(const std::string& key, int32_t fallback = 0) const;
    void SetInt(const std::string& key, int32_t value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes pending changes now (quit, scene change); true when nothing is pending afterwards.
    bool Flush();
    // Flushes at the end of every frame of world; undone by the destructor or Detach.
    void Attach(World& world);
    void Detach();

    int AddListener(Listeners<PreferenceChange>::Fn fn) { return listeners_.Add(std::move(fn)); }
    void RemoveListener(int id) { listeners_.Remove(id); }

    const std::string& path() const { return path_; }
    bool dirty() const { return dirty_; }
    int fileWrites() const { return fileWrites_; }
    // Where a damaged file was moved at start-up (empty when it loaded cleanly or did not exist).
    const std::string& setAsidePath() const { return setAside_; }
    const std::map<std::string, int32_t>& values() const { return values_; }

    // The file's text for a set of values, and its strict parse (false with a reason when malformed).
    static std::string Encode(const std::map<std::string, int32_t>& values);
    static bool Decode(const std::string& text, std::map<std::string, int32_t>& out, std::string& error);

private:
    void Load();
    void SetAside(const std::string& why);

    std::string folder_, path_, setAside_;
    std::map<std::string, int32_t> values_;
    bool dirty_ = false;
    bool failing_ = false;  // the last write failed: log again only after a success
    int fileWrites_ = 0;
    World* world_ = nullptr;
    int hook_ = 0;
    Listeners<PreferenceChange> listeners_;
};

}  // namespace engine::platform
