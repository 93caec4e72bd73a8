#pragma once
// A component that writes every lifecycle call it receives into a shared journal.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace wktest {

using Journal = std::vector<std::string>;

class Probe : public engine::Component {
public:
    Journal* journal = nullptr;
    std::string label;
    std::function<void()> onUpdate;
    bool noteFixed = false;  // fixed steps depend on frame timing; most tests leave them out

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate();
    }
    void FixedUpdate() override {
        if (noteFixed) Note("FixedUpdate");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) {
        if (journal) journal->push_back(label.empty() ? what : label + "." + what);
    }
};

inline Probe* AddProbe(engine::GameObject* go, Journal& j, std::string label = "") {
    auto* p = go->AddComponent<Probe>();
    p->journal = &j;
    p->label = std::move(label);
    return p;
}

}  // namespace wktest
