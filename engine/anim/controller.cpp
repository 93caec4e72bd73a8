// gcc 12 at -O3 misreports string concatenations as overlapping copies
#pragma GCC diagnostic ignored "-Wrestrict"
#include "engine/anim/controller.h"

#include <algorithm>

namespace engine {

// Accepts the short or the full name and returns the first match, or -1. Full names are filled in
// by Index() only once all layers are read, so during loading states are found by short name.
int AnimatorLayer::FindState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n || states[i].fullName == n) return int(i);
    return -1;
}

// Answers from the map built by Index(), so a parameter added or renamed since the last Index()
// call isn't found under its new name.
int AnimatorController::FindParameter(const std::string& n) const {
    auto it = paramIndex_.find(n);
    return it == paramIndex_.end() ? -1 : it->second;
}

// Returns {layer, state}. A negative layer searches all layers in order and the first hit wins; a
// layer past the end matches nothing and gives {-1, -1}.
std::pair<int, int> AnimatorController::FindState(const std::string& n, int layer) const {
    for (size_t l = 0; l < layers.size(); ++l) {
        if (layer >= 0 && int(l) != layer) continue;
        if (int s = layers[l].FindState(n); s >= 0) return {int(l), s};
    }
    return {-1, -1};
}

// Must run again after parameters, layer names or states change. If two parameters share a name,
// the later one takes the map entry. A state "Run" in layer "Base Layer" gets the full name "Base
// Layer.Run".
void AnimatorController::Index() {
    paramIndex_.clear();
    for (size_t i = 0; i < parameters.size(); ++i) paramIndex_[parameters[i].name] = int(i);
    for (auto& l : layers)
        for (auto& s : l.states) s.fullName = l.name + std::string(".") + s.name;
}

// A clip can be named by its key in the base controller or by its asset path, with or without the
// leading "@". The replacement is stored under the original clip's pointer rather than its name,
// so one entry serves a clip listed under two names, and a second override of the same clip
// replaces the first. Returns false when there is no base controller or no match.
bool AnimatorOverrideController::Override(const std::string& name, std::shared_ptr<AnimationClip> clip) {
    if (!controller) return false;
    for (auto& [n, c] : controller->clips) {
        if (n == name || (c && (c->assetPath() == name || "@" + c->assetPath() == name))) {
            overrides[c.get()] = std::move(clip);
            return true;
        }
    }
    return false;
}

namespace reflect {

namespace {

// The match is exact, including case. On failure out is left untouched, so the caller's default
// stands, and the error lists the accepted names, such as "Float, Int, Bool, Trigger".
template <class E>
bool ReadName(E& out, const Json& j, std::initializer_list<std::pair<const char*, E>> names, const char* what,
              ReadContext& ctx) {
    if (j.is_string())
        for (auto& [n, v] : names)
            if (j.get<std::string>() == n) {
                out = v;
                return true;
            }
    std::string all;
    for (auto& [n, v] : names) all += std::string(all.empty() ? "" : ", ") + n;
    ctx.Error(std::string("expected ") + what + " (" + all + "), got " +
              (j.is_string() ? "\"" + j.get<std::string>() + "\"" : DescribeJson(j)));
    return false;
}

// Fills the controller it refers to. Parameters and clips must already be in it before ReadLayer
// runs, because Param and ClipRef resolve names by looking them up there and turn them into
// indices and shared pointers.
struct Loader {
    AnimatorController& c;
    ReadContext& ctx;

    std::shared_ptr<AnimationClip> ClipRef(const Json& j) {
        if (!j.is_string()) {
            ctx.Error("expected a clip name or \"@path\", got " + DescribeJson(j));
            return nullptr;
        }
        const std::string s = j.get<std::string>();
        // Names already in the table win, and this also catches "@" paths that were loaded before,
        // so repeated references share one clip object.
        if (auto it = c.clips.find(s); it != c.clips.end()) return it->second;
        if (!s.empty() && s[0] == '@') {
            auto a = ctx.LoadAsset(s);
            if (!a) return nullptr;
            auto clip = std::dynamic_pointer_cast<AnimationClip>(a);
            if (!clip) ctx.Error(s + " is not an animation clip");
            else c.clips[s] = clip;
            return clip;
        }
        ctx.Error("no clip \"" + s + "\" in this controller");
        return nullptr;
    }

    // Returns -1 when the name is unknown or the type is wrong. Blend and speed parameters ask for
    // a float; conditions take any type here and check it against their mode later.
    int Param(const Json& j, bool wantFloat) {
        if (!j.is_string()) {
            ctx.Error("expected a parameter name, got " + DescribeJson(j));
            return -1;
        }
        int p = c.FindParameter(j.get<std::string>());
        if (p < 0) ctx.Error("no parameter \"" + j.get<std::string>() + "\"");
        else if (wantFloat && c.parameters[p].type != ParamType::Float)
            ctx.Error("parameter \"" + j.get<std::string>() + "\" is not a float"), p = -1;
        return p;
    }

    // Calls itself for children, so blends can be nested to any depth. A null motion is allowed
    // and leaves the motion without a clip, with no error.
    void ReadMotion(Motion& m, const Json& j) {
        if (j.is_string() || j.is_null()) {
            if (!j.is_null()) m.clip = ClipRef(j);
            return;
        }
        if (!j.is_object() || !j.contains("blend") || !j.contains("children")) {
            ctx.Error("a motion is a clip name, \"@path\" or {\"blend\": parameter, \"children\": [[threshold, motion]]}");
            return;
        }
        {
            // This scope ends before the one for ".children" begins; otherwise errors in the
            // children would be reported under ".blend.children".
            PathScope p(ctx, ".blend");
            m.blendParameter = Param(j["blend"], true);
        }
        PathScope p(ctx, ".children");
        const Json& ch = j["children"];
        if (!ch.is_array() || ch.empty()) {
            ctx.Error("a blend needs at least one child");
            return;
        }
        for (size_t i = 0; i < ch.size(); ++i) {
            PathScope q(ctx, IndexPath(i));
            if (!ch[i].is_array() || ch[i].size() != 2 || !ch[i][0].is_number()) {
                ctx.Error("a blend child is [threshold, motion]");
                continue;
            }
            Motion child;
            ReadMotion(child, ch[i][1]);
            // The child is added even if its own motion failed to load, so its threshold still
            // takes part in the blend.
            m.children.emplace_back(ch[i][0].get<float>(), std::move(child));
        }
        // Puts the thresholds in ascending order: [[4, "Run"], [0, "Idle"]] is stored as Idle at
        // 0, then Run at 4. Children with equal thresholds keep their file order.
        std::stable_sort(m.children.begin(), m.children.end(), [](auto& a, auto& b) { return a.first < b.first; });
    }

    void ReadCondition(TransitionCondition& cond, const Json& j) {
        // ["Jump"] (a trigger or bool), ["Speed", "Greater", 0.5] or {"parameter", "mode", "threshold"}
        Json param, mode, thr;
        if (j.is_array() && !j.empty()) {
            param = j[0];
            if (j.size() > 1) mode = j[1];
            if (j.size() > 2) thr = j[2];
        } else if (j.is_object()) {
            // A missing field becomes null, the same as an array entry that isn't given, so both
            // forms share the code below and a null mode or threshold keeps the condition's
            // default.
            param = j.value("parameter", Json());
            mode = j.value("mode", Json());
            thr = j.value("threshold", Json());
        } else {
            ctx.Error("a condition is [parameter, mode, threshold]");
            return;
        }
        cond.parameter = Param(param, false);
        if (!mode.is_null())
            ReadName(cond.mode, mode,
                     {{"If", ConditionMode::If}, {"IfNot", ConditionMode::IfNot}, {"Greater", ConditionMode::Greater},
                      {"Less", ConditionMode::Less}, {"Equals", ConditionMode::Equals},
                      {"NotEqual", ConditionMode::NotEqual}},
                     "a condition mode", ctx);
        if (!thr.is_null()) FieldCodec<float>::Read(cond.threshold, thr, ctx);
        if (cond.parameter >= 0) {
            ParamType t = c.parameters[cond.parameter].type;
            bool numeric = cond.mode != ConditionMode::If && cond.mode != ConditionMode::IfNot;
            // Greater, Less, Equals and NotEqual go with Float and Int; If and IfNot go with Bool
            // and Trigger. The two flags must therefore differ: "Greater" on a Float is true
            // against false and passes, "Greater" on a Trigger is true against true and is
            // reported.
            if (numeric == (t == ParamType::Bool || t == ParamType::Trigger))
                ctx.Error("condition mode does not suit the parameter's type");
        }
    }

    // The layer must already hold the names of all its states, as targets are resolved here to
    // indices. When the target can't be found, t.to stays negative and the caller drops the
    // transition; other errors are reported but the transition is kept.
    void ReadTransition(AnimatorTransition& t, const Json& j, const AnimatorLayer& layer) {
        if (!j.is_object()) {
            ctx.Error("expected a transition, got " + DescribeJson(j));
            return;
        }
        for (auto& [k, v] : j.items()) {
            PathScope p(ctx, std::string(".") + k);
            if (k == "to") {
                if (v.is_string()) t.to = layer.FindState(v.get<std::string>());
                if (t.to < 0) ctx.Error("no state " + (v.is_string() ? "\"" + v.get<std::string>() + "\"" : DescribeJson(v)) + " in layer " + layer.name);
            } else if (k == "exitTime") {
                // An explicit null means no exit time, the same as leaving the field out.
                t.hasExitTime = !v.is_null();
                if (t.hasExitTime) FieldCodec<float>::Read(t.exitTime, v, ctx);
            } else if (k == "duration") FieldCodec<float>::Read(t.duration, v, ctx);
            else if (k == "fixed") FieldCodec<bool>::Read(t.fixedDuration, v, ctx);
            else if (k == "offset") FieldCodec<float>::Read(t.offset, v, ctx);
            else if (k == "canTransitionToSelf") FieldCodec<bool>::Read(t.canTransitionToSelf, v, ctx);
            else if (k == "conditions") {
                if (!v.is_array()) {
                    ctx.Error("expected a list of conditions");
                    continue;
                }
                // Sized up front so that each condition keeps the position it has in the file,
                // even one that fails to parse.
                t.conditions.resize(v.size());
                for (size_t i = 0; i < v.size(); ++i) {
                    PathScope q(ctx, IndexPath(i));
                    ReadCondition(t.conditions[i], v[i]);
                }
            } else ctx.Error("unknown field \"" + k + "\" of a transition");
        }
        if (!j.contains("to")) ctx.Error("a transition needs \"to\"");
        if (t.duration < 0) ctx.Error("a transition's duration cannot be negative"), t.duration = 0;
        // Without either of these nothing would say when the transition is due.
        if (!t.hasExitTime && t.conditions.empty()) ctx.Error("a transition needs an exit time or a condition");
    }

    // Creates the behaviour through the type registry: the named type must derive from
    // StateMachineBehaviour and have a factory. The remaining JSON fields are then set through the
    // type's field table. Returns null on failure, and ReadState leaves such entries out; an
    // unknown field is only reported.
    std::shared_ptr<StateMachineBehaviour> ReadBehaviour(const Json& j) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
            ctx.Error("a behaviour is {\"type\": name, fields...}");
            return nullptr;
        }
        const std::string name = j["type"].get<std::string>();
        const TypeInfo* t = ctx.registry().Find(name);
        const TypeInfo* base = ctx.registry().Find(typeid(StateMachineBehaviour));
        if (!t || !base || !t->IsA(*base) || !t->makeAsset) {
            ctx.Error("\"" + name + "\" is not a state behaviour type");
            return nullptr;
        }
        auto b = std::dynamic_pointer_cast<StateMachineBehaviour>(t->makeAsset());
        if (!b) return nullptr;
        for (auto& [k, v] : j.items()) {
            if (k == "type") continue;
            PathScope p(ctx, std::string(".") + k);
            const FieldInfo* f = t->FindField(k);
            if (!f) ctx.Error("unknown field \"" + k + "\" of " + name);
            else f->read(static_cast<Asset*>(b.get()), v, ctx);
        }
        return b;
    }

    void ReadState(AnimatorState& s, const Json& j) {
        for (auto& [k, v] : j.items()) {
            PathScope p(ctx, std::string(".") + k);
            // ReadLayer deals with these two itself, as names must be known for every state before
            // any transition is read.
            if (k == "name" || k == "transitions") continue;
            if (k == "motion" || k == "clip") ReadMotion(s.motion, v);
            else if (k == "speed") FieldCodec<float>::Read(s.speed, v, ctx);
            else if (k == "speedParameter") s.speedParameter = Param(v, true);
            else if (k == "tag") FieldCodec<std::string>::Read(s.tag, v, ctx);
            else if (k == "behaviours") {
                if (!v.is_array()) {
                    ctx.Error("expected a list of behaviours");
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    PathScope q(ctx, IndexPath(i));
                    if (auto b = ReadBehaviour(v[i])) s.behaviours.push_back(std::move(b));
                }
            } else ctx.Error("unknown field \"" + k + "\" of a state");
        }
    }

    // Works in passes: first the state names, then each state's contents and transitions, and last
    // the default state and any-state transitions, which refer to states by name. The order of
    // fields in the JSON therefore doesn't matter.
    void ReadLayer(AnimatorLayer& l, const Json& j, size_t index) {
        if (!j.is_object()) {
            ctx.Error("expected a layer, got " + DescribeJson(j));
            return;
        }
        // The first layer falls back to "Base Layer", the one at index 1 to "Layer 1". The name
        // becomes the prefix of its states' full names.
        l.name = j.value("name", index == 0 ? std::string("Base Layer") : "Layer " + std::to_string(index));
        if (j.contains("weight")) {
            PathScope p(ctx, ".weight");
            FieldCodec<float>::Read(l.weight, j["weight"], ctx);
        }
        const Json* states = j.contains("states") ? &j["states"] : nullptr;
        if (!states || !states->is_array() || states->empty()) {
            ctx.Error("a layer needs a list of states");
            return;
        }
        // names first so transitions can point forwards
        for (size_t i = 0; i < states->size(); ++i) {
            PathScope p(ctx, ".states" + IndexPath(i));
            const Json& s = (*states)[i];
            AnimatorState st;
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) ctx.Error("a state needs a \"name\"");
            else st.name = s["name"].get<std::string>();
            if (!st.name.empty() && l.FindState(st.name) >= 0) ctx.Error("duplicate state \"" + st.name + "\"");
            // Added even when the name is missing or a duplicate, so that l.states[i] matches
            // entry i of the JSON in the second pass. Of two states with the same name, FindState
            // returns the first.
            l.states.push_back(std::move(st));
        }
        for (size_t i = 0; i < states->size(); ++i) {
            PathScope p(ctx, ".states" + IndexPath(i));
            const Json& s = (*states)[i];
            if (!s.is_object()) continue;
            ReadState(l.states[i], s);
            if (s.contains("transitions")) {
                PathScope q(ctx, ".transitions");
                const Json& ts = s["transitions"];
                if (!ts.is_array()) ctx.Error("expected a list of transitions");
                else
                    for (size_t t = 0; t < ts.size(); ++t) {
                        PathScope r(ctx, IndexPath(t));
                        AnimatorTransition tr;
                        ReadTransition(tr, ts[t], l);
                        // Only transitions with a resolved target are stored, so their index can
                        // be used without a further check.
                        if (tr.to >= 0) l.states[i].transitions.push_back(std::move(tr));
                    }
            }
        }
        for (auto& [k, v] : j.items()) {
            PathScope p(ctx, std::string(".") + k);
            if (k == "default") {
                if (v.is_string()) l.defaultState = l.FindState(v.get<std::string>());
                // Falls back to the first state, which exists because an empty state list was
                // turned away above.
                if (l.defaultState < 0) ctx.Error("no default state " + v.dump()), l.defaultState = 0;
            } else if (k == "anyState") {
                if (!v.is_array()) {
                    ctx.Error("expected a list of transitions");
                    continue;
                }
                for (size_t t = 0; t < v.size(); ++t) {
                    PathScope r(ctx, IndexPath(t));
                    AnimatorTransition tr;
                    ReadTransition(tr, v[t], l);
                    if (tr.to >= 0) l.anyState.push_back(std::move(tr));
                }
            } else if (k != "name" && k != "weight" && k != "states") ctx.Error("unknown field \"" + k + "\" of a layer");
        }
    }
};

}  // namespace

// Reads parameters, then clips, then layers, whatever their order in the JSON, since layers refer
// to the other two. The result is never null; after errors it holds whatever could be read.
std::shared_ptr<AnimatorController> LoadAnimatorController(const Json& j, ReadContext& ctx) {
    auto c = std::make_shared<AnimatorController>();
    Loader ld{*c, ctx};
    if (!j.is_object()) {
        ctx.Error("expected a controller, got " + DescribeJson(j));
        return c;
    }
    for (auto& [k, v] : j.items())
        if (k != "type" && k != "parameters" && k != "clips" && k != "layers") {
            PathScope p(ctx, k);
            ctx.Error("unknown field \"" + k + "\" of an animator controller");
        }
    if (j.contains("parameters")) {
        PathScope p(ctx, "parameters");
        const Json& ps = j["parameters"];
        if (!ps.is_array()) ctx.Error("expected a list of parameters");
        else
            for (size_t i = 0; i < ps.size(); ++i) {
                PathScope q(ctx, IndexPath(i));
                const Json& pj = ps[i];
                AnimatorParameter par;
                if (!pj.is_object() || !pj.contains("name") || !pj["name"].is_string()) {
                    ctx.Error("a parameter is {\"name\", \"type\", \"default\"}");
                    continue;
                }
                par.name = pj["name"].get<std::string>();
                // The type has to be settled before the default, because it decides which of the
                // default fields is read.
                if (pj.contains("type"))
                    ReadName(par.type, pj["type"],
                             {{"Float", ParamType::Float}, {"Int", ParamType::Int}, {"Bool", ParamType::Bool},
                              {"Trigger", ParamType::Trigger}},
                             "a parameter type", ctx);
                if (pj.contains("default")) {
                    PathScope d(ctx, ".default");
                    switch (par.type) {
                        case ParamType::Float: FieldCodec<float>::Read(par.defaultFloat, pj["default"], ctx); break;
                        case ParamType::Int: FieldCodec<int>::Read(par.defaultInt, pj["default"], ctx); break;
                        // Bool and Trigger both take a bool default.
                        default: FieldCodec<bool>::Read(par.defaultBool, pj["default"], ctx); break;
                    }
                }
                if (c->FindParameter(par.name) >= 0) ctx.Error("duplicate parameter \"" + par.name + "\"");
                c->parameters.push_back(par);
                // Rebuilt after each parameter so that the duplicate check sees the ones just
                // added. A duplicate is still appended, and its name then leads to the later
                // entry.
                c->Index();
            }
    }
    if (j.contains("clips")) {
        PathScope p(ctx, "clips");
        const Json& cs = j["clips"];
        if (!cs.is_object()) ctx.Error("expected {name: clip}");
        else
            for (auto& [name, cj] : cs.items()) {
                PathScope q(ctx, std::string(".") + name);
                std::shared_ptr<AnimationClip> clip;
                if (cj.is_string()) {
                    // A string is either an "@path" or the name of a clip already in the table,
                    // which makes this entry a second name for the same clip.
                    clip = ld.ClipRef(cj);
                } else {
                    clip = LoadClip(cj, ctx);
                    // An inline clip without a name of its own takes its key in the table.
                    if (clip->name.empty()) clip->name = name;
                }
                if (clip) c->clips[name] = clip;
            }
    }
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty()) {
        ctx.Error("an animator controller needs a list of layers");
    } else {
        const Json& ls = j["layers"];
        // Created in one go so that layer indices match the file; a layer that fails to load keeps
        // its place without states.
        c->layers.resize(ls.size());
        for (size_t i = 0; i < ls.size(); ++i) {
            PathScope p(ctx, "layers" + IndexPath(i));
            ld.ReadLayer(c->layers[i], ls[i], i);
        }
    }
    // Fills in the states' full names, which needs the layers and their states to be complete.
    c->Index();
    return c;
}

// The base controller is read before the loop over the other fields, because Override() matches
// clip names against the base's table. Like the controller loader, this returns an object even
// after errors.
std::shared_ptr<AnimatorOverrideController> LoadOverrideController(const Json& j, ReadContext& ctx) {
    auto o = std::make_shared<AnimatorOverrideController>();
    if (!j.is_object() || !j.contains("controller")) {
        ctx.Error("an override controller needs \"controller\"");
        return o;
    }
    {
        PathScope p(ctx, "controller");
        FieldCodec<std::shared_ptr<AnimatorController>>::Read(o->controller, j["controller"], ctx);
    }
    for (auto& [k, v] : j.items()) {
        PathScope p(ctx, k);
        if (k == "type" || k == "controller") continue;
        if (k != "clips" || !v.is_object()) {
            ctx.Error(k == "clips" ? "expected {clip name: clip}" : "unknown field \"" + k + "\" of an override controller");
            continue;
        }
        for (auto& [name, cj] : v.items()) {
            PathScope q(ctx, std::string(".") + name);
            std::shared_ptr<AnimationClip> clip;
            if (cj.is_string()) {
                // The string goes straight to the asset loader; unlike in ClipRef, it is not
                // looked up among the controller's clip names.
                auto a = ctx.LoadAsset(cj.get<std::string>());
                clip = std::dynamic_pointer_cast<AnimationClip>(a);
                if (a && !clip) ctx.Error(cj.get<std::string>() + " is not an animation clip");
            } else {
                clip = LoadClip(cj, ctx);
                if (clip->name.empty()) clip->name = name;
            }
            // Without a base controller every name would fail to match, so the check on
            // o->controller avoids an error for each clip on top of the one cause.
            if (clip && o->controller && !o->Override(name, clip)) ctx.Error("the controller has no clip \"" + name + "\"");
        }
    }
    return o;
}

}  // namespace reflect
}  // namespace engine
