#pragma once
// Plays a timeline asset on the scene: one mixer per track, bound to objects by stream name.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/timeline/timeline_asset.h"

namespace engine {

enum class PlayState { Stopped, Playing, Paused };
// What happens at the end: None stops (the last frame is evaluated first), Hold keeps the last frame, Loop wraps.
enum class DirectorWrap { None, Hold, Loop };

struct DirectorBinding {
    std::string stream;
    Ref<Object> object;  // a GameObject or a component
};

struct DirectorOutput {
    std::string streamName;
    std::string kind;
    Object* binding;
};

class Director : public Component {
public:
    // Authored.
    std::shared_ptr<TimelineAsset> playableAsset;
    bool playOnAwake = false;
    DirectorWrap extrapolationMode = DirectorWrap::None;
    std::vector<DirectorBinding> bindings;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Starts from the beginning, or resumes when paused; harmless while already playing.
    void Play();
    void Play(std::shared_ptr<TimelineAsset> asset);
    void Stop();
    void Pause();
    void Resume();
    PlayState state() const { return state_; }
    double time() const { return time_; }
    // Jumps without firing what lies between; the next frame plays on from there.
    void SetTime(double t);
    double duration() const { return playableAsset ? playableAsset->duration : 0; }
    // Evaluates the current time at once (also when paused or stopped with a graph).
    void Evaluate();

    void SetGenericBinding(const std::string& stream, Object* o);
    Object* GetGenericBinding(const std::string& stream) const;
    // Every track of the asset in order, with its stream name and binding.
    std::vector<DirectorOutput> outputs() const;

    std::vector<std::function<void(Director&)>> played, stopped, paused;

    // One frame of dt seconds (the system calls it).
    void Tick(float dt);

private:
    struct TrackRun {
        const TrackAsset* track;
        std::unique_ptr<TrackMixer> mixer;
        std::vector<std::shared_ptr<ClipBehaviour>> behaviours;
        std::vector<MixerInput> inputs;
    };
    void Build();
    void Destroy();
    void ProcessAt(double t, double prev, float dt, bool jumped);
    void Notify(std::vector<std::function<void(Director&)>>& list);

    PlayState state_ = PlayState::Stopped;
    double time_ = 0, lastEvaluated_ = 0;
    bool jumped_ = false;
    std::vector<TrackRun> graph_;
    bool built_ = false;
    friend class TimelineSystem;
    int systemIndex_ = -1;
};

class TimelineSystem : public Service {
public:
    explicit TimelineSystem(World& world);
    static TimelineSystem& Of(World& world);
    void Add(Director* d);
    void Remove(Director* d);
    void Run(float dt);

private:
    World& world_;
    std::vector<Director*> directors_;
    size_t holes_ = 0;
};

}  // namespace engine
