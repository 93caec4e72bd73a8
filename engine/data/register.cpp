#include "engine/data/register.h"

#include "engine/data/prefab.h"
#include "engine/reflect/registry.h"

namespace engine::data {

void RegisterDataTypes(reflect::Registry& r) {
    // the object tree is read when instanced; loading only keeps the file
    r.asset<Prefab>("Prefab", [](const reflect::Json& j, reflect::ReadContext& ctx) -> std::shared_ptr<Prefab> {
        if (!j.is_object()) {
            ctx.Error("a prefab is one object {\"name\", \"components\", \"children\"}");
            return nullptr;
        }
        auto p = std::make_shared<Prefab>();
        p->root = j;
        p->root.erase("type");
        return p;
    });
}

}  // namespace engine::data
