#pragma once
// What the balance bot is asked to play: which levels, how many seeded runs of each, how fast,
// and where its report goes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Bot/PlayerModel.h"
#include "game/Level/PlayMode.h"

class LevelData;
struct BotProgress;

struct BotOptions {
    // Level numbers in the order given; -1 is the tutorial level.
    std::vector<int> levels;
    int runs = 20;
    // Worker processes; 0 takes the machine's cores.
    int jobs = 0;
    uint64_t seed = 1;
    // The least game time between two drops: the bot waits, never acts faster.
    float pace = 2.0f;
    bool boosts = false;
    bool lookahead = true;
    // The clock the levels are played on, as a player who chose that mode has it.
    PlayMode mode = PlayMode::Normal;
    // Whom the bot stands for (PlayerModel.h).
    PlayerKind player = PlayerKind::Expert;
    // Every stage gets kNoClockSeconds, so what the board alone asks shows (the drops needed).
    bool noClock = false;
    static constexpr int kNoClockSeconds = 900;
    bool verbose = false;
    // Records to play instead of the assets' records of the same level number (the level
    // creator plays the level it edits); a level listed in neither comes from the assets.
    std::vector<std::shared_ptr<const LevelData>> records;
    // Called in the calling process as runs come in.
    std::function<void(const BotProgress&)> onProgress;
};

struct BotProgress {
    int level = 0;
    int runsDone = 0;
    int runsTotal = 0;
    double seconds = 0;
};
