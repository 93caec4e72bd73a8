#pragma once
// Participants of the game manager's dispatch. AddUpdate joins the per-frame list (the camera manager
// joins the per-physics-step one instead), RemoveUpdate leaves it, TickUpdate is the work itself.
namespace game {

class IUpdateOptimizer {
public:
    virtual ~IUpdateOptimizer() = default;
    virtual void AddUpdate() = 0;
    virtual void RemoveUpdate() = 0;
    virtual void TickUpdate() = 0;
};

// Declared for completeness; the one physics-step participant goes through IUpdateOptimizer.
class IFixedUpdateOptimizer {
public:
    virtual ~IFixedUpdateOptimizer() = default;
    virtual void AddFixedUpdate() = 0;
    virtual void RemoveFixedUpdate() = 0;
    virtual void FixedTickUpdate() = 0;
};

}  // namespace game
