/*
 * Turns the running game into one JSON object, the state line that a dump step prints. Build is
 * the entry point: it reads the level and game singletons, takes one snapshot of the board, and
 * hands these to small helpers that each return one part of the line. The store and the log lines
 * come from the caller; the rest is read from the live scene at the moment of the call. The
 * top-level keys are set whether or not a level or game exists, with null, false, zero or an empty
 * array standing in for what is absent.
 */
#include "game/Scenario/StateLine.h"

#include <cmath>
#include <map>

#include "engine/core/Time.h"
#include "engine/data/KeyValueStore.h"

#include "game/Board/Box.h"
#include "game/Board/Item.h"
#include "game/Board/LiveBoard.h"
#include "game/Boosts/BoostTypes.h"
#include "game/Game/GameManager.h"
#include "game/Hud/ClosingScreen.h"
#include "game/Hud/Hint.h"
#include "game/Hud/PlayerSettings.h"
#include "game/Hud/UIManager.h"
#include "game/Level/LevelManager.h"
#include "game/Map/MapState.h"
#include "game/Shelf/Shelf.h"
#include "game/Tables/EnumNames.h"
#include "game/Tables/StoreKeyTable.h"

using engine::Json;

namespace {

// Whole values print without a fraction (1, not 1.0); others in their shortest float text.
Json Number(float value)
{
    // The bound keeps the cast to int within range, and the finite test keeps infinities and NaN
    // away from it. So 3.0 prints as 3, while 2.5 and anything from 1e9 up stay floats.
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

// The goods of a box by ID, place 0 first (null for an unset place).
Json Goods(const BoardState::BoxState& box)
{
    Json out = Json::Array();
    for (const BoardState::Place& p : box.places) {
        out.Push(p.set ? Json(p.id) : Json(nullptr));
    }
    return out;
}

Json Slots(const BoardState& state)
{
    Json out = Json::Array();
    // A state without columns would divide by zero below; with 1 each slot would simply get its
    // own row.
    int cols = state.cols > 0 ? state.cols : 1;
    for (size_t i = 0; i < state.slots.size(); ++i) {
        const BoardState::SlotState& slot = state.slots[i];
        Json s = Json::Object();
        int index = static_cast<int>(i);
        s.Set("index", index);
        // Slots are stored row by row, the same layout the runner uses to find a slot (col + row *
        // cols). With 3 columns, index 7 is row 2, column 1.
        s.Set("row", index / cols);
        s.Set("col", index % cols);
        s.Set("boxType", EnumNames::Name(slot.type));
        s.Set("slotType", EnumNames::Name(slot.platform));
        s.Set("slotLevel", slot.level);
        // The slot's box is an index into the snapshot's boxes, negative when it has none, so the
        // sign must be tested before the cast to size_t. A slot without a box gives null goods,
        // which differs from a box whose places are all unset.
        const BoardState::BoxState* box = slot.box >= 0 ? &state.boxes[static_cast<size_t>(slot.box)] : nullptr;
        s.Set("goods", box ? Goods(*box) : Json(nullptr));
        s.Set("packed", slot.packing);
        out.Push(std::move(s));
    }
    return out;
}

Json ShelfPlaces(const BoardState& state)
{
    Json out = Json::Array();
    for (const std::optional<BoardState::BoxState>& box : state.shelf) {
        // An empty place still pushes null, so a position in the array stays the shelf place
        // number.
        out.Push(box ? Goods(*box) : Json(nullptr));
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
        // Scaling by 10 around the rounding keeps one decimal: 12.34 becomes 123.4, then 123, then
        // 12.3. A tilt of 0.04 comes out as a plain 0.
        out.Push(box ? Number(std::round(Shelf::TiltDegrees(box) * 10) / 10) : Json(nullptr));
    }
    return out;
}

Json Store(const engine::KeyValueStore& store)
{
    // In the key table's order; a family of per-level keys by level.
    auto committed = store.CommittedValues();
    Json out = Json::Object();
    auto put = [&](const std::string& key, const engine::KeyValueStore::Value& value) {
        // The visitor is generic so that the value reaches Json with its own stored type.
        std::visit([&](const auto& v) { out.Set(key, Json(v)); }, value);
    };
    for (const StoreKeyRow& row : StoreKeyTable::Rows()) {
        if (!row.perLevel) {
            // A key with no committed value is left out of the object rather than written as null.
            if (auto it = committed.find(row.key); it != committed.end()) {
                put(row.key, it->second);
            }
            continue;
        }
        // Keyed by the level as a number, so level 2 comes before level 10, which sorting the key
        // texts could reverse.
        std::map<int, std::string> levels;
        for (const auto& [key, value] : committed) {
            // Only a result above 0 counts as a key of this row's family; other keys are skipped.
            if (int level = StoreKeyTable::LevelOf(key, row); level > 0) {
                levels[level] = key;
            }
        }
        for (const auto& [level, key] : levels) {
            put(key, committed.at(key));
        }
    }
    return out;
}

// The player's settings that change play, as they stand (defaults for what the store lacks).
Json Settings()
{
    Json out = Json::Object();
    out.Set("playMode", PlayModes::Name(PlayerSettings::Mode()));
    out.Set("reducedMotion", PlayerSettings::ReducedMotion());
    out.Set("textSize", PlayerSettings::TextSize());
    out.Set("vibration", PlayerSettings::Vibration());
    return out;
}

// The drop the hint lights while it shows, else null.
Json ShownHint()
{
    const Hint* hint = Hint::Instance();
    if (!hint || !hint->Shown()) {
        return Json(nullptr);
    }
    const Hint::Move& move = *hint->Shown();
    Json out = Json::Object();
    out.Set("shelf", move.shelf);
    Json to = Json::Array();
    to.Push(move.row);
    to.Push(move.col);
    out.Set("to", std::move(to));
    return out;
}

} // namespace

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
    // Three answers are possible: won, lost, or null while there is no outcome or no level.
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
            // A null item keeps its place in the list as null instead of being dropped.
            possible.Push(item ? Json(item->ID) : Json(nullptr));
        }
    }
    line.Set("possibleItems", std::move(possible));
    // Slots and shelf are both written from this one snapshot, so they describe the same moment.
    BoardState state = LiveBoard::Capture();
    line.Set("slots", Slots(state));
    line.Set("shelf", ShelfPlaces(state));
    line.Set("shelfTilt", ShelfTilts());

    Json boosts = Json::Object();
    for (const BoostTypeRow& row : kBoostTypeRows) {
        // Without a game the boosts are still listed, with a count of 0.
        boosts.Set(row.name, game ? *game->BoostCount(row.type) : 0);
    }
    line.Set("boosts", std::move(boosts));
    line.Set("store", Store(store));
    std::optional<int> stars = level ? level->StarsWon() : std::nullopt;
    line.Set("stars", stars ? Json(*stars) : Json(nullptr));
    line.Set("screen", MapState::ScreenName());
    line.Set("map", MapState::Map());
    line.Set("settings", Settings());
    line.Set("hint", ShownHint());
    // The runner clears its log after each dump, so these two lists hold what was logged since the
    // previous one.
    line.Set("log", Lines(log));
    line.Set("errors", Lines(errors));
    return line;
}
