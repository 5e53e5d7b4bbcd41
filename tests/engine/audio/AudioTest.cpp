/*
 * Exercises sound from the synthesiser through AudioSource to the software mixer, without needing
 * a sound card for the playback checks. Synth turns notes into clips, sources start them, and
 * AudioDevice records what was played and mixes its voices into a buffer the test supplies. Time
 * passes only through simulated frames or calls to Mix. The device's records and voices are
 * process-wide, so the fixture resets the engine before and after each of its tests. The remaining
 * tests cover rendering in steps and what is printed when the system's output is opened.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "support/ScopedEnv.h"

#include "engine/app/EngineReset.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { engine::ResetEngine(); }
    void TearDown() override
    {
        engine::ResetEngine();
        AudioDevice::Close();
    }
    // Each frame is 1/60 s of simulated time, so 30 frames make half a second however fast the
    // test runs.
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            World::Get().Frame(1.0f / 60);
        }
    }
};

AudioClip Beep(const char* name, float seconds)
{
    return Synth::Render(name, {SynthNote{Wave::Sine, 0, seconds, 440}});
}
} // namespace

TEST_F(AudioTest, OneShotsOverlapAndAreRecordedWithTheirScale)
{
    auto* src = GameObject::Create("fx")->AddComponent<AudioSource>();
    src->SetVolume(0.5f);
    src->PlayOneShot(Beep("pop", 0.2f), 0.5f);
    src->PlayOneShot(Beep("clack", 0.2f), 1.0f);
    ASSERT_EQ(AudioDevice::Played().size(), 2u);
    EXPECT_EQ(AudioDevice::Played()[0].clip, "pop");
    // The source's volume and the shot's own scale are recorded apart: both are 0.5 here, where a
    // product would read 0.25.
    EXPECT_FLOAT_EQ(AudioDevice::Played()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(AudioDevice::Played()[0].volumeScale, 0.5f);
    EXPECT_EQ(AudioDevice::Played()[1].clip, "clack");
}

TEST_F(AudioTest, LoopingMusicPlaysUntilStoppedAndMuteKeepsVolume)
{
    auto* music = GameObject::Create("music")->AddComponent<AudioSource>();
    music->clip = Beep("theme", 0.1f);
    music->loop = true;
    music->Play();
    // Half a second is five times the clip's length, so only looping can keep it playing.
    Frames(30);
    EXPECT_TRUE(music->IsPlaying());
    music->SetMute(true);
    // Muting must not be done by setting the volume to zero, or unmuting would have no level to
    // return to.
    EXPECT_FLOAT_EQ(music->Volume(), 1.0f);
    EXPECT_TRUE(music->IsPlaying());
    music->Stop();
    EXPECT_FALSE(music->IsPlaying());

    music->loop = false;
    music->Play();
    Frames(12);
    EXPECT_FALSE(music->IsPlaying()) << "a 0.1 s clip is over after 0.2 s";
}

TEST_F(AudioTest, MixerScalesByGainAndSoftClips)
{
    auto clip = std::make_shared<AudioClipData>();
    clip->name = "dc";
    // A constant level makes every mixed sample predictable, and 64 samples last exactly two mixes
    // of 32.
    clip->samples.assign(64, 0.5f);
    int a = AudioDevice::StartVoice(clip, 0.5f, false);
    std::vector<float> out(32);
    AudioDevice::Mix(out.data(), 32);
    // The clip's 0.5 times the gain of 0.5 gives 0.25, and the soft clip x / (1 + 0.3x) brings
    // that to about 0.2326.
    EXPECT_NEAR(out[0], 0.25f / (1 + 0.25f * 0.3f), 1e-6);
    int b = AudioDevice::StartVoice(clip, 4.0f, false);
    AudioDevice::Mix(out.data(), 32);
    // The first voice adds 0.25 and the second 0.5 * 4 = 2, a plain sum of 2.25. The same curve
    // gives 2.25 / 1.675, about 1.34: squeezed below the sum, but not cut off at 1.
    EXPECT_LT(out[0], 2.25f);
    EXPECT_GT(out[0], 1.0f);
    // The first voice used up its 64 samples in the two mixes before, so this one finds nothing
    // left of it.
    AudioDevice::Mix(out.data(), 32);
    EXPECT_FALSE(AudioDevice::IsVoicePlaying(a));
    AudioDevice::StopVoice(b);
}

TEST(SynthTest, RendersNormalisedDeterministicClips)
{
    std::vector<SynthNote> notes{{Wave::Noise, 0, 0.05f, 1000, 0, 1}, {Wave::Square, 0.02f, 0.1f, 300, 150, 0.5f}};
    AudioClip a = Synth::Render("boom", notes, 0.8f);
    AudioClip b = Synth::Render("boom", notes, 0.8f);
    EXPECT_EQ(a->samples, b->samples);
    // The second note starts at 0.02 s and lasts 0.1 s, so the clip ends at 0.12 s, well after the
    // noise has stopped at 0.05 s.
    EXPECT_NEAR(a->Length(), 0.12f, 0.001f);
    float peak = 0;
    for (float s : a->samples) {
        peak = std::max(peak, std::abs(s));
    }
    // The overlapping notes are scaled so that the loudest sample, of either sign, meets the level
    // asked for.
    EXPECT_NEAR(peak, 0.8f, 1e-5);
}

TEST(SynthTest, AClipMadeInStepsIsTheClipMadeAtOnce)
{
    // Noise carries its generator from note to note, and slides take the pitch's pow: both must
    // come out the same however the notes are split over steps.
    SynthRecipe recipe{"steps",
                       {{Wave::Noise, 0, 0.05f, 1, 0, 0.4f},
                        {Wave::Sine, 0.01f, 0.2f, 440, 0, 0.6f},
                        {Wave::Saw, 0.03f, 0.1f, 300, 150, 0.5f},
                        {Wave::Noise, 0.1f, 0.04f, 1, 0, 0.3f},
                        {Wave::Triangle, 0.12f, 0.3f, 220, 0, 0.5f}},
                       0.7f};
    AudioClip whole = Synth::Render(recipe);
    // The smallest budget is less than any note needs, so a step must still finish one note or the
    // loop would never end.
    for (size_t budget : {size_t{1}, size_t{3000}, size_t{100000}}) {
        SynthJob job(recipe);
        int steps = 0;
        while (!job.Step(budget)) {
            ++steps;
        }
        AudioClip stepped = job.Finish();
        ASSERT_TRUE(stepped);
        EXPECT_EQ(stepped->samples, whole->samples) << "budget " << budget;
        EXPECT_EQ(stepped->name, "steps");
        if (budget == 1) {
            // Only steps that return false are counted. Five notes take five calls, and the last
            // returns true, which leaves 4.
            EXPECT_EQ(steps, 4) << "one note a step";
        }
    }
    // Finishing early renders the rest.
    SynthJob early(recipe);
    EXPECT_EQ(early.Finish()->samples, whole->samples);
}

TEST_F(AudioTest, NoAudioDeviceIsSaidInOneLine)
{
    // An audio driver that does not exist stands for a machine without sound.
    testsupport::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    // Has to exist before the output is opened, or the error line would be missed.
    LogCapture log;
    EXPECT_FALSE(AudioDevice::OpenSystemOutput());
    EXPECT_FALSE(AudioDevice::HasOutput());
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    const std::string& line = log.ErrorLines()[0];
    // Searching backwards from position 0 can match only there, so this tests how the line begins.
    EXPECT_EQ(line.rfind("No audio device (", 0), 0u) << line;
    EXPECT_NE(line.find("the game plays without sound"), std::string::npos) << line;
}

// Opening the system's sound output prints nothing of the sound library's own: on a machine
// without a sound card its ALSA probes used to print eight lines to standard error.
TEST(AudioDeviceTest, OpeningTheSystemOutputPrintsNoAlsaLines)
{
    ::testing::internal::CaptureStderr();
    // Whether this succeeds depends on the machine, so the result is not checked, only what was
    // printed.
    bool opened = AudioDevice::OpenSystemOutput();
    // Closed before the capture ends, so anything printed on closing counts too.
    AudioDevice::Close();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    (void)opened;
}
