// wildkeep: the game executable. Windowed by default; --headless runs without a window for tests.
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runner.h"
#include "engine/core/version.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Options options;
    std::string error;
    if (!app::ParseOptions(args, options, error)) {
        std::fprintf(stderr, "wildkeep: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(app::kHelpText, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("wildkeep %s\n", engine::kVersion);
        return 0;
    }
    return app::Run(options);
}
