/*
 * Reads camera-shot clips, resolves each clip's camera name and feeds the weighted shots to a
 * camera brain. Resolve has to run before ProcessFrame, which skips clips without a resolved
 * camera. The mixer remembers the brain it last drove, so it can hand back control when the
 * binding changes, no shot has weight, or the graph stops or is destroyed.
 */
#include "engine/camera/camera_shot_track.h"

#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/field_codec.h"
#include "engine/timeline/director.h"

namespace engine {

namespace {

// Accepts a T itself, a game object, or another component on the same object as the T, so a
// binding may point at any of these.
template <class T>
T* FindOn(Object* o) {
    if (!o) return nullptr;
    if (auto* t = dynamic_cast<T*>(o)) return t;
    GameObject* go = dynamic_cast<GameObject*>(o);
    if (auto* c = dynamic_cast<Component*>(o)) go = &c->gameObject();
    return go ? go->GetComponent<T>() : nullptr;
}

class CameraShotBehaviour : public ClipBehaviourOf<CameraShotBehaviour> {
public:
    std::string camera;
    Ref<VirtualCamera> resolved;

    void Resolve(Director& d) override {
        VirtualCamera* v = FindOn<VirtualCamera>(d.GetGenericBinding(camera));
        if (!v)
            if (GameObject* go = d.world().Find(camera)) v = go->GetComponent<VirtualCamera>();
        // An unresolved name only warns; the clip stays in the timeline but adds no shot.
        if (!v) Log::Warning(Str(d.gameObject().path(), ": camera shot names \"", camera, "\", which is no virtual camera"));
        resolved = v;
    }
};

class CameraShotMixer : public TrackMixer {
public:
    void ProcessFrame(Director&, Object* binding, const std::vector<MixerInput>& in, const FrameInfo&) override {
        CameraBrain* brain = FindOn<CameraBrain>(binding);
        // Release must come before brain_ is overwritten, otherwise the previous brain would keep
        // its last shots.
        if (brain != brain_.get()) Release();
        brain_ = brain;
        if (!brain) return;
        std::vector<CameraBrain::Shot> shots;
        for (auto& i : in) {
            // The cast is unchecked and relies on this track kind's readClip producing only
            // CameraShotBehaviour clips.
            auto* b = static_cast<CameraShotBehaviour*>(i.behaviour);
            if (b && b->resolved && i.weight > 0) shots.push_back({b->resolved, i.weight});
        }
        // between shots the gameplay camera shows, as it would with no clip at all
        if (shots.empty()) Release();
        else brain->SetTimelineShots(std::move(shots));
    }
    void OnGraphStop(Director&) override { Release(); }
    void OnDestroy(Director&) override { Release(); }

private:
    void Release() {
        // Repeated releases do no harm, as the brain ignores the call when it holds no shots.
        if (CameraBrain* b = brain_.get()) b->ReleaseTimelineShots();
    }
    Ref<CameraBrain> brain_;
};

}  // namespace

void AddCameraShotTrackKind(TrackKinds& kinds) {
    TrackKind shot;
    shot.readClip = [](const reflect::Json& j, reflect::ReadContext& ctx) -> std::shared_ptr<ClipBehaviour> {
        auto b = std::make_shared<CameraShotBehaviour>();
        // Any key besides "camera" is reported, so the clip's timing keys must be gone from j
        // before this runs.
        for (auto& [k, v] : j.items())
            if (k != "camera") {
                reflect::PathScope p(ctx, "." + k);
                ctx.Error("unknown field \"" + k + "\" of a camera shot");
            }
        if (!j.contains("camera")) {
            ctx.Error("a camera shot needs a \"camera\": a stream name or a virtual camera's object");
            // The clip is returned even after an error, so callers learn of the failure from ctx
            // and not from a null result.
            return b;
        }
        reflect::PathScope p(ctx, ".camera");
        reflect::FieldCodec<std::string>::Read(b->camera, j["camera"], ctx);
        if (b->camera.empty()) ctx.Error("a camera shot needs a camera name");
        return b;
    };
    shot.makeMixer = [](const TrackAsset&) { return std::make_unique<CameraShotMixer>(); };
    kinds.Add("CameraShot", std::move(shot));
}

}  // namespace engine
