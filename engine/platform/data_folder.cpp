/*
 * Chooses the data folder from the first source that gives a usable path.
 */
#include "engine/platform/data_folder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace engine::platform {

std::string ResolveDataFolder(const std::string& explicitFolder) {
    if (!explicitFolder.empty()) return explicitFolder;
    // The XDG rules ignore relative values.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/wildkeep";
    // The user database is asked when HOME is unset or relative, and /tmp serves when it has no
    // entry.
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') home = h;
    else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    else home = "/tmp";
    return home + "/.local/share/wildkeep";
}

}  // namespace engine::platform
