/*
 * Turns asset references into shared objects: a file is read on the first request and later
 * requests are answered from entries_, keyed by normalized path. Load checks the reference,
 * creates the entry and has LoadInto fill it; a nested reference to a file still marked as loading
 * fails instead of recursing. Problems inside a file stay with its entry, while the reason one
 * request failed travels in its Result. UnloadUnused is what empties the cache, failed entries
 * included. Layer names are a separate table, read on first use.
 */
#include "engine/data/assets.h"

#include "engine/physics/layers.h"

#include "engine/data/file_context.h"
#include "engine/data/prefab.h"

namespace engine::data {

Assets::Assets(std::string contentRoot, const reflect::Registry& registry)
    : root_(std::move(contentRoot)), reg_(registry) {}

// The result doubles as the cache key, so "@ui/a", "ui/a" and "ui/a.json" share one entry. The
// check runs before the extension is added, so an empty ref gives "" and not ".json".
std::string Assets::FileOf(const std::string& ref) {
    std::string rel = !ref.empty() && ref[0] == '@' ? ref.substr(1) : ref;
    if (!IsSafeContentPath(rel)) return "";
    return WithJsonExtension(rel);
}

Assets::Result Assets::Load(const std::string& ref) {
    Result r;
    r.file = FileOf(ref);
    if (r.file.empty()) {
        r.failure = "asset path \"" + ref + "\" is not a relative path inside the content folder";
        return r;
    }
    auto it = entries_.find(r.file);
    if (it == entries_.end()) {
        if (!FileExists(root_ + "/" + r.file)) {
            r.failure = "missing asset \"" + ref + "\": there is no file " + r.file;
            return r;
        }
        // The entry is in the map before it is filled, so that when a.json names b.json and b.json
        // names a.json, the inner request finds a.json with loading set.
        it = entries_.emplace(r.file, Entry{}).first;
        LoadInto(it->second, r.file);
    } else if (it->second.loading) {
        r.failure = "asset \"" + ref + "\" refers back to itself";
        return r;
    }
    r.asset = it->second.asset;
    // Points into the cache entry, so it is good only until UnloadUnused erases that entry. An
    // asset can load and still have errors here, for example from one unknown field.
    r.errors = &it->second.errors;
    if (!r.asset) r.failure = "asset \"" + ref + "\" could not be loaded (see the errors of " + r.file + ")";
    return r;
}

void Assets::LoadInto(Entry& e, const std::string& file) {
    e.loading = true;
    // Clears the flag on every way out, including an exception from loadFile, which runs outside
    // the try below. A flag left set would make each later request look circular and keep
    // UnloadUnused from erasing the entry.
    struct Done {
        Entry& e;
        ~Done() { e.loading = false; }
    } done{e};
    FileContext ctx(reg_, this, e.errors, file, nullptr);
    // FileOf guarantees a dot in the last path part, so rfind finds one; without it substr would
    // throw.
    const std::string ext = file.substr(file.rfind('.'));
    if (ext != ".json") {
        const reflect::TypeInfo* t = reg_.FindByExtension(ext);
        if (!t) {
            ctx.Error("no asset kind reads " + ext + " files");
            return;
        }
        e.asset = t->loadFile(root_ + "/" + file, ctx);
        if (e.asset) e.asset->SetAssetPath(file);
        return;
    }
    auto json = ReadJsonFile(root_, file, e.errors);
    if (!json) return;
    if (!json->is_object()) {
        ctx.Error("expected a JSON object, got " + reflect::DescribeJson(*json));
        return;
    }
    std::string typeName;
    // A string "type" wins even for a file under prefabs/.
    if (auto t = json->find("type"); t != json->end() && t->is_string()) {
        typeName = t->get<std::string>();
    } else if (file.rfind("prefabs/", 0) == 0) {
        typeName = "Prefab";  // prefab files are object trees; their folder says what they are
    } else {
        reflect::PathScope p(ctx, "type");
        ctx.Error("an asset needs a \"type\" naming a registered settings type");
        return;
    }
    const reflect::TypeInfo* type = reg_.Find(typeName);
    if (!type || type->kind != reflect::TypeKind::Settings) {
        reflect::PathScope p(ctx, "type");
        ctx.Error("unknown asset type \"" + typeName + "\"");
        return;
    }
    try {
        if (type->loadAsset) {
            e.asset = type->loadAsset(*json, ctx);
        } else if (type->makeAsset) {
            // Starts from a default-made object, so fields the file leaves out keep their
            // defaults. A bad key is reported and the rest is still read.
            e.asset = type->makeAsset();
            for (auto& [key, value] : json->items()) {
                if (key == "type") continue;
                const reflect::FieldInfo* f = type->FindField(key);
                reflect::PathScope p(ctx, key);
                if (!f) {
                    ctx.Error("unknown field \"" + key + "\" of " + type->name);
                    continue;
                }
                f->read(static_cast<void*>(e.asset.get()), value, ctx);
            }
        } else {
            ctx.Error(type->name + " is abstract; name one of its concrete types");
        }
    } catch (const std::exception& ex) {
        ctx.Error(std::string("could not be read: ") + ex.what());
        e.asset.reset();
    }
    if (e.asset) e.asset->SetAssetPath(file);
}

// A use_count of 1 means only the cache holds the asset. If A holds B, erasing A drops B from 2 to
// 1, and B goes in the same or the next pass. Failed entries are erased without being counted.
size_t Assets::UnloadUnused() {
    size_t dropped = 0;
    for (bool again = true; again;) {
        again = false;
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (!it->second.loading && (!it->second.asset || it->second.asset.use_count() == 1)) {
                if (it->second.asset) ++dropped;
                it = entries_.erase(it);
                again = true;
            } else {
                ++it;
            }
        }
    }
    return dropped;
}

size_t Assets::loadedCount() const {
    size_t n = 0;
    for (auto& [k, e] : entries_)
        if (e.asset) ++n;
    return n;
}

bool Assets::IsLoaded(const std::string& ref) const {
    auto it = entries_.find(FileOf(ref));
    return it != entries_.end() && it->second.asset;
}

const std::unordered_map<std::string, int>& Assets::layerNames() {
    if (layersRead_) return layers_;
    // Set before reading, so a missing or unreadable table is not tried again and its error is
    // added once.
    layersRead_ = true;
    if (!FileExists(root_ + "/layers.json")) return layers_;  // numbers only
    // one reader of the file for the whole engine: the physics layer table
    Layers table;
    if (!table.Load(root_ + "/layers.json")) {
        layerErrors_.push_back({"layers.json", "", "", "the layer table could not be read (see the log)"});
        return layers_;
    }
    for (int i = 0; i < Layers::kCount; ++i)
        if (!table.LayerToName(i).empty()) layers_[table.LayerToName(i)] = i;
    return layers_;
}

}  // namespace engine::data
