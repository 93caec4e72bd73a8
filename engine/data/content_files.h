#pragma once
// Where authored content lives and how its files are read.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/load_error.h"

namespace engine::data {

using Json = nlohmann::json;

// --content, else the environment's WK_CONTENT, else the source tree's content folder.
std::string DefaultContentRoot();

// True for a relative path below the root: no absolute paths, no "..", no backslashes or empty parts,
// so authored names and flags cannot reach files outside the content folder.
bool IsSafeContentPath(const std::string& rel);

// "ai/keeper_grounder" -> "ai/keeper_grounder.json"; paths with an extension stay as they are.
std::string WithJsonExtension(const std::string& rel);

// Reads and parses root/rel. On failure adds an error naming the file (and line for bad JSON).
std::optional<Json> ReadJsonFile(const std::string& root, const std::string& rel, LoadErrors& errors);

bool FileExists(const std::string& path);

}  // namespace engine::data
