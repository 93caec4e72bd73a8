#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "engine/reflect/asset.h"

namespace engine::data {

// An authored object tree (content/prefabs/NAME.json) that scenes and code instantiate. Holds the
// parsed file; every instance reads its fields afresh so instances share nothing but the asset.
class Prefab : public Asset {
public:
    nlohmann::json root;
    // The prefab's own name: its root's "name", else the file name.
    std::string name() const;
};

}  // namespace engine::data
