/*
 * Supplies the board of a given day and starts it. A board is stored as its date and seed, not as
 * a record: Make() builds it again from the two, so its result has to be the same each time.
 * Check() searches for a seed the bot can win often enough, while Remembered() and Shipped()
 * return a board whose seed was settled earlier, or null. Play() hands a record to the game scene
 * and notes its date for Playing().
 */
#include "game/Daily/DailyBoard.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/KeyValueStore.h"

#include "game/Board/CatalogueLoader.h"
#include "game/Bot/BotRunner.h"
#include "game/Daily/DailyGenerator.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameScene.h"
#include "game/Level/LevelData.h"
#include "game/Tables/StoreKeys.h"

namespace {
// Kept for the life of the program: today replaces the calendar's date when set, and playing is
// the date last given to Play().
struct DailyState {
    std::optional<DailyDate> today;
    std::optional<DailyDate> playing;
};

DailyState& State()
{
    static DailyState state;
    return state;
}

int MaxLevel()
{
    GameManager* game = GameManager::Instance();
    // The level limit goes into the generator, so 60 stands in when no game manager exists.
    return game ? game->maxLevel : 60;
}
} // namespace

engine::Result<std::shared_ptr<LevelData>> DailyBoard::Make(const DailyDate& date, int seed)
{
    return DailyGenerator::Make(date, seed, MaxLevel(), CatalogueLoader::Load());
}

engine::Result<DailyBoard::Checked> DailyBoard::Check(const DailyDate& date, int jobs)
{
    Checked checked;
    checked.date = date;
    // Seeds are tried from 0 upwards and the first to reach kMinWins is taken. The bot's own seed
    // combines day and attempt: day number 20000 with seed 3 gives 2000003.
    for (int seed = 0; seed < kMaxSeeds; ++seed) {
        std::shared_ptr<LevelData> record;
        ENGINE_TRY_SET(record, Make(date, seed));
        BotOptions options;
        options.levels = {record->level};
        options.records = {record};
        options.runs = kRuns;
        options.jobs = jobs;
        options.pace = kPace;
        options.lookahead = true;
        options.boosts = false;
        // Each day and seed plays its own runs.
        options.seed = static_cast<uint64_t>(date.DayNumber()) * 100 + static_cast<uint64_t>(seed);
        BotReport report = RunBot(options);
        // An error of the bot ends the whole search; it is not counted as a failed seed.
        if (!report.error.empty()) {
            return engine::Error{"daily", report.error};
        }
        // Noted before the wins are judged, so the list holds the rejected seeds as well as the
        // accepted one.
        checked.trials.push_back(Trial{seed, report.wins, report.runs});
        if (report.wins >= kMinWins) {
            checked.seed = seed;
            checked.record = record;
            return checked;
        }
    }
    return engine::Error{"daily", "no board of " + date.ToString() + " passed the bot's check in " +
                                      std::to_string(kMaxSeeds) + " seeds"};
}

engine::Json DailyBoard::ToJson(const Checked& checked)
{
    engine::Json out = engine::Json::Object();
    out.Set("date", checked.date.ToString());
    out.Set("seed", checked.seed);
    // Without a record, level is written as null and fingerprint as an empty string.
    out.Set("level", checked.record ? checked.record->ToJson() : engine::Json(nullptr));
    out.Set("fingerprint", checked.record ? Fingerprint(*checked.record) : std::string());
    engine::Json trials = engine::Json::Array();
    for (const Trial& trial : checked.trials) {
        engine::Json row = engine::Json::Object();
        row.Set("seed", trial.seed);
        row.Set("wins", trial.wins);
        row.Set("runs", trial.runs);
        trials.Push(std::move(row));
    }
    out.Set("check", std::move(trials));
    return out;
}

// Reads back only the seed that ToJson() writes. Text that does not parse, a seed that is no
// integer, or one outside 0 to kMaxSeeds - 1 gives no value.
std::optional<int> DailyBoard::SeedOfJson(const std::string& text)
{
    engine::Result<engine::Json> json = engine::Json::Parse(text);
    if (!json || !json->IsObject() || !json->Get("seed").IsInt()) {
        return std::nullopt;
    }
    int seed = json->Get("seed").AsInt();
    return seed >= 0 && seed < kMaxSeeds ? std::optional<int>(seed) : std::nullopt;
}

// The store holds one day at a time, so another date finds nothing. A missing seed reads as -1 and
// fails the range test.
std::shared_ptr<LevelData> DailyBoard::Remembered(const DailyDate& date)
{
    engine::KeyValueStore& store = GameManager::Store();
    if (store.GetString(StoreKeys::kDailyCheckedDate, "") != date.ToString()) {
        return nullptr;
    }
    int seed = store.GetInt(StoreKeys::kDailyCheckedSeed, -1);
    if (seed < 0 || seed >= kMaxSeeds) {
        return nullptr;
    }
    engine::Result<std::shared_ptr<LevelData>> record = Make(date, seed);
    return record ? *record : nullptr;
}

std::string DailyBoard::Fingerprint(const LevelData& record)
{
    // FNV-1a over the record as the level format writes it.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : record.ToJson().Dump()) {
        // XOR comes before the multiplication, and the product wraps at 64 bits as the hash
        // requires. The unsigned char keeps bytes above 127 from being sign-extended.
        hash = (hash ^ c) * 1099511628211ull;
    }
    // 16 hex digits, padded with zeros, and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::shared_ptr<LevelData> DailyBoard::FromTable(const std::string& tableText, const DailyDate& date)
{
    engine::Result<engine::Json> table = engine::Json::Parse(tableText);
    if (!table || !table->IsObject()) {
        return nullptr;
    }
    // The table maps each date under "boards" to a seed and a fingerprint.
    engine::Json entry = table->Get("boards").Get(date.ToString());
    engine::Json seed = entry.Get("seed");
    if (!seed.IsInt() || seed.AsInt() < 0 || seed.AsInt() >= kMaxSeeds) {
        return nullptr;
    }
    engine::Result<std::shared_ptr<LevelData>> record = Make(date, seed.AsInt());
    // The rebuilt board must match the one the table was made with. If the generator or the
    // catalogue now gives another board for this seed, the entry is refused.
    if (!record || Fingerprint(**record) != entry.Get("fingerprint").AsString()) {
        return nullptr;
    }
    return *record;
}

std::shared_ptr<LevelData> DailyBoard::Shipped(const DailyDate& date)
{
    std::optional<std::string> text = engine::Assets::LoadText(std::string(kShippedTable) + ".json");
    return text ? FromTable(*text, date) : nullptr;
}

void DailyBoard::Remember(const DailyDate& date, int seed)
{
    engine::KeyValueStore& store = GameManager::Store();
    // Replaces the day remembered before; date and seed are both set before the one Save().
    store.SetString(StoreKeys::kDailyCheckedDate, date.ToString());
    store.SetInt(StoreKeys::kDailyCheckedSeed, seed);
    store.Save();
}

DailyDate DailyBoard::Today()
{
    return State().today.value_or(DailyDate::Today());
}

void DailyBoard::SetToday(std::optional<DailyDate> date)
{
    // An empty value brings back the calendar's date.
    State().today = date;
}

void DailyBoard::Play(std::shared_ptr<LevelData> record, const DailyDate& date)
{
    if (!record) {
        return;
    }
    engine::Log::Debug("Daily board " + date.ToString());
    State().playing = date;
    if (GameManager* game = GameManager::Instance()) {
        // The level is read before the record is moved away below, which leaves the pointer null.
        game->CurrentLevel = record->level;
    }
    // The preset must be in place before the scene is loaded. The time scale is set back to 1 so
    // that the board doesn't start slowed or paused.
    SetGameScenePresetLevel(std::move(record));
    engine::Time::timeScale = 1;
    engine::SceneManager::LoadScene(kGameScene);
}

std::optional<DailyDate> DailyBoard::Playing()
{
    GameManager* game = GameManager::Instance();
    // The noted date outlives the daily game, so it counts only while the current level is the
    // daily one.
    if (!game || game->CurrentLevel != DailyGenerator::kLevelNumber) {
        return std::nullopt;
    }
    return State().playing;
}

// Clears the date override and the date being played; the seed in the store stays.
void DailyBoard::Reset()
{
    State() = DailyState{};
}
