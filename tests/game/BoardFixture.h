#pragma once
// A headless level for the board's tests: the real game manager (catalogue, board templates),
// level controller, HUD, audio and tutorial, with a level record whose slots all start empty so
// each test lays out its own board. Goods are written by short names: A..F stand for catalogue
// goods, E for the empty placeholder and X for a Block good.
#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/data/Assets.h"
#include "engine/data/KeyValueStore.h"
#include "engine/timing/Timing.h"

#include "game/Audio/AudioManager.h"
#include "game/Board/BoardTemplates.h"
#include "game/Board/Box.h"
#include "game/Board/Grid.h"
#include "game/Board/Item.h"
#include "game/Board/Slot.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameReset.h"
#include "game/Hud/UIManager.h"
#include "game/Level/LevelManager.h"
#include "game/Tutorial/Tutorial.h"

class BoardTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    GameManager* game = nullptr;
    LevelManager* level = nullptr;
    UIManager* ui = nullptr;
    AudioManager* audio = nullptr;
    Tutorial* tutorial = nullptr;
    Grid* grid = nullptr;
    std::unique_ptr<engine::LogCapture> log;

    // The catalogue good each short name stands for.
    static std::string IdOf(char name)
    {
        static const std::map<char, std::string> ids = {{'A', "Cola"}, {'B', "Water"}, {'C', "Juice"}, {'D', "Milk"},
                                                        {'F', "Soda"}, {'G', "Apple"}, {'E', "Empty"}, {'X', "Brick"}};
        return ids.at(name);
    }
    static char NameOf(const std::string& id)
    {
        for (char c : std::string("ABCDFGEX")) {
            if (IdOf(c) == id) {
                return c;
            }
        }
        return '?';
    }

    // A board of the size with every slot empty; the stage wants many A packs, so it never ends.
    void StartLevel(Enums::GridSize size = Enums::GridSize::Grid_3x4)
    {
        ResetGame();
        engine::Assets::SetRoot(CRATE_SORT_SOURCE_DIR "/assets");
        engine::Random::InitState(7);
        store = std::make_unique<engine::KeyValueStore>();
        store->OpenInMemory();
        GameManager::SetStore(store.get());
        log = std::make_unique<engine::LogCapture>();

        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        game->LoadCatalogue();
        RegisterBoardTemplates(*game);
        game->playTutorial = false;
        game->CurrentLevel = 5;
        audio = engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        tutorial = engine::GameObject::Create("Tutorial")->AddComponent<Tutorial>();
        ui = engine::GameObject::Create("UIManager")->AddComponent<UIManager>();

        auto record = std::make_shared<LevelData>(5);
        record->gridSize = size;
        record->ConvertGrid(size);
        record->gridSlots = std::string(static_cast<size_t>(record->cols * record->rows), 'E');
        record->gridSlotLevel.assign(static_cast<size_t>(record->cols * record->rows), -1);
        record->subLevels = {SubLevel({Goal(IdOf('A'), 50)}, 600)};
        record->itemsTypesInLevel = {Item::ItemCategory::Drink};
        record->maxItemsInLevel = 4;

        engine::GameObject* container = engine::GameObject::Create("GridContainer");
        level = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
        level->gridContainer = container;
        level->levelData = record;
        // The controller builds the board in its first frame; the board numbers its slots in the next.
        Frames(2);
        grid = Grid::Instance();
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->slots.size(), static_cast<size_t>(record->cols * record->rows));
        audio->ClearPlayed();
        log->Clear();
    }

    void TearDown() override
    {
        // Whatever a test plays, the board itself never reports a fault.
        if (log) {
            for (const std::string& line : log->ErrorLines()) {
                ADD_FAILURE() << "error line: " << line;
            }
        }
        ResetGame();
        log.reset();
    }

    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            engine::World::Get().Frame(kFrame);
        }
    }
    // Frames covering this many seconds of game time.
    static void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }

    Slot* At(int row, int col) const { return grid->GetSlot(row, col); }

    // A new box holding these goods (short names, one per place), started and off the board.
    Box* NewBox(const std::string& goods)
    {
        std::vector<std::string> ids;
        for (char c : goods) {
            ids.push_back(IdOf(c));
        }
        Box* box = level->CreateBox(ids);
        Frames(1);
        return box;
    }

    // A box of goods standing on the slot, as if it had been there from the level's start.
    Box* Put(int row, int col, const std::string& goods)
    {
        Box* box = NewBox(goods);
        At(row, col)->CreateBox(box);
        box->transform->SetLocalPosition(engine::Vector3::Zero());
        return box;
    }

    // The player drops a box on the slot; returns it at once (its placed animation follows).
    Box* Drop(int row, int col, const std::string& goods)
    {
        Box* box = NewBox(goods);
        Slot* slot = At(row, col);
        slot->DragAndDropBox(box, slot->transform->Position() + engine::Vector3(0, 0.55f, 0));
        return box;
    }

    // Drops and lets the placed animation (0.3 s, on a cracking platform 0.4 s) and the match run.
    Box* DropAndSettle(int row, int col, const std::string& goods)
    {
        Box* box = Drop(row, col, goods);
        Seconds(0.5f);
        return box;
    }

    void SetBoxType(int row, int col, char letter) { At(row, col)->SetNewBoxType(static_cast<char16_t>(letter)); }

    // The goods of a box by short names, place 0 first.
    static std::string Goods(const Box* box)
    {
        std::string out;
        for (const auto& item : box->items) {
            out += item ? NameOf(item->ID) : '-';
        }
        return out;
    }

    // Debug lines the board writes, in order, without the lines of the level flow.
    std::vector<std::string> BoardLines() const
    {
        static const std::vector<std::string> prefixes = {
            "No empty slot found", "Empty box",         "Grid is full",      "DestroyDefaultBox",
            "CheckCracked",        "Drag And Drop Box", "PlayOpenAnimation", "Destroying default box",
            "No possible items",   "Box is not empty"};
        std::vector<std::string> out;
        for (const std::string& line : log->DebugLines()) {
            for (const std::string& p : prefixes) {
                if (line.rfind(p, 0) == 0) {
                    out.push_back(line);
                    break;
                }
            }
        }
        return out;
    }
    int CountLines(const std::string& line) const
    {
        const auto& lines = log->DebugLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    // Runs frames until the condition holds; the game seconds that took, or -1 after `limit` seconds.
    template <class Condition> static float SecondsUntil(Condition condition, float limit = 5)
    {
        double start = engine::Time::time;
        while (!condition()) {
            if (engine::Time::time - start > limit) {
                return -1;
            }
            Frames(1);
        }
        return static_cast<float>(engine::Time::time - start);
    }

    // Boxes of A packed so far, as the level controller counted them.
    int GoalReports() const { return 50 - level->currentGoal.at(0).count; }

private:
    std::unique_ptr<engine::KeyValueStore> store;
};
