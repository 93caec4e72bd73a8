#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace app {

// Everything the command line can say. Parsing never exits; the caller decides.
struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::string scene;
    std::string script;
    std::string trace;  // "-" is standard output
    double seconds = -1;
    long long frames = -1;
    double fixedDt = -1;  // headless default 1/60 when unset
    uint64_t seed = 1;
    bool seedSet = false;
    std::string dataDir;
    std::vector<std::pair<std::string, int>> prefs;
    int screenWidth = 0, screenHeight = 0, screenDpi = 0;
    std::vector<std::pair<double, std::string>> screenshots;
    bool validate = false;
    std::string validateDir;
    std::string contentDir;
    std::string logLevel = "info";
};

extern const char* kHelpText;

// False with a message naming the flag when the command line is wrong.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

}  // namespace app
