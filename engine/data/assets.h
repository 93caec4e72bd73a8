#pragma once
// Authored assets by path ("@ai/keeper_grounder"): loaded once, shared by everything that names them.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/content_files.h"
#include "engine/data/load_error.h"
#include "engine/reflect/asset.h"
#include "engine/reflect/registry.h"

namespace engine::data {

class Assets : public Service {
public:
    explicit Assets(std::string contentRoot = DefaultContentRoot(),
                    const reflect::Registry& registry = reflect::Registry::Default());

    const std::string& root() const { return root_; }
    const reflect::Registry& registry() const { return reg_; }

    struct Result {
        std::shared_ptr<Asset> asset;         // null when it could not be loaded
        const LoadErrors* errors = nullptr;   // problems inside the asset's own file (reported once per load)
        std::string failure;                  // why asset is null, for the field that named it
        std::string file;                     // the asset's file relative to the root
    };
    // ref is "@path" or "path"; JSON assets may leave out ".json". A file that failed stays failed
    // until UnloadUnused; a missing file is looked for again on the next request.
    Result Load(const std::string& ref);

    // Typed access for code: null (and the errors in the log) when missing or of another kind.
    template <class T>
    std::shared_ptr<T> Get(const std::string& ref) {
        Result r = Load(ref);
        if (r.errors)
            for (auto& e : *r.errors) Log::Error(e.ToString());
        if (!r.asset) {
            Log::Error(r.failure);
            return nullptr;
        }
        return std::dynamic_pointer_cast<T>(r.asset);
    }

    // Drops assets nothing else holds (repeatedly, as assets hold assets); returns how many went.
    size_t UnloadUnused();
    size_t loadedCount() const;
    bool IsLoaded(const std::string& ref) const;

    // Layer names from layers.json (read once): {"Default": 0, ...} or ["Default", ...] or {"layers": [...]}.
    const std::unordered_map<std::string, int>& layerNames();
    const LoadErrors& layerErrors() {
        layerNames();
        return layerErrors_;
    }

    // "@ai/x" -> "ai/x.json"; empty when the path is not a safe relative content path.
    static std::string FileOf(const std::string& ref);

private:
    struct Entry {
        std::shared_ptr<Asset> asset;
        LoadErrors errors;
        bool loading = false;
    };
    void LoadInto(Entry& e, const std::string& file);

    std::string root_;
    const reflect::Registry& reg_;
    std::unordered_map<std::string, Entry> entries_;
    bool layersRead_ = false;
    std::unordered_map<std::string, int> layers_;
    LoadErrors layerErrors_;
};

}  // namespace engine::data
