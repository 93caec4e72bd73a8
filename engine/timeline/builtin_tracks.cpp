// gcc 12 at -O3 misreports string concatenations as overlapping copies
#pragma GCC diagnostic ignored "-Wrestrict"
#include "engine/timeline/builtin_tracks.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/clip.h"
#include "engine/anim/model.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/timeline/director.h"

namespace engine {

namespace {

using reflect::Json;
using reflect::ReadContext;
using reflect::PathScope;

// Bindings may name a game object or one of its components; both lead to the game object. Null or
// another kind of object gives null.
GameObject* AsObject(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    return nullptr;
}

// The bound object itself wins if it is a T, so binding one particular component picks it over its
// siblings. Otherwise the first live T on the game object is taken.
template <class T>
T* Find(Object* o) {
    if (auto* t = dynamic_cast<T*>(o)) return t;
    GameObject* go = AsObject(o);
    if (!go) return nullptr;
    for (auto& c : go->components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) return t;
    return nullptr;
}

void UnknownFields(const Json& j, std::initializer_list<const char*> known, const char* what, ReadContext& ctx) {
    for (auto& [k, v] : j.items())
        if (std::none_of(known.begin(), known.end(), [&](const char* n) { return k == n; })) {
            // The scope adds the field's name to the error path while the error is reported.
            PathScope p(ctx, std::string(".") + k);
            ctx.Error("unknown field \"" + k + "\" of " + what);
        }
}

// ---- activation ----

struct ActivationOptions {
    PostPlayback post = PostPlayback::Revert;
};

// Keeps the bound object active while a clip has weight and inactive in the gaps. The state found
// on the first frame is remembered so that stopping can put it back.
class ActivationMixer : public TrackMixer {
public:
    explicit ActivationMixer(PostPlayback p) : post_(p) {}
    void ProcessFrame(Director&, Object* binding, const std::vector<MixerInput>& in, const FrameInfo&) override {
        GameObject* go = AsObject(binding);
        if (!go) return;
        // Must run before SetActive below, or Revert would restore a state the timeline itself had
        // set.
        if (!target_ || target_.get() != go) target_ = go, initial_ = go->activeSelf();
        bool on = false;
        // One clip with weight is enough; a track without clips therefore holds its object
        // inactive.
        for (auto& i : in) on = on || i.weight > 0;
        if (go->activeSelf() != on) go->SetActive(on);
    }
    // No binding is passed here, so this works on the object remembered by ProcessFrame. If no
    // frame ran there is nothing to restore.
    void OnGraphStop(Director&) override {
        GameObject* go = target_.get();
        if (!go) return;
        switch (post_) {
            case PostPlayback::Active: go->SetActive(true); break;
            case PostPlayback::Inactive: go->SetActive(false); break;
            case PostPlayback::Revert: go->SetActive(initial_); break;
            case PostPlayback::LeaveAsIs: break;
        }
        target_.reset();
    }

private:
    PostPlayback post_;
    Ref<GameObject> target_;
    bool initial_ = false;
};

// ---- animation ----

class AnimationClipBehaviour : public ClipBehaviourOf<AnimationClipBehaviour> {
public:
    std::string state;                   // a controller state to fade to
    std::shared_ptr<AnimationClip> clip;  // or a clip posed directly
    float fade = -1;                      // seconds; -1: the clip's ease-in or blend
    // Scales the clip's local time: at speed 2, 1.5 seconds into the timeline clip samples second
    // 3.
    float speed = 1;
};

// Poses parts found by name below root; for bound objects that carry no animator.
void SampleOnto(Transform& root, const AnimationClip& clip, float seconds, float w) {
    const float t = clip.LocalTime(seconds);
    for (auto& tr : clip.tracks) {
        Transform* p = FindPartByName(root, tr.part);
        // A track whose part this model lacks is skipped and the others still pose.
        if (!p) continue;
        Vec3 pos = p->localPosition();
        Quat rot = p->localRotation();
        // Blends from the part's current pose towards the key by w: x at 2 with a key of 6 and w
        // 0.25 gives 3. A track without position or rotation keys leaves that half as it was.
        if (!tr.position.empty()) pos = Lerp(pos, SampleKeys(tr.position, t), w);
        if (!tr.rotation.empty()) rot = Slerp(rot, SampleKeys(tr.rotation, t), w);
        p->SetLocalPositionAndRotation(pos, rot);
    }
}

// Drives a bound object in two ways: a state clip starts one cross-fade on the animator as it
// becomes active, while a direct clip is sampled again on each frame it has weight. Without an
// animator, direct clips pose the parts by name and state clips do nothing.
class AnimationMixer : public TrackMixer {
public:
    void ProcessFrame(Director&, Object* binding, const std::vector<MixerInput>& in, const FrameInfo&) override {
        // One flag per input, telling whether that clip had weight last frame. Resizing keeps the
        // flags already there.
        active_.resize(in.size(), false);
        Animator* anim = Find<Animator>(binding);
        GameObject* go = AsObject(binding);
        for (size_t i = 0; i < in.size(); ++i) {
            auto* b = static_cast<AnimationClipBehaviour*>(in[i].behaviour);
            const bool on = in[i].weight > 0;
            // Needs the step from inactive to active; without the active_ test the fade would be
            // requested again on each frame of the clip.
            if (b && on && !b->state.empty() && !active_[i] && anim) {
                const TimelineClip& c = *in[i].clip;
                // An explicit fade wins, and 0 counts as explicit. Otherwise a positive blend-in
                // is used, then the ease-in: fade -1, blendIn 0 and easeIn 0.3 give 0.3 seconds.
                const float fade = b->fade >= 0 ? b->fade : float(c.blendIn > 0 ? c.blendIn : c.easeIn);
                anim->CrossFadeInFixedTime(b->state, fade);
            }
            // Updated after the test above, and also for inactive clips, so that a clip entered
            // again after a loop or a jump back fades again.
            active_[i] = on;
            if (b && on && b->clip) {
                const float secs = float(in[i].localTime) * b->speed;
                if (anim) anim->SampleClip(*b->clip, secs, in[i].weight);
                else if (go) SampleOnto(go->transform(), *b->clip, secs, in[i].weight);
            }
        }
    }

private:
    std::vector<bool> active_;
};

// ---- signal ----

struct Signal {
    double time = 0;
    std::string name;
    reflect::Arg arg;
};
// The list is sorted by time when read, and the track's end time relies on that order. The mixer
// shares it with the track asset instead of copying it.
struct SignalOptions {
    std::vector<Signal> signals;
};

// Sends named signals to the components of the bound object as playback passes their times. It
// ignores the clip inputs and works from the previous and current time of the frame.
class SignalMixer : public TrackMixer {
public:
    explicit SignalMixer(std::shared_ptr<SignalOptions> o) : o_(std::move(o)) {}
    void ProcessFrame(Director& d, Object* binding, const std::vector<MixerInput>&, const FrameInfo& f) override {
        if (!o_) return;
        // a jump fires nothing; played time fires what it passed, including a signal at the very start
        for (auto& s : o_->signals) {
            // The played span leaves out its start and includes its end, so frames at 1.9, 2.0 and
            // 2.1 fire a signal at 2.0 once, on the second frame. Time 0 can't lie after a
            // previous time of 0, hence the separate case for a jumped frame at the start.
            const bool due = f.jumped ? (s.time == 0 && f.time == 0 && !fired0_) : (s.time > f.previousTime && s.time <= f.time);
            if (!due) continue;
            if (s.time == 0) fired0_ = true;
            Fire(d, binding, s);
        }
    }
    // A new run may fire the signal at the start again.
    void OnGraphStart(Director&) override { fired0_ = false; }

private:
    void Fire(Director& d, Object* binding, const Signal& s) {
        GameObject* go = AsObject(binding);
        if (!go) return;
        // Handlers may add or remove components, which would disturb a loop over the live list, so
        // the pointers are gathered first.
        std::vector<Component*> comps;
        for (auto& c : go->components()) comps.push_back(c.get());
        const auto& reg = reflect::Registry::Default();
        for (Component* c : comps) {
            // Tested right before the call, since an earlier handler may have disabled or
            // destroyed this component.
            if (!c->IsAlive() || !c->isActiveAndEnabled()) continue;
            // A component that is a receiver and also has an operation of this name gets both
            // calls, the receiver's first.
            if (auto* r = dynamic_cast<SignalReceiver*>(c)) d.world().Guard(c, "OnSignal", [&] { r->OnSignal(s.name, s.arg); });
            const reflect::TypeInfo* t = reg.TypeOf(*c);
            const reflect::OpInfo* op = t ? t->FindOp(s.name) : nullptr;
            // The argument kinds must match unless the operation takes none, in which case the
            // signal's argument is dropped. Another mismatch skips the call without a message.
            if (op && (op->arg == s.arg.kind || op->arg == reflect::ArgKind::None))
                d.world().Guard(c, s.name.c_str(), [&] { op->call(*c, op->arg == reflect::ArgKind::None ? reflect::Arg{} : s.arg); });
        }
    }
    std::shared_ptr<SignalOptions> o_;
    bool fired0_ = false;
};

// ---- audio ----

class AudioClipBehaviour : public ClipBehaviourOf<AudioClipBehaviour> {
public:
    std::string clip;
    float volume = 1;
};

// Plays one clip at a time through the bound output, telling it to start or stop when the chosen
// clip changes rather than on each frame.
class AudioMixer : public TrackMixer {
public:
    void ProcessFrame(Director&, Object* binding, const std::vector<MixerInput>& in, const FrameInfo&) override {
        auto* out = Find<TimelineAudioOutput>(binding);
        if (!out) return;
        // Kept because OnGraphStop gets no binding and must silence the output that was last used.
        output_ = dynamic_cast<Object*>(out);
        int now = -1;
        // The last clip with weight in list order wins, so when clips 0 and 1 overlap, 1 takes
        // over as soon as its weight rises above 0.
        for (size_t i = 0; i < in.size(); ++i)
            if (in[i].weight > 0) now = int(i);
        if (now != playing_) {
            if (playing_ >= 0) out->StopFromTimeline();
            if (now >= 0) {
                auto* b = static_cast<AudioClipBehaviour*>(in[size_t(now)].behaviour);
                // The local time is the start offset: jumping to second 3 in a clip that begins at
                // 2 starts the sound 1 second in.
                if (b) out->PlayFromTimeline(b->clip, b->volume, in[size_t(now)].localTime);
            }
            playing_ = now;
        }
    }
    void OnGraphStop(Director&) override {
        if (playing_ >= 0)
            if (auto* o = dynamic_cast<TimelineAudioOutput*>(output_.get())) o->StopFromTimeline();
        playing_ = -1;
    }

private:
    int playing_ = -1;
    Ref<Object> output_;
};

}  // namespace

// Registers how each built-in kind reads its JSON and makes its mixer. Options travel as
// shared_ptr<void>, so the type a kind creates in readOptions must be the very type its makeMixer
// and markerEnd cast back to; nothing checks this cast.
void AddBuiltinTrackKinds(TrackKinds& kinds) {
    TrackKind activation;
    activation.optionFields = {"postPlayback"};
    activation.readOptions = [](const Json& j, ReadContext& ctx) -> std::shared_ptr<void> {
        auto o = std::make_shared<ActivationOptions>();
        if (j.contains("postPlayback")) {
            PathScope p(ctx, ".postPlayback");
            const Json& v = j["postPlayback"];
            const std::string s = v.is_string() ? v.get<std::string>() : "";
            if (s == "Active") o->post = PostPlayback::Active;
            else if (s == "Inactive") o->post = PostPlayback::Inactive;
            else if (s == "Revert") o->post = PostPlayback::Revert;
            else if (s == "LeaveAsIs") o->post = PostPlayback::LeaveAsIs;
            else ctx.Error("expected Active, Inactive, Revert or LeaveAsIs, got " + v.dump());
        }
        return o;
    };
    activation.makeMixer = [](const TrackAsset& t) -> std::unique_ptr<TrackMixer> {
        // A track without options gets the same Revert default as one that omits the field.
        auto o = std::static_pointer_cast<ActivationOptions>(t.options);
        return std::make_unique<ActivationMixer>(o ? o->post : PostPlayback::Revert);
    };
    kinds.Add("Activation", std::move(activation));

    TrackKind animation;
    animation.readClip = [](const Json& j, ReadContext& ctx) -> std::shared_ptr<ClipBehaviour> {
        auto b = std::make_shared<AnimationClipBehaviour>();
        UnknownFields(j, {"state", "clip", "fade", "speed"}, "an animation clip", ctx);
        // The unnamed scope lives until the end of the whole expression, so it still covers the
        // read after the comma.
        if (j.contains("state")) PathScope(ctx, ".state"), reflect::FieldCodec<std::string>::Read(b->state, j["state"], ctx);
        if (j.contains("clip")) {
            PathScope p(ctx, ".clip");
            reflect::FieldCodec<std::shared_ptr<AnimationClip>>::Read(b->clip, j["clip"], ctx);
        }
        if (j.contains("fade")) reflect::FieldCodec<float>::Read(b->fade, j["fade"], ctx);
        if (j.contains("speed")) reflect::FieldCodec<float>::Read(b->speed, j["speed"], ctx);
        if (b->state.empty() && !b->clip) ctx.Error("an animation clip needs a \"state\" or a \"clip\"");
        return b;
    };
    animation.makeMixer = [](const TrackAsset&) { return std::make_unique<AnimationMixer>(); };
    kinds.Add("Animation", std::move(animation));

    TrackKind signal;
    signal.optionFields = {"signals"};
    signal.readOptions = [](const Json& j, ReadContext& ctx) -> std::shared_ptr<void> {
        auto o = std::make_shared<SignalOptions>();
        // A track without the field is valid and simply has no signals.
        if (!j.contains("signals")) return o;
        PathScope p(ctx, ".signals");
        const Json& ss = j["signals"];
        if (!ss.is_array()) {
            ctx.Error("expected a list of signals");
            return o;
        }
        for (size_t i = 0; i < ss.size(); ++i) {
            PathScope q(ctx, reflect::IndexPath(i));
            const Json& s = ss[i];
            if (!s.is_object() || !s.contains("time") || !s.contains("name")) {
                ctx.Error("a signal is {\"time\", \"name\", \"arg\"}");
                // A malformed entry is dropped after its error, and reading goes on with the next.
                continue;
            }
            UnknownFields(s, {"time", "name", "arg"}, "a signal", ctx);
            Signal sig;
            reflect::FieldCodec<double>::Read(sig.time, s["time"], ctx);
            reflect::FieldCodec<std::string>::Read(sig.name, s["name"], ctx);
            if (s.contains("arg")) reflect::ReadArg(sig.arg, s["arg"], ctx);
            o->signals.push_back(std::move(sig));
        }
        // Signals with equal times keep their file order, and therefore fire in that order. The
        // sort also puts the latest one at the back for markerEnd.
        std::stable_sort(o->signals.begin(), o->signals.end(), [](auto& a, auto& b) { return a.time < b.time; });
        return o;
    };
    // a cutscene of signals alone still plays until its last signal
    signal.markerEnd = [](const TrackAsset& t) {
        // Signals listed at 3 and 1 are stored as 1 and 3, so the end is 3. No signals give 0.
        auto o = std::static_pointer_cast<SignalOptions>(t.options);
        return o && !o->signals.empty() ? o->signals.back().time : 0.0;
    };
    signal.makeMixer = [](const TrackAsset& t) {
        return std::make_unique<SignalMixer>(std::static_pointer_cast<SignalOptions>(t.options));
    };
    kinds.Add("Signal", std::move(signal));

    TrackKind audio;
    audio.readClip = [](const Json& j, ReadContext& ctx) -> std::shared_ptr<ClipBehaviour> {
        auto b = std::make_shared<AudioClipBehaviour>();
        UnknownFields(j, {"clip", "volume"}, "an audio clip", ctx);
        if (j.contains("clip")) reflect::FieldCodec<std::string>::Read(b->clip, j["clip"], ctx);
        else ctx.Error("an audio clip needs a \"clip\"");
        if (j.contains("volume")) reflect::FieldCodec<float>::Read(b->volume, j["volume"], ctx);
        return b;
    };
    audio.makeMixer = [](const TrackAsset&) { return std::make_unique<AudioMixer>(); };
    kinds.Add("Audio", std::move(audio));
}

}  // namespace engine
