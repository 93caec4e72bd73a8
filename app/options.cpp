/*
 * Turns the command line into an Options value and checks each value as it goes. ParseOptions
 * walks the arguments once by index, and flags that take a value move that index past it. Numbers
 * go through ParseDouble or ToInt, which accept only a whole string. The first mistake ends the
 * walk with a message, so the fields read before it are already filled in and the caller should
 * use the result only after true. A repeated flag overwrites the earlier value, except that
 * preferences and screenshots pile up in order.
 */
#include "app/options.h"

#include "app/numbers.h"

#include <charconv>

namespace app {

const char* kHelpText = R"(usage: wildkeep [options]

  --help                 show this text
  --version              print the version
  --headless             run without a window (null renderer and audio)
  --scene NAME           start scene (default: the first scene of the build)
  --script FILE          input script, one timed command a line (see README)
  --trace FILE           write the event trace as JSON lines (- for standard output)
  --seconds S            stop after S seconds of game time
  --frames N             stop after N frames
  --fixed-dt DT          every frame advances DT seconds of time (headless default 1/60)
  --seed N               seed of the random source
  --data-dir DIR         where preferences and the save file live
  --set-pref KEY=VALUE   set a preference before the first frame (repeatable)
  --screen WxH@DPI       emulate a screen size and density, e.g. 1920x1080@400
  --screenshot T:FILE    write a PNG of the frame at time T (repeatable)
  --validate [DIR]       load every scene, prefab and asset and report every error
  --content DIR          the content folder
  --log-level LEVEL      info, warning or error

exit codes: 0 done, 2 bad flags or script error, 3 content errors, 4 unhandled error in a frame,
            5 a wait-for-trace timed out
)";

namespace {

// The parse must end exactly at the end of the string, so "12x" fails, and so do an empty string,
// a leading space or plus sign, and a value too large for T. With an unsigned T, as for the seed,
// a minus sign fails too.
template <class T>
bool ToInt(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// For "1920x1080@400" the x is at 4 and the @ at 9, which cuts the text into "1920", "1080" and
// "400". An @ before the x is refused first, since the length at - x - 1 would wrap round.
bool ParseScreen(const std::string& s, Options& o) {
    const size_t x = s.find('x'), at = s.find('@');
    if (x == std::string::npos || at == std::string::npos || at < x) return false;
    return ToInt(s.substr(0, x), o.screenWidth) && ToInt(s.substr(x + 1, at - x - 1), o.screenHeight) &&
           ToInt(s.substr(at + 1), o.screenDpi) && o.screenWidth > 0 && o.screenHeight > 0 && o.screenDpi > 0;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and steps over it, so the loop does not read it as a flag. A
        // following word that begins with "--" counts as the next flag: "--scene --headless"
        // reports that --scene needs a value. A single dash passes, so "-5" reaches the range
        // check of its flag.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--trace") {
            if (i + 1 < args.size() && args[i + 1] == "-") {
                o.trace = args[++i];
            } else if (!value(o.trace)) {
                return false;
            }
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            // The comma stores the message and then makes the return value false. Zero is allowed
            // and stops the run before its first step; the default of -1 means no limit.
            if (!ParseDouble(v, o.seconds) || o.seconds < 0) return error = "--seconds wants a number >= 0, got " + v, false;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!ToInt(v, o.frames) || o.frames < 0) return error = "--frames wants a whole number >= 0, got " + v, false;
        } else if (a == "--fixed-dt") {
            if (!value(v)) return false;
            // Zero is refused because time would then never advance.
            if (!ParseDouble(v, o.fixedDt) || o.fixedDt <= 0 || o.fixedDt > 1)
                return error = "--fixed-dt wants seconds in (0, 1], got " + v, false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!ToInt(v, o.seed)) return error = "--seed wants a whole number, got " + v, false;
            o.seedSet = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--set-pref") {
            if (!value(v)) return false;
            const size_t eq = v.find('=');
            int n = 0;
            // The split is at the first equals sign: "volume=80" gives the key "volume" and 80. An
            // empty key fails, and so does "a=b=3", because "b=3" is not a whole number.
            if (eq == std::string::npos || eq == 0 || !ToInt(v.substr(eq + 1), n))
                return error = "--set-pref wants KEY=INTEGER, got " + v, false;
            o.prefs.emplace_back(v.substr(0, eq), n);
        } else if (a == "--screen") {
            if (!value(v)) return false;
            if (!ParseScreen(v, o)) return error = "--screen wants WIDTHxHEIGHT@DPI, got " + v, false;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            const size_t colon = v.find(':');
            double t = 0;
            // Only the first colon splits, so the file name may hold more of them:
            // "1.5:out/a:b.png" is 1.5 seconds and "out/a:b.png". A colon at the very end means
            // there is no file name and is refused.
            if (colon == std::string::npos || !ParseDouble(v.substr(0, colon), t) || t < 0 || colon + 1 == v.size())
                return error = "--screenshot wants SECONDS:FILE, got " + v, false;
            o.screenshots.emplace_back(t, v.substr(colon + 1));
        } else if (a == "--validate") {
            o.validate = true;
            // The folder is optional, so a following flag is left for the next round; validateDir
            // then stays empty and Run checks the content folder instead.
            if (i + 1 < args.size() && !args[i + 1].starts_with("--")) o.validateDir = args[++i];
        } else if (a == "--content") {
            if (!value(o.contentDir)) return false;
        } else if (a == "--log-level") {
            if (!value(o.logLevel)) return false;
            if (o.logLevel != "info" && o.logLevel != "warning" && o.logLevel != "error")
                return error = "--log-level wants info, warning or error, got " + o.logLevel, false;
        } else {
            // Stray words without dashes end up here as well, since no flag takes them.
            error = "unknown flag " + a + " (see --help)";
            return false;
        }
    }
    return true;
}

}  // namespace app
