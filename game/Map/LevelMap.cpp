/*
 * Runs the level map as a component. Start reads the level rows and settles today's daily board,
 * then Build makes the widgets through MapLayout, which fills in the scroll, tile and button
 * references used here. Update builds again after a size change and polls the child process that
 * may be checking the daily board. Presses come back through TileClicked, PlayNext and PlayDaily,
 * which start a level or the daily board.
 */
#include "game/Map/LevelMap.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/KeyValueStore.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"

#include "game/Daily/DailyBoard.h"
#include "game/Daily/DailyStreak.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameScene.h"
#include "game/Map/MapLayout.h"
#include "game/Map/MapScroll.h"

using namespace engine;

namespace {
// A function-local static is made on first use, so it is ready whichever caller comes first.
Ref<LevelMap>& Shown()
{
    static Ref<LevelMap> map;
    return map;
}

// Without a game manager the map still lists 60 levels.
int MaxLevel()
{
    GameManager* game = GameManager::Instance();
    return game ? game->maxLevel : 60;
}

// A missing widget gives no point at all, so callers cannot mistake it for one at the origin.
std::optional<Vector2> CentreOf(const Ref<RectTransform>& rect)
{
    if (!rect) {
        return std::nullopt;
    }
    Vector3 at = rect->transform->Position();
    return Vector2{at.x, at.y};
}
} // namespace

void LevelMap::Show()
{
    // The map runs whatever stopped the game's clock (a won level pauses it).
    Time::timeScale = 1;
    SceneManager::LoadScene(kMapScene);
}

LevelMap* LevelMap::Current()
{
    return Shown().Get();
}

void LevelMap::Start()
{
    // The order matters: FindDaily looks the board up by _today, and Build draws both the level
    // rows and the daily state.
    Shown() = this;
    _levels = MapProgress::Levels(MaxLevel());
    _today = DailyBoard::Today();
    FindDaily();
    Build();
}

void LevelMap::OnDestroy()
{
    // A check still running has no use once the map that polls it is gone.
    if (_dailyCheck) {
        _dailyCheck->Stop();
    }
}

bool LevelMap::AllDone() const
{
    return MapProgress::AllDone(_levels);
}

int LevelMap::NextLevel() const
{
    return MapProgress::NextLevel(_levels);
}

int LevelMap::Streak() const
{
    return DailyStreak::Current(_today);
}

// Tries the sources in turn: a day already won, the remembered board, the shipped one, and at last
// a check in a child process. A won day leaves _dailyRecord null, and PlayDaily refuses it.
void LevelMap::FindDaily()
{
    if (DailyStreak::WonOn(_today)) {
        _dailyState = DailyState::Won;
        return;
    }
    _dailyRecord = DailyBoard::Remembered(_today);
    if (!_dailyRecord) {
        _dailyRecord = DailyBoard::Shipped(_today);
    }
    if (_dailyRecord) {
        _dailyState = DailyState::Ready;
        return;
    }
    StartDailyCheck();
}

// The bot's check plays many games: it runs in a process of its own while the map stays live.
void LevelMap::StartDailyCheck()
{
    std::string self = ChildProcess::SelfPath();
    KeyValueStore& store = GameManager::Store();
    if (self.empty() || !store.IsPersistent()) {
        // Scripted and headless runs never start programs: the daily is there when their store says so.
        _dailyState = DailyState::Unavailable;
        return;
    }
    _dailyOutput = KeyValueStore::DataDirectory() + "/daily-check.json";
    _dailyCheck = std::make_unique<ChildProcess>();
    // Starts this same program with its daily command; PollDailyCheck later reads the result from
    // _dailyOutput.
    std::vector<std::string> argv = {self, "--assets", Assets::Root(), "daily", "--date", _today.ToString(), "--print"};
    if (!_dailyCheck->Start(argv, _dailyOutput)) {
        _dailyCheck.reset();
        _dailyState = DailyState::Unavailable;
        return;
    }
    _dailyState = DailyState::Checking;
}

void LevelMap::PollDailyCheck()
{
    if (!_dailyCheck || !_dailyCheck->Poll()) {
        return;
    }
    bool passed = _dailyCheck->ExitCode() == 0;
    // With the process dropped, later frames return at the top, so a result is handled once.
    _dailyCheck.reset();
    std::optional<std::string> text = passed ? Assets::ReadTextFile(_dailyOutput) : std::nullopt;
    std::optional<int> seed = text ? DailyBoard::SeedOfJson(*text) : std::nullopt;
    if (seed) {
        // The board is read back from where it was just remembered, the same source FindDaily
        // tries first on the next visit.
        DailyBoard::Remember(_today, *seed);
        _dailyRecord = DailyBoard::Remembered(_today);
    }
    _dailyState = _dailyRecord ? DailyState::Ready : DailyState::Unavailable;
    if (!_dailyRecord) {
        Log::Error("Daily board of " + _today.ToString() + ": the bot's check did not pass");
    }
    // The daily button's colour and label are fixed when built, so the new state needs new
    // widgets.
    Build();
}

void LevelMap::Build()
{
    // A real offset is clamped to 0 or more, so -1 can stand for "no list yet".
    float offset = _scroll ? _scroll->Offset() : -1;
    if (_root) {
        Destroy(_root.Get());
    }
    GameObject* root = GameObject::Create("MapRoot", transform);
    auto* rect = root->AddComponent<RectTransform>();
    rect->Stretch();
    _root = root;
    auto* canvas = GetComponent<Canvas>();
    float scale = canvas ? canvas->ScaleFactor() : 1;
    if (canvas) {
        // The factor is read again after the refresh because the sizes below divide by it: 1080
        // pixels at a factor of 0.5 make 2160 canvas units.
        canvas->Refresh();
        scale = canvas->ScaleFactor();
    }
    Rect safe = Screen::SafeArea();
    Vector2 size{Screen::width / scale, Screen::height / scale};
    {
        // Built whole before the widgets wake, as a scene is: the labels then find their terms.
        ConstructionScope building;
        // The top inset is what remains above the safe area: a screen 2400 high with a safe area
        // from 60, 2240 high, leaves 100 pixels.
        MapLayout::Build(*this, root->transform, size, safe.y / scale, (Screen::height - safe.y - safe.height) / scale);
    }
    _builtWidth = Screen::width;
    _builtHeight = Screen::height;
    // A rebuild keeps the player's place, clamped to the new list's length; the first build
    // scrolls to the next level instead.
    if (offset >= 0) {
        _scroll->SetOffset(offset);
    } else {
        RevealLevel(NextLevel());
    }
}

void LevelMap::Update()
{
    if (Screen::width != _builtWidth || Screen::height != _builtHeight) {
        Build();
    }
    PollDailyCheck();
    if (Input::GetKeyDown(Key::Return)) {
        PlayNext();
    }
}

void LevelMap::PlayLevel(int level)
{
    // A level number not in the list is treated like a locked one.
    auto row = std::find_if(_levels.begin(), _levels.end(), [&](const MapLevel& r) { return r.level == level; });
    if (row == _levels.end() || !row->open) {
        Log::Debug("Level " + std::to_string(level) + " is locked");
        return;
    }
    GameManager* game = GameManager::Instance();
    if (game && game->playTutorial) {
        // The map reached from the tutorial's end screen: the tutorial still comes first.
        Log::Debug("Map: the tutorial comes first");
        game->CurrentLevel = -1;
    } else if (game) {
        Log::Debug("Map: play level " + std::to_string(level));
        // In memory only: a replay never lowers the level stored to play.
        game->CurrentLevel = level;
    }
    Time::timeScale = 1;
    SceneManager::LoadScene(kGameScene);
}

// With every level won and no daily board ready, NextLevel gives the last level, so the button
// replays that one.
void LevelMap::PlayNext()
{
    if (AllDone() && _dailyState == DailyState::Ready) {
        PlayDaily();
        return;
    }
    PlayLevel(NextLevel());
}

void LevelMap::PlayDaily()
{
    if (_dailyState != DailyState::Ready || !_dailyRecord) {
        Log::Debug("The daily board is not ready");
        return;
    }
    DailyBoard::Play(_dailyRecord, _today);
}

void LevelMap::TileClicked(int level)
{
    // Dragged stays set until the next press, so a click that ends a drag is still recognised
    // here.
    Vector3 pointer = Input::MousePosition();
    if (_scroll && (_scroll->Dragged() || !_scroll->InView({pointer.x, pointer.y}))) {
        return;
    }
    PlayLevel(level);
}

std::optional<Vector2> LevelMap::RevealLevel(int level)
{
    if (level < 1 || level > static_cast<int>(_tiles.size()) || !_scroll) {
        return std::nullopt;
    }
    // Level 8 in 3 columns is in row 7 / 3 = 2, so the band shown runs from 400 to 640. Its tile
    // covers 432 to 608, which leaves 32 units clear on both sides.
    int row = (level - 1) / std::max(1, _columns);
    _scroll->Reveal(row * _tilePitch, _tilePitch + MapLayout::kMargin);
    return CentreOf(_tiles[static_cast<size_t>(level - 1)]);
}

std::optional<Vector2> LevelMap::PlayButtonCentre() const
{
    return CentreOf(_playButton);
}

std::optional<Vector2> LevelMap::DailyButtonCentre() const
{
    return CentreOf(_dailyButton);
}
