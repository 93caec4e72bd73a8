/*
 * Runs the game from the parsed options to the exit code. Run first deals with what can fail
 * cheaply, the script and the trace file, and only then builds the world, its services, the
 * display and the scene data. The start scene loads last, once the listeners and script hooks are
 * in place. Each turn of the loop then pumps the window, steps the world, takes due screenshots
 * and may sleep. At the end the log sink and the script player go before the world, because both
 * use the trace that lives in it.
 */
#include "app/runner.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "app/display_setup.h"
#include "app/platform_setup.h"
#include "app/scene_queries.h"
#include "app/script_player.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/content_files.h"
#include "engine/data/scene_manager.h"
#include "engine/data/validate.h"
#include "engine/input/input.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/layers.h"
#include "engine/platform/preferences.h"
#include "engine/reflect/registry.h"
#include "engine/register.h"
#include "engine/trace/trace.h"
#include "game/register.h"

namespace app {

using engine::Log;
using engine::Str;

namespace {

// The static is initialised on the first call only, so later runs in the same process skip the
// work. The look-up for "GameObject" covers a host that filled the registry by itself.
void RegisterTypesOnce() {
    static bool done = [] {
        auto& r = engine::reflect::Registry::Default();
        if (r.Find("GameObject")) return true;  // a host (a test binary) registered them already
        engine::RegisterEngineTypes(r);
        game::RegisterGameTypes(r);
        return true;
    }();
    (void)done;
}

// Anything else falls back to info; ParseOptions lets only the three known words through.
engine::LogLevel LevelOf(const std::string& s) {
    if (s == "error") return engine::LogLevel::Error;
    if (s == "warning") return engine::LogLevel::Warning;
    return engine::LogLevel::Info;
}

// An empty file is a success with empty text; false means that the file could not be opened.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace

int Run(const Options& o) {
    Log::SetStderrLevel(LevelOf(o.logLevel));
    RegisterTypesOnce();
    const std::string content = o.contentDir.empty() ? engine::data::DefaultContentRoot() : o.contentDir;
    // This differs from the content folder only when --validate names a folder of its own.
    const std::string dir = o.validate && !o.validateDir.empty() ? o.validateDir : content;
    // services that read their settings on first use look here; layer names come from this folder too
    setenv("WK_CONTENT", dir.c_str(), 1);
    if (std::ifstream(dir + "/layers.json").good()) engine::Layers::Default().Load(dir + "/layers.json");
    // Validation ends here, before a world or a window exists, and prints its report to standard
    // output.
    if (o.validate) return engine::data::ValidateContent(dir, std::cout) > 0 ? 3 : 0;

    std::vector<ScriptCommand> script;
    // The script is parsed before the trace file is opened, so a mistake in it does not wipe the
    // trace of an earlier run.
    if (!o.script.empty()) {
        std::string text;
        if (!ReadFile(o.script, text)) {
            Log::Error("cannot read the script " + o.script);
            return 2;
        }
        ScriptError err;
        if (!ParseScript(text, script, err)) {
            Log::Error(Str(o.script, ":", err.line, ": ", err.message));
            return 2;
        }
    }

    // Declared ahead of the world so that the stream is still there when the world and its trace
    // are destroyed, on the early returns as well. Without --trace the pointer stays null.
    std::ofstream traceFile;
    std::ostream* traceOut = nullptr;
    if (o.trace == "-") {
        traceOut = &std::cout;
    } else if (!o.trace.empty()) {
        traceFile.open(o.trace, std::ios::trunc);
        if (!traceFile) {
            Log::Error("cannot write the trace " + o.trace);
            return 2;
        }
        traceOut = &traceFile;
    }

    auto world = std::make_unique<engine::World>();
    engine::World& w = *world;
    // Seeded before any service or scene exists that could draw a number. Without --seed the seed
    // is 1, so plain runs start from the same state too.
    w.random().Seed(o.seed);
    engine::reflect::Registry::Default().InstallInvoke(w);
    auto& trace = w.Emplace<engine::Trace>(w, traceOut);
    // The sink refers to the trace inside the world, so each return from here on has to remove it
    // first; a later log line would otherwise reach a destroyed object.
    const int logSink = Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        trace.Emit("log", {{"level", engine::LogLevelName(level)}, {"text", std::string(text)}});
    });
    w.Emplace<engine::Input>(w);
    if (!InstallPlatform(w, o, content, trace)) {
        Log::RemoveSink(logSink);
        return 3;
    }
    // The script is searched up front because the display must know at construction whether a
    // headless run needs a target to draw on.
    bool scriptShoots = false;
    for (auto& c : script) scriptShoots |= c.verb == "screenshot";
    // Has to follow InstallPlatform, which adds the device whose screen size the display reads.
    Display display(w, o, !o.screenshots.empty() || scriptShoots);
    auto& scenes = engine::data::InstallData(w, content);
    // Added before the start scene is loaded, so that load is traced and gets its navigation mesh
    // as well.
    scenes.AddSceneListener([&](const std::string& name, engine::data::LoadSceneMode mode, bool loaded) {
        const char* modeName = mode == engine::data::LoadSceneMode::Single ? "single" : "additive";
        trace.Emit(loaded ? "scene_loaded" : "scene_unloaded", {{"name", name}, {"mode", modeName}});
        if (auto* prefs = w.Get<engine::platform::Preferences>()) prefs->Flush();
        // the walkable ground is whatever scenes are loaded now
        std::string key;
        // The names are joined in the world's order: with "Town" and "Cave" loaded the file is
        // navmesh/Town+Cave.nav. Persistent scenes are left out of the key.
        for (auto& s : w.scenes())
            if (!s->isPersistent()) key += (key.empty() ? "" : "+") + s->name();
        engine::NavMesh::Of(w).BuildOrLoad(content + "/navmesh/" + key + ".nav");
    });

    ScriptHooks hooks;
    hooks.steerTo = [&](const std::string& obj, float radius, bool& arrived, std::string& err) {
        return SteerPlayer(w, obj, radius, arrived, err);
    };
    hooks.stopSteering = [&] { StopSteering(w); };
    hooks.screenPointOf = [&](const std::string& obj, engine::Vec2& at, std::string& err) {
        return ScreenPointOf(w, obj, at, err);
    };
    hooks.dump = [&](const std::string& obj, std::string& err) { return DumpObject(w, obj, err); };
    hooks.click = [&](const std::string& name, std::string& err) { return ClickButton(w, name, err); };
    hooks.screenshot = [&](const std::string& file, std::string& err) { return display.Screenshot(file, err); };
    hooks.screenSize = engine::Vec2(float(display.renderer().width()), float(display.renderer().height()));
    std::unique_ptr<ScriptPlayer> player;
    if (!script.empty()) {
        player = std::make_unique<ScriptPlayer>(w, script, hooks);
        // The lambda refers to the player variable itself, so the world must not step again once
        // the player has been reset.
        w.AddHook(engine::Phase::Input, -100, [&] { player->Tick(); });
    }

    // --scene wins, then the first scene of the build; an empty name means that there is neither
    // and ends in exit code 3 below.
    const std::string start = !o.scene.empty()           ? o.scene
                              : !scenes.buildScenes().empty() ? scenes.buildScenes().front()
                                                              : std::string();
    if (start.empty() || !scenes.Load(start)) {
        Log::Error(start.empty() ? "content/build.json lists no scenes" : "cannot load the scene " + start);
        Log::RemoveSink(logSink);
        return 3;
    }
    // Kept now as a plain flag, so loads made later in the run cannot change what the start scene
    // reported.
    const bool contentErrors = !scenes.lastErrors().empty();

    // Headless runs advance a fixed time per frame, so they repeat exactly and are not paced by the clock.
    const double fixedDt = o.fixedDt > 0 ? o.fixedDt : 1.0 / 60;
    int exitCode = 0;
    auto last = std::chrono::steady_clock::now();
    for (;;) {
        // The limits are tested before the step, so --frames 0 or --seconds 0 runs no frame at
        // all.
        if (o.frames >= 0 && w.time().frameCount() >= o.frames) break;
        if (o.seconds >= 0 && w.time().unscaledTime() + 1e-9 >= o.seconds) break;
        if (player && player->quitRequested()) break;
        if (scenes.quitRequested()) break;
        double dt = fixedDt;
        // Measured time is used only in a window and without --fixed-dt.
        if (!o.headless && o.fixedDt <= 0) {
            const auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        // Pumped before the step so that the step sees this turn's input. A closed window leaves
        // the loop without another step.
        if (!display.Pump()) break;
        w.Step(dt);
        display.TakeDueShots();
        if (!o.headless && w.time().targetFrameRate() > 0) {
            const auto frame = std::chrono::duration<double>(1.0 / w.time().targetFrameRate());
            // The wait counts from the start of the frame, not from now: with a measured clock at
            // 50 frames a second, a frame that took 5 ms sleeps about 15 ms more, and one that
            // took over 20 ms does not wait.
            std::this_thread::sleep_until(last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame));
        }
    }
    // The first cause wins: the script's own code, then 4 for unhandled errors, then 3 for content
    // errors. A wait that timed out therefore still gives 5 when frames had errors too.
    if (player && player->exitCode() != 0) exitCode = player->exitCode();
    if (exitCode == 0 && w.unhandledErrors() > 0) exitCode = 4;
    if (exitCode == 0 && contentErrors) exitCode = 3;
    trace.Emit("quit");
    Log::RemoveSink(logSink);
    player.reset();  // it listens to the world's trace
    // Destroyed by hand while the display, which its hooks point to, and the trace stream still
    // exist.
    world.reset();
    return exitCode;
}

}  // namespace app
