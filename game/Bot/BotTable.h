#pragma once
// The bot's report as text: a line per level and a summary line for the terminal, and the CSV
// file with the columns level,runs,wins,winRate,meanTimeLeft,meanMoves,meanPacks,lostOutOfTime,
// lostOutOfSpace.
#include <string>

#include "game/Bot/BotReport.h"

class BotTable {
public:
    static constexpr const char* kCsvHeader =
        "level,runs,wins,winRate,meanTimeLeft,meanMoves,meanPacks,lostOutOfTime,lostOutOfSpace,meanWonMoves";

    static std::string LevelName(int level);
    static std::string LevelLine(const LevelReport& level);
    static std::string SummaryLine(const BotReport& report);
    static std::string Csv(const BotReport& report);
};
