#pragma once
// The gameplay scene's manager: owns the update dispatch (init, per-frame and per-physics-step lists),
// dresses the player, switches between walking and driving, and forwards ad and analytics requests.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/scene_singleton.h"
#include "game/core/update_list.h"

namespace game {

class GameManager : public engine::Component, public SceneSingleton<GameManager> {
public:
    m_InitAll m_InitAllBehavior;
    TickUpdate m_TickUpdate;
    FixedTickUpdate m_FixedTickUpdate;

    // Searching accessor.
    static GameManager* Instance(engine::World& w) { return Search(w); }

    // Dispatch helpers for participants; each does nothing when no game manager can be found.
    static void AddTick(engine::World& w, const BoundCallback& cb);
    static void RemoveTick(engine::World& w, const BoundCallback& cb);
    static void AddFixedTick(engine::World& w, const BoundCallback& cb);
    static void RemoveFixedTick(engine::World& w, const BoundCallback& cb);
    static void AddInit(engine::World& w, const BoundCallback& cb);

    void InitAllBehavior();
    void TimeScale(float time);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};

}  // namespace game
