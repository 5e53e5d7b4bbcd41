/*
 * Builds the list of stored keys once and answers questions about it. A row describes either one
 * key or a family that shares a stem and adds a level number. Find turns a concrete key into its
 * row, relying on LevelOf for families, and Keys goes the other way, from rows to concrete keys.
 * All of them walk the same list, so its order decides the order of the output.
 */
#include "game/Tables/StoreKeyTable.h"

#include <cctype>

#include "game/Boosts/BoostTypes.h"
#include "game/Hud/NewThings.h"
#include "game/Level/PlayMode.h"
#include "game/Level/Stars.h"
#include "game/Tables/StoreKeys.h"

namespace {
// Level numbers a per-level key may carry.
constexpr int kMaxKeyLevel = 9999;

StoreKeyRow IntRow(const std::string& key, double min, double max, bool perLevel = false)
{
    return StoreKeyRow{key, StoreKeyRow::Type::Int, perLevel, min, max, ""};
}

StoreKeyRow TextRow(const std::string& key, const std::string& kind)
{
    return StoreKeyRow{key, StoreKeyRow::Type::Text, false, 0, 0, kind};
}

// A key pushed here reaches Rows, Find and Keys together; moving a push changes the order Keys
// returns.
std::vector<StoreKeyRow> MakeRows()
{
    std::vector<StoreKeyRow> rows;
    rows.push_back(IntRow(StoreKeys::kTutorial, 0, 1));
    rows.push_back(IntRow(StoreKeys::kCurrentLevel, -1, kMaxKeyLevel));
    for (const BoostTypeRow& boost : kBoostTypeRows) {
        rows.push_back(IntRow(boost.storeKey, 0, 9999));
    }
    rows.push_back(TextRow(StoreKeys::kLanguage, "language"));
    for (const char* volume : {StoreKeys::kMusicVolume, StoreKeys::kEffectsVolume}) {
        rows.push_back(StoreKeyRow{volume, StoreKeyRow::Type::Float, false, 0, 1, ""});
    }
    rows.push_back(TextRow(StoreKeys::kPlayMode, "playMode"));
    rows.push_back(IntRow(StoreKeys::kReducedMotion, -1, 1));
    rows.push_back(IntRow(StoreKeys::kTextSize, 100, 150));
    rows.push_back(IntRow(StoreKeys::kVibration, 0, 1));
    for (PlayMode mode : {PlayMode::Normal, PlayMode::Relaxed, PlayMode::Untimed}) {
        // The stem is the key of level 0 without its number.
        std::string stem = Stars::BestKey(0, mode);
        // Drops exactly one character, so this depends on BestKey ending in the single digit 0 for
        // level 0.
        stem.pop_back();
        rows.push_back(IntRow(stem, 0, 3, true));
    }
    rows.push_back(TextRow(StoreKeys::kDailyLastWon, "date"));
    rows.push_back(IntRow(StoreKeys::kDailyStreak, 0, 100000));
    rows.push_back(TextRow(StoreKeys::kDailyCheckedDate, "date"));
    rows.push_back(IntRow(StoreKeys::kDailyCheckedSeed, 0, 1000));
    rows.push_back(IntRow(StoreKeys::kNewThingCards, 0, 1));
    for (const NewThing& thing : NewThings::All()) {
        rows.push_back(IntRow(NewThings::SeenKey(thing), 0, 1));
    }
    return rows;
}
} // namespace

const std::vector<StoreKeyRow>& StoreKeyTable::Rows()
{
    // Filled on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<StoreKeyRow> rows = MakeRows();
    return rows;
}

int StoreKeyTable::LevelOf(const std::string& key, const StoreKeyRow& row)
{
    // The key must be longer than the stem, which also guarantees that digits[0] below exists.
    if (!row.perLevel || key.size() <= row.key.size() || key.compare(0, row.key.size(), row.key) != 0) {
        return 0;
    }
    std::string digits = key.substr(row.key.size());
    // No leading zero, so each level has one spelling and 0 can mean "no level". Four digits at
    // most keep the sum far from overflow.
    if (digits.size() > 4 || digits[0] == '0') {
        return 0;
    }
    int level = 0;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return 0;
        }
        // For "bestStars12" the rest is "12": 1, then 1 * 10 + 2 = 12.
        level = level * 10 + (c - '0');
    }
    return level <= kMaxKeyLevel ? level : 0;
}

std::optional<StoreKeyRow> StoreKeyTable::Find(const std::string& key)
{
    for (const StoreKeyRow& row : Rows()) {
        // A bare stem is not a key itself: LevelOf gives 0 for it.
        if (row.perLevel ? LevelOf(key, row) > 0 : key == row.key) {
            return row;
        }
    }
    return std::nullopt;
}

// A family expands where its row stands: with maxLevel 2 it adds its stem with 1, then 2, before
// the next row. With 0 it adds nothing. Levels above kMaxKeyLevel would yield keys that Find does
// not recognise.
std::vector<std::string> StoreKeyTable::Keys(int maxLevel)
{
    std::vector<std::string> keys;
    for (const StoreKeyRow& row : Rows()) {
        if (!row.perLevel) {
            keys.push_back(row.key);
            continue;
        }
        for (int level = 1; level <= maxLevel; ++level) {
            keys.push_back(row.key + std::to_string(level));
        }
    }
    return keys;
}
