/*
 * Decodes WAV data into interleaved float samples. Load reads the whole file and hands the bytes
 * to FromWav, which walks the chunks, checks the format and converts each sample before
 * FromSamples builds the clip. Unusable input ends in a std::runtime_error that starts with the
 * name or path.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine {

namespace {
// Bytes are combined lowest first, whatever the host's byte order. The top byte is cast before
// shifting because 128 or more shifted by 24 would not fit a signed int.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open the sound file");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    auto c = FromWav(bytes, path);
    // Only clips from Load get an asset path here; FromWav uses its name for messages alone.
    c->SetAssetPath(path);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::vector<unsigned char>& b, const std::string& name) {
    auto fail = [&](const std::string& why) { return std::runtime_error(name + ": " + why); };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        throw fail("not a WAV file");
    int format = 0, channels = 0, rate = 0, bits = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    // A chunk starts with a 4-byte tag and a 4-byte size, so a tail shorter than 8 bytes ends the
    // walk. Unknown chunks are skipped.
    for (size_t pos = 12; pos + 8 <= b.size();) {
        uint32_t size = U32(&b[pos + 4]);
        const unsigned char* body = &b[pos + 8];
        size_t avail = b.size() - pos - 8;
        if (std::memcmp(&b[pos], "fmt ", 4) == 0) {
            if (size < 16 || avail < 16) throw fail("truncated format chunk");
            format = U16(body);
            channels = U16(body + 2);
            rate = int(U32(body + 4));
            bits = U16(body + 14);
            if (format == 0xFFFE && size >= 26) format = U16(body + 24);  // extensible: the sub-format
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            data = body;
            dataSize = std::min<size_t>(size, avail);  // a truncated file plays what it has
        }
        // Chunk bodies are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14 bytes.
        pos += 8 + size_t(size) + (size & 1);
    }
    if (!format) throw fail("no format chunk");
    if (!data) throw fail("no data chunk");
    if (channels < 1 || channels > 8 || rate <= 0 || rate > 384000) throw fail("unsupported channel count or rate");
    bool isFloat = format == 3 && bits == 32;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !isFloat)
        throw fail("only PCM or 32-bit float WAV is supported (format " + std::to_string(format) + ", " +
                   std::to_string(bits) + " bits)");
    size_t bytesPer = size_t(bits / 8);
    // Keeps whole frames only: 11 bytes of 16-bit stereo hold 5 samples, which rounds down to 2
    // frames, or 4 samples.
    size_t count = dataSize / bytesPer / size_t(channels) * size_t(channels);
    std::vector<float> s(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = data + i * bytesPer;
        switch (bits) {
        // 8-bit WAV samples are unsigned around 128, so 0 becomes -1 and 128 becomes 0.
        case 8: s[i] = (float(p[0]) - 128.0f) / 128.0f; break;
        case 16: s[i] = float(int16_t(U16(p))) / 32768.0f; break;
        // Shifting up by 8 puts the 24-bit sign in bit 31, and shifting back copies it down: FF FF
        // FF becomes -1, not 16777215.
        case 24: s[i] = float(int32_t(uint32_t(p[0] | (p[1] << 8) | (p[2] << 16)) << 8) >> 8) / 8388608.0f; break;
        default:
            if (isFloat) {
                float f;
                std::memcpy(&f, p, 4);
                // Float samples are taken as they are and may lie outside -1..1.
                s[i] = f;
            } else {
                s[i] = float(double(int32_t(U32(p))) / 2147483648.0);
            }
        }
    }
    return FromSamples(std::move(s), channels, rate);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<float> samples, int channels, int frequency) {
    auto c = std::make_shared<AudioClip>();
    c->samples = std::move(samples);
    // Zero or negative values become 1, so later divisions by them hold.
    c->channels = std::max(1, channels);
    c->frequency = std::max(1, frequency);
    return c;
}

}  // namespace engine
