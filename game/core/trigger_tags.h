#pragma once
// The tag match shared by the trigger volumes: the entering collider's object carries the tag exactly.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace game {

inline bool TagMatches(const engine::Collider& other, const std::string& tag) {
    return other.gameObject().CompareTag(tag);
}

// The volumes' default: react to the player.
inline std::vector<std::string> PlayerTagOnly() { return {"Player"}; }

}  // namespace game
