#pragma once
#include <memory>
#include <string>

#include "engine/reflect/asset.h"
#include "engine/reflect/registry.h"

namespace engine::platform {

// Reads one settings file ({"type": "Name", field: value...}) through the registry, for services that
// start before any scene loader. Errors name the file and the field; null on any error.
std::shared_ptr<Asset> ReadSettingsFile(const std::string& path, const reflect::Registry& registry,
                                        std::string& error);

template <class T>
std::shared_ptr<T> ReadSettingsFileAs(const std::string& path, const reflect::Registry& registry, std::string& error) {
    auto a = ReadSettingsFile(path, registry, error);
    auto t = std::dynamic_pointer_cast<T>(a);
    if (a && !t) error = path + ": not the expected kind of settings";
    return t;
}

}  // namespace engine::platform
