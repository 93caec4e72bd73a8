/*
 * Passes a mark to the world's Trace service, or drops it when there is none.
 */
#include "engine/trace/trace_probe.h"

#include "engine/core/world.h"
#include "engine/trace/trace.h"

namespace engine {

void TraceProbe::Mark(const std::string& text) {
    if (auto* t = world().Get<Trace>()) t->Emit("mark", {{"text", text}});
}

}  // namespace engine
