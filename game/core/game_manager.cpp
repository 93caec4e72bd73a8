#include "game/core/game_manager.h"

#include "engine/core/world.h"

namespace game {

void GameManager::Awake() { RegisterSingleton(this); }

void GameManager::Start() { InitAllBehavior(); }

void GameManager::Update() { m_TickUpdate.Invoke(); }

void GameManager::FixedUpdate() { m_FixedTickUpdate.Invoke(); }

void GameManager::AddTick(engine::World& w, const BoundCallback& cb) {
    if (auto* gm = Instance(w)) gm->m_TickUpdate.Add(cb);
}
void GameManager::RemoveTick(engine::World& w, const BoundCallback& cb) {
    if (auto* gm = Instance(w)) gm->m_TickUpdate.Remove(cb);
}
void GameManager::AddFixedTick(engine::World& w, const BoundCallback& cb) {
    if (auto* gm = Instance(w)) gm->m_FixedTickUpdate.Add(cb);
}
void GameManager::RemoveFixedTick(engine::World& w, const BoundCallback& cb) {
    if (auto* gm = Instance(w)) gm->m_FixedTickUpdate.Remove(cb);
}
void GameManager::AddInit(engine::World& w, const BoundCallback& cb) {
    if (auto* gm = Instance(w)) gm->m_InitAllBehavior.Add(cb);
}

void GameManager::InitAllBehavior() {
    world().time().SetTargetFrameRate(60);
    m_InitAllBehavior.Invoke();
}

void GameManager::TimeScale(float time) { world().time().SetTimeScale(time); }

}  // namespace game
