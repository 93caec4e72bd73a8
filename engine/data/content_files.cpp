/*
 * Finds the content folder and vets, completes and reads the paths below it. Callers check a
 * relative path with IsSafeContentPath before joining it to the root, since ReadJsonFile joins
 * without checking. Read problems become LoadErrors, not exceptions.
 */
#include "engine/data/content_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine::data {

std::string LoadError::ToString() const {
    std::string s = file;
    if (!object.empty()) s += ": " + object;
    if (!field.empty()) s += ": " + field;
    return s + ": " + message;
}

std::string DefaultContentRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("WK_CONTENT"); env && *env) return env;
    return WK_SOURCE_DIR "/content";
}

bool IsSafeContentPath(const std::string& rel) {
    if (rel.empty() || rel[0] == '/' || rel.find('\\') != std::string::npos || rel.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // The <= lets the loop see an empty last part: for "a/" the second round starts at 2, the
    // size, gets "" and rejects the path.
    while (start <= rel.size()) {
        size_t end = rel.find('/', start);
        if (end == std::string::npos) end = rel.size();
        const std::string part = rel.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string WithJsonExtension(const std::string& rel) {
    const size_t slash = rel.rfind('/');
    const size_t dot = rel.rfind('.');
    // Only a dot after the last slash is an extension: "v1.2/door" has its dot at 2 and slash at
    // 4, so it becomes "v1.2/door.json".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return rel;
    return rel + ".json";
}

bool FileExists(const std::string& path) {
    // With an error code the query returns false on failure instead of throwing. Directories give
    // false too.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::optional<Json> ReadJsonFile(const std::string& root, const std::string& rel, LoadErrors& errors) {
    const std::string path = root + "/" + rel;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back({rel, "", "", "cannot open " + path});
        return std::nullopt;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string text = buf.str();
    try {
        return Json::parse(text.data(), text.data() + text.size());
    } catch (const Json::parse_error& e) {
        std::string what = e.what();  // already says line and column
        // Drops the library's bracketed exception tag in front of the readable part.
        if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
        errors.push_back({rel, "", "", "invalid JSON: " + what});
        return std::nullopt;
    }
}

}  // namespace engine::data
