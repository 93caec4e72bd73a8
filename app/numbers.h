#pragma once
#include <cstdlib>
#include <string>

namespace app {

// A whole string as a number; false for empty or trailing text.
inline bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == 0;
}

}  // namespace app
