/*
 * Keeps a run of wins as two stored values, its length and the day of its last win, and judges
 * them by comparing that day with the one asked about; a missed day needs no write, since Current
 * then reads the old run as 0.
 */
#include "game/Daily/DailyStreak.h"

#include <algorithm>
#include <optional>

#include "engine/data/KeyValueStore.h"

#include "game/Game/GameManager.h"
#include "game/Tables/StoreKeys.h"

namespace {
std::optional<DailyDate> LastWon()
{
    return DailyDate::Parse(GameManager::Store().GetString(StoreKeys::kDailyLastWon, ""));
}

int Stored()
{
    return std::max(0, GameManager::Store().GetInt(StoreKeys::kDailyStreak, 0));
}
} // namespace

int DailyStreak::Current(const DailyDate& today)
{
    std::optional<DailyDate> last = LastWon();
    if (!last || (*last != today && *last != today.Previous())) {
        return 0;
    }
    return std::max(1, Stored());
}

bool DailyStreak::WonOn(const DailyDate& day)
{
    std::optional<DailyDate> last = LastWon();
    return last && *last == day;
}

void DailyStreak::RecordWin(const DailyDate& day)
{
    std::optional<DailyDate> last = LastWon();
    if (last && *last == day) {
        return;
    }
    // A stored run of 4 last won yesterday becomes 5; a stored 0 beside yesterday's date counts as
    // 1 and becomes 2.
    int streak = last && *last == day.Previous() ? std::max(1, Stored()) + 1 : 1;
    engine::KeyValueStore& store = GameManager::Store();
    store.SetInt(StoreKeys::kDailyStreak, streak);
    store.SetString(StoreKeys::kDailyLastWon, day.ToString());
}
