#pragma once
#include <string>

#include "engine/core/component.h"

namespace engine {

// Lets any event list write a mark into the trace, so a test scene shows what fired and when.
class TraceProbe : public Component {
public:
    void Mark(const std::string& text);
};

}  // namespace engine
