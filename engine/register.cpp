// The engine's one registration list. Each service folder contributes a Register*Types function;
// this file calls them in dependency order.
#include "engine/register.h"

#include "engine/anim/register.h"
#include "engine/audio/register.h"
#include "engine/camera/register.h"
#include "engine/core/game_object.h"
#include "engine/data/register.h"
#include "engine/input/register.h"
#include "engine/nav/register.h"
#include "engine/physics/register.h"
#include "engine/platform/register.h"
#include "engine/reflect/registry.h"
#include "engine/render/register.h"
#include "engine/timeline/register.h"
#include "engine/trace/trace_probe.h"
#include "engine/ui/register.h"

namespace engine {

static void RegisterCoreTypes(reflect::Registry& r) {
    r.type<GameObject>("GameObject").op("SetActive", &GameObject::SetActive);
    // Transform::SetParent wants another transform, while the registered operation takes a
    // GameObject, so the lambda converts between them. A null object is passed on as a null parent
    // instead of being dereferenced.
    r.type<Transform>("Transform")
        .opFn<GameObject*>("SetParent", [](Transform& t, GameObject* p) { t.SetParent(p ? &p->transform() : nullptr); })
        .op("SetAsFirstSibling", &Transform::SetAsFirstSibling)
        .op("SetAsLastSibling", &Transform::SetAsLastSibling);
    r.type<TraceProbe>("TraceProbe").op("Mark", &TraceProbe::Mark);
}

// All groups write into the one registry passed in, and the core types go in before any service is
// called. A new service needs its own call in this list, placed after the groups that its types
// rely on.
void RegisterEngineTypes(reflect::Registry& r) {
    RegisterCoreTypes(r);
    data::RegisterDataTypes(r);
    RegisterPhysicsTypes(r);
    RegisterNavTypes(r);
    RegisterUITypes(r);
    RegisterAudioTypes(r);
    RegisterInputTypes(r);
    RegisterAnimTypes(r);
    RegisterTimelineTypes(r);
    platform::RegisterPlatformTypes(r);
    RegisterRenderTypes(r);
    RegisterCameraTypes(r);
}

}  // namespace engine
