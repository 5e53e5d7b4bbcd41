#pragma once
// The balance bot's findings: one line of figures per level and the totals.
#include <string>
#include <vector>

struct LevelReport {
    int level = 0;
    int runs = 0;
    int wins = 0;
    // 0..1.
    double winRate = 0;
    // Over the won runs: stage time left at the win.
    double meanTimeLeft = 0;
    // Over all runs.
    double meanMoves = 0;
    double meanPacks = 0;
    // Over the won runs: the drops a win took.
    double meanWonMoves = 0;
    int lostOutOfTime = 0;
    int lostOutOfSpace = 0;
    // Runs that neither ended nor let the bot move in time (counted in lostOutOfTime).
    int stuck = 0;
    double meanBoosts = 0;
    // What the level is the first of the list to bring in ("4x6 board", "holes", ...).
    std::vector<std::string> introduces;
};

struct BotReport {
    // Empty when the runs took place, else the one line naming the fault.
    std::string error;
    std::vector<LevelReport> levels;
    int runs = 0;
    int wins = 0;
    double seconds = 0;
    int jobs = 0;

    double WinRate() const { return runs > 0 ? static_cast<double>(wins) / runs : 0; }
    double RunsPerSecond() const { return seconds > 0 ? runs / seconds : 0; }
};
