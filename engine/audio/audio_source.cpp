/*
 * Plays sound for one object through the world's AudioSystem. The source holds voice ids for its
 * own clip, its one-shots and a timeline sound, with 0 meaning none. Refresh works out
 * attenuation_ and pan_ from the listener and pushes them to these voices, and new voices start
 * with the last values. Enabling registers the source with the system, which is what gets Refresh
 * called; disabling stops its voices and takes it off the list.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/assets.h"
#include "engine/ui/sprite.h"

namespace engine {

// Attenuation counts only as far as spatialBlend allows. With volume 0.8, scale 0.5, attenuation
// 0.25 and blend 0.5 the result is 0.4 * 0.625 = 0.25. A negative product gives 0.
float AudioSource::Gain(float scale) const {
    if (mute) return 0;
    return std::max(0.0f, volume * scale) * Lerp(1.0f, attenuation_, Clamp01(spatialBlend));
}

void AudioSource::Play() {
    auto& a = AudioSystem::Of(world());
    a.Stop(voice_);
    // The old voice is gone before the clip is checked, so Play without a clip also silences the
    // source.
    voice_ = 0;
    if (!clip) {
        Log::Warning(Str(gameObject().path(), ": AudioSource has no clip to play"));
        return;
    }
    voice_ = a.Play(clip, {Gain(1), pan_ * Clamp01(spatialBlend), pitch, loop});
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& once, float volumeScale) {
    const auto& c = once ? once : clip;
    if (!c) return;
    auto& a = AudioSystem::Of(world());
    // Ids of finished one-shots are dropped here, which keeps the list from growing with every
    // shot.
    std::erase_if(oneShots_, [&](const OneShot& s) { return !a.IsPlaying(s.voice); });
    // Play returns 0 for a clip without frames, and then nothing is recorded. Looping is off even
    // when the source loops, so a one-shot ends by itself.
    if (int v = a.Play(c, {Gain(volumeScale), pan_ * Clamp01(spatialBlend), pitch, false})) oneShots_.push_back({v, volumeScale});
}

void AudioSource::Stop() {
    // Get is used instead of Of, so that stopping does not create an audio system.
    auto* a = world().Get<AudioSystem>();
    if (!a) return;
    a->Stop(voice_);
    voice_ = 0;
    for (auto& s : oneShots_) a->Stop(s.voice);
    oneShots_.clear();
    a->Stop(timelineVoice_);
    timelineVoice_ = 0;
}

std::shared_ptr<AudioClip> AudioSource::TimelineClip(const std::string& name) {
    if (auto it = timelineClips_.find(name); it != timelineClips_.end()) return it->second;
    std::shared_ptr<AudioClip> c;
    if (auto* assets = world().Get<data::Assets>()) {
        c = assets->Get<AudioClip>(name);  // logs why when it cannot
    } else if (const std::string rel = !name.empty() && name[0] == '@' ? name.substr(1) : name;
               !data::IsSafeContentPath(rel)) {
        Log::Error(Str(gameObject().path(), ": AudioSource: \"", name, "\" is not a path inside the content folder"));
    } else {
        try {
            // rel comes from the condition above and is still in scope: "@sfx/door.wav" without an
            // Assets object loads "sfx/door.wav".
            c = AudioClip::Load(ContentPath(rel));
        } catch (const std::exception& e) {
            Log::Error(Str(gameObject().path(), ": AudioSource: ", e.what()));
        }
    }
    // a clip that failed stays failed for this source, so a looping cutscene logs it once
    timelineClips_[name] = c;
    return c;
}

void AudioSource::PlayFromTimeline(const std::string& name, float scale, double offset) {
    auto& a = AudioSystem::Of(world());
    a.Stop(timelineVoice_);
    timelineVoice_ = 0;
    auto c = TimelineClip(name);
    if (!c) return;
    // The scale is kept because Refresh has to apply it again on each call.
    timelineScale_ = std::isfinite(scale) ? std::max(0.0f, scale) : 1.0f;
    timelineVoice_ = a.Play(c, {Gain(timelineScale_), pan_ * Clamp01(spatialBlend), pitch, loop});
    // An offset past the end of a clip that does not loop makes Seek remove the voice, so the id
    // can be nonzero with nothing playing.
    if (timelineVoice_ && offset > 0) a.Seek(timelineVoice_, offset);
}

void AudioSource::StopFromTimeline() {
    if (auto* a = world().Get<AudioSystem>()) a->Stop(timelineVoice_);
    timelineVoice_ = 0;
}

bool AudioSource::isPlayingFromTimeline() const {
    auto* a = world().Get<AudioSystem>();
    return a && a->IsPlaying(timelineVoice_);
}

bool AudioSource::isPlaying() const {
    auto* a = world().Get<AudioSystem>();
    if (!a) return false;
    if (a->IsPlaying(voice_) || a->IsPlaying(timelineVoice_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return a->IsPlaying(s.voice); });
}

float AudioSource::time() const {
    auto* a = world().Get<AudioSystem>();
    if (!a) return 0;
    // a sound a timeline plays counts when the source's own clip is silent
    return !a->IsPlaying(voice_) && a->IsPlaying(timelineVoice_) ? a->TimeOf(timelineVoice_) : a->TimeOf(voice_);
}

void AudioSource::OnEnable() {
    AudioSystem::Of(world()).AddSource(this);
    // This runs on every enable, so switching the object off and on starts the clip again.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (auto* a = world().Get<AudioSystem>()) a->RemoveSource(this);
}

void AudioSource::Refresh(const Vec3& lp, const Vec3& lr, bool hasListener) {
    // Resetting first means that a flat source, or a world without a listener, plays at full gain
    // and centred.
    attenuation_ = 1;
    pan_ = 0;
    if (hasListener && spatialBlend > 0) {
        Vec3 d = transform().position() - lp;
        float dist = glm::length(d);
        // The floor keeps the division below from reaching zero. With minDistance 1, a distance of
        // 4 gives 0.25 and anything nearer than 1 gives 1.
        float mn = std::max(minDistance, 1e-3f);
        // Logarithmic roll-off from minDistance, silent past maxDistance.
        attenuation_ = dist >= maxDistance ? 0.0f : std::min(1.0f, mn / std::max(dist, mn));
        // The direction's share along the listener's right is 1 at the far right and -1 at the far
        // left; at nearly the same spot there is no direction, so pan stays 0.
        pan_ = dist > 1e-4f ? glm::dot(d / dist, lr) : 0.0f;
    }
    auto& a = AudioSystem::Of(world());
    float pan = pan_ * Clamp01(spatialBlend);
    if (voice_) a.Set(voice_, {Gain(1), pan, pitch, loop});
    if (timelineVoice_) a.Set(timelineVoice_, {Gain(timelineScale_), pan, pitch, loop});
    // Ids of finished one-shots may still be listed, but Set ignores an id it cannot find.
    for (auto& s : oneShots_) a.Set(s.voice, {Gain(s.scale), pan, pitch, false});
}

void AudioListener::OnEnable() { AudioSystem::Of(world()).AddListener(this); }
void AudioListener::OnDisable() {
    if (auto* a = world().Get<AudioSystem>()) a->RemoveListener(this);
}
float AudioListener::volume(World& w) { return AudioSystem::Of(w).listenerVolume(); }
void AudioListener::SetVolume(World& w, float v) { AudioSystem::Of(w).SetListenerVolume(v); }

}  // namespace engine
