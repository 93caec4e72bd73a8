/*
 * Plays a timeline asset on a game object. Playing builds one mixer for each unmuted track of a
 * known kind, and a frame hands those mixers the clip weights and local times for the current
 * time. Stopping lets the mixers settle their effects, drops the graph and rewinds to zero. The
 * current time, the last evaluated time and the jump flag together tell mixers which span was
 * played. TimelineSystem holds the enabled directors of a world and ticks them in the Timeline
 * phase.
 */
#include "engine/timeline/director.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

void Director::Awake() {
    if (playOnAwake) Play();
}

void Director::OnEnable() { TimelineSystem::Of(world()).Add(this); }

void Director::OnDisable() {
    // a cutscene whose object goes away ends as if it had been stopped
    if (state_ != PlayState::Stopped) Stop();
    // Looks the system up without creating it, unlike OnEnable.
    if (auto* s = world().Get<TimelineSystem>()) s->Remove(this);
}

void Director::OnDestroy() { Destroy(); }

void Director::Notify(std::vector<std::function<void(Director&)>>& list) {
    // Callbacks may add or remove listeners, so the loop runs over a copy.
    auto copy = list;
    for (auto& f : copy) f(*this);
}

void Director::Build() {
    Destroy();
    if (!playableAsset) return;
    for (auto& tr : playableAsset->tracks) {
        if (tr.muted) continue;
        const TrackKind* kind = TrackKinds::Default().Find(tr.kind);
        if (!kind || !kind->makeMixer) continue;
        // The run points into the asset's track list, so the tracks must stay in place while the
        // graph exists.
        TrackRun run{&tr, kind->makeMixer(tr), {}, {}};
        for (auto& c : tr.clips) {
            // Cloned so that resolving against this director leaves the shared asset alone. A clip
            // without a behaviour still gets a null slot, because ProcessAt pairs clips and
            // behaviours by index.
            auto b = c.behaviour ? c.behaviour->Clone() : nullptr;
            if (b) b->Resolve(*this);
            run.behaviours.push_back(std::move(b));
        }
        graph_.push_back(std::move(run));
    }
    built_ = true;
    // Starts the mixers once the whole graph is in place.
    for (auto& r : graph_) r.mixer->OnGraphStart(*this);
}

void Director::Destroy() {
    if (!built_) return;
    // Cleared, and the graph moved out, before the callbacks run, so a nested Destroy returns at
    // once.
    built_ = false;
    auto g = std::move(graph_);
    graph_.clear();
    for (auto& r : g) r.mixer->OnDestroy(*this);
}

void Director::Play() {
    if (state_ == PlayState::Playing) return;
    if (state_ == PlayState::Paused) {
        Resume();
        return;
    }
    if (!playableAsset) {
        Log::Warning(Str(gameObject().path(), ": Director: nothing to play"));
        return;
    }
    Build();
    state_ = PlayState::Playing;
    // Makes the first tick evaluate the starting time itself instead of first advancing past it. A
    // time set while stopped is kept as the start.
    jumped_ = true;
    lastEvaluated_ = time_;
    Notify(played);
}

void Director::Play(std::shared_ptr<TimelineAsset> asset) {
    if (asset != playableAsset) {
        // The old graph must be stopped while its asset is still held, since its runs point into
        // that asset.
        if (state_ != PlayState::Stopped) Stop();
        playableAsset = std::move(asset);
    }
    Play();
}

void Director::Stop() {
    if (state_ == PlayState::Stopped && !built_) return;
    // Set before the mixers run: if one of them deactivates this director's own object, OnDisable
    // finds it stopped and does not stop it twice.
    state_ = PlayState::Stopped;
    if (built_)
        for (auto& r : graph_) r.mixer->OnGraphStop(*this);
    Destroy();
    time_ = 0;
    Notify(stopped);
}

void Director::Pause() {
    if (state_ != PlayState::Playing) return;
    state_ = PlayState::Paused;
    Notify(paused);
}

void Director::Resume() {
    if (state_ != PlayState::Paused) return;
    state_ = PlayState::Playing;
    Notify(played);
}

void Director::SetTime(double t) {
    // NaN and infinities are ignored, while negative times become 0.
    if (!std::isfinite(t)) return;
    time_ = std::max(0.0, t);
    jumped_ = true;
}

void Director::SetGenericBinding(const std::string& stream, Object* o) {
    for (auto& b : bindings)
        if (b.stream == stream) {
            b.object = o;
            return;
        }
    bindings.push_back({stream, o});
}

Object* Director::GetGenericBinding(const std::string& stream) const {
    for (auto& b : bindings)
        if (b.stream == stream) return b.object.get();
    return nullptr;
}

std::vector<DirectorOutput> Director::outputs() const {
    std::vector<DirectorOutput> out;
    if (playableAsset)
        for (auto& t : playableAsset->tracks) out.push_back({t.name, t.kind, GetGenericBinding(t.name)});
    return out;
}

void Director::ProcessAt(double t, double prev, float dt, bool jumped) {
    if (!built_) return;
    Ref<Director> self(this);
    FrameInfo f{t, prev, dt, jumped};
    for (size_t i = 0; i < graph_.size() && self && built_; ++i) {
        auto& r = graph_[i];
        r.inputs.clear();
        for (size_t c = 0; c < r.track->clips.size(); ++c) {
            const TimelineClip& clip = r.track->clips[c];
            // Weight and local time are computed for inactive clips too: at t 3.5 a clip starting
            // at 2 has local time 1.5, and one starting at 5 has -1.5. Mixers must go by the
            // weight.
            r.inputs.push_back({&clip, r.behaviours[c].get(), clip.WeightAt(t), t - clip.start});
        }
        TrackMixer* m = r.mixer.get();
        world().Guard(this, r.track->kind.c_str(), [&] { m->ProcessFrame(*this, GetGenericBinding(r.track->name), r.inputs, f); });
    }
    lastEvaluated_ = t;
}

// Shows the current time without advancing it and as a jump. Without a built graph no mixer runs.
void Director::Evaluate() {
    ProcessAt(time_, time_, 0, true);
    jumped_ = false;
}

void Director::Tick(float dt) {
    if (state_ != PlayState::Playing) return;
    const double dur = duration();
    const double prev = jumped_ ? time_ : lastEvaluated_;
    const bool jumped = jumped_;
    // Cleared before the mixers run, so that a SetTime made during the frame is kept for the next
    // tick.
    jumped_ = false;
    if (!jumped) time_ += dt;
    if (time_ >= dur) {
        switch (extrapolationMode) {
            case DirectorWrap::Hold:
                // The state stays Playing and later ticks are pinned here again, with an empty
                // played span.
                time_ = dur;
                break;
            case DirectorWrap::Loop:
                if (dur > 0) {
                    // Finishes the pass first: going from 9.9 to 10.2 in a 10 second timeline
                    // processes 9.9 to 10 before wrapping to 0.2.
                    ProcessAt(dur, prev, dt, jumped);
                    time_ = std::fmod(time_, dur);
                    ProcessAt(time_, 0, 0, true);
                    return;
                }
                break;
            case DirectorWrap::None: {
                // the last frame runs so everything reaches its end state, then the graph stops
                Ref<Director> self(this);
                ProcessAt(dur, prev, dt, jumped);
                // The last frame may itself have paused or stopped the director, and then it is
                // left as it is.
                if (self && state_ == PlayState::Playing) Stop();
                return;
            }
        }
    }
    ProcessAt(time_, prev, dt, jumped);
}

// ---- system -------------------------------------------------------------------------------------

TimelineSystem::TimelineSystem(World& world) : world_(world) {
    world.AddHook(Phase::Timeline, 0, [this] { Run(world_.time().deltaTime()); });
}

TimelineSystem& TimelineSystem::Of(World& world) {
    if (auto* s = world.Get<TimelineSystem>()) return *s;
    return world.Emplace<TimelineSystem>(world);
}

void TimelineSystem::Add(Director* d) {
    // An index of 0 or more means already registered, so adding twice has no effect.
    if (d->systemIndex_ >= 0) return;
    d->systemIndex_ = int(directors_.size());
    directors_.push_back(d);
}

void TimelineSystem::Remove(Director* d) {
    if (d->systemIndex_ < 0) return;
    // Leaves a hole instead of erasing, because Run may be walking the list and the other
    // directors rely on their stored indices.
    directors_[size_t(d->systemIndex_)] = nullptr;
    d->systemIndex_ = -1;
    ++holes_;
}

void TimelineSystem::Run(float dt) {
    // The count is fixed up front, so a director added during the run waits for the next one.
    const size_t n = directors_.size();
    for (size_t i = 0; i < n; ++i)
        if (Director* d = directors_[i]) world_.Guard(d, "Director", [&] { d->Tick(dt); });
    if (holes_ == 0) return;
    size_t k = 0;
    // Closes the holes in order and renumbers: A, null, C becomes A at 0 and C at 1, and the list
    // shrinks to 2.
    for (auto* d : directors_)
        if (d) d->systemIndex_ = int(k), directors_[k++] = d;
    directors_.resize(k);
    holes_ = 0;
}

}  // namespace engine
