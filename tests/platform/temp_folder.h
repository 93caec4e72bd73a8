#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh folder under the system temp folder, removed with everything in it at the end of the test.
struct TempFolder {
    std::string path;
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "wk_platform_XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};
