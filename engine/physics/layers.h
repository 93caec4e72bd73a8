#pragma once
// Layer names and masks shared by ray casts, the navmesh build and authored masks. Names come from
// content/layers.json; unnamed layers have an empty name.
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kAll = ~0;
    // What ray casts use when no mask is given: everything but "Ignore Raycast".
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycast);

    // The process-wide table: loaded from $WK_CONTENT/layers.json (or content/layers.json) on first use,
    // falling back to the built-in names with an error in the log when the file is missing or broken.
    static Layers& Default();

    // -1 for an unknown name.
    int NameToLayer(const std::string& name) const;
    const std::string& LayerToName(int layer) const;
    // Unknown names add nothing (and are logged once each).
    int GetMask(std::initializer_list<std::string> names) const;
    int GetMask(const std::vector<std::string>& names) const;
    const std::vector<std::string>& tags() const { return tags_; }
    bool IsTag(const std::string& t) const;

    // Replaces the table from a file; false (table untouched, error logged with the file and entry) on failure.
    bool Load(const std::string& path);
    bool Parse(const std::string& text, const std::string& fileForMessages);
    void SetBuiltIn();

    // Static shortcuts on the default table.
    static int Layer(const std::string& name) { return Default().NameToLayer(name); }
    static int Mask(std::initializer_list<std::string> names) { return Default().GetMask(names); }

private:
    std::array<std::string, kCount> names_;
    std::vector<std::string> tags_;
};

}  // namespace engine
