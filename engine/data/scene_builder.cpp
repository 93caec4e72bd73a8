/*
 * Builds game objects from scene and prefab JSON in two phases. The first walks the tree, creating
 * objects, setting names, layers and transforms, recording ids and adding components, and queues
 * each component's JSON in pending_. ReadFields is the second: it fills the component fields once
 * the objects exist, so a "#id" can name an object that comes later in its file. Callers add
 * everything first, then call ReadFields, and keep scene JSON alive until then because the queue
 * points into it. Errors are collected in one list while the rest goes on loading.
 */
#include "engine/data/scene_builder.h"

#include <algorithm>
#include <initializer_list>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/prefab.h"
#include "engine/reflect/registry.h"

namespace engine::data {

using reflect::DescribeJson;
using reflect::FieldCodec;
using reflect::PathScope;

namespace {

// Only reports; the known properties of the same object are still applied. It catches misspelt
// keys, which would otherwise have no effect and no message.
void CheckKeys(const Json& j, std::initializer_list<const char*> allowed, const char* what, FileContext& ctx) {
    for (auto& [key, value] : j.items()) {
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
            ctx.Error("unknown " + std::string(what) + " property \"" + key + "\"");
    }
}

// Keep these lists in step with the code that reads the keys: a property that is read but not
// listed takes effect and is still reported as unknown.
const std::initializer_list<const char*> kObjectKeys = {"id",       "name",  "tag",        "layer",   "active",
                                                        "position", "rotation", "scale", "components", "children"};
const std::initializer_list<const char*> kInstanceKeys = {
    "id", "prefab", "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children",
    "overrides"};
// No "id", "components" or "children": an override changes what the prefab has and adds nothing to
// it.
const std::initializer_list<const char*> kOverrideKeys = {"path",   "type",     "fields",   "name", "tag",
                                                          "layer",  "active",   "position", "rotation", "scale"};

}  // namespace

SceneBuilder::SceneBuilder(World& world, Assets& assets, LoadErrors& errors)
    : world_(world), assets_(assets), errors_(errors) {}

// Made once per scene file and once per prefab instance, so two clones of a prefab can both use
// the id "gun" without clashing. Callers and pending_ keep references to the scope while nested
// prefabs add more, so the elements of scopes_ must stay in place as it grows.
IdScope& SceneBuilder::NewScope(const std::string& file) {
    scopes_.push_back({file, {}});
    return scopes_.back();
}

void SceneBuilder::AddSceneFile(const Json& json, const std::string& file, Scene& scene) {
    IdScope& scope = NewScope(file);
    // reportedAssets_ is shared by the contexts of this builder, so a broken asset used by many
    // objects lists its inner errors once.
    FileContext ctx(assets_.registry(), &assets_, errors_, file, &scope, &reportedAssets_);
    if (!json.is_object()) {
        ctx.Error("a scene file holds an object {\"objects\": [...]}, got " + DescribeJson(json));
        return;
    }
    CheckKeys(json, {"objects"}, "scene", ctx);
    auto objects = json.find("objects");
    if (objects == json.end()) return;  // an empty scene
    if (!objects->is_array()) {
        PathScope p(ctx, "objects");
        ctx.Error("expected an array of objects, got " + DescribeJson(*objects));
        return;
    }
    for (size_t i = 0; i < objects->size(); ++i)
        AddObject((*objects)[i], scope, &scene, nullptr, "objects[" + std::to_string(i) + "]");
}

// The prefab must not be null, as its path is read at once. Component fields hold their defaults
// until ReadFields runs.
GameObject* SceneBuilder::AddPrefab(const std::shared_ptr<Prefab>& prefab, Scene* scene, Transform* parent) {
    return InstantiatePrefab(prefab, scene, parent, "");
}

static void RegisterId(const Json& j, GameObject& go, IdScope& scope, FileContext& ctx) {
    auto id = j.find("id");
    if (id == j.end()) return;
    PathScope p(ctx, "id");
    if (!id->is_string() || id->get<std::string>().empty()) {
        ctx.Error("expected an id string, got " + DescribeJson(*id));
        return;
    }
    // emplace keeps the first holder, so references go to the earlier object. The later one is
    // still built and only loses its id.
    if (!scope.ids.emplace(id->get<std::string>(), &go).second)
        ctx.Error("duplicate id \"" + id->get<std::string>() + "\" in this file");
}

// Returns null, having created nothing, when j is not an object. Otherwise the object is made even
// if parts of it are wrong, and each wrong part is reported.
GameObject* SceneBuilder::AddObject(const Json& j, IdScope& scope, Scene* scene, Transform* parent,
                                    const std::string& where) {
    if (!j.is_object()) {
        // No object exists to name yet, so the position in the file, such as "objects[3]", stands
        // in the error's object slot.
        errors_.push_back({scope.file, where, "", "expected an object, got " + DescribeJson(j)});
        return nullptr;
    }
    // Decided before anything is created, because the prefab's own tree supplies the object. A
    // prefab's root can itself be an instance of another prefab, which comes through here again.
    if (j.contains("prefab")) return AddInstance(j, scope, scene, parent, where);
    // The name is needed early, since error paths are built from it. ApplyProperties reads "name"
    // again and is the one to complain if it is not a string.
    std::string name = "GameObject";
    if (auto n = j.find("name"); n != j.end() && n->is_string()) name = n->get<std::string>();
    else if (auto id = j.find("id"); id != j.end() && id->is_string()) name = id->get<std::string>();
    GameObject* go = world_.CreateGameObject(std::move(name), scene);
    // Parented before path() is asked for, so errors carry the whole chain of parents.
    if (parent) go->transform().SetParent(parent, false);
    FileContext ctx(assets_.registry(), &assets_, errors_, scope.file, &scope, &reportedAssets_);
    ctx.SetObject(go->path());
    CheckKeys(j, kObjectKeys, "object", ctx);
    RegisterId(j, *go, scope, ctx);
    ApplyProperties(*go, j, ctx);
    // Done before the children, so the queue holds a parent's components ahead of those of its
    // children and ReadFields fills them in that order.
    if (auto c = j.find("components"); c != j.end()) AddComponents(*go, *c, scope, ctx);
    if (auto ch = j.find("children"); ch != j.end()) {
        if (!ch->is_array()) {
            PathScope p(ctx, "children");
            ctx.Error("expected an array of objects, got " + DescribeJson(*ch));
        } else {
            for (size_t i = 0; i < ch->size(); ++i)
                AddObject((*ch)[i], scope, scene, &go->transform(), go->path() + "/children[" + std::to_string(i) + "]");
        }
    }
    return go;
}

GameObject* SceneBuilder::InstantiatePrefab(const std::shared_ptr<Prefab>& prefab, Scene* scene, Transform* parent,
                                            const std::string& where) {
    const std::string& file = prefab->assetPath();
    // The stack lists the prefabs being built right now, not those already finished. Two copies of
    // Gun side by side are fine, while Gun inside Ban inside Gun stops at the inner Gun.
    if (std::find(prefabStack_.begin(), prefabStack_.end(), file) != prefabStack_.end()) {
        errors_.push_back({prefabStack_.back(), where, "prefab", "the prefab " + file + " contains itself"});
        return nullptr;
    }
    prefabStack_.push_back(file);
    // Queued entries point into prefab->root, so the builder shares ownership to keep that JSON
    // alive until ReadFields, even if the cache lets the prefab go.
    held_.push_back(prefab);
    IdScope& scope = NewScope(file);
    GameObject* root = AddObject(prefab->root, scope, scene, parent, "root");
    // Without a "name" AddObject would leave the root called by its id or "GameObject", so the
    // prefab's file name is used instead.
    if (root && !prefab->root.contains("name")) root->SetName(prefab->name());
    prefabStack_.pop_back();
    return root;
}

// Two files meet here: the prefab's tree is built with its own scope, while everything written on
// the instance belongs to the outer file, whose ids it uses and whose name its errors carry. The
// steps go from prefab to instance, so the later, more specific values win.
GameObject* SceneBuilder::AddInstance(const Json& j, IdScope& outer, Scene* scene, Transform* parent,
                                      const std::string& where) {
    FileContext ctx(assets_.registry(), &assets_, errors_, outer.file, &outer, &reportedAssets_);
    ctx.SetObject(parent ? parent->gameObject().path() + "/" + where : where);
    std::shared_ptr<Prefab> prefab;
    const Json& ref = j["prefab"];
    {
        PathScope p(ctx, "prefab");
        if (!ref.is_string() || ref.get<std::string>().empty()) {
            ctx.Error("expected a prefab path \"prefabs/Name\", got " + DescribeJson(ref));
        } else {
            const std::string r = ref.get<std::string>();
            std::string at = r;
            // LoadAsset insists on the '@', so it is added when left out; "prefabs/Ban" and
            // "@prefabs/Ban" both work. The string is known not to be empty here.
            if (at[0] != '@') at.insert(at.begin(), '@');
            auto asset = ctx.LoadAsset(at);
            prefab = std::dynamic_pointer_cast<Prefab>(asset);
            // A null asset was already reported by LoadAsset; this covers one that loaded as
            // another kind.
            if (asset && !prefab) ctx.Error("\"" + r + "\" is not a prefab");
        }
    }
    GameObject* root = prefab ? InstantiatePrefab(prefab, scene, parent, where) : nullptr;
    if (!root) {
        // keep a stand-in so the rest of the file (ids, children, overrides' errors) still loads
        std::string name = "GameObject";
        if (auto n = j.find("name"); n != j.end() && n->is_string()) name = n->get<std::string>();
        root = world_.CreateGameObject(name, scene);
        if (parent) root->transform().SetParent(parent, false);
    }
    ctx.SetObject(root->path());
    CheckKeys(j, kInstanceKeys, "prefab instance", ctx);
    // The id goes into the outer scope. If the prefab's root has an id of its own, that one stays
    // in the prefab's scope, and both lead to the same object.
    RegisterId(j, *root, outer, ctx);
    // Runs over what the prefab already set: an instance with only "position" moves the object and
    // keeps the prefab's rotation and scale.
    ApplyProperties(*root, j, ctx);
    // Adds to the prefab's components and does not replace them; changing an existing one takes an
    // override.
    if (auto c = j.find("components"); c != j.end()) AddComponents(*root, *c, outer, ctx);
    if (auto ch = j.find("children"); ch != j.end() && ch->is_array())
        for (size_t i = 0; i < ch->size(); ++i)
            AddObject((*ch)[i], outer, scene, &root->transform(), root->path() + "/children[" + std::to_string(i) + "]");
    // Last, so that override paths can also reach children added just above, and so that override
    // fields are queued behind the prefab's own. With no prefab loaded there is nothing to
    // override.
    if (auto o = j.find("overrides"); o != j.end() && prefab) ApplyOverrides(*root, *o, outer, ctx);
    return root;
}

// Takes effect at once, unlike component fields. Keys that are absent leave the object as it is,
// which is why new objects, instances and overrides can all share this method.
void SceneBuilder::ApplyProperties(GameObject& go, const Json& j, FileContext& ctx) {
    if (auto v = j.find("name"); v != j.end()) {
        PathScope p(ctx, "name");
        // Reading starts from the current value, here and below, so it is also what gets written
        // back if the reader leaves the variable alone.
        std::string name = go.name();
        FieldCodec<std::string>::Read(name, *v, ctx);
        go.SetName(name);
    }
    if (auto v = j.find("tag"); v != j.end()) {
        PathScope p(ctx, "tag");
        std::string tag = go.tag();
        FieldCodec<std::string>::Read(tag, *v, ctx);
        go.SetTag(tag);
    }
    if (auto v = j.find("layer"); v != j.end()) {
        PathScope p(ctx, "layer");
        // Only whole JSON numbers count: 8 is a layer index, while 8.0 is a floating-point value
        // and ends in the last error.
        if (v->is_number_integer()) {
            const int l = v->get<int>();
            if (l >= 0 && l < 32) go.SetLayer(l);
            else ctx.Error("layer " + std::to_string(l) + " is out of range 0..31");
        } else if (v->is_string()) {
            auto& names = assets_.layerNames();
            auto it = names.find(v->get<std::string>());
            if (it != names.end()) go.SetLayer(it->second);
            else ctx.Error("unknown layer \"" + v->get<std::string>() + "\"" +
                           (names.empty() ? " (layers.json names no layers; use a number)" : ""));
        } else {
            ctx.Error("expected a layer name or number, got " + DescribeJson(*v));
        }
    }
    if (auto v = j.find("active"); v != j.end()) {
        PathScope p(ctx, "active");
        bool on = go.activeSelf();
        FieldCodec<bool>::Read(on, *v, ctx);
        go.SetActive(on);
    }
    Transform& t = go.transform();
    if (auto v = j.find("position"); v != j.end()) {
        PathScope p(ctx, "position");
        Vec3 pos = t.localPosition();
        FieldCodec<Vec3>::Read(pos, *v, ctx);
        t.SetLocalPosition(pos);
    }
    if (auto v = j.find("rotation"); v != j.end()) {
        PathScope p(ctx, "rotation");
        Quat q = t.localRotation();
        FieldCodec<Quat>::Read(q, *v, ctx);
        t.SetLocalRotation(q);
    }
    if (auto v = j.find("scale"); v != j.end()) {
        PathScope p(ctx, "scale");
        Vec3 s = t.localScale();
        FieldCodec<Vec3>::Read(s, *v, ctx);
        t.SetLocalScale(s);
    }
}

// Creates the components now and only queues their JSON. A bad entry is reported and skipped, and
// the ones after it are still added.
void SceneBuilder::AddComponents(GameObject& go, const Json& list, IdScope& scope, FileContext& ctx) {
    PathScope p(ctx, "components");
    if (!list.is_array()) {
        ctx.Error("expected an array of components, got " + DescribeJson(list));
        return;
    }
    const reflect::Registry& reg = assets_.registry();
    for (size_t i = 0; i < list.size(); ++i) {
        PathScope at(ctx, "[" + std::to_string(i) + "]");
        // Must stay a reference: its address is stored in pending_, and the address of a local
        // copy would dangle after this round.
        const Json& c = list[i];
        if (!c.is_object()) {
            ctx.Error("expected a component {\"type\": ...}, got " + DescribeJson(c));
            continue;
        }
        auto typeName = c.find("type");
        if (typeName == c.end() || !typeName->is_string()) {
            ctx.Error("a component needs a \"type\"");
            continue;
        }
        const reflect::TypeInfo* type = reg.Find(typeName->get<std::string>());
        if (!type || type->kind != reflect::TypeKind::Component) {
            ctx.Error("unknown component type \"" + typeName->get<std::string>() + "\"");
            continue;
        }
        Component* comp = nullptr;
        // The object already has its Transform, so an entry of that type addresses the existing
        // one and lets its fields be set.
        if (*type->cpp == typeid(Transform)) {
            comp = &go.transform();
        } else if (!type->addComponent) {
            ctx.Error(type->name + " cannot be added: it is abstract");
            continue;
        } else {
            try {
                comp = type->addComponent(go);
            } catch (const std::exception& e) {
                ctx.Error(type->name + " could not be created: " + e.what());
                continue;
            }
        }
        // A type that declares its own "enabled" field has it read with the others in ReadFields.
        // For the rest the switch is handled here, since no field would match it.
        if (auto en = c.find("enabled"); en != c.end() && !type->FindField("enabled")) {
            PathScope f(ctx, "." + std::string("enabled"));
            bool on = true;
            FieldCodec<bool>::Read(on, *en, ctx);
            comp->SetEnabled(on);
        }
        // The whole entry is queued, "type" and "enabled" included; ReadFields skips those two
        // unless the type has such fields. The scope goes along so that references resolve in the
        // file that wrote them.
        pending_.push_back({&go, comp, type, &c, &scope, type->name});
    }
}

// Each entry picks an object, then perhaps a component on it. Object properties change at once,
// while component fields join the queue. Entries run in order, so of two that set the same value
// the later one wins.
void SceneBuilder::ApplyOverrides(GameObject& root, const Json& list, IdScope& scope, FileContext& outerCtx) {
    if (!list.is_array()) {
        PathScope p(outerCtx, "overrides");
        outerCtx.Error("expected an array of overrides {path, type, fields}, got " + DescribeJson(list));
        return;
    }
    const reflect::Registry& reg = assets_.registry();
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& o = list[i];
        // Errors about finding the target go to outerCtx, which names the instance, because there
        // is no target to name yet.
        PathScope at(outerCtx, "overrides[" + std::to_string(i) + "]");
        if (!o.is_object()) {
            outerCtx.Error("expected an override {path, type, fields}, got " + DescribeJson(o));
            continue;
        }
        // A missing or empty path means the instance's root.
        GameObject* target = &root;
        if (auto path = o.find("path"); path != o.end()) {
            PathScope p(outerCtx, ".path");
            if (!path->is_string()) {
                outerCtx.Error("expected a path of names inside the prefab, got " + DescribeJson(*path));
                continue;
            }
            if (!path->get<std::string>().empty()) {
                // Looked up among the names as they are now, so if an earlier entry renamed "Gun"
                // to "Rifle", this path has to say "Rifle".
                Transform* t = root.transform().Find(path->get<std::string>());
                if (!t) {
                    outerCtx.Error("the prefab has no object \"" + path->get<std::string>() + "\"");
                    continue;
                }
                target = &t->gameObject();
            }
        }
        // A new context, so that errors from here on name the target object. It keeps the outer
        // file's scope: "#id" in an override means an object of the file holding the instance, not
        // one inside the prefab.
        FileContext ctx(reg, &assets_, errors_, scope.file, &scope, &reportedAssets_);
        ctx.SetObject(target->path());
        PathScope at2(ctx, "overrides[" + std::to_string(i) + "]");
        CheckKeys(o, kOverrideKeys, "override", ctx);
        ApplyProperties(*target, o, ctx);
        auto type = o.find("type");
        auto fields = o.find("fields");
        // An entry without a type is complete once its object properties are applied.
        if (type == o.end()) {
            if (fields != o.end()) ctx.Error("overridden fields need the \"type\" of their component");
            continue;
        }
        const reflect::TypeInfo* want = type->is_string() ? reg.Find(type->get<std::string>()) : nullptr;
        if (!want || want->kind != reflect::TypeKind::Component) {
            ctx.Error("unknown component type " + type->dump());
            continue;
        }
        Component* comp = nullptr;
        for (auto& c : target->components()) {
            const reflect::TypeInfo* t = reg.TypeOf(*c);
            // A base type's name also matches a derived component. With several matches the first
            // is taken, so the others cannot be reached by an override.
            if (t && t->IsA(*want)) {
                comp = c.get();
                break;
            }
        }
        if (!comp) {
            ctx.Error("object \"" + target->name() + "\" has no " + want->name + " component to override");
            continue;
        }
        if (fields == o.end()) continue;
        if (!fields->is_object()) {
            ctx.Error("expected the overridden fields as an object, got " + DescribeJson(*fields));
            continue;
        }
        // Queued with the component's actual type, so an override that names a base type can still
        // set derived fields. The prefab's own entry is already in the queue: with mass 1 there
        // and mass 5 here, ReadFields writes 1, then 5.
        pending_.push_back({target, comp, reg.TypeOf(*comp), &*fields, &scope, want->name});
    }
}

// Every object added so far exists by now, so references may point forward or in circles among the
// objects of a file.
void SceneBuilder::ReadFields() {
    const reflect::Registry& reg = assets_.registry();
    // Works on a local list, so the loop is not disturbed if pending_ changes meanwhile, and a
    // second call does not read these entries again. The clear is needed because a moved-from
    // container has no promised contents.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending) {
        // A component destroyed since it was queued is passed over.
        if (!p.component->IsAlive()) continue;
        // The entry's own scope is used, so "#gun" inside a prefab finds the gun of this clone and
        // not that of another.
        FileContext ctx(reg, &assets_, errors_, p.scope->file, p.scope, &reportedAssets_);
        ctx.SetObject(p.go->path());
        // The label and the key below form the field path, as in "Rigidbody" plus ".mass".
        PathScope label(ctx, p.label);
        for (auto& [key, value] : p.fields->items()) {
            const reflect::FieldInfo* f = p.type->FindField(key);
            if (!f && (key == "type" || key == "enabled")) continue;
            PathScope at(ctx, "." + key);
            if (!f) {
                ctx.Error("unknown field \"" + key + "\" of " + p.type->name);
                continue;
            }
            try {
                // Goes through Object first, so the untyped pointer holds the address of the
                // Object base, which may differ from the component's own address.
                f->read(static_cast<void*>(static_cast<Object*>(p.component)), value, ctx);
            } catch (const std::exception& e) {
                // Caught for each field, so one that throws does not stop the remaining fields or
                // components.
                ctx.Error(std::string("could not be read: ") + e.what());
            }
        }
    }
}

}  // namespace engine::data
