#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

// Where engine services hook into a frame; see the frame order in World::Step.
enum class Phase {
    Input,        // poll the backend
    Physics,      // inside each fixed step, after FixedUpdate: the physics step and trigger callbacks
    FixedLate,    // inside each fixed step, after physics: camera brains on fixed update
    Pointer,      // pointer events on colliders, after the UI had its chance
    Timeline,     // directors
    Animation,    // animators, state behaviours, root motion, IK
    LateCamera,   // after LateUpdate: camera brains on late or smart update
    UI,           // layout and tweens
    Render,
    EndOfFrame,   // after deferred destroys: scene activations, preference write-behind
};

// Base for services a World owns (physics, renderer, input...). Reached with world.Get<T>().
class Service {
public:
    virtual ~Service() = default;
};

// The frame loop and everything alive in it: objects, scenes, callback lists, routines and services.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // One frame (see the order in world.cpp); realDt is the wall time since the last frame.
    void Step(double realDt);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    RoutineScheduler& routines() { return routines_; }
    static constexpr int kMaxFixedStepsPerFrame = 8;

    // Objects.
    GameObject* CreateGameObject(std::string name = "GameObject", Scene* scene = nullptr);
    // Deferred to the end of the frame (after delay seconds of scaled time when delay > 0).
    void Destroy(Object* obj, float delay = 0);
    // Runs OnDisable/OnDestroy now; the memory is released at the end of the frame.
    void DestroyImmediate(Object* obj);
    // Objects created while a deferral is held are activated together, in creation order, when the
    // last deferral ends: a loader sets every field before any Awake runs.
    class ActivationDeferral {
    public:
        explicit ActivationDeferral(World& w) : w_(&w) { ++w.deferDepth_; }
        ActivationDeferral(ActivationDeferral&& o) noexcept : w_(std::exchange(o.w_, nullptr)) {}
        ~ActivationDeferral() {
            if (w_) w_->EndDeferral();
        }

    private:
        World* w_;
    };
    ActivationDeferral DeferActivation() { return ActivationDeferral(*this); }

    // Queries over active objects, in creation order.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_)
            if (o && (includeInactive || o->activeInHierarchy()))
                if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (o && (includeInactive || o->activeInHierarchy())) o->GetComponents(out);
        return out;
    }
    GameObject* Find(const std::string& nameOrPath) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    template <class F>
    void ForEachObject(F&& f) const {
        for (auto& o : objects_)
            if (o) f(*o);
    }
    size_t objectCount() const { return objects_.size() - objectHoles_; }

    // Scenes.
    Scene& CreateScene(std::string name);
    Scene* activeScene() const { return activeScene_; }
    void SetActiveScene(Scene& s) { activeScene_ = &s; }
    Scene& persistentScene();
    void DontDestroyOnLoad(GameObject& go);
    // Destroys every object of the scene now and forgets the scene.
    void UnloadScene(Scene& s);
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene* FindScene(const std::string& name) const;

    // Services.
    template <class T>
    T* Get() const {
        for (auto& [key, s] : services_)
            if (key == KeyOf<T>()) return static_cast<T*>(s.get());
        return nullptr;
    }
    template <class T>
    T& Add(std::unique_ptr<T> service) {
        T* raw = service.get();
        services_.emplace_back(KeyOf<T>(), std::move(service));
        return *raw;
    }
    template <class T, class... Args>
    T& Emplace(Args&&... args) {
        return Add(std::make_unique<T>(std::forward<Args>(args)...));
    }

    // Hooks run in their phase, lower order first, then in the order added.
    int AddHook(Phase phase, int order, std::function<void()> fn);
    void RemoveHook(int id);

    // Resolves a registered operation by name for Invoke; installed by the reflection registry.
    using OperationResolver = std::function<std::function<void()>(Component&, const std::string&)>;
    void SetOperationResolver(OperationResolver r) { resolver_ = std::move(r); }
    const OperationResolver& operationResolver() const { return resolver_; }

    // Errors thrown out of callbacks are logged with the object and component, then counted.
    int unhandledErrors() const { return unhandledErrors_; }
    template <class F>
    void Guard(Component* c, const char* what, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            ReportError(c, what, e.what());
        } catch (...) {
            ReportError(c, what, "unknown exception");
        }
    }

    // Components that override Start but have not started yet.
    size_t pendingStarts() const { return startPending_.size(); }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    template <class T>
    static const void* KeyOf() {
        static const char key = 0;
        return &key;
    }

    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void JoinLists(Component* c);
    void KillRoutines(Component* c);
    void RunStarts();
    void FixedStepOnce();
    void RunHooks(Phase p);
    void RunInvokes();
    void ProcessDestroys();
    void DestroyGameObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void EndDeferral();
    void ReportError(Component* c, const char* what, const std::string& msg);
    // Inside a catch block: reports the exception being handled.
    void ReportCurrentError(Component* c, const char* what);
    void RemoveRoot(GameObject* go);
    void AddRoot(GameObject* go);

    struct InvokeEntry {
        double wake;
        float repeat;
        uint64_t order;
        std::string name;
        Component* owner;
        std::shared_ptr<LifeToken> life;
        std::function<void()> fn;
    };
    void AddInvoke(Component* c, const std::string& name, float delay, float repeat);

    struct Hook {
        int id;
        Phase phase;
        int order;
        std::function<void()> fn;
    };

    struct DelayedDestroy {
        double at;
        Object* obj;
        std::shared_ptr<LifeToken> life;
    };

    Time time_;
    Random random_;
    RoutineScheduler routines_{time_};
    double accumulator_ = 0;

    std::vector<std::unique_ptr<GameObject>> objects_;
    size_t objectHoles_ = 0;
    std::vector<std::unique_ptr<Object>> graveyard_;
    std::vector<Object*> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<Scene>> scenes_, graveyardScenes_;
    Scene* activeScene_ = nullptr;
    Scene* persistent_ = nullptr;
    int nextSceneHandle_ = 1;

    CallbackList update_{0}, fixedUpdate_{1}, lateUpdate_{2};
    std::vector<Ref<Component>> startPending_;

    int deferDepth_ = 0;
    std::vector<GameObject*> deferred_;

    std::vector<InvokeEntry> invokes_;
    uint64_t invokeOrder_ = 0;
    std::vector<Hook> hooks_;
    int nextHook_ = 1;
    std::vector<std::pair<const void*, std::unique_ptr<Service>>> services_;
    OperationResolver resolver_;
    int unhandledErrors_ = 0;
};

}  // namespace engine
