/*
 * Registers the on-screen control components with the reflection registry under their class names,
 * and binds each public setting to a field name.
 */
#include "engine/input/register.h"

#include "engine/input/on_screen_controls.h"
#include "engine/reflect/registry.h"

namespace engine {

// Runtime state such as held_ and value_ is not registered; it comes from pointer events.
void RegisterInputTypes(reflect::Registry& r) {
    r.type<OnScreenStick>("OnScreenStick")
        .field("movementRange", &OnScreenStick::movementRange)
        .field("horizontalAxis", &OnScreenStick::horizontalAxis)
        .field("verticalAxis", &OnScreenStick::verticalAxis)
        .field("knob", &OnScreenStick::knob);
    r.type<OnScreenDragArea>("OnScreenDragArea")
        .field("sensitivity", &OnScreenDragArea::sensitivity)
        .field("xAxis", &OnScreenDragArea::xAxis)
        .field("yAxis", &OnScreenDragArea::yAxis);
    r.type<OnScreenButton>("OnScreenButton").field("buttonName", &OnScreenButton::buttonName);
}

}  // namespace engine
