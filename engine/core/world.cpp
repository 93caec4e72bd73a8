/*
 * Runs the frame loop and the life cycle of the objects, scenes, hooks and timed calls it owns.
 * Step walks the phases in a fixed order; components enter its callback lists through
 * ActivateComponent, directly or by way of RunStarts, and leave through DeactivateComponent.
 * Destruction has two stages: teardown runs callbacks, marks objects dead and moves them to
 * graveyard_, and the end of Step frees them, so pointers taken during a frame stay readable until
 * then. Callbacks may create, destroy or schedule more, so work queues are moved into a local
 * batch before their callbacks run.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

World::World() = default;

World::~World() {
    // objects first: their OnDestroy may still talk to services
    for (auto& s : scenes_) s->roots_.clear();  // no per-root bookkeeping on the way out
    // Parentless objects are enough, as each takes its subtree along; slots already emptied by
    // that are null.
    for (auto& o : objects_)
        if (o && !o->transform().parent()) DestroyGameObjectNow(o.get());
    graveyard_.clear();
    objects_.clear();
    while (!services_.empty()) services_.pop_back();
}

// ---- objects --------------------------------------------------------------------------------------

GameObject* World::CreateGameObject(std::string name, Scene* scene) {
    // With no active scene this makes one, which CreateScene also makes active, so the next call
    // reuses it.
    if (!scene) scene = activeScene_ ? activeScene_ : &CreateScene("Untitled");
    auto go = std::make_unique<GameObject>(*this, std::move(name), scene);
    GameObject* raw = go.get();
    // DestroyGameObjectNow finds the slot through index_, so it must match the position in
    // objects_; Step renumbers when it closes holes.
    raw->index_ = objects_.size();
    objects_.push_back(std::move(go));
    scene->roots_.push_back(raw);
    if (deferDepth_ > 0) {
        raw->activationDeferred_ = true;
        deferred_.push_back(raw);
    } else {
        raw->RefreshActive();
    }
    return raw;
}

void World::EndDeferral() {
    // Deferrals nest: only the end of the outermost one activates.
    if (--deferDepth_ > 0) return;
    auto batch = std::move(deferred_);
    deferred_.clear();
    for (auto* go : batch) go->activationDeferred_ = false;
    // activate from the top of each batch tree down, in creation order
    for (auto* go : batch) {
        if (!go->IsAlive()) continue;
        go->RefreshActive();
    }
}

void World::Destroy(Object* obj, float delay) {
    if (!obj || !obj->IsAlive()) return;
    if (delay > 0) {
        // The life token outlives the object, so Step can tell that obj is gone without touching
        // it. With time 10 and delay 2 the entry falls due in the first frame whose time reaches
        // 12.
        delayedDestroys_.push_back({time_.time() + delay, obj, obj->life()});
        return;
    }
    destroyQueue_.push_back(obj);
}

void World::DestroyImmediate(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        DestroyGameObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        DestroyComponentNow(c);
    }
}

void World::DestroyGameObjectNow(GameObject* go) {
    if (!go->IsAlive() || go->destroying_) return;
    // every object of the subtree, parents before children
    std::vector<GameObject*> subtree{go};
    // Indexed because the vector grows while it is walked: A with children B and C, and D under B,
    // gives A, B, C, D.
    for (size_t i = 0; i < subtree.size(); ++i)
        for (auto* c : subtree[i]->transform().children()) subtree.push_back(&c->gameObject());
    // Set before any callback, so an OnDisable or OnDestroy that destroys go again returns at the
    // check above.
    go->destroying_ = true;
    go->RefreshActive();  // OnDisable across the subtree
    for (auto* o : subtree) {
        o->destroying_ = true;
        for (auto& c : o->components_) {
            Component* comp = c.get();
            if (!comp->IsAlive()) continue;
            // awoken_ is set on first activation even without an Awake override, so a component
            // that was never active gets no OnDestroy.
            if (comp->awoken_ && (comp->callbacks_ & kOnDestroy)) Guard(comp, "OnDestroy", [&] { comp->OnDestroy(); });
            // Comes after OnDestroy, so that routines and invokes started there are dropped too.
            KillRoutines(comp);
            std::erase_if(invokes_, [&](auto& e) { return e.owner == comp; });
            comp->destroying_ = true;
        }
    }
    if (auto* parent = go->transform().parent()) {
        go->transform().Detach();
        (void)parent;
    } else {
        RemoveRoot(go);
    }
    // Marked dead only after the callbacks have run, so an OnDestroy can still find the other
    // objects of the subtree.
    for (auto* o : subtree) {
        for (auto& c : o->components_) c->MarkDestroyed();
        o->MarkDestroyed();
        auto& slot = objects_[o->index_];
        // Leaves a null slot instead of erasing, so indices and walks over objects_ hold until
        // Step compacts.
        graveyard_.push_back(std::move(slot));
        ++objectHoles_;
    }
}

void World::DestroyComponentNow(Component* c) {
    if (!c->IsAlive() || c->destroying_) return;
    GameObject& go = c->gameObject();
    if (c == &go.transform()) {
        DestroyGameObjectNow(&go);
        return;
    }
    c->destroying_ = true;
    DeactivateComponent(c);
    if (c->awoken_ && (c->callbacks_ & kOnDestroy)) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    KillRoutines(c);
    std::erase_if(invokes_, [&](auto& e) { return e.owner == c; });
    c->MarkDestroyed();
    auto& list = go.components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            graveyard_.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

void World::ProcessDestroys() {
    // destroy callbacks may destroy more; keep going until the queue is empty
    while (!destroyQueue_.empty()) {
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto* o : batch) {
            // the pointer may be dangling only if its object died earlier in this batch; Destroy
            // checked life when queueing and objects are freed only at the end of the frame
            if (o->IsAlive()) DestroyImmediate(o);
        }
    }
}

void World::AddRoot(GameObject* go) {
    auto& r = go->scene_->roots_;
    if (std::find(r.begin(), r.end(), go) == r.end()) r.push_back(go);
}

void World::RemoveRoot(GameObject* go) {
    if (!go->scene_) return;
    auto& r = go->scene_->roots_;
    r.erase(std::remove(r.begin(), r.end(), go), r.end());
}

// ---- activation -----------------------------------------------------------------------------------

void World::ActivateComponent(Component* c) {
    GameObject& go = *c->gameObject_;
    if (!go.activeInHierarchy_ || c->destroying_) return;
    if (!c->awoken_) {
        // Set before the call, so activating c again from inside Awake does not repeat it. Awake
        // runs even when enabled_ is false, since that is checked further down.
        c->awoken_ = true;
        if (c->callbacks_ & kAwake) Guard(c, "Awake", [&] { c->Awake(); });
        if (!go.activeInHierarchy_ || !c->IsAlive()) return;  // Awake turned us off
    }
    if (!c->enabled_ || c->live_) return;
    c->live_ = true;
    // Without a Start override there is nothing to wait for, so c joins the lists at once.
    if (!c->started_ && !(c->callbacks_ & kStart)) c->started_ = true;
    // the per-frame lists hold started components only, so a walk needs no check per call
    if (c->started_) {
        JoinLists(c);
    } else {
        startPending_.push_back(Ref<Component>(c));
    }
    if (c->callbacks_ & kOnEnable) Guard(c, "OnEnable", [&] { c->OnEnable(); });
}

void World::JoinLists(Component* c) {
    if (c->callbacks_ & kUpdate) update_.Add(c);
    if (c->callbacks_ & kFixedUpdate) fixedUpdate_.Add(c);
    if (c->callbacks_ & kLateUpdate) lateUpdate_.Add(c);
}

void World::DeactivateComponent(Component* c) {
    if (!c->live_) return;
    // Cleared before OnDisable, so a nested call returns above and one activation gets at most one
    // OnDisable.
    c->live_ = false;
    update_.Remove(c);
    fixedUpdate_.Remove(c);
    lateUpdate_.Remove(c);
    if (c->callbacks_ & kOnDisable) Guard(c, "OnDisable", [&] { c->OnDisable(); });
}

void World::KillRoutines(Component* c) {
    if (!c->routines_) return;
    auto records = std::move(*c->routines_);
    c->routines_->clear();
    for (auto& r : records) routines_.Kill(r);
}

void World::RunStarts() {
    if (startPending_.empty()) return;
    // Components enabled by a Start below land in the fresh list and wait for the next RunStarts.
    auto batch = std::move(startPending_);
    startPending_.clear();
    for (auto& ref : batch) {
        Component* c = ref.get();
        // Enabling, disabling and enabling again before Start queues c twice; the second entry
        // stops here.
        if (!c || c->started_) continue;
        if (!c->live_) continue;  // re-queued when it is enabled again
        // Start gets one attempt: if it throws, the error is reported and c still joins the lists.
        c->started_ = true;
        Guard(c, "Start", [&] { c->Start(); });
        if (c->live_) JoinLists(c);
    }
}

// ---- scenes ---------------------------------------------------------------------------------------

Scene& World::CreateScene(std::string name) {
    auto s = std::make_unique<Scene>();
    s->name_ = std::move(name);
    s->handle_ = nextSceneHandle_++;
    Scene& ref = *s;
    scenes_.push_back(std::move(s));
    if (!activeScene_) activeScene_ = &ref;
    return ref;
}

Scene& World::persistentScene() {
    if (!persistent_) {
        auto s = std::make_unique<Scene>();
        s->name_ = "DontDestroyOnLoad";
        s->handle_ = nextSceneHandle_++;
        s->persistent_ = true;
        // Unlike CreateScene, this leaves activeScene_ alone, so new objects do not land here by
        // default.
        persistent_ = s.get();
        scenes_.push_back(std::move(s));
    }
    return *persistent_;
}

void World::DontDestroyOnLoad(GameObject& go) {
    GameObject* root = &go.transform().root()->gameObject();
    Scene& p = persistentScene();
    if (root->scene_ == &p) return;
    RemoveRoot(root);
    root->SetScene(&p);
    p.roots_.push_back(root);
}

void World::UnloadScene(Scene& s) {
    if (&s == persistent_) return;
    // Taken out because DestroyGameObjectNow edits roots_ through RemoveRoot, which would upset
    // this loop.
    auto roots = std::move(s.roots_);
    s.roots_.clear();
    for (auto* go : roots)
        if (go->IsAlive()) DestroyGameObjectNow(go);
    s.loaded_ = false;
    if (activeScene_ == &s) activeScene_ = nullptr;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == &s; });
    if (it != scenes_.end()) {
        // Kept until the end of Step, so references to s held by the caller stay valid for the
        // rest of the frame.
        graveyardScenes_.push_back(std::move(*it));
        scenes_.erase(it);
    }
    // Falls back to the oldest remaining non-persistent scene; with none left activeScene_ stays
    // null and CreateGameObject makes a new one.
    if (!activeScene_)
        for (auto& sc : scenes_)
            if (!sc->persistent_) {
                activeScene_ = sc.get();
                break;
            }
}

Scene* World::FindScene(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

GameObject* World::Find(const std::string& nameOrPath) const {
    const size_t slash = nameOrPath.find('/');
    if (slash == std::string::npos) {
        for (auto& o : objects_)
            if (o && o->activeInHierarchy() && o->name() == nameOrPath) return o.get();
        return nullptr;
    }
    const std::string head = nameOrPath.substr(0, slash);
    for (auto& o : objects_) {
        // For "Level/Door" each root named Level is tried in turn until one yields an active Door.
        if (!o || o->transform().parent() || o->name() != head) continue;
        if (auto* t = o->transform().Find(nameOrPath.substr(slash + 1)); t && t->gameObject().activeInHierarchy())
            return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (o && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
    return out;
}

// ---- hooks, invokes, errors -----------------------------------------------------------------------

int World::AddHook(Phase phase, int order, std::function<void()> fn) {
    const int id = nextHook_++;
    Hook h{id, phase, order, std::move(fn)};
    // upper_bound places a hook after those with equal phase and order: adding order 0 to orders
    // 0, 0, 5 puts it third.
    auto at = std::upper_bound(hooks_.begin(), hooks_.end(), h, [](const Hook& a, const Hook& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    hooks_.insert(at, std::move(h));
    return id;
}

void World::RemoveHook(int id) {
    std::erase_if(hooks_, [&](const Hook& h) { return h.id == id; });
}

void World::RunHooks(Phase p) {
    // hooks may add or remove hooks; run the ones present now
    std::vector<std::function<void()>*> run;
    for (auto& h : hooks_)
        if (h.phase == p) run.push_back(&h.fn);
    if (run.empty()) return;
    std::vector<std::function<void()>> copies;
    copies.reserve(run.size());
    // Copied because a hook may change hooks_ and invalidate the pointers; one removed during the
    // pass therefore still runs in it.
    for (auto* f : run) copies.push_back(*f);
    for (auto& f : copies) {
        try {
            f();
        } catch (const std::exception& e) {
            ReportError(nullptr, "engine hook", e.what());
        }
    }
}

void World::AddInvoke(Component* c, const std::string& name, float delay, float repeat) {
    std::function<void()> fn;
    if (resolver_) fn = resolver_(*c, name);
    if (!fn) {
        Log::Error(Str("Invoke: ", c->gameObject().path(), " (", c->typeName(), ") has no operation \"", name, "\""));
        return;
    }
    // Scaled time counts here, and a negative delay is treated as zero. The order number settles
    // ties between equal wake times.
    invokes_.push_back({time_.time() + std::max(0.0f, delay), repeat, invokeOrder_++, name, c, c->life(), std::move(fn)});
}

void World::RunInvokes() {
    if (invokes_.empty()) return;
    const double now = time_.time();
    std::vector<InvokeEntry> due;
    for (auto it = invokes_.begin(); it != invokes_.end();) {
        if (it->wake <= now + kTimeEpsilon) {
            due.push_back(std::move(*it));
            it = invokes_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.wake != b.wake ? a.wake < b.wake : a.order < b.order; });
    for (auto& e : due) {
        if (!e.life->alive) continue;
        if (e.repeat > 0) {
            // Counted from the planned time, not from now, so repeats do not drift: planned 1.0,
            // run at 1.03, repeat 0.5 gives 1.5. Queued before the call, so destroying the owner
            // there removes it as well.
            invokes_.push_back({e.wake + e.repeat, e.repeat, invokeOrder_++, e.name, e.owner, e.life, e.fn});
        }
        Guard(e.owner, "Invoke", e.fn);
    }
}

void World::ReportCurrentError(Component* c, const char* what) {
    try {
        // Rethrows the exception now being handled to sort it by type; with none, the language
        // ends the program.
        throw;
    } catch (const std::exception& e) {
        ReportError(c, what, e.what());
    } catch (...) {
        ReportError(c, what, "unknown exception");
    }
}

void World::ReportError(Component* c, const char* what, const std::string& msg) {
    ++unhandledErrors_;
    if (c) {
        Log::Error(Str("Unhandled error in ", what, " of ", c->gameObject().path(), " (", c->typeName(), "): ", msg));
    } else {
        Log::Error(Str("Unhandled error in ", what, ": ", msg));
    }
}

// ---- the frame ------------------------------------------------------------------------------------

void World::FixedStepOnce() {
    time_.inFixedStep_ = true;
    time_.fixedTime_ += time_.fixedDeltaTime_;
    // Also run here so that Start comes before a component's first FixedUpdate, not just before
    // its first Update.
    RunStarts();
    fixedUpdate_.WalkGuarded([](Component* c) { c->FixedUpdate(); }, [&](Component* c) { ReportCurrentError(c, "FixedUpdate"); });
    RunHooks(Phase::Physics);
    RunHooks(Phase::FixedLate);
    routines_.RunFixedStep();
    time_.inFixedStep_ = false;
}

void World::Step(double realDt) {
    time_.BeginFrame(std::max(0.0, realDt));

    // 1. input
    RunHooks(Phase::Input);

    // 2. fixed steps, capped so that a slow frame cannot spiral
    accumulator_ += double(time_.deltaTime_);
    int steps = 0;
    const double fixedDt = time_.fixedDeltaTime_;
    // A 0.05 s frame with a 0.02 s step runs two steps and carries 0.01 over; the tiny tolerance
    // keeps rounding from delaying a step by a frame.
    while (accumulator_ + 1e-9 >= fixedDt && steps < kMaxFixedStepsPerFrame) {
        accumulator_ -= fixedDt;
        FixedStepOnce();
        ++steps;
    }
    // Holds only after the cap: 0.2 s due at 0.02 s per step runs eight steps and drops the
    // remaining 0.04.
    if (accumulator_ >= fixedDt) accumulator_ = 0;
    // The tolerance in the loop can leave a tiny negative rest.
    if (accumulator_ < 0) accumulator_ = 0;

    // 3. pointer events on colliders
    RunHooks(Phase::Pointer);

    // 4. Start, then Update
    RunStarts();
    update_.WalkGuarded([](Component* c) { c->Update(); }, [&](Component* c) { ReportCurrentError(c, "Update"); });

    // 5. routines, then scheduled invokes
    routines_.RunFrame();
    RunInvokes();

    // 6. timelines, animators
    RunHooks(Phase::Timeline);
    RunHooks(Phase::Animation);

    // 7. LateUpdate, cameras, UI
    lateUpdate_.WalkGuarded([](Component* c) { c->LateUpdate(); }, [&](Component* c) { ReportCurrentError(c, "LateUpdate"); });
    RunHooks(Phase::LateCamera);
    RunHooks(Phase::UI);

    // 8. render, then the end of the frame
    RunHooks(Phase::Render);
    if (!delayedDestroys_.empty()) {
        const double now = time_.time();
        for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
            if (it->at <= now) {
                if (it->life->alive) destroyQueue_.push_back(it->obj);
                it = delayedDestroys_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Runs before the end-of-frame hooks so they see the destroyed objects gone; the second pass
    // takes what those hooks queued.
    ProcessDestroys();
    RunHooks(Phase::EndOfFrame);
    ProcessDestroys();
    graveyard_.clear();
    graveyardScenes_.clear();
    // Closes the holes in order: A, null, C becomes A, C, and C's index_ drops from 2 to 1.
    if (objectHoles_ > 0) {
        size_t out = 0;
        for (auto& o : objects_) {
            if (!o) continue;
            o->index_ = out;
            objects_[out++] = std::move(o);
        }
        objects_.resize(out);
        objectHoles_ = 0;
    }
}

}  // namespace engine
