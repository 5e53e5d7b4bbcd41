#include "game/Level/WinRecord.h"

#include "engine/data/KeyValueStore.h"

#include "game/Daily/DailyBoard.h"
#include "game/Daily/DailyStreak.h"
#include "game/Game/GameManager.h"
#include "game/Level/LevelManager.h"
#include "game/Level/PlayMode.h"
#include "game/Level/Stars.h"

void WinRecord::Commit(int level, int stars)
{
    // Each thing a win earns is one step here, then one flush for all of them.
    if (level >= 1) {
        Stars::Record(level, PlayModes::Stored(), stars);
    }
    GameManager::Store().Save();
}

void WinRecord::CommitDaily(const DailyDate& day)
{
    DailyStreak::RecordWin(day);
    GameManager::Store().Save();
}

void WinRecord::CommitShownWin(const LevelManager& level)
{
    if (std::optional<DailyDate> day = DailyBoard::Playing()) {
        CommitDaily(*day);
        return;
    }
    float stageTime = level.subLevels.empty() ? 0.0f : static_cast<float>(level.subLevels.back().time);
    float share = stageTime > 0 ? level.timeLeft / stageTime : 0.0f;
    Commit(level.currentLevel, Stars::ForShareLeft(share));
}
