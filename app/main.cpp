// wildkeep: the game executable. Windowed by default; --headless runs without a window for tests.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/version.h"

namespace {

const char* kHelp = R"(usage: wildkeep [options]

  --help                 show this text
  --version              print the version
  --headless             run without a window (null renderer and audio)
  --scene NAME           start scene (default: the first scene of the build)
  --script FILE          input script for a headless run
  --trace FILE           write the event trace as JSON lines (- for standard output)
  --seconds S            stop after S seconds of game time
  --frames N             stop after N frames
  --fixed-dt DT          every frame advances DT seconds (headless default 1/60)
  --seed N               seed of the random source
  --data-dir DIR         where preferences and the save file live
  --set-pref KEY=VALUE   set a preference before the first frame (repeatable)
  --screen WxH@DPI       emulate a screen size and density
  --screenshot T:FILE    write a PNG of the frame at time T (repeatable)
  --validate [DIR]       load every scene, prefab and asset and report every error
  --content DIR          the content folder
  --log-level LEVEL      info, warning or error
)";

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("wildkeep %s\n", engine::kVersion);
            return 0;
        }
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kHelp, stdout);
            return 0;
        }
    }
    std::fprintf(stderr, "wildkeep: the game loop is not wired yet; see --help\n");
    return 2;
}
