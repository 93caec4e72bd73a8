/*
 * Runs a layered state machine over a shared controller and writes the blended result into the
 * object's parts. The animation system calls Evaluate each frame; it takes pending requests,
 * advances time, fires clip events and checks transitions layer by layer, then Pose mixes the
 * clips and root motion is handed out. Play and the cross-fades merely queue a request for the
 * next Evaluate. Behaviours and event receivers can destroy the animator or swap its controller in
 * the middle of this, so Evaluate checks for both between its steps.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

void Animator::OnEnable() { AnimationSystem::Of(world()).Add(this); }

void Animator::OnDisable() {
    if (auto* s = world().Get<AnimationSystem>()) s->Remove(this);
}

void Animator::Warn(const std::string& what) const {
    // Each distinct text is logged once per animator, since these problems would otherwise repeat
    // every frame.
    if (warned_.insert(what).second) Log::Warning(Str(gameObject().path(), ": Animator: ", what));
}

// The slots stay through a swap, so the rest poses captured earlier remain the base for the new
// clips.
void Animator::SetRuntimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> c) {
    if (c == controller) return;
    const AnimatorController* before = graph();
    controller = std::move(c);
    bindings_.clear();  // clips may differ even when the graph is the same
    // an override of the same controller keeps the running states and parameters
    if (graph() != before) Reset();
}

void Animator::SetAvatar(std::shared_ptr<Avatar> a) {
    avatar = std::move(a);
    Rebind();
}

void Animator::Rebind() {
    bindings_.clear();
    // Parts return to their rest pose before the slots go. Otherwise the next binding would record
    // a half-animated pose as the new rest pose.
    for (auto& s : slots_)
        if (s.t) s.t->SetLocalPositionAndRotation(s.restPos, s.restRot);
    slots_.clear();
}

// Drops states, parameter values and cloned behaviours without calling OnStateExit. The next
// EnsureBound builds them again from the graph's defaults.
void Animator::Reset() {
    initialised_ = false;
    layers_.clear();
    values_.clear();
    boundGraph_ = nullptr;
}

Transform* Animator::GetBoneTransform(HumanBone bone) const { return FindBone(transform(), bone, avatar.get()); }

// Needs a non-null graph, which its callers check first. It does nothing while the same graph is
// bound; otherwise parameters and layers start from their defaults.
void Animator::EnsureBound() {
    const AnimatorController* g = graph();
    if (boundGraph_ == g && initialised_) return;
    boundGraph_ = g;
    values_.assign(g->parameters.size(), {});
    for (size_t i = 0; i < g->parameters.size(); ++i) {
        auto& p = g->parameters[i];
        values_[i].f = p.defaultFloat;
        values_[i].i = p.defaultInt;
        values_[i].b = p.defaultBool;
    }
    layers_.assign(g->layers.size(), {});
    for (size_t l = 0; l < g->layers.size(); ++l) {
        auto& L = g->layers[l];
        auto& R = layers_[l];
        // The base layer has full weight whatever the asset says, here as well as in
        // GetLayerWeight and Pose.
        R.weight = l == 0 ? 1 : L.weight;
        R.behaviours.resize(L.states.size());
        for (size_t s = 0; s < L.states.size(); ++s)
            for (auto& b : L.states[s].behaviours) R.behaviours[s].push_back(b->Clone());
        // The default state is clamped into the list, and a layer without states gets -1, which
        // later steps read as nothing playing.
        R.cur.state = L.states.empty() ? -1 : std::clamp(L.defaultState, 0, int(L.states.size()) - 1);
    }
    // Set before any state is entered, because OnStateEnter may set a parameter, which calls
    // EnsureBound again. With the flag still false that call would rebuild the layers and enter
    // the states a second time.
    initialised_ = true;
    for (size_t l = 0; l < layers_.size(); ++l)
        if (layers_[l].cur.state >= 0) Enter(int(l), layers_[l].cur);
}

// A name is tried as a human bone first and as a part name second; -1 means neither was found. Two
// names that lead to the same transform share one slot, so their tracks blend instead of
// overwriting each other. The rest pose is whatever local pose the part has when it is first
// bound.
int Animator::SlotFor(const std::string& part) {
    Transform* t = nullptr;
    if (auto bone = HumanBoneFromName(part)) t = FindBone(transform(), *bone, avatar.get());
    if (!t) t = FindPartByName(transform(), part);
    if (!t) return -1;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].t.get() == t) return int(i);
    Slot s;
    s.t = t;
    s.restPos = t->localPosition();
    s.restRot = t->localRotation();
    slots_.push_back(s);
    return int(slots_.size()) - 1;
}

// Caches one slot index per track, in track order. Missing parts keep their place as -1, so index
// i means the same in the clip's tracks and in the binding.
const std::vector<int>& Animator::Binding(const AnimationClip* clip) {
    auto it = bindings_.find(clip);
    if (it != bindings_.end()) return it->second;
    std::vector<int> b;
    b.reserve(clip->tracks.size());
    for (auto& tr : clip->tracks) {
        int s = SlotFor(tr.part);
        if (s < 0) Warn("no part \"" + tr.part + "\" for clip " + clip->name);
        b.push_back(s);
    }
    return bindings_.emplace(clip, std::move(b)).first->second;
}

// ---- parameters ---------------------------------------------------------------------------------

int Animator::Param(const std::string& name, ParamType want) const {
    const AnimatorController* g = graph();
    int p = g ? g->FindParameter(name) : -1;
    if (p < 0) {
        Warn("parameter \"" + name + "\" does not exist");
        return -1;
    }
    if (g->parameters[p].type != want) {
        Warn("parameter \"" + name + "\" is not of the type asked for");
        return -1;
    }
    // Values exist only once the graph is bound, and a getter may run before the first Evaluate,
    // hence the const_cast. Binding here also enters the default states and runs their behaviours
    // at that moment.
    if (!initialised_) const_cast<Animator*>(this)->EnsureBound();
    return p;
}

void Animator::SetFloat(const std::string& name, float value) {
    // Clearing the velocity lets a later damped call start from rest instead of carrying on an old
    // movement.
    if (int p = Param(name, ParamType::Float); p >= 0) values_[p].f = value, values_[p].velocity = 0;
}

void Animator::SetFloat(const std::string& name, float value, float dampTime, float dt) {
    int p = Param(name, ParamType::Float);
    if (p < 0) return;
    auto& v = values_[p];
    if (dampTime <= 0) {
        v.f = value, v.velocity = 0;
        return;
    }
    // The velocity is kept in the parameter between calls, so damping needs repeated calls, each
    // with its own dt, to reach the target. A negative dt counts as zero.
    v.f = SmoothDamp(v.f, value, v.velocity, dampTime, std::max(0.0f, dt));
}

void Animator::SetInteger(const std::string& name, int value) {
    if (int p = Param(name, ParamType::Int); p >= 0) values_[p].i = value;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (int p = Param(name, ParamType::Bool); p >= 0) values_[p].b = value;
}
// A trigger is a flag that stays set until a transition that lists it fires or ResetTrigger clears
// it.
void Animator::SetTrigger(const std::string& name) {
    if (int p = Param(name, ParamType::Trigger); p >= 0) values_[p].b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (int p = Param(name, ParamType::Trigger); p >= 0) values_[p].b = false;
}
float Animator::GetFloat(const std::string& name) const {
    int p = Param(name, ParamType::Float);
    return p < 0 ? 0 : values_[p].f;
}
int Animator::GetInteger(const std::string& name) const {
    int p = Param(name, ParamType::Int);
    return p < 0 ? 0 : values_[p].i;
}
bool Animator::GetBool(const std::string& name) const {
    const AnimatorController* g = graph();
    int p = g ? g->FindParameter(name) : -1;
    // Triggers can be read as bools too. The type is looked up first so that asking for a trigger
    // does not raise the wrong-type warning.
    if (p >= 0 && g->parameters[p].type == ParamType::Trigger) p = Param(name, ParamType::Trigger);
    else p = Param(name, ParamType::Bool);
    return p >= 0 && values_[p].b;
}
bool Animator::HasParameter(const std::string& name) const { return graph() && graph()->FindParameter(name) >= 0; }

// ---- state requests -----------------------------------------------------------------------------

void Animator::Queue(const std::string& state, int layer, float duration, bool fixed, bool instant, float offset,
                     bool keep) {
    const AnimatorController* g = graph();
    if (!g) {
        Warn("no controller to play \"" + state + "\" on");
        return;
    }
    auto [l, s] = g->FindState(state, layer);
    if (s < 0) {
        Warn("state \"" + state + "\" could not be found");
        return;
    }
    EnsureBound();
    auto& R = layers_[size_t(l)];
    // Each layer holds one request, so a second call before the next Evaluate replaces the first.
    R.hasRequest = true;
    R.request = {s, std::max(0.0f, duration), fixed, instant, offset, keep};
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    // An infinite time means none was given: the state then keeps running if it is already
    // current. Any finite time, 0 included, restarts the state there.
    Queue(state, layer, 0, true, true, std::isinf(normalizedTime) ? 0 : normalizedTime, std::isinf(normalizedTime));
}

void Animator::CrossFade(const std::string& state, float normalizedDuration, int layer, float normalizedOffset) {
    Queue(state, layer, normalizedDuration, false, false, std::isinf(normalizedOffset) ? 0 : normalizedOffset, false);
}

void Animator::CrossFadeInFixedTime(const std::string& state, float seconds, int layer, float fixedOffset) {
    // a fixed offset is turned into a normalised one when the fade starts
    Queue(state, layer, seconds, true, false, std::isinf(fixedOffset) ? 0 : -1 - fixedOffset, false);
}

// ---- queries ------------------------------------------------------------------------------------

AnimatorStateInfo Animator::Info(int layer, const Playing& p) const {
    AnimatorStateInfo i;
    const AnimatorController* g = graph();
    // A bad layer or an empty state returns the default info, whose valid flag is not set to true
    // here.
    if (!g || layer < 0 || size_t(layer) >= g->layers.size() || p.state < 0) return i;
    const AnimatorState& s = g->layers[size_t(layer)].states[size_t(p.state)];
    i.name = s.name;
    i.fullName = s.fullName;
    i.tag = s.tag;
    i.normalizedTime = p.time;
    i.length = StateLength(s);
    i.speed = s.speed;
    std::vector<Leaf> leaves;
    Leaves(s.motion, 1, leaves);
    // One looping clip in a blend is enough for the state to report loop.
    for (auto& lf : leaves) i.loop = i.loop || lf.clip->loop;
    i.valid = true;
    return i;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!initialised_ || layer < 0 || size_t(layer) >= layers_.size()) return {};
    return Info(layer, layers_[size_t(layer)].cur);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!initialised_ || layer < 0 || size_t(layer) >= layers_.size() || !layers_[size_t(layer)].fading) return {};
    return Info(layer, layers_[size_t(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    return initialised_ && layer >= 0 && size_t(layer) < layers_.size() && layers_[size_t(layer)].fading;
}

int Animator::layerCount() const { return graph() ? int(graph()->layers.size()) : 0; }

float Animator::GetLayerWeight(int layer) const {
    // Before binding, the weight comes from the asset; afterwards it comes from the running layer,
    // which SetLayerWeight may have changed.
    if (initialised_ && layer >= 0 && size_t(layer) < layers_.size()) return layers_[size_t(layer)].weight;
    const AnimatorController* g = graph();
    return g && layer >= 0 && size_t(layer) < g->layers.size() ? (layer == 0 ? 1 : g->layers[size_t(layer)].weight) : 0;
}

void Animator::SetLayerWeight(int layer, float w) {
    if (!graph()) return;
    // Binding comes first because it fills in the asset's weights and would overwrite a weight set
    // earlier. Layer 0 ignores the call.
    EnsureBound();
    if (layer > 0 && size_t(layer) < layers_.size()) layers_[size_t(layer)].weight = Clamp01(w);
}

// ---- motions ------------------------------------------------------------------------------------

void Animator::Leaves(const Motion& m, float w, std::vector<Leaf>& out) const {
    if (m.clip) {
        // The controller may put another clip in this one's place. A null result adds no leaf, so
        // the leaf weights can sum to less than w.
        const AnimationClip* c = controller->Resolve(m.clip.get());
        if (c) out.push_back({c, w});
        return;
    }
    if (m.children.empty()) return;
    const float v = m.blendParameter >= 0 && size_t(m.blendParameter) < values_.size() ? values_[m.blendParameter].f : 0;
    const auto& ch = m.children;
    // The children have to be sorted by threshold. Values outside the range take the nearest end
    // child with the full weight.
    if (v <= ch.front().first || ch.size() == 1) return Leaves(ch.front().second, w, out);
    if (v >= ch.back().first) return Leaves(ch.back().second, w, out);
    for (size_t i = 1; i < ch.size(); ++i) {
        if (v <= ch[i].first) {
            const float span = ch[i].first - ch[i - 1].first;
            // With thresholds 0, 2 and 6 and a value of 3, the span is 4 and u is 0.25, so the
            // child at 2 gets 0.75 of w and the child at 6 gets 0.25. Equal thresholds give u = 1
            // instead of a division by zero.
            const float u = span > 0 ? (v - ch[i - 1].first) / span : 1;
            if (u < 1) Leaves(ch[i - 1].second, w * (1 - u), out);
            if (u > 0) Leaves(ch[i].second, w * u, out);
            return;
        }
    }
}

float Animator::StateLength(const AnimatorState& s) const {
    std::vector<Leaf> leaves;
    Leaves(s.motion, 1, leaves);
    float len = 0, w = 0;
    // A weighted mean: a 1 s clip at 0.25 and a 2 s clip at 0.75 give 1.75 s. The length therefore
    // moves with the blend parameter.
    for (auto& lf : leaves) len += lf.clip->length * lf.weight, w += lf.weight;
    return w > 0 ? len / w : 1;  // a state without a clip counts as one second
}

float Animator::StateSpeed(const AnimatorState& s) const {
    float v = s.speed;
    // The parameter multiplies the state's own speed, so a value of 0 holds the state still.
    if (s.speedParameter >= 0 && size_t(s.speedParameter) < values_.size()) v *= values_[s.speedParameter].f;
    return v;
}

// ---- state machine ------------------------------------------------------------------------------

template <class F>
void Animator::ForBehaviours(int layer, const Playing& p, F&& f) {
    if (p.state < 0) return;
    auto& list = layers_[size_t(layer)].behaviours[size_t(p.state)];
    if (list.empty()) return;
    // The info is built before the first callback, because p may point into layers_, which a
    // callback can clear. Nothing reads p after that.
    const AnimatorStateInfo info = Info(layer, p);
    // copy: a behaviour may swap the controller
    auto keep = list;
    for (auto& b : keep) f(*b, info);
}

void Animator::Enter(int layer, const Playing& p) {
    ForBehaviours(layer, p, [&](StateMachineBehaviour& b, const AnimatorStateInfo& i) { b.OnStateEnter(*this, i, layer); });
}

void Animator::Exit(int layer, const Playing& p) {
    ForBehaviours(layer, p, [&](StateMachineBehaviour& b, const AnimatorStateInfo& i) { b.OnStateExit(*this, i, layer); });
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    const AnimatorController* g = graph();
    // All conditions have to hold, and an empty list holds at once. A condition whose parameter
    // index is negative fails the whole transition.
    for (auto& c : t.conditions) {
        if (c.parameter < 0) return false;
        const auto& v = values_[size_t(c.parameter)];
        const ParamType type = g->parameters[size_t(c.parameter)].type;
        const float x = type == ParamType::Int ? float(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If: ok = v.b; break;
            case ConditionMode::IfNot: ok = !v.b; break;
            case ConditionMode::Greater: ok = x > c.threshold; break;
            case ConditionMode::Less: ok = x < c.threshold; break;
            case ConditionMode::Equals: ok = x == c.threshold; break;
            case ConditionMode::NotEqual: ok = x != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    // Called only for the transition that fires, so a trigger seen by one that failed stays set.
    // Ordinary bools are left alone.
    for (auto& c : t.conditions)
        if (c.parameter >= 0 && graph()->parameters[size_t(c.parameter)].type == ParamType::Trigger)
            values_[size_t(c.parameter)].b = false;
}

void Animator::StartFade(int layer, int state, float seconds, float offset) {
    auto& R = layers_[size_t(layer)];
    // Time and previous time both start at the offset, so clip events before it do not fire on
    // entry.
    R.next = {state, offset, offset};
    // The new state is entered before the old one is left. With no duration the exit follows at
    // once; otherwise it waits until Evaluate finishes the fade.
    Enter(layer, R.next);
    if (seconds <= 0) {
        Exit(layer, R.cur);
        R.cur = R.next;
        R.fading = false;
        return;
    }
    R.fading = true;
    R.fadeElapsed = 0;
    R.fadeDuration = seconds;
}

bool Animator::CheckTransitions(int layer) {
    const AnimatorLayer& L = graph()->layers[size_t(layer)];
    auto& R = layers_[size_t(layer)];
    const AnimatorState& cur = L.states[size_t(R.cur.state)];
    auto fire = [&](const AnimatorTransition& t) {
        ConsumeTriggers(t);
        // A normalised duration is a share of the source state's playing time: a 2 s state at
        // speed 2 lasts 1 s, so 0.25 fades for 0.25 s. The lower bound keeps a stopped state from
        // dividing by zero.
        const float len = StateLength(cur) / std::max(1e-4f, std::abs(StateSpeed(cur) * speed));
        StartFade(layer, t.to, t.fixedDuration ? t.duration : t.duration * len, t.offset);
        return true;
    };
    // Any-state transitions go before the state's own, and the first match in list order wins.
    // Without canTransitionToSelf the current state is skipped, or a condition that stays true
    // would restart it again and again.
    for (auto& t : L.anyState)
        if ((t.canTransitionToSelf || t.to != R.cur.state) && ConditionsHold(t)) return fire(t);
    for (auto& t : cur.transitions) {
        // The exit time is a gate in front of the conditions, not an alternative to them: both
        // have to pass.
        if (t.hasExitTime) {
            const float time = R.cur.time;
            bool passed = time >= t.exitTime;
            // looping states leave at the exit point of any pass
            if (!passed && t.exitTime < 1 && time >= 1) passed = time - std::floor(time) >= t.exitTime;
            if (!passed) continue;
        }
        if (ConditionsHold(t)) return fire(t);
    }
    return false;
}

void Animator::Advance(int layer, Playing& p, float dt) {
    p.prev = p.time;
    if (p.state < 0) return;
    const AnimatorState& s = graph()->layers[size_t(layer)].states[size_t(p.state)];
    // Time counts passes through the state, not seconds, and is not wrapped: 0.5 s in a 2 s state
    // at speed 1 adds 0.25, and 2.25 is a quarter into the third pass.
    p.time += dt * StateSpeed(s) * speed / std::max(1e-4f, StateLength(s));
}

void Animator::DispatchEvent(const ClipEvent& e) {
    const auto& reg = reflect::Registry::Default();
    bool handled = false;
    // snapshot: a receiver may add or remove components
    std::vector<Component*> comps;
    for (auto& c : gameObject().components()) comps.push_back(c.get());
    // A receiver may destroy this animator, so the loop stops as soon as the reference goes null.
    Ref<Animator> self(this);
    for (Component* c : comps) {
        if (!self) return;
        if (!c->IsAlive() || !c->isActiveAndEnabled()) continue;
        const reflect::TypeInfo* t = reg.TypeOf(*c);
        const reflect::OpInfo* op = t ? t->FindOp(e.function) : nullptr;
        if (!op) continue;
        // A receiver without a parameter gets an empty argument, and an int is accepted where a
        // float is wanted. Any other mismatch is warned about, skipped and not counted as handled.
        reflect::Arg a = e.arg;
        if (op->arg == reflect::ArgKind::None) a = {};
        else if (op->arg == reflect::ArgKind::Float && a.kind == reflect::ArgKind::Int) a.kind = reflect::ArgKind::Float;
        else if (op->arg != a.kind) {
            Warn("event " + e.function + " on " + t->name + " wants a " + reflect::ArgKindName(op->arg));
            continue;
        }
        handled = true;
        world().Guard(c, e.function.c_str(), [&] { op->call(*c, a); });
    }
    if (!handled) Warn("animation event \"" + e.function + "\" has no receiver");
}

void Animator::FireEvents(const Playing& p, int layer) {
    // Nothing fires while the state stands still or plays backwards.
    if (p.state < 0 || p.time <= p.prev) return;
    const AnimatorState& s = graph()->layers[size_t(layer)].states[size_t(p.state)];
    leaves_.clear();
    Leaves(s.motion, 1, leaves_);
    // in a blend only the strongest clip speaks, so footsteps do not double
    const AnimationClip* clip = nullptr;
    float best = -1;
    for (auto& lf : leaves_)
        if (lf.weight > best) best = lf.weight, clip = lf.clip;
    if (!clip || clip->events.empty()) return;
    const AnimationClip* keepClip = clip;
    const auto events = keepClip->events;  // a receiver may swap the controller
    // Each pass k places an event at k + e.time. Going from 0.9 to 1.2 in a looping clip tries
    // passes 0 and 1, so an event at 0.1 is missed at 0.1 and fires at 1.1. A clip that does not
    // loop has pass 0 alone.
    const int first = int(std::floor(p.prev)), last = clip->loop ? int(std::floor(p.time)) : 0;
    for (int k = std::max(0, first); k <= last; ++k)
        for (auto& e : events) {
            const float at = float(k) + e.time;
            // The start is included and the end is not, so an event exactly on a frame boundary
            // fires in one of the two frames, not both.
            if (at >= p.prev && at < p.time) DispatchEvent(e);
        }
}

// ---- pose ---------------------------------------------------------------------------------------

void Animator::AccumulateClip(const AnimationClip& clip, float seconds, float w) {
    if (w <= 0) return;
    // Binding may append to slots_ and move its storage, so slot references are taken after this
    // call.
    const auto& bind = Binding(&clip);
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        if (bind[i] < 0) continue;
        Slot& s = slots_[size_t(bind[i])];
        const ClipTrack& tr = clip.tracks[i];
        if (!tr.position.empty()) {
            s.accPos += SampleKeys(tr.position, seconds) * w;
            s.wPos += w;
        }
        if (!tr.rotation.empty()) {
            Quat q = SampleKeys(tr.rotation, seconds);
            // q and -q are the same rotation, but adding opposite signs would cancel them out. The
            // sign is matched to the sum so far, which Resolve normalises later.
            if (glm::dot(q, s.accRot) < 0) q = -q;
            s.accRot += q * w;
            s.wRot += w;
        }
    }
}

static void Resolve(Vec3& pos, Quat& rot, const Vec3& accPos, const Quat& accRot, float wPos, float wRot,
                    const Vec3& belowPos, const Quat& belowRot, float layerWeight) {
    Vec3 p = belowPos;
    // Weight short of 1 is filled from the layer below: a sum of 1 at weight 0.25 over a base of 2
    // gives 1 + 2 * 0.75 = 2.5. With no weight at all the base shows through.
    if (wPos > 0) p = wPos >= 1 ? accPos / wPos : accPos + belowPos * (1 - wPos);
    Quat q = belowRot;
    if (wRot > 0) {
        Quat acc = accRot;
        if (wRot < 1) {
            Quat b = belowRot;
            if (glm::dot(b, acc) < 0) b = -b;
            acc += b * (1 - wRot);
        }
        const float len = glm::length(acc);
        // Rotations that cancel to almost nothing have no direction to normalise, so the base
        // rotation stands in.
        q = len > 1e-6f ? acc / len : belowRot;
    }
    pos = layerWeight >= 1 ? p : Lerp(belowPos, p, layerWeight);
    rot = layerWeight >= 1 ? q : Slerp(belowRot, q, layerWeight);
}

void Animator::Pose(float dt) {
    const AnimatorController* g = graph();
    // Every frame starts from the rest pose, not from the last result, so parts that no playing
    // clip moves return to rest and layer blends do not pile up over time.
    for (auto& s : slots_) s.pos = s.restPos, s.rot = s.restRot;
    Vec3 rootVel(0);
    float turn = 0;
    for (size_t l = 0; l < layers_.size(); ++l) {
        auto& R = layers_[l];
        const float lw = l == 0 ? 1 : R.weight;
        if (lw <= 0) continue;
        for (auto& s : slots_) s.accPos = Vec3(0), s.accRot = Quat(0, 0, 0, 0), s.wPos = s.wRot = 0;
        const float fade = R.fading ? Clamp01(R.fadeElapsed / R.fadeDuration) : 1;
        const Playing* plays[2] = {&R.cur, R.fading ? &R.next : nullptr};
        // A fade splits the layer's weight between the two states, for example 0.7 and 0.3 at 30
        // percent. Without one the current state takes all of it.
        const float weights[2] = {1 - (R.fading ? fade : 0), fade};
        for (int k = 0; k < 2; ++k) {
            const Playing* p = plays[k];
            if (!p || p->state < 0 || weights[k] <= 0) continue;
            const AnimatorState& st = g->layers[l].states[size_t(p->state)];
            leaves_.clear();
            Leaves(st.motion, weights[k], leaves_);
            const auto leaves = leaves_;
            for (auto& lf : leaves) {
                const AnimationClip& c = *lf.clip;
                // synchronised normalised time across a blend
                float n = p->time;
                if (c.loop) n -= std::floor(n);
                else n = std::clamp(n, 0.0f, 1.0f);
                // Clips of a blend share one normalised time: at 0.5 a 1 s clip is sampled at 0.5
                // s and a 0.6 s clip at 0.3 s, which keeps their cycles in step.
                AccumulateClip(c, n * c.length, lf.weight);
                // Root motion comes from the base layer alone and uses the same speed factors as
                // Advance. Being multiplied by time, rootVel ends up as a distance.
                if (l == 0 && c.hasRootMotion()) {
                    const float stateDt = dt * StateSpeed(st) * speed;
                    rootVel += c.RootVelocityAt(n) * lf.weight * stateDt;
                    turn += c.rootTurnSpeed * lf.weight * stateDt;
                }
            }
        }
        // The slot's pose is passed both as the layer below and as the output. That works because
        // Resolve computes its results into locals before it writes.
        for (auto& s : slots_) Resolve(s.pos, s.rot, s.accPos, s.accRot, s.wPos, s.wRot, s.pos, s.rot, lw);
    }
    for (auto& s : slots_)
        if (Transform* t = s.t.get()) t->SetLocalPositionAndRotation(s.pos, s.rot);
    // The movement is summed in the object's own space and turned into world space here.
    deltaPosition_ = transform().rotation() * rootVel;
    deltaRotation_ = turn != 0 ? AngleAxis(turn, Up()) : Identity();
}

// Blends a clip straight onto the parts' present local pose, outside the state machine. While a
// controller with layers is running, the next Pose writes over the result, so the call has to be
// repeated after each Evaluate to last.
void Animator::SampleClip(const AnimationClip& clip, float seconds, float weight) {
    weight = Clamp01(weight);
    if (weight <= 0) return;
    const auto& bind = Binding(&clip);
    const float t = clip.LocalTime(seconds);
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        if (bind[i] < 0) continue;
        Transform* tr = slots_[size_t(bind[i])].t.get();
        if (!tr) continue;
        const ClipTrack& track = clip.tracks[i];
        Vec3 p = tr->localPosition();
        Quat q = tr->localRotation();
        if (!track.position.empty()) p = Lerp(p, SampleKeys(track.position, t), weight);
        if (!track.rotation.empty()) q = Slerp(q, SampleKeys(track.rotation, t), weight);
        tr->SetLocalPositionAndRotation(p, q);
    }
}

void Animator::ApplyBuiltinRootMotion() {
    Transform& t = transform();
    // Both deltas are in world space, which is why the turn multiplies from the left.
    t.SetPositionAndRotation(t.position() + deltaPosition_, deltaRotation_ * t.rotation());
}

void Animator::Evaluate(float dt) {
    lastDt_ = dt;
    // Cleared before the early return, so an animator without a controller reports no motion
    // instead of last frame's.
    deltaPosition_ = Vec3(0);
    deltaRotation_ = Identity();
    if (!graph() || graph()->layers.empty()) return;
    EnsureBound();
    Ref<Animator> self(this);
    const AnimatorController* g = graph();
    for (size_t l = 0; l < layers_.size() && self && graph() == g; ++l) {
        auto& R = layers_[l];
        const int layer = int(l);
        if (R.hasRequest) {
            // The flag is cleared before any callback runs, so a Play made inside OnStateEnter
            // stays queued for the next frame.
            R.hasRequest = false;
            const Request q = R.request;
            const AnimatorState& target = g->layers[l].states[size_t(q.state)];
            float offset = q.offset;
            if (offset < 0) offset = (-1 - offset) / std::max(1e-4f, StateLength(target));  // fixed offset
            if (q.instant) {
                // Cutting to a state abandons a running fade, so the incoming state, already
                // entered, gets its exit here.
                if (R.fading) Exit(layer, R.next), R.fading = false;
                const bool same = R.cur.state == q.state;
                if (!(same && q.keepTime)) {
                    Exit(layer, R.cur);
                    R.cur = {q.state, offset, offset};
                    Enter(layer, R.cur);
                }
            } else {
                if (R.fading) {
                    // the fade in progress gives way: what was coming in becomes the source
                    Exit(layer, R.cur);
                    R.cur = R.next;
                    R.fading = false;
                }
                const AnimatorState& src = g->layers[l].states[size_t(R.cur.state)];
                const float len = StateLength(src) / std::max(1e-4f, std::abs(StateSpeed(src) * speed));
                StartFade(layer, q.state, q.fixed ? q.duration : q.duration * len, offset);
            }
        }
        if (!self || graph() != g) break;
        Advance(layer, R.cur, dt);
        // The fade counts plain seconds and ignores the playing speed, while both states move on
        // at their own rate.
        if (R.fading) Advance(layer, R.next, dt), R.fadeElapsed += dt;
        FireEvents(R.cur, layer);
        if (!self || graph() != g) break;
        if (R.fading) FireEvents(R.next, layer);
        if (!self || graph() != g) break;
        // The small tolerance ends the fade on the intended frame although summed time steps carry
        // rounding errors.
        if (R.fading && R.fadeElapsed >= R.fadeDuration - 1e-6f) {
            Exit(layer, R.cur);
            R.cur = R.next;
            R.fading = false;
        }
        // Transitions wait until no fade is running and give way to a request queued by a
        // callback. A fade can be cut short by a request but not by a transition.
        if (!R.fading && !R.hasRequest) CheckTransitions(layer);
        if (!self || graph() != g) break;
        ForBehaviours(layer, R.cur, [&](StateMachineBehaviour& b, const AnimatorStateInfo& i) { b.OnStateUpdate(*this, i, layer); });
        if (R.fading)
            ForBehaviours(layer, R.next, [&](StateMachineBehaviour& b, const AnimatorStateInfo& i) { b.OnStateUpdate(*this, i, layer); });
    }
    if (!self || graph() != g) return;
    // Posing comes after all layers have settled, so the pose shows this frame's states and not a
    // mix of old and new.
    Pose(dt);
    for (size_t l = 0; l < layers_.size() && self && graph() == g; ++l) {
        auto& R = layers_[l];
        // OnStateMove runs after Pose because the root motion deltas are ready only then.
        ForBehaviours(int(l), R.cur, [&](StateMachineBehaviour& b, const AnimatorStateInfo& i) { b.OnStateMove(*this, i, int(l)); });
    }
    if (!self) return;
    bool taken = false;
    // The receivers are collected first because OnAnimatorMove may add or remove components. One
    // live receiver is enough to take over the movement and switch off the built-in root motion.
    std::vector<Component*> movers;
    for (auto& c : gameObject().components())
        if ((c->callbacks() & kOnAnimatorMove) && c->isActiveAndEnabled()) movers.push_back(c.get());
    for (Component* c : movers) {
        if (!c->IsAlive()) continue;
        taken = true;
        world().Guard(c, "OnAnimatorMove", [&] { c->OnAnimatorMove(); });
    }
    if (!taken && applyRootMotion && self) ApplyBuiltinRootMotion();
}

}  // namespace engine

namespace engine {
// The parameter holds value between entering and leaving the state and the opposite afterwards. It
// has to be a Bool in the controller, or SetBool warns and writes nothing.
void BoolWhileInState::OnStateEnter(Animator& a, const AnimatorStateInfo&, int) { a.SetBool(parameter, value); }
void BoolWhileInState::OnStateExit(Animator& a, const AnimatorStateInfo&, int) { a.SetBool(parameter, !value); }
}  // namespace engine
