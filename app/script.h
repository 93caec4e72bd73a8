#pragma once
// Input scripts for headless runs: one command a line, "at SECONDS COMMAND..." (game time since the
// start, unscaled) or "after SECONDS COMMAND..." (after the previous command ran). A "#" at the start
// of a line or followed by a blank starts a comment; "#id" names an object.
#include <string>
#include <vector>

namespace app {

enum class Timing { At, After };

struct ScriptCommand {
    int line = 0;
    Timing timing = Timing::At;
    double seconds = 0;
    std::string verb;               // click, tap, axis, hold, wait-for-trace ...
    std::vector<std::string> args;  // quotes removed
    // Numbers the verb takes, parsed once: tap X Y, axis NAME VALUE, hold NAME S, steer-to OBJ R...
    std::vector<double> numbers;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// Parses a whole script; on failure returns false with the first bad line and what is wrong.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, ScriptError& error);
// Splits a line into words; double quotes group words ("Mouse X"). False on an unclosed quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words);

}  // namespace app
