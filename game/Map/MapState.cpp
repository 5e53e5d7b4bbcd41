/*
 * Reports the current screen as a name and the level map as JSON. It reads through LevelMap's
 * public getters and changes nothing, so the values are those the map holds at the time of the
 * call.
 */
#include "game/Map/MapState.h"

#include <string>

#include "engine/core/SceneManager.h"

#include "game/Game/GameScene.h"
#include "game/Map/LevelMap.h"

namespace {
const char* DailyStateName(LevelMap::DailyState state)
{
    switch (state) {
    case LevelMap::DailyState::Checking:
        return "checking";
    case LevelMap::DailyState::Ready:
        return "ready";
    case LevelMap::DailyState::Won:
        return "won";
    case LevelMap::DailyState::Unavailable:
        break;
    }
    return "unavailable";
}
} // namespace

const char* MapState::ScreenName()
{
    const std::string& scene = engine::SceneManager::ActiveSceneName();
    if (scene == kMapScene) {
        return "map";
    }
    // Any scene other than the map and the game is reported as "start".
    return scene == kGameScene ? "game" : "start";
}

engine::Json MapState::Map()
{
    const LevelMap* map = LevelMap::Current();
    if (!map) {
        // JSON null tells "no map" apart from a map whose level list is empty.
        return engine::Json(nullptr);
    }
    engine::Json levels = engine::Json::Array();
    // The won flag is not written out, and stars of 0 do not prove a level unwon, since it may
    // have been won in another play mode.
    for (const MapLevel& row : map->Levels()) {
        engine::Json level = engine::Json::Object();
        level.Set("level", row.level);
        level.Set("stars", row.stars);
        level.Set("open", row.open);
        levels.Push(std::move(level));
    }
    engine::Json daily = engine::Json::Object();
    daily.Set("date", map->DailyDay().ToString());
    daily.Set("state", DailyStateName(map->Daily()));
    daily.Set("streak", map->Streak());
    engine::Json out = engine::Json::Object();
    out.Set("levels", std::move(levels));
    out.Set("next", map->NextLevel());
    out.Set("allDone", map->AllDone());
    out.Set("daily", std::move(daily));
    return out;
}
