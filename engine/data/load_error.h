#pragma once
#include <string>
#include <vector>

namespace engine::data {

// One problem found while loading authored data: where it is and what was wrong.
struct LoadError {
    std::string file;    // relative to the content root: "scenes/Gameplay.json"
    std::string object;  // object path "Player/Gun", empty for file-level problems
    std::string field;   // "Rigidbody.mass", "position", "OnClick[2].op"
    std::string message;

    // "scenes/Gameplay.json: Player/Gun: Rigidbody.mass: expected a number, got a string"
    std::string ToString() const;
};

using LoadErrors = std::vector<LoadError>;

}  // namespace engine::data
