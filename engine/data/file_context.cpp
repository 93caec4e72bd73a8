/*
 * Gives field readers the surroundings of one file: the objects its "#id" references can mean, the
 * asset cache behind "@path", and a place for errors. Readers push and pop path parts as they
 * descend, and Error joins them with the current object to say where a problem lies. The resolvers
 * report their own failures and return null, so a caller need not add a second error.
 */
#include "engine/data/file_context.h"

#include "engine/core/game_object.h"
#include "engine/data/assets.h"
#include "engine/reflect/registry.h"

namespace engine::data {

FileContext::FileContext(const reflect::Registry& reg, Assets* assets, LoadErrors& errors, std::string file,
                         const IdScope* ids, std::set<std::string>* reported)
    : reg_(reg), assets_(assets), errors_(errors), file_(std::move(file)), ids_(ids), reported_(reported) {}

void FileContext::Error(const std::string& message) {
    std::string field;
    // Parts are joined with no separator, so each brings its own: "components", "[0]" and
    // ".enabled" give "components[0].enabled".
    for (auto& p : path_) field += p;
    errors_.push_back({file_, object_, field, message});
}

Object* FileContext::ResolveObject(const std::string& ref, bool wantComponent,
                                   const std::function<bool(Object*)>& accepts) {
    if (ref.size() < 2 || ref[0] != '#') {
        Error("expected a reference \"#id\" or \"#id:Type\", got \"" + ref + "\"");
        return nullptr;
    }
    if (!ids_) {
        Error("\"" + ref + "\": an asset cannot reference scene objects");
        return nullptr;
    }
    const size_t colon = ref.find(':');
    // For "#gun:Rigidbody" the colon is at 4, so the id is the 3 characters "gun" and the type is
    // what follows the colon.
    const std::string id = ref.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
    const std::string typeName = colon == std::string::npos ? "" : ref.substr(colon + 1);
    auto it = ids_->ids.find(id);
    if (it == ids_->ids.end()) {
        Error("dangling reference \"" + ref + "\": no object has the id \"" + id + "\" in this file");
        return nullptr;
    }
    GameObject* go = it->second;
    if (!typeName.empty()) {
        const reflect::TypeInfo* want = reg_.Find(typeName);
        if (!want || want->kind != reflect::TypeKind::Component) {
            Error("unknown component type \"" + typeName + "\" in \"" + ref + "\"");
            return nullptr;
        }
        for (auto& c : go->components()) {
            const reflect::TypeInfo* t = reg_.TypeOf(*c);
            // IsA lets a reference name a base type and find a derived component.
            if (!c->IsAlive() || !t || !t->IsA(*want)) continue;
            // The first living component of the type decides: if the field refuses it, later ones
            // of that type are not tried.
            if (accepts(c.get())) return c.get();
            Error("\"" + ref + "\" is a " + typeName + ", which this field does not take");
            return nullptr;
        }
        Error("\"" + ref + "\": object \"" + go->name() + "\" has no " + typeName + " component");
        return nullptr;
    }
    // without a type: the object itself when it fits, else its first component that does
    if (accepts(go)) return go;
    if (wantComponent)
        for (auto& c : go->components())
            if (c->IsAlive() && accepts(c.get())) return c.get();
    Error("\"" + ref + "\": object \"" + go->name() + "\" has no component of the kind this field takes");
    return nullptr;
}

std::shared_ptr<Asset> FileContext::LoadAsset(const std::string& ref) {
    if (ref.size() < 2 || ref[0] != '@') {
        Error("expected an asset reference \"@path\", got \"" + ref + "\"");
        return nullptr;
    }
    if (!assets_) {
        Error("no asset service to load \"" + ref + "\"");
        return nullptr;
    }
    Assets::Result r = assets_->Load(ref);
    // insert(...).second is true only the first time a file is seen, so the inner errors of an
    // asset named by many fields are copied once. Without a reported set they are copied on each
    // call.
    if (r.errors && !r.errors->empty() && (!reported_ || reported_->insert(r.file).second))
        errors_.insert(errors_.end(), r.errors->begin(), r.errors->end());
    // Not limited by the set: each field that names a failed asset gets its own error.
    if (!r.asset) Error(r.failure);
    return r.asset;
}

}  // namespace engine::data
