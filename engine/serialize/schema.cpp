/*
 * Looks up classes by name, detects classes that can contain themselves and checks that the class
 * names a schema uses are declared.
 */
#include "engine/serialize/schema.h"

#include <functional>
#include <map>

namespace engine::serialize {

const ClassSchema* Schema::Find(const std::string& name) const {
    for (auto& c : classes)
        if (c.name == name) return &c;
    return nullptr;
}

bool Schema::IsRecursive() const {
    std::map<std::string, int> state;  // 1 visiting, 2 done
    std::function<bool(const std::string&)> visit = [&](const std::string& n) {
        int& s = state[n];
        // Meeting a class still being visited closes a loop: with A holding B and B holding an
        // array of A, the visits A, B, A return true. A finished class is skipped, so two members
        // of the same class are no loop.
        if (s == 1) return true;
        if (s == 2) return false;
        s = 1;
        if (const ClassSchema* c = Find(n))
            for (auto& m : c->members)
                if ((m.type.kind == MemberKind::Record || m.type.kind == MemberKind::RecordArray) &&
                    visit(m.type.className))
                    return true;
        state[n] = 2;
        return false;
    };
    for (auto& c : classes)
        if (visit(c.name)) return true;
    return false;
}

std::string Schema::Check() const {
    if (!Find(rootClass)) return "root class \"" + rootClass + "\" is not declared";
    // Classes the root cannot reach are checked too.
    for (auto& c : classes)
        for (auto& m : c.members)
            if ((m.type.kind == MemberKind::Record || m.type.kind == MemberKind::RecordArray) && !Find(m.type.className))
                return c.name + "." + m.name + " names undeclared class \"" + m.type.className + "\"";
    return {};
}

}  // namespace engine::serialize
