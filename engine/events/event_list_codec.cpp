// Reading authored event-list entries: resolve the target, find the operation on its type, check the argument.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/events/event_list.h"

namespace engine::reflect {

namespace {

// Completes ReadArg's messages, so each phrase carries its own article: Int gives "needs an
// integer argument" or "must be an integer, got ...".
const char* KindWithArticle(ArgKind k) {
    switch (k) {
        case ArgKind::Bool: return "a bool";
        case ArgKind::Int: return "an integer";
        case ArgKind::Float: return "a number";
        case ArgKind::String: return "a string";
        case ArgKind::Object: return "an object reference \"#id\"";
        case ArgKind::Enum: return "an enum name";
        case ArgKind::None: break;
    }
    return "nothing";
}

// A null type counts as a plain object type, so ReadArg passes false to ResolveObject for untyped
// references as well as for GameObject or Object arguments, and true for other types.
bool IsObjectType(const std::type_info* t) { return !t || *t == typeid(GameObject) || *t == typeid(Object); }

// Reads the argument of an entry; false after reporting an error.
bool ReadArg(const OpInfo& op, const Json* j, Arg& arg, ReadContext& ctx) {
    arg.kind = op.arg;
    const bool absent = !j || j->is_null();
    if (op.arg == ArgKind::None) {
        if (absent) return true;
        ctx.Error("operation " + op.name + " takes no argument, got " + DescribeJson(*j));
        return false;
    }
    // Past this point j is non-null for all kinds but Object, which is why the cases below and
    // wrong() can dereference it; the Object case returns on absent first.
    if (absent && op.arg != ArgKind::Object) {
        ctx.Error("operation " + op.name + " needs " + KindWithArticle(op.arg) + " argument");
        return false;
    }
    auto wrong = [&] {
        ctx.Error("argument of " + op.name + " must be " + KindWithArticle(op.arg) + ", got " + DescribeJson(*j));
        return false;
    };
    switch (op.arg) {
        case ArgKind::Bool:
            if (!j->is_boolean()) return wrong();
            arg.b = j->get<bool>();
            return true;
        case ArgKind::Int:
            // Stricter than Float: 2.0 is a floating-point value in JSON and is refused here,
            // while Float takes both 2 and 2.5.
            if (!j->is_number_integer()) return wrong();
            arg.i = j->get<int>();
            return true;
        case ArgKind::Float:
            if (!j->is_number()) return wrong();
            arg.f = j->get<float>();
            return true;
        case ArgKind::String:
            if (!j->is_string()) return wrong();
            arg.s = j->get<std::string>();
            return true;
        case ArgKind::Enum:
            // The enum value lands in arg.i, the same field Int uses, so arg.kind is what tells
            // the two apart.
            return op.argType && ReadEnum(arg.i, *op.argType, *j, ctx);
        case ArgKind::Object: {
            if (absent) return true;  // an authored "None" argument passes null
            if (!j->is_string()) return wrong();
            // An operation without its own filter accepts whatever object the reference resolves
            // to.
            auto accepts = op.accepts ? op.accepts : [](Object*) { return true; };
            Object* o = ctx.ResolveObject(j->get<std::string>(), !IsObjectType(op.argType), accepts);
            if (!o) return false;
            arg.object = Ref<Object>(o);
            return true;
        }
        case ArgKind::None: break;
    }
    return true;
}

// "... (did you mean #id:Type?)" when exactly one component of the object has the operation.
std::string Hint(const Object& target, const std::string& ref, const std::string& opName, const Registry& reg) {
    // Only a GameObject target has components to search; for a component target the cast fails and
    // no hint is given.
    auto* go = dynamic_cast<const GameObject*>(&target);
    if (!go) return "";
    std::string found;
    int count = 0;
    for (auto& c : go->components()) {
        const TypeInfo* t = reg.TypeOf(*c);
        if (t && t->FindOp(opName)) {
            found = t->name;
            ++count;
        }
    }
    // With two or more matches no single suggestion would be right, so nothing is added. One
    // match, say Light on "#lamp", yields "#lamp:Light".
    return count == 1 ? " (did you mean \"" + ref + ":" + found + "\"?)" : "";
}

}  // namespace

// Replaces the list as a whole. Null empties it, a value that is not an array leaves out untouched
// after an error, and a bad array entry is reported and skipped while its neighbours are still
// read in order.
void FieldCodec<EventList>::Read(EventList& out, const Json& j, ReadContext& ctx) {
    std::vector<EventList::Entry> entries;
    if (j.is_null()) {
        out.SetEntries({});
        return;
    }
    if (!j.is_array()) {
        ctx.Error("expected an event list (an array of {target, op, arg}), got " + DescribeJson(j));
        return;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        PathScope entryPath(ctx, Str("[", i, "]"));
        const Json& e = j[i];
        if (!e.is_object()) {
            ctx.Error("expected an entry {target, op, arg}, got " + DescribeJson(e));
            continue;
        }
        // An unknown key does not stop the entry at once: the remaining checks still run, so one
        // pass can report further errors too, and the entry is dropped just before it would be
        // stored.
        bool ok = true;
        for (auto& [key, value] : e.items()) {
            if (key != "target" && key != "op" && key != "arg" && key != "enabled") {
                ctx.Error("unknown key \"" + key + "\" in an event entry (target, op, arg, enabled)");
                ok = false;
            }
        }
        auto target = e.find("target");
        auto op = e.find("op");
        auto enabled = e.find("enabled");
        if (target == e.end() || !target->is_string()) {
            PathScope p(ctx, ".target");
            ctx.Error("an event entry needs a target \"#id\" or \"#id:Type\"");
            continue;
        }
        if (op == e.end() || !op->is_string()) {
            PathScope p(ctx, ".op");
            ctx.Error("an event entry needs an operation name");
            continue;
        }
        EventList::Entry entry;
        if (enabled != e.end()) {
            PathScope p(ctx, ".enabled");
            if (enabled->is_boolean()) entry.enabled = enabled->get<bool>();
            else ctx.Error("expected true or false, got " + DescribeJson(*enabled));
        }
        const std::string ref = target->get<std::string>();
        Object* o = nullptr;
        {
            PathScope p(ctx, ".target");
            // A colon marks the "#id:Type" form, so "#lamp:Light" passes true and "#lamp" false.
            // The inner block ends the ".target" path scope before ".op" is entered.
            o = ctx.ResolveObject(ref, ref.find(':') != std::string::npos, [](Object*) { return true; });
        }
        if (!o) continue;
        const TypeInfo* type = ctx.registry().TypeOf(*o);
        const std::string opName = op->get<std::string>();
        const OpInfo* info = type ? type->FindOp(opName) : nullptr;
        if (!info) {
            PathScope p(ctx, ".op");
            ctx.Error("unknown operation \"" + opName + "\" on " + (type ? type->name : std::string("an unregistered type")) +
                      Hint(*o, ref, opName, ctx.registry()));
            continue;
        }
        {
            PathScope p(ctx, ".arg");
            auto a = e.find("arg");
            // A missing key becomes a null pointer, which ReadArg treats like an explicit JSON
            // null.
            if (!ReadArg(*info, a == e.end() ? nullptr : &*a, entry.arg, ctx)) continue;
        }
        if (!ok) continue;
        entry.target = Ref<Object>(o);
        entry.op = info;
        entries.push_back(std::move(entry));
    }
    out.SetEntries(std::move(entries));
}

}  // namespace engine::reflect
