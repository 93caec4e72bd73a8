#pragma once
// A sound loaded from a PCM WAV file, kept as float samples.
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/asset.h"

namespace engine {

class AudioClip : public Asset {
public:
    int channels = 1;
    int frequency = 44100;
    std::vector<float> samples;  // interleaved, -1..1

    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    float length() const { return frequency > 0 ? float(frames()) / float(frequency) : 0; }

    // 8, 16, 24 or 32-bit integer PCM or 32-bit float WAV. Throws std::runtime_error naming the file.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // Parses WAV bytes; name is used in error messages.
    static std::shared_ptr<AudioClip> FromWav(const std::vector<unsigned char>& bytes, const std::string& name);
    static std::shared_ptr<AudioClip> FromSamples(std::vector<float> samples, int channels, int frequency);
};

}  // namespace engine
