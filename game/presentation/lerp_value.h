#pragma once
// Fades an IK solver's weight in or out over Duration so its effect starts and stops smoothly.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class LookAtIK;
class FullBodyBipedIK;
}  // namespace engine

namespace game {

class LerpValue : public engine::Component {
public:
    engine::Ref<engine::LookAtIK> IK;
    float Duration = 0.5f;

    // Each call starts its own fade; several may run at once.
    void Lerp(int start, int end);
    void Lerp(engine::LookAtIK* IK);
    void Lerp(engine::FullBodyBipedIK* IK);
    void Unlerp(engine::LookAtIK* IK);
    void Unlerp(engine::FullBodyBipedIK* IK);

private:
    engine::Routine Fade(engine::Ref<engine::LookAtIK> look, engine::Ref<engine::FullBodyBipedIK> body, float a,
                         float b);
};

}  // namespace game
