/*
 * Turns each call into a routine of its own that moves one solver's weight from a start to an end
 * value, frame by frame.
 */
#include "game/presentation/lerp_value.h"

#include <algorithm>

#include "engine/anim/ik.h"
#include "engine/core/world.h"

namespace game {

void LerpValue::Lerp(int start, int end) { StartRoutine(Fade(IK, nullptr, float(start), float(end))); }
void LerpValue::Lerp(engine::LookAtIK* ik) { StartRoutine(Fade(ik, nullptr, 0, 1)); }
void LerpValue::Lerp(engine::FullBodyBipedIK* ik) { StartRoutine(Fade(nullptr, ik, 0, 1)); }
void LerpValue::Unlerp(engine::LookAtIK* ik) { StartRoutine(Fade(ik, nullptr, 1, 0)); }
void LerpValue::Unlerp(engine::FullBodyBipedIK* ik) { StartRoutine(Fade(nullptr, ik, 1, 0)); }

engine::Routine LerpValue::Fade(engine::Ref<engine::LookAtIK> look, engine::Ref<engine::FullBodyBipedIK> body,
                                float a, float b) {
    float t = 0;
    while (t < Duration) {
        t += world().time().deltaTime();
        // The clamp makes the last step land exactly on b although t usually overshoots Duration.
        // Fading 1 to 0 over 0.5 s, t = 0.1 gives 0.8. With Duration at zero the loop is skipped
        // and the weight stays as it was.
        const float w = a + (b - a) * std::clamp(t / Duration, 0.0f, 1.0f);
        if (auto* l = look.get()) l->weight = w;
        // The full-body solver has no master weight; its hand effectors' position weights play that part.
        if (auto* f = body.get()) {
            f->leftHandEffector.positionWeight = w;
            f->rightHandEffector.positionWeight = w;
        }
        co_await engine::NextFrame();
    }
}

}  // namespace game
