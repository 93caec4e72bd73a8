/*
 * Keeps the table of layer names and tags, and turns names into layer indices and bit masks.
 * Default fills one shared table on first use: the built-in names go in first, then Load reads the
 * file and passes its text to Parse. Parse builds new lists on the side and swaps them in after
 * the whole text has passed its checks.
 */
#include "engine/physics/layers.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {

Layers& Layers::Default() {
    static Layers* table = [] {
        auto* t = new Layers();
        // Runs before Load, so a file that fails to parse leaves these names in place.
        t->SetBuiltIn();
        const char* dir = std::getenv("WK_CONTENT");
        const std::string path = std::string(dir && *dir ? dir : "content") + "/layers.json";
        if (std::ifstream(path).good()) t->Load(path);
        else Log::Warning(Str("Layers: ", path, " not found; using the built-in layer names"));
        return t;
    }();
    return *table;
}

void Layers::SetBuiltIn() {
    names_ = {};
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    tags_ = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
}

int Layers::NameToLayer(const std::string& name) const {
    // Unnamed layers hold empty strings, so without this check an empty name would match the first
    // unnamed layer.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) const {
    // Gives an out-of-range index something with static lifetime to return by reference.
    static const std::string none;
    return layer >= 0 && layer < kCount ? names_[layer] : none;
}

int Layers::GetMask(const std::vector<std::string>& names) const {
    // Each known name sets the bit of its index: with the built-in table, "Default" and "Water"
    // give 1 | 16 = 17.
    int mask = 0;
    for (auto& n : names) {
        const int l = NameToLayer(n);
        if (l < 0) Log::Error(Str("Layers: unknown layer \"", n, "\" in a mask"));
        else mask |= 1 << l;
    }
    return mask;
}

int Layers::GetMask(std::initializer_list<std::string> names) const {
    return GetMask(std::vector<std::string>(names));
}

bool Layers::IsTag(const std::string& t) const {
    for (auto& x : tags_)
        if (x == t) return true;
    return false;
}

bool Layers::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Error(Str("Layers: cannot read ", path));
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path);
}

bool Layers::Parse(const std::string& text, const std::string& file) {
    using nlohmann::json;
    // The false argument turns exceptions off; bad JSON comes back as a discarded value, tested
    // below.
    json j = json::parse(text, nullptr, false);
    auto fail = [&](const std::string& where, const std::string& what) {
        Log::Error(Str("Layers: ", file, ": ", where, ": ", what));
        return false;
    };
    if (j.is_discarded() || !j.is_object()) return fail("file", "not a JSON object");
    std::array<std::string, kCount> names{};
    if (!j.contains("layers") || !j["layers"].is_object()) return fail("layers", "missing or not an object");
    for (auto& [key, value] : j["layers"].items()) {
        char* end = nullptr;
        const long idx = std::strtol(key.c_str(), &end, 10);
        // A nonzero *end means text was left after the number, so a key like "3x" is refused.
        if (key.empty() || *end || idx < 0 || idx >= kCount) return fail("layers." + key, "not a layer index 0..31");
        if (!value.is_string()) return fail("layers." + key, "name is not a string");
        const std::string name = value.get<std::string>();
        // NameToLayer returns the first match, so a repeated name would hide the later layer.
        // Empty names may repeat.
        for (int i = 0; i < kCount; ++i)
            if (!name.empty() && names[i] == name) return fail("layers." + key, "duplicate name \"" + name + "\"");
        names[idx] = name;
    }
    std::vector<std::string> tags;
    if (j.contains("tags")) {
        if (!j["tags"].is_array()) return fail("tags", "not an array");
        for (size_t i = 0; i < j["tags"].size(); ++i) {
            if (!j["tags"][i].is_string()) return fail("tags[" + std::to_string(i) + "]", "not a string");
            tags.push_back(j["tags"][i].get<std::string>());
        }
    }
    names_ = names;
    // A missing or empty tag list keeps the tags already in the table, while layer names are
    // replaced outright.
    if (!tags.empty()) tags_ = std::move(tags);
    return true;
}

}  // namespace engine
