#pragma once
// The daily board as the game offers it: the generator's board of the day, checked by the
// balance bot before anyone plays it (its strongest play, lookahead on and no boosts, at a drop
// every 2 s, must win at least 60 % of 20 seeded runs; otherwise the day's next seed is tried).
// A passed check is remembered in the store, so it runs once a day.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Result.h"
#include "engine/data/Json.h"

#include "game/Daily/DailyDate.h"

class LevelData;

class DailyBoard {
public:
    static constexpr int kRuns = 20;
    static constexpr float kPace = 2.0f;
    static constexpr int kMinWins = 12;
    // Seeds tried per day before the check gives up.
    static constexpr int kMaxSeeds = 20;

    struct Trial {
        int seed = 0;
        int wins = 0;
        int runs = 0;
    };
    struct Checked {
        DailyDate date;
        int seed = 0;
        std::shared_ptr<LevelData> record;
        // Every seed tried, the passing one last.
        std::vector<Trial> trials;
    };

    // The board of a date's seed as the generator makes it, unchecked.
    static engine::Result<std::shared_ptr<LevelData>> Make(const DailyDate& date, int seed);
    // Tries the day's seeds in order until one passes the bot's check; `jobs` worker processes
    // (0: the machine's cores). An error when no seed passes or the bot cannot run.
    static engine::Result<Checked> Check(const DailyDate& date, int jobs);
    // {"date", "seed", "level": the record in the level format, "check": the trials}.
    static engine::Json ToJson(const Checked& checked);
    // Reads "seed" back from ToJson's text; unset for anything else.
    static std::optional<int> SeedOfJson(const std::string& text);

    // The checked board of `date` when the store remembers its check, else null.
    static std::shared_ptr<LevelData> Remembered(const DailyDate& date);
    // The asset holding checks made before shipping (scripts/make-daily-table), so that a player
    // whose platform cannot run the bot (the browser) gets the day's board all the same.
    static constexpr const char* kShippedTable = "daily-boards";
    // The board of `date` from such a table's text ({"boards": {"YYYY-MM-DD": {"seed", "fingerprint"}}}):
    // only while the generator still makes the board that was checked (the fingerprints agree),
    // else null.
    static std::shared_ptr<LevelData> FromTable(const std::string& tableText, const DailyDate& date);
    // The same from the shipped asset.
    static std::shared_ptr<LevelData> Shipped(const DailyDate& date);
    // A short text that changes with any change of the record.
    static std::string Fingerprint(const LevelData& record);
    // Keeps a passed check in the store, with a flush.
    static void Remember(const DailyDate& date, int seed);

    // Today's date for the game; a scripted run sets its own (null: the device's clock again).
    static DailyDate Today();
    static void SetToday(std::optional<DailyDate> date);

    // Starts the scene "Game" on the daily board of `date`.
    static void Play(std::shared_ptr<LevelData> record, const DailyDate& date);
    // The day of the daily board being played, while one is.
    static std::optional<DailyDate> Playing();
    // Forgets the board being played (the game's reset).
    static void Reset();
};
