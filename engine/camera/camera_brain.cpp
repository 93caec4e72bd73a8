#include "engine/camera/camera_brain.h"

#include <algorithm>

#include "engine/camera/camera.h"
#include "engine/camera/impulse_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

// Brains run after other late work in their phase, so a follow target has already moved.
static constexpr int kBrainHookOrder = 100;

void CameraBrain::OnEnable() {
    fixedHook_ = world().AddHook(Phase::FixedLate, kBrainHookOrder, [this] {
        if (updateMethod != CameraUpdateMethod::FixedUpdate) return;
        lastPhase_ = 1 + int(CameraUpdateMethod::FixedUpdate);
        UpdateBrain(world().time().fixedDeltaTime());
    });
    lateHook_ = world().AddHook(Phase::LateCamera, kBrainHookOrder, [this] {
        // smart update follows the frame like late update: targets moved in Update and animation settle here
        if (updateMethod != CameraUpdateMethod::LateUpdate && updateMethod != CameraUpdateMethod::SmartUpdate) return;
        lastPhase_ = 1 + int(updateMethod);
        UpdateBrain(StepDt());
    });
}

void CameraBrain::OnDisable() {
    world().RemoveHook(fixedHook_);
    world().RemoveHook(lateHook_);
    fixedHook_ = lateHook_ = 0;
}

float CameraBrain::StepDt() const {
    return ignoreTimeScale ? world().time().unscaledDeltaTime() : world().time().deltaTime();
}

void CameraBrain::ManualUpdate() {
    lastPhase_ = 1 + int(CameraUpdateMethod::ManualUpdate);
    UpdateBrain(StepDt());
}

VirtualCamera* CameraBrain::ChooseLive() const {
    auto* list = world().Get<VirtualCameraList>();
    if (!list) return nullptr;
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : list->cameras) {
        if (!v->isActiveAndEnabled()) continue;
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationStamp() > best->activationStamp()))
            best = v;
    }
    return best;
}

void CameraBrain::SetTimelineShots(std::vector<Shot> shots) {
    if (!shotsSet_) {
        // without a live camera the gameplay share of an easing shot is where the camera stood before
        ownPose_.position = transform().position();
        ownPose_.rotation = transform().rotation();
        if (auto* cam = gameObject().GetComponent<Camera>())
            ownPose_.lens = {cam->fieldOfView, cam->nearClipPlane, cam->farClipPlane};
    }
    shots_ = std::move(shots);
    shotsSet_ = true;
    releaseBlend_ = false;
}

void CameraBrain::ReleaseTimelineShots() {
    if (!shotsSet_) return;
    shots_.clear();
    shotsSet_ = false;
    releaseBlend_ = true;
}

CameraState CameraBrain::MixShots(const CameraState& live, VirtualCamera* liveCam, float dt) {
    CameraState mixed;
    float total = 0;
    for (auto& s : shots_) {
        VirtualCamera* cam = s.camera.get();
        const float w = std::clamp(s.weight, 0.0f, 1.0f);
        if (!cam || w <= 0) continue;
        // the live camera has already stepped this frame; stepping it twice would double its damping
        const CameraState st = cam == liveCam ? cam->state() : cam->UpdateState(dt);
        total += w;
        mixed = total == w ? st : BlendStates(mixed, st, w / total);
    }
    if (total <= 0) return live;
    if (total >= 1) return mixed;
    return BlendStates(live, mixed, total);
}

void CameraBrain::UpdateBrain(float dt) {
    ++updates_;
    VirtualCamera* next = ChooseLive();
    VirtualCamera* prev = live_.get();
    const bool release = releaseBlend_;
    releaseBlend_ = false;
    if (next != prev || release) {
        if (prev) prev->live_ = false;
        if (next) next->live_ = true;
        // blend from what is on screen now, so a change in mid-blend (or a cutscene's last shot) does not jump
        from_ = hasOutput_ ? output_ : CameraState{};
        const bool canBlend = hasOutput_ && next && defaultBlend.style != BlendStyle::Cut && defaultBlend.time > 0;
        blending_ = canBlend;
        activeBlend_ = defaultBlend;
        blendTime_ = 0;
        blendDuration_ = defaultBlend.time;
        live_ = next;
        if (next && next != prev) next->UpdateState(-1);  // a camera going live starts where it wants to be
    }
    CameraState out;
    if (next) {
        CameraState target = next->UpdateState(dt);
        out = target;
        if (blending_) {
            blendTime_ += dt;
            const float t = blendDuration_ > 0 ? blendTime_ / blendDuration_ : 1;
            weight_ = activeBlend_.Weight(t);
            if (t >= 1) {
                blending_ = false;
                weight_ = 1;
            } else {
                out = BlendStates(from_, target, weight_);
            }
        }
    }
    if (shotsSet_) {
        out = MixShots(next ? out : ownPose_, next, dt);
    } else if (!next) {
        return;  // nothing to show: the camera keeps its own pose
    }
    output_ = out;
    hasOutput_ = true;
    Apply(out);
}

void CameraBrain::Apply(const CameraState& s) {
    Vec3 shakePos(0), shakeRot(0);
    if (auto* ch = world().Get<ImpulseChannel>(); ch && !ch->empty()) ch->Sample(world().time().time(), shakePos, shakeRot);
    transform().SetPositionAndRotation(s.position + s.rotation * shakePos, s.rotation * Euler(shakeRot));
    if (auto* cam = gameObject().GetComponent<Camera>()) {
        cam->fieldOfView = s.lens.fieldOfView;
        cam->nearClipPlane = s.lens.nearClipPlane;
        cam->farClipPlane = s.lens.farClipPlane;
    }
}

}  // namespace engine
