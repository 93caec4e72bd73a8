/*
 * Holds the lookups behind the registry and the JSON readers that depend on them. Add stores each
 * type under its name and its C++ type; readers, World's Invoke and Call then find it by either
 * key and walk the base chain for fields and operations. ReadRecord looks up a struct's fields and
 * calls their readers, which may come back here for nested records. Lookups return pointers into
 * the registry's own storage, so registration should be finished before those pointers are kept.
 */
#include "engine/reflect/registry.h"

#include <cstdio>
#include <sstream>

#include "engine/core/world.h"

namespace engine::reflect {

const char* ArgKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "none";
        case ArgKind::Bool: return "bool";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::String: return "string";
        case ArgKind::Object: return "object";
        case ArgKind::Enum: return "enum";
    }
    return "?";
}

std::string DescribeJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array of " + std::to_string(j.size());
        case Json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

bool ReadNumbers(float* out, size_t n, const Json& j, ReadContext& ctx) {
    if (!j.is_array() || j.size() != n) {
        ctx.Error("expected an array of " + std::to_string(n) + " numbers, got " + DescribeJson(j));
        return false;
    }
    // All elements are checked before any is written, because out usually points straight into a
    // live field; [1, "a", 3] must not change x and then fail.
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            ctx.Error("expected an array of " + std::to_string(n) + " numbers, element " + std::to_string(i) +
                      " is " + DescribeJson(j[i]));
            return false;
        }
    }
    for (size_t i = 0; i < n; ++i) out[i] = j[i].get<float>();
    return true;
}

void FieldCodec<Color>::Read(Color& out, const Json& j, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Alpha starts at 255, so "#ff8000" reads three pairs and gives (1, 0.502, 0, 1).
        unsigned v[4] = {0, 0, 0, 255};
        const bool ok = s.size() == 7 || s.size() == 9;
        const int got = ok && s[0] == '#' ? std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &v[0], &v[1], &v[2], &v[3]) : 0;
        // Three pairs are enough for the short form, but nine characters need all four:
        // "#ff8000zz" stops at three and is rejected rather than read as opaque.
        if (got < 3 || (s.size() == 9 && got < 4)) {
            ctx.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
            return;
        }
        out = Color(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // The fourth value stays 1 when three numbers are given, which makes the colour opaque.
        float c[4] = {1, 1, 1, 1};
        if (ReadNumbers(c, j.size(), j, ctx)) out = Color(c[0], c[1], c[2], c[3]);
        return;
    }
    ctx.Error("expected a colour [r, g, b(, a)] or \"#rrggbb\", got " + DescribeJson(j));
}

// out must point to an object of exactly the given type, since the field readers cast it back
// without a check. Members absent from the JSON keep the values they already have.
void ReadRecord(void* out, const std::type_info& type, const Json& j, ReadContext& ctx) {
    const TypeInfo* info = ctx.registry().Find(type);
    if (!info) {
        ctx.Error("no record type is registered for " + KindName(type));
        return;
    }
    if (!j.is_object()) {
        ctx.Error("expected an object for " + info->name + ", got " + DescribeJson(j));
        return;
    }
    for (auto& [key, value] : j.items()) {
        const FieldInfo* f = info->FindField(key);
        if (!f) {
            ctx.Error("unknown field \"" + key + "\" of " + info->name);
            // Goes on to the remaining members, so a context that collects errors can see several
            // from one record.
            continue;
        }
        // The leading dot marks a member inside a record, so the path reads rows[2].name.
        PathScope p(ctx, "." + key);
        f->read(out, value, ctx);
    }
}

// Accepts a registered name or its integer value. With values Off = 0 and On = 1, "On" and 1 both
// give 1, while 2 is an error.
bool ReadEnum(int& out, const std::type_info& type, const Json& j, ReadContext& ctx) {
    const EnumInfo* e = ctx.registry().FindEnum(type);
    if (!e) {
        ctx.Error("no enum is registered for " + KindName(type));
        return false;
    }
    if (j.is_string()) {
        // Find returns a pointer so that a value of 0 can be told apart from a missing name.
        if (const int* v = e->Find(j.get<std::string>())) {
            out = *v;
            return true;
        }
        std::string names;
        for (auto& [n, v] : e->values) {
            if (!names.empty()) names += ", ";
            names += n;
        }
        std::string msg = "\"";
        msg += j.get<std::string>();
        msg += "\" is not a value of " + e->name + " (" + names + ")";
        ctx.Error(msg);
        return false;
    }
    if (j.is_number_integer()) {
        const int v = j.get<int>();
        if (e->NameOf(v)) {
            out = v;
            return true;
        }
        ctx.Error(std::to_string(v) + " is not a value of " + e->name);
        return false;
    }
    ctx.Error("expected a name of " + e->name + ", got " + DescribeJson(j));
    return false;
}

// Looks only in the default registry, whatever registry the caller uses. Field kinds are computed
// when the field is registered, so a record or enum must be registered before the fields that use
// it; otherwise the field's kind keeps the compiler's own spelling from type.name().
std::string KindName(const std::type_info& type) {
    if (const TypeInfo* t = Registry::Default().Find(type)) return t->name;
    if (const EnumInfo* e = Registry::Default().FindEnum(type)) return e->name;
    return type.name();
}

std::string RecordKind(const std::type_info& type) { return "record<" + KindName(type) + ">"; }
std::string EnumKind(const std::type_info& type) { return "enum<" + KindName(type) + ">"; }

const int* EnumInfo::Find(const std::string& n) const {
    for (auto& [name, v] : values)
        if (name == n) return &v;
    return nullptr;
}

// When several names share a value, the first registered is returned.
const std::string* EnumInfo::NameOf(int v) const {
    for (auto& [name, value] : values)
        if (value == v) return &name;
    return nullptr;
}

// Own fields are searched before inherited ones. TypeBuilder::field uses this search to refuse a
// name that a base already has.
const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

// TypeBuilder checks new operations against the type's own list only, so a derived type may
// register a name its base uses; searching from the derived end makes that one win.
const OpInfo* TypeInfo::FindOp(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& o : t->ops)
            if (o.name == n) return &o;
    return nullptr;
}

// Compares addresses, so both infos must come from the same registry. A type counts as being
// itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// Both duplicate checks run before anything is stored, so a throw leaves the registry as it was.
// byName_ owns the info and byType_ only points to it; the heap allocation keeps its address
// fixed, so the returned reference and the base pointers of derived types survive later additions.
TypeInfo& Registry::Add(const std::string& name, const std::type_info& type, TypeKind kind, const TypeInfo* base) {
    if (byName_.count(name)) throw std::logic_error("duplicate type name \"" + name + "\"");
    if (byType_.count(std::type_index(type))) throw std::logic_error("type registered twice: \"" + name + "\"");
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cpp = &type;
    info->kind = kind;
    info->base = base;
    TypeInfo& ref = *info;
    // Must come before the move below, which leaves info null.
    byType_[std::type_index(type)] = info.get();
    byName_[name] = std::move(info);
    return ref;
}

const TypeInfo* Registry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

const EnumInfo* Registry::FindEnum(const std::type_info& type) const {
    auto it = enums_.find(std::type_index(type));
    return it == enums_.end() ? nullptr : &it->second;
}

// The extension is matched exactly, including the dot and letter case.
const TypeInfo* Registry::FindByExtension(const std::string& extension) const {
    auto it = byExtension_.find(extension);
    return it == byExtension_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::types() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : byName_) out.push_back(t.get());
    return out;
}

std::string Registry::Describe() const {
    // Indexed by the numeric value of TypeKind, so this list must keep the enum's order and grow
    // with it.
    static const char* kinds[] = {"component", "object", "settings", "record"};
    std::ostringstream s;
    for (auto& [name, t] : byName_) {
        s << kinds[int(t->kind)] << " " << name;
        if (t->base) s << " : " << t->base->name;
        s << "\n";
        for (auto& f : t->fields) s << "  field " << f.name << " " << f.kind << "\n";
        for (auto& o : t->ops) {
            s << "  op " << o.name << "(" << ArgKindName(o.arg);
            // argType is set only for enum and object parameters, giving for example "op Show(enum
            // Mode)" but "op Show(int)".
            if (o.argType) s << " " << KindName(*o.argType);
            s << ")\n";
        }
    }
    // enums_ is a hash map with no dependable order; sorting by name keeps the text stable between
    // runs.
    std::map<std::string, const EnumInfo*> enums;
    for (auto& [k, e] : enums_) enums[e.name] = &e;
    for (auto& [name, e] : enums) {
        s << "enum " << name << "\n";
        for (auto& [n, v] : e->values) s << "  " << n << " = " << v << "\n";
    }
    return s.str();
}

// typeid gives the object's actual class, and the lookup is exact: an unregistered subclass yields
// null even if its base is registered.
const TypeInfo* Registry::TypeOf(const Object& o) const { return Find(typeid(o)); }

bool Registry::Call(Object& target, const std::string& opName, const Arg& arg) const {
    const TypeInfo* t = TypeOf(target);
    const OpInfo* op = t ? t->FindOp(opName) : nullptr;
    // The argument kind must match exactly, with no conversion: an Int argument for a Float
    // operation returns false and nothing is called.
    if (!op || op->arg != arg.kind) return false;
    op->call(target, arg);
    return true;
}

// The resolver captures this registry, so the registry must outlive the world's use of it.
void Registry::InstallInvoke(World& world) const {
    world.SetOperationResolver([this](Component& c, const std::string& name) -> std::function<void()> {
        const TypeInfo* t = TypeOf(c);
        const OpInfo* op = t ? t->FindOp(name) : nullptr;
        // Invoke passes no argument, so an operation that takes one is treated as not found and an
        // empty function is returned.
        if (!op || op->arg != ArgKind::None) return {};
        Component* target = &c;  // the World drops the call when the component is gone
        // op points into the type's ops vector, so adding operations to that type while a call is
        // pending could leave it dangling.
        return [op, target] { op->call(*target, {}); };
    });
}

Registry& Registry::Default() {
    static Registry* r = new Registry();  // registration lists fill it once; never torn down
    return *r;
}

}  // namespace engine::reflect
