/*
 * Tests how AudioManager keeps its volumes, mutes and resumes, plays effects and swaps music. Each
 * test starts from a reset game with an empty in-memory store handed to GameManager, and then
 * creates the manager, usually through Start, which also runs one frame. Results are read from the
 * manager's audio sources, from the store's committed values and from the AudioDevice's record of
 * played clips. Unless a clip provider is set, the manager holds silent clips.
 */
#include "game/Audio/AudioManager.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/data/KeyValueStore.h"

#include "game/Game/GameManager.h"
#include "game/Game/GameReset.h"

using namespace engine;

namespace {
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGame();
        store = std::make_unique<KeyValueStore>();
        store->OpenInMemory();
        // GameManager gets a bare pointer while the fixture keeps ownership, so the store has to
        // outlive the game's use of it. TearDown resets the game before the fixture's members are
        // destroyed.
        GameManager::SetStore(store.get());
    }
    void TearDown() override { ResetGame(); }
    AudioManager* Start()
    {
        auto* audio = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        // One frame lets the manager do its first-frame work before a test looks at it.
        World::Get().Frame(1.0f / 60);
        return audio;
    }
    // Started with clips of 100 samples named after their fields.
    AudioManager* StartWithSoundingClips()
    {
        AudioManager::SetClipProvider([](const std::string& name) {
            auto clip = std::make_shared<AudioClipData>();
            clip->name = name;
            clip->samples.assign(100, 0.1f);
            return AudioManager::Clip(clip);
        });
        AudioManager* audio = Start();
        // The provider is static and would otherwise serve the managers of later tests too. This
        // manager keeps the clips it has already fetched.
        AudioManager::SetClipProvider(nullptr);
        return audio;
    }
    std::unique_ptr<KeyValueStore> store;
};
} // namespace

TEST_F(AudioManagerTest, FirstStartUsesHalfVolumesAndStoresNothing)
{
    AudioManager* audio = Start();
    EXPECT_FLOAT_EQ(audio->musicVolume, 0.5f);
    EXPECT_FLOAT_EQ(audio->effectsVolume, 0.5f);
    EXPECT_FLOAT_EQ(audio->musicSource->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(audio->effectsSource->Volume(), 0.5f);
    EXPECT_TRUE(store->CommittedValues().empty());
    // Nothing may be waiting for a later save either: the defaults are used without being written.
    EXPECT_FALSE(store->HasPendingChanges());
}

TEST_F(AudioManagerTest, EffectsPlayAtTheirVolumeTwice)
{
    AudioManager* audio = Start();
    audio->SetEffectsVolume(0.5f);
    // Cleared after the start, so the record holds just the two effects below.
    AudioDevice::ClearPlayed();
    audio->PlayEffect(audio->boxMatch);
    audio->PlayEffect(audio->boxMatch);
    ASSERT_EQ(AudioDevice::Played().size(), 2u);
    EXPECT_EQ(AudioDevice::Played()[0].clip, "boxMatch");
    EXPECT_FLOAT_EQ(AudioDevice::Played()[0].volume, 0.5f);
    // The setting reaches the device both as the source's volume and as the scale of the single
    // play; multiplied together, 0.5 becomes 0.25.
    EXPECT_FLOAT_EQ(AudioDevice::Played()[0].volumeScale, 0.5f);
    EXPECT_EQ(audio->CountPlayed(audio->boxMatch), 2);
}

TEST_F(AudioManagerTest, VolumesAreSavedAtOnceAndSurviveARestart)
{
    AudioManager* audio = Start();
    audio->SetMusicVolume(0);
    // A volume of zero and being muted are separate states: only StopAll and ResumeAll touch the
    // mute here.
    EXPECT_FALSE(audio->musicSource->Mute());
    EXPECT_FLOAT_EQ(audio->musicSource->Volume(), 0);
    audio->StopAll();
    EXPECT_TRUE(audio->musicSource->Mute());
    EXPECT_TRUE(audio->effectsSource->Mute());
    audio->ResumeAll();
    EXPECT_FALSE(audio->musicSource->Mute());
    EXPECT_FLOAT_EQ(audio->musicSource->Volume(), 0) << "resuming restores no volume";
    audio->SetEffectsVolume(0.8f);
    // The test never calls Save, so these values are present only if the setters commit them
    // themselves.
    auto committed = store->CommittedValues();
    EXPECT_EQ(std::get<float>(committed.at("musicVolume")), 0.0f);
    EXPECT_EQ(std::get<float>(committed.at("effectsVolume")), 0.8f);

    // Stands in for a restart: the game is reset while the store lives on and is handed over
    // again. The stored music volume of 0 must be read as a value and not replaced by the default
    // 0.5.
    ResetGame();
    GameManager::SetStore(store.get());
    AudioManager* again = Start();
    EXPECT_FLOAT_EQ(again->musicVolume, 0);
    EXPECT_FLOAT_EQ(again->effectsVolume, 0.8f);
}

TEST_F(AudioManagerTest, ProvidedClipsReplaceSilentOnes)
{
    AudioManager* audio = StartWithSoundingClips();
    EXPECT_EQ(audio->boomExplosion->samples.size(), 100u);
    EXPECT_EQ(audio->boomExplosion->name, "boomExplosion");
    EXPECT_TRUE(audio->musicSource->IsPlaying());
    audio->StopMusic();
    EXPECT_FALSE(audio->musicSource->IsPlaying());
}

TEST_F(AudioManagerTest, MusicSwapsToTheGivenClipWithItsLoop)
{
    // Clips with sound in them: a silent clip is over as soon as it starts.
    AudioManager* audio = StartWithSoundingClips();
    for (bool loop : {false, true}) {
        // Stopping first means that IsPlaying below can only be the work of this PlayMusic call.
        audio->StopMusic();
        audio->PlayMusic(audio->levelUp, loop);
        EXPECT_EQ(audio->musicSource->clip, audio->levelUp);
        EXPECT_EQ(audio->musicSource->loop, loop);
        EXPECT_TRUE(audio->musicSource->IsPlaying()) << "loop " << loop;
    }
}

TEST_F(AudioManagerTest, EffectsPlayedBeforeItsFirstFrameUseTheStoredVolumeToo)
{
    store->SetFloat("effectsVolume", 0.3f);
    store->Save();
    AudioManager* audio = nullptr;
    {
        // As in a scene: another component's first frame may come before this one's.
        ConstructionScope scope;
        // Start is not used here because it would run a frame; the effect has to be played before
        // any.
        audio = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    }
    AudioDevice::ClearPlayed();
    audio->PlayEffect(audio->shelfSlide);
    ASSERT_EQ(AudioDevice::Played().size(), 1u);
    // The stored 0.3 must already apply, not the default of 0.5.
    EXPECT_FLOAT_EQ(AudioDevice::Played()[0].volume, 0.3f);
    EXPECT_FLOAT_EQ(AudioDevice::Played()[0].volumeScale, 0.3f);
}
