#pragma once
// The player's cash balance: always read from the preference store, so every SaveManager in every
// scene shows the same value. Setting Cash adds to the balance.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/scene_singleton.h"

namespace engine {
class Text;
}

namespace game {

class SaveManager : public engine::Component, public SceneSingleton<SaveManager> {
public:
    std::vector<engine::Ref<engine::Text>> Cashtxt;

    static SaveManager* Instance(engine::World& w) { return Search(w); }

    int Cash() const;
    // Adds value to the balance (it does not replace it), kept within the int range.
    void SetCash(int value);
    void AddCash(int cash) { SetCash(cash); }
    bool HaveCash(int cost) const { return Cash() >= cost; }
    void UpdateCashText();
    void Init() { UpdateCashText(); }

    void Awake() override;
};

}  // namespace game
