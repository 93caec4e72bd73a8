/*
 * Maps each C++ field type to a codec with two static functions: Read fills the field from JSON,
 * and Kind names the type for listings. The compiler picks the codec from the member's type when a
 * field is registered, and containers call the codec of their element, so nested types work by
 * recursion. Bad input is reported to the ReadContext rather than thrown, and Read returns
 * normally, so callers must ask the context whether anything failed. PathScope adds the element
 * index to the path while an element is being read.
 */
#pragma once
// How each kind of field is read from JSON. A library adds a kind by specialising FieldCodec<T>
// (the event list does); plain structs fall through to their registered record fields.
#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/reflect/asset.h"
#include "engine/reflect/read_context.h"

namespace engine {
// A declaration is enough here, but a Ref<T> codec needs the full type where it is instantiated,
// because it uses dynamic_cast.
class GameObject;
class Component;
}

namespace engine::reflect {

// Registered-type lookups the generic codecs need (defined in registry.cpp).
void ReadRecord(void* out, const std::type_info& type, const Json& j, ReadContext& ctx);
// Returns true only when out was set; on false an error has been reported and out is untouched.
bool ReadEnum(int& out, const std::type_info& type, const Json& j, ReadContext& ctx);
std::string RecordKind(const std::type_info& type);
std::string EnumKind(const std::type_info& type);
// The registered name of a C++ type, or its demangled name.
std::string KindName(const std::type_info& type);

// The fallback for class types without a codec of their own. The unused second parameter lets the
// enum and asset specialisations switch themselves on with enable_if.
template <class T, class = void>
struct FieldCodec {
    // Stops an unsupported scalar, such as a plain unsigned, at compile time instead of sending it
    // to the record lookup.
    static_assert(std::is_class_v<T>, "no codec for this field type");
    static void Read(T& out, const Json& j, ReadContext& ctx) { ReadRecord(&out, typeid(T), j, ctx); }
    static std::string Kind() { return RecordKind(typeid(T)); }
};

template <>
struct FieldCodec<bool> {
    static void Read(bool& out, const Json& j, ReadContext& ctx) {
        if (j.is_boolean()) out = j.get<bool>();
        else ctx.Error("expected true or false, got " + DescribeJson(j));
    }
    static std::string Kind() { return "bool"; }
};

template <>
struct FieldCodec<int> {
    static void Read(int& out, const Json& j, ReadContext& ctx) {
        // Tests how the number is stored, not its value: 2 is accepted, while 2.0 is a
        // floating-point value and is rejected.
        if (j.is_number_integer()) out = j.get<int>();
        else ctx.Error("expected an integer, got " + DescribeJson(j));
    }
    static std::string Kind() { return "int"; }
};

template <>
struct FieldCodec<float> {
    static void Read(float& out, const Json& j, ReadContext& ctx) {
        // Accepts integers as well, so 3 reads as 3.0f.
        if (j.is_number()) out = j.get<float>();
        else ctx.Error("expected a number, got " + DescribeJson(j));
    }
    static std::string Kind() { return "float"; }
};

template <>
struct FieldCodec<double> {
    static void Read(double& out, const Json& j, ReadContext& ctx) {
        if (j.is_number()) out = j.get<double>();
        else ctx.Error("expected a number, got " + DescribeJson(j));
    }
    // Reports the same kind as float, so listings do not tell the two apart.
    static std::string Kind() { return "float"; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(std::string& out, const Json& j, ReadContext& ctx) {
        if (j.is_string()) out = j.get<std::string>();
        else ctx.Error("expected a string, got " + DescribeJson(j));
    }
    static std::string Kind() { return "string"; }
};

// Fixed-size number arrays: vectors.
bool ReadNumbers(float* out, size_t n, const Json& j, ReadContext& ctx);

template <>
struct FieldCodec<Vec2> {
    // ReadNumbers writes consecutive floats starting at x, so the members must lie in memory in x,
    // y order with nothing between them. The wider vectors rely on the same layout.
    static void Read(Vec2& out, const Json& j, ReadContext& ctx) { ReadNumbers(&out.x, 2, j, ctx); }
    static std::string Kind() { return "vec2"; }
};
template <>
struct FieldCodec<Vec3> {
    static void Read(Vec3& out, const Json& j, ReadContext& ctx) { ReadNumbers(&out.x, 3, j, ctx); }
    static std::string Kind() { return "vec3"; }
};
template <>
struct FieldCodec<Vec4> {
    static void Read(Vec4& out, const Json& j, ReadContext& ctx) { ReadNumbers(&out.x, 4, j, ctx); }
    static std::string Kind() { return "vec4"; }
};
// Rotations are authored as Euler degrees [x, y, z].
template <>
struct FieldCodec<Quat> {
    static void Read(Quat& out, const Json& j, ReadContext& ctx) {
        Vec3 e(0);
        // The angles go to a temporary first, so a failed read leaves the authored default
        // rotation in place.
        if (ReadNumbers(&e.x, 3, j, ctx)) out = Euler(e);
    }
    static std::string Kind() { return "euler"; }
};
// [r, g, b], [r, g, b, a] or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static void Read(Color& out, const Json& j, ReadContext& ctx);
    static std::string Kind() { return "color"; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(E& out, const Json& j, ReadContext& ctx) {
        int v = 0;
        // The cast happens only after ReadEnum has matched v to a registered value.
        if (ReadEnum(v, typeid(E), j, ctx)) out = static_cast<E>(v);
    }
    static std::string Kind() { return EnumKind(typeid(E)); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(std::vector<T>& out, const Json& j, ReadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error("expected an array, got " + DescribeJson(j));
            return;
        }
        // Clearing first makes resize build fresh elements. Otherwise a record that omits a member
        // would keep the value of the old element at that index instead of its default. The list
        // replaces any default contents; it does not append to them.
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            PathScope p(ctx, "[" + std::to_string(i) + "]");
            FieldCodec<T>::Read(out[i], j[i], ctx);
        }
    }
    static std::string Kind() { return "list<" + FieldCodec<T>::Kind() + ">"; }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
    static void Read(std::array<T, N>& out, const Json& j, ReadContext& ctx) {
        // The length must match exactly: with N = 3, arrays of 2 or 4 are errors. Elements are
        // read in place, so one that fails keeps its earlier value.
        if (!j.is_array() || j.size() != N) {
            ctx.Error("expected an array of " + std::to_string(N) + ", got " + DescribeJson(j));
            return;
        }
        for (size_t i = 0; i < N; ++i) {
            PathScope p(ctx, "[" + std::to_string(i) + "]");
            FieldCodec<T>::Read(out[i], j[i], ctx);
        }
    }
    static std::string Kind() { return "array<" + FieldCodec<T>::Kind() + "," + std::to_string(N) + ">"; }
};

// References to objects or components of the same file: "#id", "#id:Type", or null.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(Ref<T>& out, const Json& j, ReadContext& ctx) {
        // Null is a valid way to author "no reference" and clears any default.
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string()) {
            ctx.Error("expected a reference \"#id\", got " + DescribeJson(j));
            return;
        }
        // A GameObject target asks for the object itself; any other T asks for a component, so
        // "#id" without a type can still find one.
        constexpr bool wantObject = std::is_same_v<T, GameObject>;
        Object* o = ctx.ResolveObject(j.get<std::string>(), !wantObject,
                                      [](Object* c) { return dynamic_cast<T*>(c) != nullptr; });
        // A null result has already been reported by ResolveObject, so the reference is emptied
        // without a second error.
        out = o ? Ref<T>(dynamic_cast<T*>(o)) : Ref<T>();
    }
    static std::string Kind() { return "ref<" + KindName(typeid(T)) + ">"; }
};

// Shared assets: "@path" or null.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static void Read(std::shared_ptr<T>& out, const Json& j, ReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string()) {
            ctx.Error("expected an asset reference \"@path\", got " + DescribeJson(j));
            return;
        }
        auto a = ctx.LoadAsset(j.get<std::string>());
        // LoadAsset has already reported the failure, and out keeps its previous value.
        if (!a) return;
        // Unlike a failed load, an asset of the wrong kind leaves out empty, because the cast
        // result is assigned before it is tested.
        out = std::dynamic_pointer_cast<T>(a);
        if (!out) ctx.Error("asset " + j.get<std::string>() + " is not of the expected kind");
    }
    static std::string Kind() { return "asset<" + KindName(typeid(T)) + ">"; }
};

}  // namespace engine::reflect
