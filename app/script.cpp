/*
 * Reads an input script into a list of timed commands, one for each line that is not blank or a
 * comment. ParseScript cuts a line into words with SplitWords, reads the timing and the seconds,
 * then checks the verb and its arguments against the table in Shapes. It stops at the first
 * mistake and reports its line and reason through Fail. The commands before that line are then
 * still in the output, so the list counts only when the result is true.
 */
#include "app/script.h"

#include "app/numbers.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace app {

// Splits at blanks, with double quotes holding words together: after 2 click "Play Now" gives four
// words, the last one Play Now. False means an unclosed quote, and that is the only failure.
bool SplitWords(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // "#" opens a comment at the start of a line or before a blank; "#gate" is an object reference
        if (i >= line.size()) break;
        // The first word of a line can never be a reference, so "#gate" there is a comment, while
        // "dump #gate" further along keeps it.
        if (line[i] == '#' && (words.empty() || i + 1 >= line.size() || line[i + 1] == ' ' || line[i + 1] == '\t'))
            break;
        std::string w;
        // A quote counts only at the start of a word, and there is no escape for a quote inside
        // one. Two quotes in a row give an empty word, which still counts as an argument.
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return false;
            w = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
        }
        words.push_back(std::move(w));
    }
    return true;
}

namespace {

// What each verb takes after it: how many words, and which of them are numbers.
struct Shape {
    // The counts leave out the timing, the seconds and the verb.
    size_t min, max;
    std::string numbers;  // one char per position: 'n' number, '-' word
    const char* usage;
};

// Built on first use and constant afterwards, so references to its entries stay valid. In each row
// the numbers string is as long as max; a new verb should keep to that, because positions past its
// end are not checked as numbers.
const std::map<std::string, Shape>& Shapes() {
    static const std::map<std::string, Shape> s = {
        {"click", {1, 1, "-", "click NAME"}},
        {"tap", {2, 2, "nn", "tap X Y"}},
        {"tap-object", {1, 1, "-", "tap-object OBJECT"}},
        {"drag-object", {3, 3, "--n", "drag-object OBJECT TARGET SECONDS"}},
        {"touch-down", {2, 2, "nn", "touch-down X Y"}},
        {"touch-move", {2, 2, "nn", "touch-move X Y"}},
        {"touch-up", {2, 2, "nn", "touch-up X Y"}},
        {"swipe", {1, 1, "-", "swipe left|right|up|down"}},
        {"axis", {2, 2, "-n", "axis NAME VALUE"}},
        {"press", {1, 1, "-", "press NAME"}},
        {"hold", {2, 2, "-n", "hold NAME SECONDS"}},
        {"release", {1, 1, "-", "release NAME"}},
        {"key", {2, 2, "--", "key down|up NAME"}},
        {"steer-to", {1, 2, "-n", "steer-to OBJECT [RADIUS]"}},
        {"wait-for-trace", {1, 3, "--n", "wait-for-trace KIND [TEXT] [TIMEOUT]"}},
        {"dump", {1, 1, "-", "dump OBJECT"}},
        {"screenshot", {1, 1, "-", "screenshot FILE"}},
        {"quit", {0, 0, "", "quit"}},
    };
    return s;
}

// Returns false so that a caller can report and leave in one statement.
bool Fail(ScriptError& e, int line, std::string msg) {
    e.line = line;
    e.message = std::move(msg);
    return false;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, ScriptError& error) {
    out.clear();
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    std::vector<std::string> w;
    while (std::getline(in, raw)) {
        ++line;
        if (!SplitWords(raw, w)) return Fail(error, line, "unclosed quote");
        // Skipped only after the line was counted, so the reported numbers match the file.
        if (w.empty()) continue;
        ScriptCommand c;
        c.line = line;
        if (w[0] == "at") {
            c.timing = Timing::At;
        } else if (w[0] == "after") {
            c.timing = Timing::After;
        } else {
            return Fail(error, line, "a line starts with \"at SECONDS\" or \"after SECONDS\", not \"" + w[0] + "\"");
        }
        if (w.size() < 2 || !ParseDouble(w[1], c.seconds) || c.seconds < 0)
            return Fail(error, line, "\"" + w[0] + "\" wants a time in seconds >= 0");
        if (w.size() < 3) return Fail(error, line, "no command after the time");
        c.verb = w[2];
        auto it = Shapes().find(c.verb);
        if (it == Shapes().end()) return Fail(error, line, "unknown command \"" + c.verb + "\"");
        const Shape& shape = it->second;
        // There are at least three words by now, so the range is valid, and it is empty for a verb
        // without arguments such as quit.
        c.args.assign(w.begin() + 3, w.end());
        // wait-for-trace KIND TIMEOUT (a number as the second word) reads as a timeout without text
        if (c.verb == "wait-for-trace" && c.args.size() == 2) {
            double t;
            // The empty text keeps the timeout in third place: "wait-for-trace dump 5" becomes
            // dump, "" and 5. This has to happen before the count and number checks, which go by
            // position.
            if (ParseDouble(c.args[1], t)) c.args.insert(c.args.begin() + 1, "");
        }
        if (c.args.size() < shape.min || c.args.size() > shape.max)
            return Fail(error, line, std::string("usage: ") + shape.usage);
        for (size_t i = 0; i < c.args.size(); ++i) {
            double v = 0;
            if (i < shape.numbers.size() && shape.numbers[i] == 'n') {
                if (!ParseDouble(c.args[i], v)) return Fail(error, line, std::string("usage: ") + shape.usage + " (\"" + c.args[i] + "\" is not a number)");
            }
            // Words get a 0, so numbers[i] belongs to args[i]: "axis Horizontal 0.5" gives 0 and
            // 0.5.
            c.numbers.push_back(v);
        }
        if (c.verb == "swipe" && c.args[0] != "left" && c.args[0] != "right" && c.args[0] != "up" && c.args[0] != "down")
            return Fail(error, line, "usage: swipe left|right|up|down");
        if (c.verb == "key" && c.args[0] != "down" && c.args[0] != "up")
            return Fail(error, line, "usage: key down|up NAME");
        // For both verbs the seconds are the last argument and are required, so back() exists and
        // is the right value.
        if ((c.verb == "hold" || c.verb == "drag-object") && c.numbers.back() < 0)
            return Fail(error, line, "seconds must be >= 0");
        out.push_back(std::move(c));
    }
    return true;
}

}  // namespace app
