/*
 * Registers the audio asset and component types for reflection, so that JSON can name a WAV to
 * load and can reach the listed fields and ops. Reading a clip gives either the loaded clip or an
 * error on the read context with a null result.
 */
#include "engine/audio/register.h"

#include "engine/audio/audio_source.h"
#include "engine/reflect/registry.h"
#include "engine/ui/sprite.h"

namespace engine {

void RegisterAudioTypes(reflect::Registry& r) {
    // {"type": "AudioClip", "file": "audio/click.wav"} under content/.
    r.asset<AudioClip>("AudioClip", [](const reflect::Json& j, reflect::ReadContext& ctx) -> std::shared_ptr<AudioClip> {
        // The contains test has to come first, because operator[] on a const JSON object has no
        // defined result for a missing key.
        if (!j.contains("file") || !j["file"].is_string()) {
            ctx.Error("an audio clip needs \"file\": the WAV under content/");
            return nullptr;
        }
        // A load failure arrives as an exception; its text becomes the context's error message.
        try {
            return AudioClip::Load(ContentPath(j["file"].get<std::string>()));
        } catch (const std::exception& e) {
            ctx.Error(e.what());
            return nullptr;
        }
    });
    r.type<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .op("Play", &AudioSource::Play)
        .op("PlayOneShot", &AudioSource::PlayOneShotClip)
        .op("Stop", &AudioSource::Stop)
        .op("SetVolume", &AudioSource::SetVolume)
        .op("SetMute", &AudioSource::SetMute);
    // The listener volume belongs to the World, so the listener here only supplies which World to
    // set.
    r.type<AudioListener>("AudioListener")
        .opFn<float>("SetVolume", [](AudioListener& l, float v) { AudioListener::SetVolume(l.world(), v); });
}

}  // namespace engine
