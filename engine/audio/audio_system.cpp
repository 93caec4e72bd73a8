/*
 * Mixes the voices of one world into stereo float output. Play, Stop, Set and Seek edit voices_
 * under mutex_, because with an open device SDL's audio thread runs Mix on the same list. At the
 * end of each frame Frame picks a listener and refreshes the sources. Until OpenDevice succeeds,
 * Frame also runs Mix into a scratch buffer, so voices advance and end without any hardware.
 */
#include "engine/audio/audio_system.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"

namespace engine {

AudioSystem::AudioSystem(World& world) : world_(world) {
    // The hook captures this, so the destructor has to remove it.
    hook_ = world_.AddHook(Phase::EndOfFrame, 0, [this] { Frame(); });
}

AudioSystem::~AudioSystem() {
    world_.RemoveHook(hook_);
    // Closing the device ends the callback while voices_ and mutex_ still exist, since members are
    // destroyed after this body.
    if (device_) SDL_CloseAudioDevice(device_);
}

AudioSystem& AudioSystem::Of(World& world) {
    if (auto* a = world.Get<AudioSystem>()) return *a;
    return world.Emplace<AudioSystem>(world);
}

bool AudioSystem::OpenDevice() {
    if (device_) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(Str("no audio: ", SDL_GetError()));
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioSystem::Callback;
    want.userdata = this;
    // With 0 allowed changes SDL converts to the requested format itself, so Mix can rely on
    // kRate, stereo and floats without looking at have.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        Log::Warning(Str("no audio device: ", SDL_GetError()));
        return false;
    }
    // SDL opens devices paused; the callback starts running after this.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioSystem::Callback(void* self, unsigned char* stream, int len) {
    // len is in bytes, and a stereo float frame takes 8: 8192 bytes are 1024 frames.
    static_cast<AudioSystem*>(self)->Mix(reinterpret_cast<float*>(stream), len / int(sizeof(float) * 2));
}

void AudioSystem::SetListenerVolume(float v) {
    std::lock_guard lock(mutex_);
    listenerVolume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

int AudioSystem::Play(std::shared_ptr<const AudioClip> clip, const VoiceParams& p) {
    // Refusing empty clips also keeps len above zero for the fmod calls in Seek and Mix.
    if (!clip || clip->frames() == 0) return 0;
    std::lock_guard lock(mutex_);
    int id = nextVoice_++;
    // The voice shares ownership of the clip, so the samples last as long as it plays.
    voices_.push_back({id, std::move(clip), 0, p});
    return id;
}

void AudioSystem::Stop(int voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

void AudioSystem::Set(int voice, const VoiceParams& p) {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.id == voice) v.p = p;
}

void AudioSystem::Seek(int voice, double seconds) {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) {
        if (v.id != voice) continue;
        const double len = double(v.clip->frames());
        // Positions count clip frames, not output frames. Seeking to 2.5 s in a 2 s loop at 44100
        // Hz gives 110250, which wraps to 22050.
        double pos = std::isfinite(seconds) ? std::max(0.0, seconds) * v.clip->frequency : 0;
        if (pos >= len && v.p.loop) pos = std::fmod(pos, len);
        v.pos = pos;
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.p.loop && v.pos >= double(v.clip->frames()); });
}

bool AudioSystem::IsPlaying(int voice) const {
    std::lock_guard lock(mutex_);
    return voice && std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
}

float AudioSystem::TimeOf(int voice) const {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.id == voice) return float(v.pos / v.clip->frequency);
    return 0;
}

int AudioSystem::voiceCount() const {
    std::lock_guard lock(mutex_);
    return int(voices_.size());
}

void AudioSystem::Mix(float* out, int frames) {
    // Voices add to the buffer, so it has to start at silence.
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) {
        const AudioClip& c = *v.clip;
        // A clip at half of kRate with pitch 1 moves 0.5 frames per output frame, so each of its
        // frames is used twice. The pitch floor keeps the step positive, so a voice never stalls
        // or runs backwards.
        const double step = double(c.frequency) / kRate * std::max(0.01f, v.p.pitch);
        const double len = double(c.frames());
        // Panning only lowers the far side: pan 0.5 gives left half the gain and right all of it,
        // and pan 0 leaves both full.
        const float l = v.p.gain * std::min(1.0f, 1 - v.p.pan), r = v.p.gain * std::min(1.0f, 1 + v.p.pan);
        const int ch = c.channels;
        for (int i = 0; i < frames && v.pos < len; ++i) {
            size_t f = size_t(v.pos);
            float sl = c.samples[f * size_t(ch)];
            // Mono feeds both sides; channels past the second are not heard.
            float sr = ch > 1 ? c.samples[f * size_t(ch) + 1] : sl;
            out[2 * i] += sl * l * listenerVolume_;
            out[2 * i + 1] += sr * r * listenerVolume_;
            v.pos += step;
            // Keeping the remainder avoids drift: in a 100-frame loop, 100.4 goes on from 0.4.
            if (v.pos >= len && v.p.loop) v.pos = std::fmod(v.pos, len);
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.p.loop && v.pos >= double(v.clip->frames()); });
    // The sum is clamped only after all voices are in, so loud ones can still cancel out.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioSystem::AddSource(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.emplace_back(s);
}
void AudioSystem::RemoveSource(AudioSource* s) {
    // References whose object is gone are swept out along the way.
    std::erase_if(sources_, [&](const Ref<AudioSource>& r) { return !r || r == s; });
}
void AudioSystem::AddListener(AudioListener* l) {
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.emplace_back(l);
}
void AudioSystem::RemoveListener(AudioListener* l) {
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r == l; });
}

void AudioSystem::Frame() {
    AudioListener* lis = nullptr;
    // The first enabled listener in the order of registration wins.
    for (auto& l : listeners_)
        if (l && l->isActiveAndEnabled()) {
            lis = l.get();
            break;
        }
    Vec3 lp = lis ? lis->transform().position() : Vec3(0);
    Vec3 lr = lis ? lis->transform().right() : Right();
    // Looping over a copy keeps the iteration valid if a refresh changes sources_.
    auto live = sources_;
    for (auto& s : live)
        if (s) s->Refresh(lp, lr, lis != nullptr);
    if (device_) return;
    // The null device plays in real time too, so isPlaying follows the clock.
    nullOwed_ += double(world_.time().unscaledDeltaTime()) * kRate;
    int frames = int(nullOwed_);
    // The fraction is carried over: 735.5 owed frames mix 735 now and leave 0.5 for the next call.
    nullOwed_ -= frames;
    scratch_.resize(size_t(std::max(frames, 1)) * 2);
    if (frames > 0) Mix(scratch_.data(), frames);
}

}  // namespace engine
