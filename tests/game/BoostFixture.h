#pragma once
// The real "Game" scene with its three boost buttons, on a 3x4 board whose level number and slot
// letters each test picks, with the boost counts it puts in the store.
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>

#include "LevelSceneFixture.h"

#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "game/Audio/AudioManager.h"
#include "game/Boosts/Boost.h"
#include "game/Boosts/BoostLayout.h"

class BoostSceneTest : public LevelSceneTest {
protected:
    using Boosts = Enums::Boosts;
    using Counts = std::initializer_list<std::pair<const char*, int>>;

    // Letters row by row: D a box of goods, E a free slot, X, I, O the obstacle boxes.
    std::shared_ptr<LevelData> BoostLevel(int number, const std::string& letters)
    {
        std::string levels;
        for (size_t i = 0; i < letters.size(); ++i) {
            levels += (i ? ",-1" : "-1");
        }
        return Record(R"({"level": )" + std::to_string(number) + R"(, "gridSize": "Grid_3x4", "gridSlots": ")" +
                      letters + R"(", "gridSlotLevel": [)" + levels +
                      R"(], "subLevels": [{"time": 120, "goals": [{"itemID": "Cola", "count": 9}]}],)"
                      R"( "itemsTypesInLevel": ["Drink"], "maxItemsInLevel": 4})");
    }

    // Builds the scene; the boosts take their first frame with the next frame that runs.
    void Build(int number, const std::string& letters = "EEEEEEEEEEEE", Counts counts = {})
    {
        for (const auto& [key, value] : counts) {
            store->SetInt(key, value);
        }
        Start(BoostLevel(number, letters));
    }

    // Builds the scene and runs it until the shelf boxes take input (the stage timer counts).
    void Play(int number, const std::string& letters = "EEEEEEEEEEEE", Counts counts = {})
    {
        Build(number, letters, counts);
        ASSERT_TRUE(UntilReady());
    }

    // A new program start: the next build makes a new game manager, which reads the store again.
    void Fresh()
    {
        NextGame();
        log->Clear();
    }

    static Boost* Get(Boosts type)
    {
        Boost* boost = Boost::Find(type);
        EXPECT_NE(boost, nullptr) << Boost::Name(type);
        return boost;
    }

    static int Played(AudioManager::Clip AudioManager::*clip)
    {
        AudioManager* audio = AudioManager::Instance();
        return audio->CountPlayed(audio->*clip);
    }

    // The count as a restart would read it.
    int Committed(const char* key) const
    {
        auto values = store->CommittedValues();
        auto it = values.find(key);
        return it == values.end() ? -999 : std::get<int>(it->second);
    }

    static engine::Vector3 SlotScreen(Slot* slot) { return ScreenOf(slot->transform->Position()); }
    static engine::Vector3 ButtonScreen(Boost* boost) { return boost->transform->Position(); }

    bool HasBox(int row, int col) const { return At(row, col)->currentBoxType == BoxType::Default; }
};
