#pragma once
// A sound emitter on an object. With spatialBlend above 0 it fades with distance from the listener
// and pans to the side it is on.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/timeline/builtin_tracks.h"

namespace engine {

class AudioSource : public Component, public TimelineAudioOutput {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1, pitch = 1;
    bool loop = false, mute = false, playOnAwake = true;
    float spatialBlend = 0;  // 0: flat 2D, 1: fully positioned
    float minDistance = 1, maxDistance = 500;

    // Plays the clip from the start (restarting it if it plays).
    void Play();
    // Plays a clip once on top of whatever plays; null plays this source's clip.
    void PlayOneShot(const std::shared_ptr<AudioClip>& once, float volumeScale = 1);
    void PlayOneShotClip() { PlayOneShot(nullptr); }
    // Stops the clip and every one-shot of this source.
    void Stop();
    bool isPlaying() const;
    float time() const;
    void SetVolume(float v) { volume = v; }
    void SetMute(bool m) { mute = m; }

    void OnEnable() override;
    void OnDisable() override;

    // Audio tracks play through here: clip is an AudioClip asset path (through the world's Assets when
    // it has them) or a WAV under content/; volume scales this source's volume; offset is seconds in.
    void PlayFromTimeline(const std::string& clip, float volume, double offset) override;
    void StopFromTimeline() override;
    bool isPlayingFromTimeline() const;

    // Gain and pan from the listener; the audio system calls it every frame.
    void Refresh(const Vec3& listenerPos, const Vec3& listenerRight, bool hasListener);

private:
    struct OneShot {
        int voice;
        float scale;
    };
    float Gain(float scale) const;
    std::shared_ptr<AudioClip> TimelineClip(const std::string& name);
    int voice_ = 0;
    std::vector<OneShot> oneShots_;
    int timelineVoice_ = 0;
    float timelineScale_ = 1;
    std::map<std::string, std::shared_ptr<AudioClip>> timelineClips_;  // a cutscene replays without reloading
    float attenuation_ = 1, pan_ = 0;
};

// The ears: usually on the main camera. The global volume lives with the audio system.
class AudioListener : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    static float volume(World& w);
    static void SetVolume(World& w, float v);
};

}  // namespace engine
