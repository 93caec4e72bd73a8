#pragma once
// The World's sound: a software mixer of voices (clips playing with gain, pan, pitch) on an SDL
// audio device, or on a null device that keeps time by the frame clock so headless runs know what
// is still playing.
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine {

class AudioClip;
class AudioSource;
class AudioListener;

class AudioSystem : public Service {
public:
    static constexpr int kRate = 48000;

    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    static AudioSystem& Of(World& world);

    // Opens the default output; false (and a warning) leaves the null device in place.
    bool OpenDevice();
    bool hasDevice() const { return device_ != 0; }

    // The global listener volume, 0..1.
    float listenerVolume() const { return listenerVolume_; }
    void SetListenerVolume(float v);

    struct VoiceParams {
        float gain = 1, pan = 0, pitch = 1;
        bool loop = false;
    };
    int Play(std::shared_ptr<const AudioClip> clip, const VoiceParams& p);
    void Stop(int voice);
    void Set(int voice, const VoiceParams& p);
    // Moves a voice to seconds into its clip (wrapped for loops, past the end ends it).
    void Seek(int voice, double seconds);
    bool IsPlaying(int voice) const;
    // Seconds into the clip.
    float TimeOf(int voice) const;
    int voiceCount() const;

    // Mixes frames of stereo output into out (2 * frames floats) and advances every voice.
    void Mix(float* out, int frames);

    void AddSource(AudioSource* s);
    void RemoveSource(AudioSource* s);
    void AddListener(AudioListener* l);
    void RemoveListener(AudioListener* l);

private:
    struct Voice {
        int id;
        std::shared_ptr<const AudioClip> clip;
        double pos = 0;  // clip frames
        VoiceParams p;
    };
    void Frame();
    static void Callback(void* self, unsigned char* stream, int len);

    World& world_;
    mutable std::mutex mutex_;  // the device thread mixes
    std::vector<Voice> voices_;
    int nextVoice_ = 1;
    float listenerVolume_ = 1;
    uint32_t device_ = 0;
    double nullOwed_ = 0;
    std::vector<float> scratch_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
    int hook_ = 0;
};

}  // namespace engine
