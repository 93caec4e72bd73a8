/*
 * Turns the WK_VERSION macro into a constant; compiling needs it defined.
 */
#pragma once

namespace engine {
inline constexpr const char* kVersion = WK_VERSION;
}
