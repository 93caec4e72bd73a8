/*
 * Loads scenes from JSON into the world and unloads them again. Immediate and async loads share
 * the same steps: Begin names the file, Prepare parses it, Activate builds the scene and Finish
 * records the outcome. Load runs them in one call, while LoadAsync only queues an operation that
 * EndOfFrame moves one stage further each frame. Listeners hear of scenes through Tell.
 */
#include "engine/data/scene_manager.h"

#include "engine/core/log.h"
#include "engine/data/assets.h"
#include "engine/data/scene_builder.h"

namespace engine::data {

namespace {

// Assets an async load warms up while the old scene still runs.
constexpr size_t kPreloadsPerFrame = 8;

// Gathers asset references depth first, duplicates included. A string counts when it starts with
// '@' and has something after it, so "@door" is taken and a lone "@" is not.
void CollectAssetRefs(const Json& j, std::vector<std::string>& out) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s.size() > 1 && s[0] == '@') out.push_back(s);
    } else if (j.is_array()) {
        for (auto& v : j) CollectAssetRefs(v, out);
    } else if (j.is_object()) {
        for (auto& [k, v] : j.items()) {
            // A prefab name may be written without the '@', which the general string rule would
            // pass over, so "door" is collected as "@door".
            if (k == "prefab" && v.is_string()) {
                std::string ref = v.get<std::string>();
                if (ref.empty() || ref[0] != '@') ref.insert(ref.begin(), '@');
                out.push_back(std::move(ref));
            } else {
                CollectAssetRefs(v, out);
            }
        }
    }
}

}  // namespace

SceneManager::SceneManager(World& world, Assets& assets) : world_(world), assets_(assets) {
    assets_.registry().InstallInvoke(world_);
    hook_ = world_.AddHook(Phase::EndOfFrame, 0, [this] { EndOfFrame(); });
    ReadBuild();
}

// The hook's lambda holds this, so it must not outlive the manager.
SceneManager::~SceneManager() { world_.RemoveHook(hook_); }

// Having no build.json is allowed: the list stays empty, and every load by index then fails.
// Entries that aren't strings are skipped without taking an index, so ["A", 5, "B"] gives B index
// 1.
void SceneManager::ReadBuild() {
    if (!FileExists(assets_.root() + "/build.json")) return;
    LoadErrors errors;
    auto json = ReadJsonFile(assets_.root(), "build.json", errors);
    if (json && json->is_object() && (*json)["scenes"].is_array()) {
        for (auto& s : (*json)["scenes"])
            if (s.is_string()) build_.push_back(s.get<std::string>());
    } else if (json) {
        errors.push_back({"build.json", "", "scenes", "expected {\"scenes\": [names...]}"});
    }
    for (auto& e : errors) Log::Error(e.ToString());
}

int SceneManager::BuildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == name) return int(i);
    return -1;
}

// Always returns an operation, even for a bad name. In that case file_ is cleared, which makes
// Prepare fail without touching the disk, and the error recorded here reaches the log through
// Finish.
std::shared_ptr<AsyncOperation> SceneManager::Begin(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->name_ = name;
    op->mode_ = mode;
    op->file_ = "scenes/" + name + ".json";
    if (!IsSafeContentPath(op->file_)) {
        op->errors_.push_back({op->file_, "", "", "\"" + name + "\" is not a scene name"});
        op->file_.clear();
    }
    return op;
}

bool SceneManager::Prepare(AsyncOperation& op) {
    if (op.parsed_) return true;
    if (op.file_.empty()) return false;
    if (!FileExists(assets_.root() + "/" + op.file_)) {
        op.errors_.push_back({op.file_, "", "", "no scene \"" + op.name_ + "\" (missing " + op.file_ + ")"});
        return false;
    }
    auto json = ReadJsonFile(assets_.root(), op.file_, op.errors_);
    if (!json) return false;
    op.json_ = std::move(*json);
    op.parsed_ = true;
    return true;
}

Scene* SceneManager::Activate(AsyncOperation& op) {
    if (op.mode_ == LoadSceneMode::Single) {
        // Collected first so that no scene is unloaded while world_.scenes() is being walked.
        std::vector<Scene*> old;
        for (auto& s : world_.scenes())
            if (!s->isPersistent()) old.push_back(s.get());
        for (auto* s : old) {
            // Copied because the listeners are told after the scene has been unloaded.
            const std::string oldName = s->name();
            world_.UnloadScene(*s);
            Tell(oldName, LoadSceneMode::Single, false);
        }
    }
    Scene& scene = world_.CreateScene(op.name_);
    scene.SetPath(op.file_);
    scene.SetBuildIndex(BuildIndexOf(op.name_));
    // An additive scene becomes the active one only when the world has none.
    if (op.mode_ == LoadSceneMode::Single || !world_.activeScene()) world_.SetActiveScene(scene);
    {
        // Declared before builder so that it is destroyed after it: activation starts once the
        // builder and its pending reads are gone.
        auto hold = world_.DeferActivation();
        SceneBuilder builder(world_, assets_, op.errors_);
        builder.AddSceneFile(op.json_, op.file_, scene);
        builder.ReadFields();
    }  // Awake and OnEnable run here, every field already set
    retired_.push_back(std::move(op.json_));
    op.json_ = Json();
    // Set before Tell, so a listener holding the operation already sees the scene, though isDone
    // is still false until Finish.
    op.scene_ = &scene;
    Tell(op.name_, op.mode_, true);
    return &scene;
}

// Works on a copy, so a listener may add another one during the call; the newcomer first hears the
// next event.
void SceneManager::Tell(const std::string& name, LoadSceneMode mode, bool loaded) {
    auto listeners = listeners_;
    for (auto& l : listeners) l(name, mode, loaded);
}

// Failure means that no scene was made. Errors inside a scene that was built are logged but leave
// failed false. lastErrors_ is replaced each time, so a clean load empties it.
void SceneManager::Finish(AsyncOperation& op) {
    op.done_ = true;
    op.failed_ = op.scene_ == nullptr;
    if (!op.failed_) op.progress_ = 1;
    for (auto& e : op.errors_) Log::Error(e.ToString());
    lastErrors_ = op.errors_;
}

Scene* SceneManager::Load(const std::string& name, LoadSceneMode mode) {
    auto op = Begin(name, mode);
    if (Prepare(*op)) Activate(*op);
    Finish(*op);
    return op->scene_;
}

Scene* SceneManager::Load(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= int(build_.size())) {
        Log::Error(Str("no scene with build index ", buildIndex, " (build.json lists ", build_.size(), ")"));
        return nullptr;
    }
    return Load(build_[size_t(buildIndex)], mode);
}

// Nothing is read here. Even a missing file shows up only when EndOfFrame tries to prepare it, so
// the returned operation is never done yet.
std::shared_ptr<AsyncOperation> SceneManager::LoadAsync(const std::string& name, LoadSceneMode mode) {
    auto op = Begin(name, mode);
    pending_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadAsync(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= int(build_.size())) {
        // The caller still gets an operation to poll. With file_ cleared, the next EndOfFrame
        // fails it and logs the error.
        auto op = Begin(Str("#", buildIndex), mode);
        op->errors_.push_back({"build.json", "", "", Str("no scene with build index ", buildIndex)});
        op->file_.clear();
        pending_.push_back(op);
        return op;
    }
    return LoadAsync(build_[size_t(buildIndex)], mode);
}

// Takes each queued load one stage further: parse, then preload in batches of 8, then activate on
// a later frame. With 20 references, progress after the first four frames is about 0.04, 0.39,
// 0.73 and 0.9, and activation comes on the fifth. With none, the load is ready on the first frame
// and activates on the second.
void SceneManager::EndOfFrame() {
    retired_.clear();
    if (pending_.empty()) return;
    // Activation runs component code and listeners, which may call LoadAsync and grow pending_.
    // The copy keeps this loop valid, and loads added meanwhile start next frame.
    auto ops = pending_;
    bool earlierWaiting = false;  // scenes activate in the order they were asked for
    for (auto& op : ops) {
        AsyncOperation& o = *op;
        if (!o.parsed_) {
            if (!Prepare(o)) {
                Finish(o);
                continue;
            }
            CollectAssetRefs(o.json_, o.toPreload_);
        } else if (o.preloaded_ < o.toPreload_.size()) {
            for (size_t n = 0; n < kPreloadsPerFrame && o.preloaded_ < o.toPreload_.size(); ++n)
                assets_.Load(o.toPreload_[o.preloaded_++]);  // errors show when the fields read them
        } else if (o.framesReady_ > 0 && o.allowSceneActivation && !earlierWaiting) {
            Activate(o);
            Finish(o);
            continue;
        }
        // The added 1 stands for the parsed file, and avoids dividing by zero when there is
        // nothing to preload.
        const float prepared = float(1 + o.preloaded_) / float(1 + o.toPreload_.size());
        o.progress_ = 0.9f * prepared;
        if (o.preloaded_ == o.toPreload_.size()) ++o.framesReady_;
        // Reached by loads still preparing or held by allowSceneActivation, and they hold back the
        // activation of later ones, which go on preloading. A failed load skips this and blocks
        // nobody.
        earlierWaiting = true;
    }
    std::erase_if(pending_, [](auto& op) { return op->done_; });
}

bool SceneManager::Unload(const std::string& name) {
    Scene* s = world_.FindScene(name);
    if (!s || s->isPersistent()) return false;
    world_.UnloadScene(*s);
    Tell(name, LoadSceneMode::Additive, false);
    return true;
}

size_t SceneManager::UnloadUnusedAssets() { return assets_.UnloadUnused(); }

// Can be called again: an existing Assets or SceneManager is reused, and contentRoot and registry
// then have no effect. Assets comes first because the manager keeps a reference to it.
SceneManager& InstallData(World& world, const std::string& contentRoot, const reflect::Registry& registry) {
    Assets* assets = world.Get<Assets>();
    if (!assets) assets = &world.Emplace<Assets>(contentRoot, registry);
    if (auto* sm = world.Get<SceneManager>()) return *sm;
    return world.Emplace<SceneManager>(world, *assets);
}

}  // namespace engine::data
