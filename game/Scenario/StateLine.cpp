#include "game/Scenario/StateLine.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/data/KeyValueStore.h"

#include "game/Board/Box.h"
#include "game/Board/Grid.h"
#include "game/Board/Item.h"
#include "game/Board/Slot.h"
#include "game/Boosts/BoostTypes.h"
#include "game/Game/GameManager.h"
#include "game/Hud/ClosingScreen.h"
#include "game/Hud/UIManager.h"
#include "game/Level/LevelManager.h"
#include "game/Shelf/Shelf.h"
#include "game/Tables/EnumNames.h"
#include "game/Tables/StoreKeys.h"

using engine::Json;

namespace {

// Whole values print without a fraction (1, not 1.0); others in their shortest float text.
Json Number(float value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e9f) {
        return Json(static_cast<int>(value));
    }
    return Json(value);
}

Json Lines(const std::vector<std::string>& lines)
{
    Json out = Json::Array();
    for (const std::string& line : lines) {
        out.Push(line);
    }
    return out;
}

Json Screens()
{
    UIManager* ui = UIManager::Instance();
    Json out = Json::Object();
    // What the player sees: a panel of the loss screen shows only while the screen itself does.
    bool lose = ui && ui->IsLoseScreenShown();
    out.Set("win", ui && ui->IsWinScreenShown());
    out.Set("lose", lose);
    out.Set("outOfTime", lose && ui->IsOutOfTimeShown());
    out.Set("outOfSpace", lose && ui->IsOutOfSpaceShown());
    const ClosingScreen* closing = ClosingScreen::Find();
    out.Set("finished", closing && closing->IsShown());
    return out;
}

Json Slots(const LevelManager* level)
{
    Json out = Json::Array();
    const Grid* grid = level ? level->gridBase.Get() : nullptr;
    if (!grid) {
        return out;
    }
    int cols = grid->numOfCols > 0 ? grid->numOfCols : 1;
    for (size_t i = 0; i < grid->slots.size(); ++i) {
        const Slot* slot = grid->slots[i].Get();
        if (!slot) {
            out.Push(nullptr);
            continue;
        }
        Json s = Json::Object();
        int index = static_cast<int>(i);
        s.Set("index", index);
        s.Set("row", index / cols);
        s.Set("col", index % cols);
        s.Set("boxType", EnumNames::Name(slot->currentBoxType));
        s.Set("slotType", EnumNames::Name(slot->slotType));
        s.Set("slotLevel", slot->slotLevel);
        const Box* box = slot->DefaultBox.Get();
        s.Set("goods", slot->currentBoxType == BoxType::Default && box ? StateLine::Goods(box) : Json(nullptr));
        s.Set("packed", box != nullptr && box->isPacked);
        out.Push(std::move(s));
    }
    return out;
}

Json ShelfPlaces()
{
    Json out = Json::Array();
    const Shelf* shelf = Shelf::Instance();
    for (int i = 0; i < Shelf::kPlaces; ++i) {
        const Box* box = shelf ? shelf->BoxAt(i) : nullptr;
        out.Push(box ? StateLine::Goods(box) : Json(nullptr));
    }
    return out;
}

// Tenths of a degree: enough to tell a box standing upright from one tilted, and steady
// against the last digits of the physics.
Json ShelfTilts()
{
    Json out = Json::Array();
    const Shelf* shelf = Shelf::Instance();
    for (int i = 0; i < Shelf::kPlaces; ++i) {
        const Box* box = shelf ? shelf->BoxAt(i) : nullptr;
        out.Push(box ? Number(std::round(Shelf::TiltDegrees(box) * 10) / 10) : Json(nullptr));
    }
    return out;
}

Json Store(const engine::KeyValueStore& store)
{
    static const std::vector<const char*> keys = [] {
        std::vector<const char*> out = {StoreKeys::kTutorial, StoreKeys::kCurrentLevel};
        for (const BoostTypeRow& row : kBoostTypeRows) {
            out.push_back(row.storeKey);
        }
        out.insert(out.end(), {StoreKeys::kLanguage, StoreKeys::kMusicVolume, StoreKeys::kEffectsVolume});
        return out;
    }();
    auto committed = store.CommittedValues();
    Json out = Json::Object();
    for (const char* key : keys) {
        auto it = committed.find(key);
        if (it == committed.end()) {
            continue;
        }
        std::visit([&](const auto& v) { out.Set(key, Json(v)); }, it->second);
    }
    return out;
}

} // namespace

Json StateLine::Goods(const Box* box)
{
    Json out = Json::Array();
    for (const auto& item : box->items) {
        out.Push(item ? Json(item->ID) : Json(nullptr));
    }
    return out;
}

Json StateLine::Build(const std::string& label, const engine::KeyValueStore& store, const std::vector<std::string>& log,
                      const std::vector<std::string>& errors)
{
    LevelManager* level = LevelManager::Instance();
    GameManager* game = GameManager::Instance();
    Json line = Json::Object();
    line.Set("label", label);
    line.Set("frame", static_cast<std::int64_t>(engine::Time::frameCount));
    // Frames are exactly 1/60 s of real time, so the clock is the frame count's.
    line.Set("time", Number(static_cast<float>(engine::Time::frameCount) / 60.0f));
    line.Set("timeScale", Number(engine::Time::timeScale));
    line.Set("level", level ? Json(level->currentLevel) : Json(nullptr));
    line.Set("stage", level ? Json(level->currentSubLevel) : Json(nullptr));
    line.Set("timeLeft", level ? Number(level->timeLeft) : Json(nullptr));
    std::optional<bool> outcome = level ? level->Outcome() : std::nullopt;
    line.Set("outcome", outcome ? Json(*outcome ? "won" : "lost") : Json(nullptr));
    line.Set("screens", Screens());

    Json goals = Json::Array();
    if (level) {
        for (const Goal& goal : level->currentGoal) {
            Json g = Json::Object();
            g.Set("itemID", goal.itemID);
            g.Set("count", goal.count);
            g.Set("isCompleted", goal.isCompleted);
            goals.Push(std::move(g));
        }
    }
    line.Set("goals", std::move(goals));

    Json possible = Json::Array();
    if (level) {
        for (const Item* item : level->GetPossibleItems()) {
            possible.Push(item ? Json(item->ID) : Json(nullptr));
        }
    }
    line.Set("possibleItems", std::move(possible));
    line.Set("slots", Slots(level));
    line.Set("shelf", ShelfPlaces());
    line.Set("shelfTilt", ShelfTilts());

    Json boosts = Json::Object();
    for (const BoostTypeRow& row : kBoostTypeRows) {
        boosts.Set(row.name, game ? *game->BoostCount(row.type) : 0);
    }
    line.Set("boosts", std::move(boosts));
    line.Set("store", Store(store));
    line.Set("log", Lines(log));
    line.Set("errors", Lines(errors));
    return line;
}
