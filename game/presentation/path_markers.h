#pragma once
// Markers of the guide path: a route target, the guide object, and an authored point list.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

// The object carrying it is where the guide line leads while it is active.
class PathTarget : public engine::Component {};

class PathFollow : public engine::Component {};

class Curve : public engine::Component {
public:
    std::vector<engine::Vec3> points;
};

}  // namespace game
