/*
 * Describes the navigation types to the reflection registry, binding names to the agent's fields
 * and methods.
 */
#include "engine/nav/register.h"

#include "engine/nav/nav_agent.h"

namespace engine {

void RegisterNavTypes(reflect::Registry& r) {
    // The registered names carry a Path prefix that the C++ enumerators lack, so the two must be
    // matched by hand.
    r.enumeration<NavMeshPathStatus>("NavMeshPathStatus", {{"PathComplete", NavMeshPathStatus::Complete},
                                                           {"PathPartial", NavMeshPathStatus::Partial},
                                                           {"PathInvalid", NavMeshPathStatus::Invalid}});
    // Covers the public fields and two methods that return nothing; SetDestination, Warp and the
    // state queries are not registered here. A new public field needs its own line.
    r.type<NavMeshAgent>("NavMeshAgent")
        .field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("autoBraking", &NavMeshAgent::autoBraking)
        .field("isStopped", &NavMeshAgent::isStopped)
        .field("updatePosition", &NavMeshAgent::updatePosition)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .op("SetStopped", &NavMeshAgent::SetStopped)
        .op("ResetPath", &NavMeshAgent::ResetPath);
}

}  // namespace engine
