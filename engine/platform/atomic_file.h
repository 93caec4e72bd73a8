#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

// Replaces path with data so that a crash at any moment leaves either the old file or the new one:
// write a temporary file beside it, fsync it, rename it over path, fsync the folder.
// Returns an empty string on success, else what failed (with errno text).
std::string WriteFileAtomically(const std::string& path, std::string_view data);

// Whole-file read; false (with the reason) when the file cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out, std::string* error = nullptr);

// Creates the folder and its parents (mode 0700 for new ones); empty string on success.
std::string MakeFolders(const std::string& path);

}  // namespace engine::platform
