#pragma once
// Key-framed part poses with root motion and events at normalised times.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/math.h"
#include "engine/reflect/asset.h"
#include "engine/reflect/read_context.h"
#include "engine/reflect/registry.h"

namespace engine {

struct Vec3Key {
    float time;
    Vec3 value;
};
struct QuatKey {
    float time;
    Quat value;
};

// The keys of one part, found below the animated object by part name or humanoid bone id.
struct ClipTrack {
    std::string part;
    std::vector<Vec3Key> position;  // empty: the clip leaves the position alone
    std::vector<QuatKey> rotation;
};

struct ClipEvent {
    float time = 0;  // normalised, 0..1
    std::string function;
    reflect::Arg arg;
};

class AnimationClip : public Asset {
public:
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<ClipTrack> tracks;
    // Root motion: a velocity in the object's local frame (m/s) and a turn rate (degrees/s about y);
    // when rootSpeed has keys it scales the velocity over normalised time.
    Vec3 rootVelocity{0};
    float rootTurnSpeed = 0;
    AnimationCurve rootSpeed;
    std::vector<ClipEvent> events;  // sorted by time

    bool hasRootMotion() const { return rootVelocity != Vec3(0) || rootTurnSpeed != 0; }
    Vec3 RootVelocityAt(float normalized) const {
        return rootSpeed.keys.empty() ? rootVelocity : rootVelocity * rootSpeed.Evaluate(normalized);
    }
    // Seconds into the clip for a time that may run past the end (loops wrap, others hold the end).
    float LocalTime(float seconds) const;
};

Vec3 SampleKeys(const std::vector<Vec3Key>& keys, float t);
Quat SampleKeys(const std::vector<QuatKey>& keys, float t);

namespace reflect {
// {"length", "loop", "tracks": {part: {"position": [[t, [x,y,z]]...], "rotation": [[t, [ex,ey,ez]]...]}},
//  "rootVelocity", "rootTurnSpeed", "rootSpeed", "events": [{"time", "function", "arg"}]}
std::shared_ptr<AnimationClip> LoadClip(const Json& j, ReadContext& ctx);
// A bool, int, float or string from JSON (null: none).
bool ReadArg(Arg& out, const Json& j, ReadContext& ctx);
}  // namespace reflect

}  // namespace engine
