#pragma once
// How scripts name objects: a name, a path "a/b/c", or "#name"; active objects win over inactive ones.
#include <string>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace app {

engine::GameObject* FindScriptObject(engine::World& world, const std::string& name);

// One frame of walking the player (tag "Player") towards the object along the navigation mesh, by
// writing the stick axes relative to the main camera. Sets arrived (and zeroes the stick) within radius.
bool SteerPlayer(engine::World& world, const std::string& object, float radius, bool& arrived, std::string& error);
void StopSteering(engine::World& world);

// Where the object (its collider's centre, when it has one) shows on the main camera's screen.
bool ScreenPointOf(engine::World& world, const std::string& object, engine::Vec2& screen, std::string& error);

// Writes a dump event of the object into the trace.
bool DumpObject(engine::World& world, const std::string& object, std::string& error);

}  // namespace app

namespace app {

// Clicks the UI button named (or at path) name, if it is laid out, visible, interactable and on top.
bool ClickButton(engine::World& world, const std::string& name, std::string& error);

}  // namespace app
