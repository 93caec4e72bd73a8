#pragma once
// Plays an input script into a running World: timed commands become axis, button, key and touch
// input, UI clicks, screenshots and trace waits. It runs at the start of each frame.
#include <functional>
#include <string>
#include <vector>

#include "app/script.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/trace/trace.h"

namespace app {

// What the player needs from the rest of the game; the runner wires these to the UI, cameras and
// navigation. A hook that is not set makes its commands fail with a clear message.
struct ScriptHooks {
    // Presses and releases the visible, interactable button named (or at path) name.
    std::function<bool(const std::string& name, std::string& error)> click;
    // Where the main camera shows the object, in screen pixels (origin bottom left).
    std::function<bool(const std::string& object, engine::Vec2& screen, std::string& error)> screenPointOf;
    // One frame of walking the player towards object; sets arrived when within radius.
    std::function<bool(const std::string& object, float radius, bool& arrived, std::string& error)> steerTo;
    std::function<void()> stopSteering;
    std::function<bool(const std::string& file, std::string& error)> screenshot;
    // Writes a dump event of the object.
    std::function<bool(const std::string& object, std::string& error)> dump;
    engine::Vec2 screenSize{1920, 1080};
};

class ScriptPlayer {
public:
    static constexpr double kDefaultTraceTimeout = 60;
    static constexpr float kDefaultSteerRadius = 1.0f;

    ScriptPlayer(engine::World& world, std::vector<ScriptCommand> commands, ScriptHooks hooks);
    ~ScriptPlayer();

    // Runs every command that is due; call once a frame before the World steps its input phase.
    void Tick();

    bool quitRequested() const { return quit_; }
    // 0 while fine; 2 for a command that failed at run time, 5 for a wait-for-trace timeout.
    int exitCode() const { return exitCode_; }
    bool done() const { return next_ >= commands_.size() && pending_.empty(); }

private:
    struct Pending {  // work that spans frames: holds, drags, swipes, steering
        enum Kind { Release, Touch, Steer } kind = Release;
        double until = 0;
        std::string name;
        engine::Vec2 from{0}, to{0};
        double start = 0, duration = 0;
        float radius = 0;
        int line = 0;
    };

    static Pending Release(const std::string& button, double at) {
        Pending p;
        p.kind = Pending::Release;
        p.name = button;
        p.until = at;
        return p;
    }
    double Now() const;
    bool Run(const ScriptCommand& c);
    bool Fail(const ScriptCommand& c, const std::string& message);
    void TickPending();
    void Touch(engine::TouchPhase phase, engine::Vec2 pos);

    engine::World& world_;
    std::vector<ScriptCommand> commands_;
    ScriptHooks hooks_;
    size_t next_ = 0;
    double lastRun_ = 0;
    std::vector<Pending> pending_;
    bool quit_ = false;
    int exitCode_ = 0;
    // wait-for-trace
    bool waiting_ = false;
    bool waitMatched_ = false;
    double waitDeadline_ = 0;
    std::string waitKind_, waitText_;
    int traceListener_ = 0;
    engine::Vec2 touchPos_{0};
    bool touching_ = false;
};

}  // namespace app
