/*
 * Turns a finished bot report into text: a padded line for each level, a closing line with sums
 * over the levels, and comma-separated rows under a fixed header. Both the terminal line and the
 * CSV row take the level's name from LevelName, so the tutorial reads the same in each. Nothing is
 * kept between calls.
 */
#include "game/Bot/BotTable.h"

#include <cstdio>

namespace {
std::string Format(const char* format, auto... values)
{
    // snprintf stops at the buffer's end and still terminates the text, so a longer piece comes
    // out cut to 511 characters.
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}
} // namespace

std::string BotTable::LevelName(int level)
{
    // -1 is the value of LevelList::kTutorial.
    return level == -1 ? std::string("tutorial") : std::to_string(level);
}

std::string BotTable::LevelLine(const LevelReport& l)
{
    std::string line =
        Format("level %-8s runs %4d  wins %4d  win %5.1f%%  time left %5.1f s  moves %5.1f  packs %5.1f  "
               "lost: %d out of time, %d out of space",
               LevelName(l.level).c_str(), l.runs, l.wins, 100 * l.winRate, l.meanTimeLeft, l.meanMoves, l.meanPacks,
               l.lostOutOfTime, l.lostOutOfSpace);
    if (l.stuck > 0) {
        line += Format(" (%d never ended)", l.stuck);
    }
    if (l.meanBoosts > 0) {
        line += Format("  boosts %.1f", l.meanBoosts);
    }
    return line;
}

std::string BotTable::SummaryLine(const BotReport& r)
{
    int outOfTime = 0, outOfSpace = 0, below = 0;
    for (const LevelReport& l : r.levels) {
        outOfTime += l.lostOutOfTime;
        outOfSpace += l.lostOutOfSpace;
        // Strictly under a quarter: a level won in exactly 25% of its runs is not counted.
        below += l.winRate < 0.25 ? 1 : 0;
    }
    return Format("all   %3zu levels  runs %5d  wins %5d  win %5.1f%%  lost: %d out of time, %d out of space  "
                  "levels under 25%%: %d  %.1f s, %.1f runs/s on %d workers",
                  r.levels.size(), r.runs, r.wins, 100 * r.WinRate(), outOfTime, outOfSpace, below, r.seconds,
                  r.RunsPerSecond(), r.jobs);
}

std::string BotTable::Csv(const BotReport& r)
{
    std::string csv = std::string(kCsvHeader) + "\n";
    for (const LevelReport& l : r.levels) {
        // The values must stay in the order of kCsvHeader. The win rate stays a fraction here,
        // 0.5000 where the terminal line prints 50.0%.
        csv +=
            Format("%s,%d,%d,%.4f,%.2f,%.2f,%.2f,%d,%d,%.2f\n", LevelName(l.level).c_str(), l.runs, l.wins, l.winRate,
                   l.meanTimeLeft, l.meanMoves, l.meanPacks, l.lostOutOfTime, l.lostOutOfSpace, l.meanWonMoves);
    }
    return csv;
}
