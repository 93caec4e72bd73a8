/*
 * Checks a content folder by really loading it. ValidateContent lists the files in sorted order
 * and sends each down a path chosen by its name, folder or extension; scenes and prefabs are also
 * built in a scratch world by BuildAndDrop. All problems gather in one error list, which is
 * printed without repeats at the end.
 */
#include "engine/data/validate.h"

#include "engine/nav/nav_mesh.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/prefab.h"
#include "engine/data/scene_builder.h"

namespace engine::data {

namespace fs = std::filesystem;

namespace {

// Builds without activating: components are made and fields read, but no Awake runs; then all is dropped.
template <class F>
void BuildAndDrop(World& world, F&& build) {
    Scene& scene = world.CreateScene("validate");
    world.SetActiveScene(scene);
    // Lives until the function returns, after UnloadScene. Releasing it earlier would let the
    // built components wake up.
    auto hold = world.DeferActivation();
    build(scene);
    world.UnloadScene(scene);
}

// Stricter than the game's own reading of the list: each bad entry is reported by position, such
// as "scenes[2]", and checking goes on with the next.
void CheckBuild(const std::string& root, LoadErrors& errors) {
    auto json = ReadJsonFile(root, "build.json", errors);
    if (!json) return;
    // The object test comes first because looking up a key in an array or a number would throw.
    if (!json->is_object() || !(*json)["scenes"].is_array()) {
        errors.push_back({"build.json", "", "scenes", "expected {\"scenes\": [names...]}"});
        return;
    }
    const Json& scenes = (*json)["scenes"];
    std::set<std::string> seen;
    for (size_t i = 0; i < scenes.size(); ++i) {
        const std::string field = "scenes[" + std::to_string(i) + "]";
        if (!scenes[i].is_string()) {
            errors.push_back({"build.json", "", field, "expected a scene name, got " + reflect::DescribeJson(scenes[i])});
            continue;
        }
        const std::string name = scenes[i].get<std::string>();
        const std::string file = "scenes/" + name + ".json";
        // The path test comes first, so a name that leads outside the allowed form is never looked
        // up on disk.
        if (!IsSafeContentPath(file) || !FileExists(root + "/" + file))
            errors.push_back({"build.json", "", field, "no scene \"" + name + "\" (missing " + file + ")"});
        if (!seen.insert(name).second) errors.push_back({"build.json", "", field, "\"" + name + "\" is listed twice"});
    }
}

}  // namespace

// Returns the number of distinct error lines, or 1 when contentDir is not a folder.
int ValidateContent(const std::string& contentDir, std::ostream& out, const reflect::Registry& registry) {
    LoadErrors errors;
    std::error_code ec;
    if (!fs::is_directory(contentDir, ec)) {
        out << contentDir << ": not a content folder\n";
        return 1;
    }
    std::vector<std::string> files;
    // The overloads taking ec report file system trouble there instead of throwing; a failed step
    // ends the walk.
    for (auto it = fs::recursive_directory_iterator(contentDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Relative paths with forward slashes on every platform, which the "scenes/" and file name
        // tests below rely on.
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), contentDir, ec).generic_string());
    }
    // Directory order is unspecified; sorting keeps the output the same from run to run.
    std::sort(files.begin(), files.end());

    World world;
    Assets assets(contentDir, registry);
    // Done by hand because no SceneManager, which would otherwise do it, is created here.
    registry.InstallInvoke(world);
    const LoadErrors& layerErrors = assets.layerErrors();
    errors.insert(errors.end(), layerErrors.begin(), layerErrors.end());
    for (const std::string& rel : files) {
        const std::string ext = fs::path(rel).extension().string();
        if (rel == "build.json") {
            CheckBuild(contentDir, errors);
        } else if (rel == "layers.json") {
            continue;  // read above
        } else if (rel == "navigation.json") {
            NavMeshSettings nav;
            if (!nav.Load(contentDir + "/" + rel)) errors.push_back({rel, "", "", "navigation settings could not be read (see the log)"});
        } else if (rel.rfind("scenes/", 0) == 0 && ext == ".json") {
            // json must stay alive until ReadFields returns, since the builder keeps pointers into
            // it.
            auto json = ReadJsonFile(contentDir, rel, errors);
            if (!json) continue;
            BuildAndDrop(world, [&](Scene& scene) {
                SceneBuilder builder(world, assets, errors);
                builder.AddSceneFile(*json, rel, scene);
                builder.ReadFields();
            });
        } else if (ext == ".json" || registry.FindByExtension(ext)) {
            Assets::Result r = assets.Load(rel);
            if (r.errors) errors.insert(errors.end(), r.errors->begin(), r.errors->end());
            if (!r.asset) {
                // The general failure text is used only when no detailed error explains the
                // missing asset, so one problem isn't reported twice.
                if (!r.errors || r.errors->empty()) errors.push_back({rel, "", "", r.failure});
                continue;
            }
            // Loading a prefab doesn't read its components' fields into objects, so one instance
            // is built as a scene root to check them.
            if (auto prefab = std::dynamic_pointer_cast<Prefab>(r.asset)) {
                BuildAndDrop(world, [&](Scene& scene) {
                    SceneBuilder builder(world, assets, errors);
                    builder.AddPrefab(prefab, &scene, nullptr);
                    builder.ReadFields();
                });
            }
        }
        world.Step(0);  // frees what the last file built
    }
    // an asset named by several files reports its own problems once
    std::set<std::string> printed;
    int count = 0;
    for (auto& e : errors) {
        const std::string line = e.ToString();
        // Repeats are found by their full text: a broken asset that three files report in the same
        // words prints once and counts once.
        if (!printed.insert(line).second) continue;
        out << line << "\n";
        ++count;
    }
    // The file total covers every regular file found, including those of kinds that no branch
    // checks.
    out << (count ? std::to_string(count) + " error" + (count == 1 ? "" : "s") : std::string("no errors")) << " in "
        << files.size() << " files under " << contentDir << "\n";
    return count;
}

}  // namespace engine::data
