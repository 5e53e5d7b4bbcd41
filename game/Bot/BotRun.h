#pragma once
// One game of one level played by the balance bot through the real "Game" scene, headless, at
// frames of exactly 1/60 s: it waits until the shelf takes input, the board has settled and at
// least `pace` game seconds have passed since its last move, then drops the box its PlayerModel picks
// the way the scenario runner's "place" step does (the slot's DragAndDropBox, the shelf's
// RemoveBox). It owns the engine's world, its own in-memory store and the log while it plays.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "game/Bot/PlayerModel.h"
#include "game/Bot/RunResult.h"
#include "game/Level/PlayMode.h"

class LevelData;

class BotRun {
public:
    struct Settings {
        float pace = 2.0f;
        bool boosts = false;
        bool lookahead = true;
        PlayMode mode = PlayMode::Normal;
        PlayerKind player = PlayerKind::Expert;
        // The boost charges the store holds as the level starts, in table order; unset keeps the
        // store's defaults.
        std::optional<std::array<int32_t, BoostTypes::kCount>> charges{};
    };

    // The record is played as the scene's preset level; the tutorial record (level -1) plays as
    // the tutorial.
    BotRun(std::shared_ptr<const LevelData> record, uint64_t seed, Settings settings);
    RunResult Play();

private:
    std::shared_ptr<const LevelData> _record;
    uint64_t _seed;
    Settings _settings;
};
