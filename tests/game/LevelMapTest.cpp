/*
 * Checks which levels the map shows as won and open, and how the map scene answers to touch,
 * wheel, keys and window size. The first tests fill the store and ask MapProgress directly,
 * without a scene. The scene tests share a fixture that writes the store, loads the map and then
 * feeds simulated input, running frames so that each input is handled before the result is read.
 * Starting a level is seen by the active scene changing and by GameManager's CurrentLevel.
 */
#include "game/Map/LevelMap.h"

#include <gtest/gtest.h>

#include "GameTestSupport.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSimulator.h"
#include "engine/input/InputSystem.h"

#include "game/Game/GameScene.h"
#include "game/Map/LevelMapScene.h"
#include "game/Map/MapProgress.h"
#include "game/Map/MapScroll.h"
#include "game/Tables/StoreKeys.h"

namespace {

using gametest::GameTest;

// Which levels count as won and open, from what the store holds.
TEST_F(GameTest, MapLevelsAreOpenUpToTheFirstNotYetWon)
{
    // The next level is the first one not won, and levels are open up to and including it. In the
    // case with a gap, level 3 keeps its 3 stars, yet level 2 is next and level 3 stays closed.
    // Stars above 3 read as 3, so a stored 9 shows 3.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> store;
        int next;
        std::vector<int> stars;
        std::vector<bool> open;
    } cases[] = {
        {"a new player", {}, 1, {0, 0, 0, 0}, {true, false, false, false}},
        {"stars of wins", {{"bestStars1", 3}, {"bestStars2", 1}}, 3, {3, 1, 0, 0}, {true, true, true, false}},
        {"a gap: level 3 won but not level 2",
         {{"bestStars1", 2}, {"bestStars3", 3}},
         2,
         {2, 0, 3, 0},
         {true, true, false, false}},
        {"levels below the stored level were won before stars were kept",
         {{StoreKeys::kCurrentLevel, 3}},
         3,
         {0, 0, 0, 0},
         {true, true, true, false}},
        {"a win in another play mode counts, its stars show in their own mode",
         {{"relaxedBestStars1", 3}},
         2,
         {0, 0, 0, 0},
         {true, true, false, false}},
        {"stored stars out of range read within it", {{"bestStars1", 9}}, 2, {3, 0, 0, 0}, {true, true, false, false}},
    };
    for (const Case& c : cases) {
        // Each case needs an empty store, or stars left by the case before would count as wins.
        NextRun();
        store->OpenInMemory();
        for (const auto& [key, value] : c.store) {
            store->SetInt(key, value);
        }
        std::vector<MapLevel> levels = MapProgress::Levels(4);
        ASSERT_EQ(levels.size(), 4u) << c.name;
        EXPECT_EQ(MapProgress::NextLevel(levels), c.next) << c.name;
        for (size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].level, static_cast<int>(i) + 1) << c.name;
            EXPECT_EQ(levels[i].stars, c.stars[i]) << c.name << ", level " << i + 1;
            EXPECT_EQ(levels[i].open, c.open[i]) << c.name << ", level " << i + 1;
        }
        // Every case leaves at least one of the four levels unwon.
        EXPECT_FALSE(MapProgress::AllDone(levels)) << c.name;
    }
}

TEST_F(GameTest, EveryLevelWonMarksTheMapDone)
{
    for (int level = 1; level <= 4; ++level) {
        // Level 2 gets a single star: that is enough to count as won, and the total becomes 3 + 1
        // + 3 + 3 = 10.
        store->SetInt("bestStars" + std::to_string(level), level == 2 ? 1 : 3);
    }
    std::vector<MapLevel> levels = MapProgress::Levels(4);
    EXPECT_TRUE(MapProgress::AllDone(levels));
    EXPECT_EQ(MapProgress::NextLevel(levels), 4) << "the last level plays again";
    EXPECT_EQ(MapProgress::TotalStars(levels), 10);
}

// The map scene on a portrait phone, driven by the simulated pointer, wheel and keys.
class LevelMapSceneTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The screen size and the store are set before the map loads, so the scene starts from
        // them. Wins on levels 1 and 2 make level 3 the next one.
        engine::Screen::SetSize(1080, 1920);
        store->SetInt(StoreKeys::kTutorial, 0);
        store->SetInt("bestStars1", 3);
        store->SetInt("bestStars2", 2);
        RegisterMapScene();
        // The game scene is just an empty root object here; the tests only need to see that it was
        // loaded.
        engine::SceneManager::Register(kGameScene, [] { engine::GameObject::Create("GameRoot"); });
        engine::SceneManager::LoadScene(kMapScene);
        Frames(2);
        map = LevelMap::Current();
        ASSERT_NE(map, nullptr);
        scroll = engine::FindObjectOfType<MapScroll>();
        ASSERT_NE(scroll, nullptr);
    }

    // Moves the pointer in equal steps with a frame after each, so the list sees a speed as well
    // as a distance: 300 over 6 frames is 50 a frame. A positive dy is upwards.
    void Drag(engine::Vector2 from, float dy, int frames)
    {
        engine::InputSimulator::PointerDown(from.x, from.y);
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            engine::InputSimulator::PointerMove(from.x, from.y + dy * i / frames);
            Frames(1);
        }
        engine::InputSimulator::PointerUp();
        Frames(1);
    }

    // Presses and releases on one spot, then runs two frames so that a scene change has happened
    // before the caller checks.
    void Tap(engine::Vector2 at)
    {
        engine::InputSimulator::PointerDown(at.x, at.y);
        Frames(1);
        engine::InputSimulator::PointerUp();
        Frames(2);
    }

    LevelMap* map = nullptr;
    MapScroll* scroll = nullptr;
};

TEST_F(LevelMapSceneTest, TheListScrollsByDragGlideWheelAndKeys)
{
    ASSERT_GT(scroll->MaxOffset(), 0) << "sixty levels do not fit one phone screen";
    std::optional<engine::Vector2> tile = map->RevealLevel(8);
    ASSERT_TRUE(tile);
    float start = scroll->Offset();

    // A quick flick up moves the list on after the finger has left, slower and slower.
    Drag(*tile, 300, 6);
    float released = scroll->Offset();
    EXPECT_GT(released, start + 100) << "the list follows the finger";
    EXPECT_TRUE(scroll->Gliding());
    Frames(10);
    float glided = scroll->Offset();
    EXPECT_GT(glided, released) << "and glides on";
    Frames(10);
    // Both spans are 10 frames long, so the distances compare directly: the second must be shorter
    // than the first.
    EXPECT_LT(scroll->Offset() - glided, glided - released) << "slowing down";
    // Gives the glide time to end, so that it cannot add to the offsets measured below.
    Frames(240);
    EXPECT_FALSE(scroll->Gliding());
    EXPECT_LE(scroll->Offset(), scroll->MaxOffset());

    engine::InputSimulator::KeyDown(engine::Key::Home);
    Frames(1);
    engine::InputSimulator::KeyUp(engine::Key::Home);
    Frames(1);
    EXPECT_EQ(scroll->Offset(), 0);
    // Home has put the offset at 0, so two notches must give exactly two steps, and the arrow key
    // then takes one back.
    engine::InputSimulator::Wheel(-2);
    Frames(1);
    EXPECT_FLOAT_EQ(scroll->Offset(), 2 * MapScroll::kStep) << "the wheel turned towards the player scrolls on";
    engine::InputSimulator::KeyDown(engine::Key::UpArrow);
    Frames(1);
    EXPECT_FLOAT_EQ(scroll->Offset(), MapScroll::kStep);
    // Up is let go before End goes down, so that only one of the keys acts in that frame.
    engine::InputSimulator::KeyUp(engine::Key::UpArrow);
    engine::InputSimulator::KeyDown(engine::Key::End);
    Frames(1);
    EXPECT_FLOAT_EQ(scroll->Offset(), scroll->MaxOffset());
    engine::InputSimulator::Wheel(-5);
    Frames(1);
    EXPECT_FLOAT_EQ(scroll->Offset(), scroll->MaxOffset()) << "never past the end";
}

TEST_F(LevelMapSceneTest, ATapOnAnOpenLevelPlaysItButADragOrALockedLevelDoesNot)
{
    engine::LogCapture log;
    // Only levels 1 to 3 are open in this store, so 9 is locked.
    std::optional<engine::Vector2> locked = map->RevealLevel(9);
    ASSERT_TRUE(locked);
    Tap(*locked);
    EXPECT_TRUE(log.HasDebug("Level 9 is locked"));
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), kMapScene);

    std::optional<engine::Vector2> open = map->RevealLevel(2);
    ASSERT_TRUE(open);
    // Starts and ends on or near an open tile, so only the movement can keep it from counting as a
    // tap.
    Drag(*open, 60, 4);
    Frames(60);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), kMapScene) << "the end of a drag is no tap";

    // The drag has moved the list, so the tile's place on the screen has to be asked for again.
    open = map->RevealLevel(2);
    Tap(*open);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), kGameScene);
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::Instance()->CurrentLevel, 2);
    // -1 is the fallback for a missing key, so getting it back means nothing was written.
    EXPECT_EQ(store->GetInt(StoreKeys::kCurrentLevel, -1), -1) << "choosing a level stores nothing";
}

TEST_F(LevelMapSceneTest, PlayStartsTheNextLevelAndTheLayoutFollowsTheWindow)
{
    std::optional<engine::Vector2> play = map->PlayButtonCentre();
    ASSERT_TRUE(play);
    // y grows upwards, so a small y is near the bottom edge.
    EXPECT_LT(play->y, 400) << "at the bottom of a portrait screen";
    engine::Screen::SetSize(1920, 1080);
    Frames(2);
    // The centre found before the resize belongs to the old layout, so it is read again; 960 is
    // half the new width.
    play = map->PlayButtonCentre();
    ASSERT_TRUE(play);
    EXPECT_LT(play->x, 960) << "in the column beside the grid in landscape";
    std::optional<engine::Vector2> tile = map->RevealLevel(60);
    ASSERT_TRUE(tile);
    // The assignment is meant: it looks the list up again after the resize and checks that one was
    // found.
    EXPECT_TRUE(scroll = engine::FindObjectOfType<MapScroll>());
    EXPECT_TRUE(scroll->InView(*tile)) << "the last level scrolls into view";

    Tap(*map->PlayButtonCentre());
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), kGameScene);
    EXPECT_EQ(GameManager::Instance()->CurrentLevel, 3);
}

TEST_F(LevelMapSceneTest, WhileTheTutorialIsDueTheMapsPlayStartsTheTutorial)
{
    ASSERT_NE(GameManager::Instance(), nullptr);
    // Without this flag Play would start level 3; with it the level is -1, the tutorial's number.
    GameManager::Instance()->playTutorial = true;
    Tap(*map->PlayButtonCentre());
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), kGameScene);
    EXPECT_EQ(GameManager::Instance()->CurrentLevel, -1);
}

} // namespace
