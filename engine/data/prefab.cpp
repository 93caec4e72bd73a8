/*
 * Names a prefab after its root's "name" if that is a string, else after its file:
 * "prefabs/ui/Ban.json" gives "Ban".
 */
#include "engine/data/prefab.h"

namespace engine::data {

std::string Prefab::name() const {
    if (auto n = root.find("name"); root.is_object() && n != root.end() && n->is_string()) return n->get<std::string>();
    std::string file = assetPath();
    if (auto slash = file.rfind('/'); slash != std::string::npos) file = file.substr(slash + 1);
    if (auto dot = file.rfind('.'); dot != std::string::npos) file = file.substr(0, dot);
    return file;
}

}  // namespace engine::data
