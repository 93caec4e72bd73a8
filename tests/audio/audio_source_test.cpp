/*
 * Exercises audio playback in two ways: stepping a world and watching a source's state and time,
 * and calling Mix to inspect the output samples themselves. Most clips are generated by Tone, so
 * the expected levels can be worked out by hand. The clip tests at the end cover reading WAV data
 * and the sound files in the content directory.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine::test {

namespace {
// Every sample is a constant 0.5 instead of a wave, so gain can be read from any mixed sample.
std::shared_ptr<AudioClip> Tone(float seconds, int rate = 22050) {
    return AudioClip::FromSamples(std::vector<float>(size_t(seconds * rate), 0.5f), 1, rate);
}
void RunFor(World& w, double seconds) {
    // Rounding to the nearest frame turns 0.5 s into 30 steps and 0.6 s into 36.
    for (int i = 0; i < int(std::lround(seconds * 60)); ++i) w.Step(1.0 / 60);
}
}  // namespace

TEST(AudioSource, AOneSecondClipPlaysForOneSecondHeadless) {
    World w;
    auto* src = w.CreateGameObject("Speaker")->AddComponent<AudioSource>();
    src->clip = Tone(1.0f);
    // Only the explicit Play should start the clip.
    src->playOnAwake = false;
    src->Play();
    RunFor(w, 0.5);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.5f, 0.02f);
    // 66 steps in total make 1.1 s, just past the end of the clip.
    RunFor(w, 0.6);
    EXPECT_FALSE(src->isPlaying());
}

TEST(AudioSource, LoopsKeepPlayingAndStopEndsOneShotsToo) {
    World w;
    auto* src = w.CreateGameObject("Speaker")->AddComponent<AudioSource>();
    src->clip = Tone(0.2f);
    src->loop = true;
    src->Play();
    src->PlayOneShot(Tone(2.0f));
    // Long enough for five passes of the 0.2 s loop, while the 2 s one-shot is still sounding when
    // Stop is called.
    RunFor(w, 1.0);
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(AudioSystem::Of(w).voiceCount(), 0);
}

TEST(AudioSource, SpatialSoundsFadeWithDistanceAndPanToTheirSide) {
    World w;
    auto& audio = AudioSystem::Of(w);
    w.CreateGameObject("Ears")->AddComponent<AudioListener>();
    auto* go = w.CreateGameObject("Speaker");
    go->transform().SetPosition({4, 0, 0});  // to the listener's right
    auto* src = go->AddComponent<AudioSource>();
    // Using the mixer's own rate means no resampling is needed, so the levels can be compared
    // closely.
    src->clip = Tone(1.0f, AudioSystem::kRate);
    src->spatialBlend = 1;
    src->Play();
    w.Step(1.0 / 60);
    std::vector<float> out(2 * 64);
    // Room for 64 stereo frames, interleaved: even entries are left and odd ones right.
    audio.Mix(out.data(), 64);
    EXPECT_NEAR(out[1], 0.5f * 0.25f, 1e-4f);  // right: 1 / 4 m
    EXPECT_NEAR(out[0], 0.0f, 1e-4f);
    // The global listener volume and mute scale everything.
    AudioListener::SetVolume(w, 0.5f);
    audio.Mix(out.data(), 64);
    // 0.5 from the clip, 0.25 for distance and 0.5 for volume give 0.0625.
    EXPECT_NEAR(out[1], 0.5f * 0.25f * 0.5f, 1e-4f);
    src->mute = true;
    // The mute is given a step to take effect, whereas the volume change above showed up in the
    // very next Mix.
    w.Step(1.0 / 60);
    audio.Mix(out.data(), 64);
    EXPECT_EQ(out[1], 0.0f);
}

TEST(AudioClip, ReadsPcmAndRejectsBrokenFilesByName) {
    // 16-bit mono, 4 samples.
    std::vector<unsigned char> wav = {'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                      1,   0,   1,   0,   0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0,
                                      'd', 'a', 't', 'a', 8, 0, 0, 0, 0, 0, 0, 0x40, 0, 0xC0, 0xFF, 0x7F};
    auto c = AudioClip::FromWav(wav, "tiny.wav");
    ASSERT_EQ(c->frames(), 4u);
    EXPECT_FLOAT_EQ(c->samples[1], 0.5f);
    EXPECT_FLOAT_EQ(c->samples[2], -0.5f);
    EXPECT_EQ(c->frequency, 44100);
    std::vector<unsigned char> junk = {'n', 'o', 'p', 'e'};
    try {
        AudioClip::FromWav(junk, "junk.wav");
        // Reached only if FromWav accepts the junk.
        FAIL();
    } catch (const std::runtime_error& e) {
        // The name is just a label passed in with the bytes, and the message must repeat it so
        // that a bad file can be found.
        EXPECT_NE(std::string(e.what()).find("junk.wav"), std::string::npos);
    }
    EXPECT_THROW(AudioClip::Load("/nonexistent/x.wav"), std::runtime_error);
}

TEST(AudioClip, TheGeneratedSoundsLoad) {
    const char* root = std::getenv("WK_CONTENT");
    std::string dir = std::string(root ? root : WK_TEST_DIR "/../content") + "/audio/";
    for (const char* n : {"step1.wav", "splash.wav", "click.wav", "spray.wav", "hit.wav", "dodge.wav", "music_loop.wav"}) {
        // Load throws on a missing file, which fails the test; the length check then catches a
        // clip that is practically empty.
        auto c = AudioClip::Load(dir + n);
        EXPECT_GT(c->length(), 0.02f) << n;
    }
}

}  // namespace engine::test
