#pragma once
// Runs the balance bot: every listed level `runs` times, each run in a worker process of its own
// (the engine's world and services are one per process), and gathers the report. Each run's seed
// derives only from the bot's seed, the level and the run number, so the report is the same for
// any number of workers.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Result.h"

#include "game/Bot/BotOptions.h"
#include "game/Bot/BotReport.h"

class LevelData;

// The entry point for tools: the command line and the level creator's Bot button. The caller's
// own world is left as it was: the runs take place in forked workers.
BotReport RunBot(const BotOptions& options);

class BotRunner {
public:
    static uint64_t RunSeed(uint64_t seed, int level, int run);
    // The record of a level: given in the options, else read from the assets; an error when the
    // level has none or it is refused.
    static engine::Result<std::shared_ptr<const LevelData>> FindRecord(const BotOptions& options, int level);
};
