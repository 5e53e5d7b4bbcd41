#include <cmath>

#include "ArtTestSupport.h"

#include "engine/core/GameObject.h"

#include "game/Art/ArtLibrary.h"
#include "game/Audio/AudioManager.h"
#include "game/Audio/GameSounds.h"
#include "game/Audio/SoundTable.h"
#include "game/Startup/GamePreloader.h"

using arttest::ArtTest;

class ArtSoundsTest : public ArtTest {
protected:
    // Scans the half-open range from..to and stops at the end of the clip, so too large an end is
    // harmless and an empty range gives 0. It is protected because each TEST_F body is a class
    // derived from this fixture.
    static float Peak(const engine::AudioClipData& clip, size_t from, size_t to)
    {
        float peak = 0;
        for (size_t i = from; i < to && i < clip.samples.size(); ++i) {
            peak = std::max(peak, std::abs(clip.samples[i]));
        }
        return peak;
    }
};

TEST_F(ArtSoundsTest, EveryClipNameOfTheAudioManagerHasADistinctSound)
{
    struct Case {
        std::string name;
        float minSeconds, maxSeconds;
    };
    // The effects are short; the music is the one long loop.
    const std::vector<Case> cases{
        {"musicClip", 7.99f, 8.01f}, {"buttonClickClip", 0.02f, 0.2f}, {"stageComplete", 0.8f, 3.0f},
        {"levelUp", 0.3f, 1.5f},     {"shelfSlide", 0.2f, 1.0f},       {"boxDrop", 0.08f, 0.5f},
        {"boxMatch", 0.04f, 0.3f},   {"boxPack", 0.2f, 1.2f},          {"boostFreeze", 0.4f, 1.5f},
        {"boostBomb", 0.3f, 1.2f},   {"boomExplosion", 0.5f, 2.0f},    {"boxMiss", 0.1f, 0.4f},
    };
    // Matching the count with the table means a newly added clip fails here until it gets a row of
    // its own.
    EXPECT_EQ(GameSounds::Names().size(), cases.size());
    std::set<std::vector<float>> distinct;
    for (const Case& c : cases) {
        engine::AudioClip clip = Art().Sound(c.name);
        ASSERT_TRUE(clip) << c.name;
        EXPECT_EQ(clip->name, c.name);
        EXPECT_EQ(clip->sampleRate, 44100) << c.name;
        EXPECT_GE(clip->Length(), c.minSeconds) << c.name;
        EXPECT_LE(clip->Length(), c.maxSeconds) << c.name;
        float peak = Peak(*clip, 0, clip->samples.size());
        EXPECT_GT(peak, 0.3f) << c.name << " is too quiet";
        EXPECT_LE(peak, 1.0f) << c.name << " clips";
        // Needed besides the peak: std::max keeps its first argument when compared with NaN, so
        // Peak would pass over such a sample unnoticed.
        for (float s : clip->samples) {
            ASSERT_TRUE(std::isfinite(s)) << c.name;
        }
        distinct.insert(clip->samples);
        EXPECT_EQ(Art().Sound(c.name), clip) << c.name << " is made once";
    }
    EXPECT_EQ(distinct.size(), cases.size());
}

TEST_F(ArtSoundsTest, TheMusicLoopJoinsWithoutAClick)
{
    engine::AudioClip music = Art().Sound("musicClip");
    ASSERT_TRUE(music);
    const size_t n = music->samples.size();
    // Whole samples per millisecond: 44100 / 1000 gives 44, so the tail checked below is 88
    // samples and the middle stretch 8800.
    const size_t ms = static_cast<size_t>(music->sampleRate / 1000);
    // Both ends start and fade from silence, so the jump from the last sample to the first is
    // inaudible; the middle of the loop is busy.
    EXPECT_LT(std::abs(music->samples.front()), 0.02f);
    EXPECT_LT(Peak(*music, n - 2 * ms, n), 0.03f);
    // Keeps a silent clip from passing, as silence would satisfy both checks on the ends.
    EXPECT_GT(Peak(*music, n / 2, n / 2 + 200 * ms), 0.2f);
}

TEST_F(ArtSoundsTest, AnUnknownClipNameGivesNothingAndOneErrorLine)
{
    engine::LogCapture log;
    EXPECT_EQ(Art().Sound("kazoo"), nullptr);
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_NE(log.ErrorLines()[0].find("kazoo"), std::string::npos);
}

// The loading screen makes every sound of the table ahead, the miss of a dropped box among them,
// and the audio manager then plays the very clips it made.
TEST_F(ArtSoundsTest, ThePreloaderMakesEverySoundTheAudioManagerHolds)
{
    // Every clip field has its row: a field without one would stay unset and never sound.
    EXPECT_EQ(sizeof(GameClips) / sizeof(AudioManager::Clip), SoundRows().size());
    Art().Clear();
    GamePreloader preloader;
    for (int i = 0; i < 10000 && preloader.Step(1.0); ++i) {
    }
    ASSERT_TRUE(preloader.Done());
    EXPECT_TRUE(Art().HasSound("boxMiss"));
    // As the program sets it up; the other tests play silent clips.
    AudioManager::SetClipProvider([](const std::string& name) { return ArtLibrary::Get().Sound(name); });
    engine::GameObject* holder = engine::GameObject::Create("audio");
    AudioManager* audio = holder->AddComponent<AudioManager>();
    for (const SoundRow& row : SoundRows()) {
        EXPECT_TRUE(Art().HasSound(row.name)) << row.name;
        const AudioManager::Clip& clip = audio->*(row.clip);
        ASSERT_TRUE(clip) << row.name;
        EXPECT_EQ(clip->name, row.name);
        EXPECT_FALSE(clip->samples.empty()) << row.name << " is silent";
    }
    AudioManager::SetClipProvider(nullptr);
}
