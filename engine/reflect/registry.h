#pragma once
// The one registry of authored types: components, settings assets and plain records, with their
// fields (read from JSON) and operations (called by name from event lists and Invoke).
//
//   registry.type<InstanceManager>("InstanceManager")
//       .field("TaskText", &InstanceManager::TaskText)
//       .op("ChangeHint", &InstanceManager::ChangeHint);
//
// Registration happens once at start-up from the explicit lists (engine/register.cpp, game/register.cpp);
// a duplicate name throws there.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/reflect/asset.h"
#include "engine/reflect/field_codec.h"

namespace engine {
class World;
}

namespace engine::reflect {

enum class TypeKind { Component, GameObject, Settings, Record };
enum class ArgKind { None, Bool, Int, Float, String, Object, Enum };
const char* ArgKindName(ArgKind k);

// One argument of an operation call. Object arguments are held as Refs so a destroyed one reads empty.
struct Arg {
    ArgKind kind = ArgKind::None;
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    Ref<Object> object;
};

struct FieldInfo {
    std::string name;
    std::string kind;  // for the golden list and messages
    // self points at the registering type through its root: Object* for components and objects,
    // Asset* for settings, the record itself for records.
    std::function<void(void* self, const Json&, ReadContext&)> read;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    const std::type_info* argType = nullptr;           // enum or object parameter type
    std::function<bool(Object*)> accepts;               // object parameters: does this object fit
    std::function<void(Object& self, const Arg&)> call;  // self is the component or object
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const int* Find(const std::string& n) const;
    const std::string* NameOf(int v) const;
};

struct TypeInfo {
    std::string name;
    const std::type_info* cpp = nullptr;
    TypeKind kind = TypeKind::Component;
    const TypeInfo* base = nullptr;
    std::function<Component*(GameObject&)> addComponent;  // components
    std::function<std::shared_ptr<Asset>()> makeAsset;     // settings read field by field
    // assets with a layout of their own (controllers, timelines, models...) parse the whole file
    std::function<std::shared_ptr<Asset>(const Json&, ReadContext&)> loadAsset;
    // assets stored in a format of their own (".wav", ".png"): handed the file's full path
    std::function<std::shared_ptr<Asset>(const std::string& file, ReadContext&)> loadFile;
    std::string extension;  // of loadFile assets, with the dot
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    // Own first, then inherited.
    const FieldInfo* FindField(const std::string& n) const;
    const OpInfo* FindOp(const std::string& n) const;
    bool IsA(const TypeInfo& other) const;
};

class Registry;

template <class T>
T* SelfAs(void* self) {
    if constexpr (std::is_base_of_v<Object, T>) {
        return static_cast<T*>(static_cast<Object*>(self));
    } else if constexpr (std::is_base_of_v<Asset, T>) {
        return static_cast<T*>(static_cast<Asset*>(self));
    } else {
        return static_cast<T*>(self);
    }
}

// How an operation parameter maps to an argument kind.
template <class P, class = void>
struct ArgTraits {
    static_assert(sizeof(P) == 0, "operations take no argument or one bool, int, float, string, enum or object");
};
template <>
struct ArgTraits<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static bool Get(const Arg& a) { return a.b; }
};
template <>
struct ArgTraits<int> {
    static constexpr ArgKind kind = ArgKind::Int;
    static int Get(const Arg& a) { return a.i; }
};
template <>
struct ArgTraits<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    static float Get(const Arg& a) { return a.f; }
};
template <>
struct ArgTraits<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
    static const std::string& Get(const Arg& a) { return a.s; }
};
template <class E>
struct ArgTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr ArgKind kind = ArgKind::Enum;
    static E Get(const Arg& a) { return static_cast<E>(a.i); }
};
template <class X>
struct ArgTraits<X*, std::enable_if_t<std::is_base_of_v<Object, X>>> {
    static constexpr ArgKind kind = ArgKind::Object;
    static X* Get(const Arg& a) { return dynamic_cast<X*>(a.object.get()); }
};

template <class T>
class TypeBuilder {
public:
    TypeBuilder(Registry& r, TypeInfo& info) : reg_(r), info_(info) {}

    template <class C, class M>
    TypeBuilder& field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to the type or a base");
        CheckNew(name, info_.FindField(name) != nullptr, "field");
        // scene files name a component's type under "type"; a field of that name could never be authored
        if (info_.kind == TypeKind::Component && std::string(name) == "type")
            throw std::logic_error(info_.name + ": \"type\" is reserved for the component's type name");
        info_.fields.push_back({name, FieldCodec<M>::Kind(), [member](void* self, const Json& j, ReadContext& ctx) {
                                    T* t = SelfAs<T>(self);
                                    FieldCodec<M>::Read(static_cast<C*>(t)->*member, j, ctx);
                                }});
        return *this;
    }

    template <class C, class R>
    TypeBuilder& op(const char* name, R (C::*fn)()) {
        return AddOp<C, void>(name, [fn](Object& self, const Arg&) { (static_cast<C&>(static_cast<T&>(self)).*fn)(); });
    }
    template <class C, class R, class P>
    TypeBuilder& op(const char* name, R (C::*fn)(P)) {
        using Plain = std::remove_cvref_t<P>;
        return AddOp<C, Plain>(name, [fn](Object& self, const Arg& a) {
            (static_cast<C&>(static_cast<T&>(self)).*fn)(ArgTraits<Plain>::Get(a));
        });
    }
    // An operation written as a lambda on T: [](T& self) {...} or [](T& self, P arg) {...}.
    template <class P = void, class F>
    TypeBuilder& opFn(const char* name, F f) {
        if constexpr (std::is_void_v<P>) {
            return AddOp<T, void>(name, [f](Object& self, const Arg&) { f(static_cast<T&>(self)); });
        } else {
            return AddOp<T, P>(name, [f](Object& self, const Arg& a) { f(static_cast<T&>(self), ArgTraits<P>::Get(a)); });
        }
    }

    TypeInfo& info() { return info_; }

private:
    template <class C, class P, class F>
    TypeBuilder& AddOp(const char* name, F call) {
        static_assert(std::is_base_of_v<Object, T>, "operations belong to components and objects");
        static_assert(std::is_base_of_v<C, T>, "the operation must belong to the type or a base");
        CheckNew(name, HasOwnOp(name), "operation");
        OpInfo op;
        op.name = name;
        op.call = std::move(call);
        if constexpr (!std::is_void_v<P>) {
            op.arg = ArgTraits<P>::kind;
            if constexpr (std::is_enum_v<P>) op.argType = &typeid(P);
            if constexpr (std::is_pointer_v<P>) {
                using X = std::remove_pointer_t<P>;
                op.argType = &typeid(X);
                op.accepts = [](Object* o) { return o == nullptr || dynamic_cast<X*>(o) != nullptr; };
            }
        }
        info_.ops.push_back(std::move(op));
        return *this;
    }
    bool HasOwnOp(const std::string& n) const {
        for (auto& o : info_.ops)
            if (o.name == n) return true;
        return false;
    }
    void CheckNew(const std::string& n, bool exists, const char* what) {
        if (exists) throw std::logic_error(info_.name + ": duplicate " + what + " \"" + n + "\"");
    }

    Registry& reg_;
    TypeInfo& info_;
};

class Registry {
public:
    Registry() = default;
    Registry(const Registry&) = delete;

    // A component type (or GameObject itself); Base, when given, must be registered first and lends
    // its fields and operations.
    template <class T, class Base = void>
    TypeBuilder<T> type(const std::string& name) {
        TypeInfo& info = Add(name, typeid(T), std::is_same_v<T, GameObject> ? TypeKind::GameObject : TypeKind::Component,
                             BaseInfo<T, Base>());
        if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.addComponent = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
        }
        if constexpr (std::is_base_of_v<Component, T>) Component::NameType(typeid(T), name);
        return TypeBuilder<T>(*this, info);
    }
    // A settings asset type: typed JSON loaded once per path and shared.
    template <class T, class Base = void>
    TypeBuilder<T> settings(const std::string& name) {
        static_assert(std::is_base_of_v<Asset, T>, "settings types derive from engine::Asset");
        TypeInfo& info = Add(name, typeid(T), TypeKind::Settings, BaseInfo<T, Base>());
        if constexpr (!std::is_abstract_v<T>) info.makeAsset = [] { return std::make_shared<T>(); };
        return TypeBuilder<T>(*this, info);
    }
    // An asset kind with a JSON layout of its own: a file whose "type" is name is handed to load whole.
    template <class T>
    void asset(const std::string& name, std::function<std::shared_ptr<T>(const Json&, ReadContext&)> load) {
        static_assert(std::is_base_of_v<Asset, T>, "asset types derive from engine::Asset");
        TypeInfo& info = Add(name, typeid(T), TypeKind::Settings, nullptr);
        info.loadAsset = [load = std::move(load)](const Json& j, ReadContext& ctx) -> std::shared_ptr<Asset> {
            return load(j, ctx);
        };
    }
    // An asset kind stored in a non-JSON file: "@audio/click.wav" loads through load(fullPath, ctx).
    template <class T>
    void fileAsset(const std::string& name, const std::string& extension,
                   std::function<std::shared_ptr<T>(const std::string& file, ReadContext&)> load) {
        static_assert(std::is_base_of_v<Asset, T>, "asset types derive from engine::Asset");
        if (byExtension_.count(extension)) throw std::logic_error("duplicate asset extension \"" + extension + "\"");
        TypeInfo& info = Add(name, typeid(T), TypeKind::Settings, nullptr);
        info.extension = extension;
        info.loadFile = [load = std::move(load)](const std::string& file, ReadContext& ctx) -> std::shared_ptr<Asset> {
            return load(file, ctx);
        };
        byExtension_[extension] = &info;
    }
    // A plain nested record (a table row, a min-max pair...).
    template <class T>
    TypeBuilder<T> record(const std::string& name) {
        return TypeBuilder<T>(*this, Add(name, typeid(T), TypeKind::Record, nullptr));
    }
    template <class E>
    void enumeration(const std::string& name, std::initializer_list<std::pair<const char*, E>> values) {
        auto& e = enums_[std::type_index(typeid(E))];
        if (!e.name.empty()) throw std::logic_error("duplicate enum \"" + name + "\"");
        e.name = name;
        for (auto& [n, v] : values) e.values.emplace_back(n, static_cast<int>(v));
    }

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(const std::type_info& type) const;
    const EnumInfo* FindEnum(const std::type_info& type) const;
    // The file-format asset kind of an extension (".wav"), or null.
    const TypeInfo* FindByExtension(const std::string& extension) const;
    // Every type in name order.
    std::vector<const TypeInfo*> types() const;
    // A stable text listing every type, field, operation and enum: the golden file of the data contract.
    std::string Describe() const;

    // Lets World Invoke registered operations by name.
    void InstallInvoke(World& world) const;
    // Calls op on target (a component or an object) with arg; false when it has no such operation.
    bool Call(Object& target, const std::string& op, const Arg& arg = {}) const;
    const TypeInfo* TypeOf(const Object& o) const;

    // The process-wide registry filled by the registration lists.
    static Registry& Default();

private:
    template <class T, class Base>
    const TypeInfo* BaseInfo() {
        if constexpr (std::is_void_v<Base>) {
            return nullptr;
        } else {
            static_assert(std::is_base_of_v<Base, T>, "Base must be a base of T");
            const TypeInfo* b = Find(typeid(Base));
            if (!b) throw std::logic_error(std::string("base of a type must be registered first: ") + typeid(Base).name());
            return b;
        }
    }
    TypeInfo& Add(const std::string& name, const std::type_info& type, TypeKind kind, const TypeInfo* base);

    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::unordered_map<std::type_index, EnumInfo> enums_;
    std::map<std::string, TypeInfo*> byExtension_;
};

}  // namespace engine::reflect
