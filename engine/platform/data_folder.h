#pragma once
#include <string>

namespace engine::platform {

// Where preferences, the save file and the analytics client id live: the explicit folder (--data-dir)
// when given, else $XDG_DATA_HOME/wildkeep, else ~/.local/share/wildkeep. Not created here.
std::string ResolveDataFolder(const std::string& explicitFolder = {});

}  // namespace engine::platform
