#pragma once
// The level map, the home screen between levels: every level in order with its number, its best
// stars and whether it is open or locked, the daily board with its date and the streak of days
// won, and a Play button for the next level. Tapping an open level plays it. The list scrolls
// (MapScroll) and the whole screen is laid out again when the window turns or resizes.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/ChildProcess.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include "game/Daily/DailyDate.h"
#include "game/Map/MapProgress.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
} // namespace engine
class LevelData;
class MapScroll;

inline constexpr const char* kMapScene = "Map";

class LevelMap : public engine::Component {
public:
    // Where the map's daily board stands.
    enum class DailyState { Checking, Ready, Won, Unavailable };

    // Shows the map: the entry point of every "Map" button and of the closing screen after the
    // last level.
    static void Show();
    // The map on screen, or null.
    static LevelMap* Current();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    const std::vector<MapLevel>& Levels() const { return _levels; }
    bool AllDone() const;
    int NextLevel() const;
    DailyState Daily() const { return _dailyState; }
    const DailyDate& DailyDay() const { return _today; }
    int Streak() const;

    // What the map's buttons do. A locked level or a daily board not ready does nothing but
    // say so in the debug log.
    void PlayLevel(int level);
    void PlayNext();
    void PlayDaily();
    // A tile was clicked: a tap plays its level; the end of a drag, or a press outside the list's
    // window (under the header), does not.
    void TileClicked(int level);
    // Scrolls the level into view; its tile's centre on the screen, unset for a level not on the map.
    std::optional<engine::Vector2> RevealLevel(int level);
    // The centre of the Play button and the daily board's button on the screen.
    std::optional<engine::Vector2> PlayButtonCentre() const;
    std::optional<engine::Vector2> DailyButtonCentre() const;

private:
    void Build();
    void FindDaily();
    void PollDailyCheck();
    void StartDailyCheck();

    std::vector<MapLevel> _levels;
    DailyDate _today;
    DailyState _dailyState = DailyState::Checking;
    std::shared_ptr<LevelData> _dailyRecord;
    std::unique_ptr<engine::ChildProcess> _dailyCheck;
    std::string _dailyOutput;

    engine::Ref<engine::GameObject> _root;
    engine::Ref<MapScroll> _scroll;
    friend class MapLayout;
    std::vector<engine::Ref<engine::RectTransform>> _tiles;
    engine::Ref<engine::RectTransform> _playButton;
    engine::Ref<engine::RectTransform> _dailyButton;
    engine::Ref<engine::Text> _dailyLabel;
    int _builtWidth = 0;
    int _builtHeight = 0;
    float _tilePitch = 0;
    int _columns = 1;
};
