#pragma once
// Small authored types the data tests load from the fixture content.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/prefab.h"
#include "engine/events/event_list.h"
#include "engine/reflect/registry.h"

namespace fixture {

using namespace engine;

enum class Mode { Off, Blink, Steady };

struct Span {
    float min = 0, max = 1;
};

struct BeaconSettings : Asset {
    float range = 5;
    std::shared_ptr<BeaconSettings> fallback;
};

// Every operation call, in order, for tests that check order.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> c;
    return c;
}

class Gate : public Component {
public:
    bool open = false;
    void Open() {
        open = true;
        Calls().push_back(name() + ".Open");
    }
};

class Beacon : public Component {
public:
    float power = 1;
    int count = 0;
    std::string label;
    Mode mode = Mode::Off;
    Color tint;
    std::vector<Span> spans;
    Ref<GameObject> partner;
    Ref<Gate> gate;
    std::shared_ptr<BeaconSettings> settings;
    std::shared_ptr<data::Prefab> spawn;
    EventList OnFire;

    // what Awake saw: fields must be set before it runs
    float powerAtAwake = -1;
    bool partnerAtAwake = false;
    int hits = 0;
    Ref<GameObject> aimed;

    void Awake() override {
        powerAtAwake = power;
        partnerAtAwake = bool(partner);
    }
    void Fire() { OnFire.Invoke(); }
    void Hit() {
        ++hits;
        Calls().push_back(name() + ".Hit");
    }
    void SetLabel(const std::string& s) {
        label = s;
        Calls().push_back(name() + ".SetLabel " + s);
    }
    void SetMode(Mode m) {
        mode = m;
        Calls().push_back(name() + ".SetMode");
    }
    void Aim(GameObject* go) {
        aimed = go;
        Calls().push_back(name() + ".Aim " + (go ? go->name() : "null"));
    }
};

// Registers the engine's types and these into the process registry once.
void RegisterFixtureTypes();

std::string FixtureContent();

}  // namespace fixture
