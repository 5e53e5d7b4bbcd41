#include "game/Bot/BotRun.h"

#include <set>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Engine.h"
#include "engine/data/KeyValueStore.h"
#include "engine/input/Input.h"
#include "engine/input/InputSimulator.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/timing/Timing.h"
#include "engine/ui/Button.h"

#include "game/Board/Box.h"
#include "game/Board/DragAndDrop.h"
#include "game/Board/Grid.h"
#include "game/Board/LiveBoard.h"
#include "game/Board/Slot.h"
#include "game/Boosts/Boost.h"
#include "game/Boosts/BoostTypes.h"
#include "game/Bot/MoveChooser.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameReset.h"
#include "game/Game/GameScene.h"
#include "game/Hud/NewThingCards.h"
#include "game/Hud/UIManager.h"
#include "game/Level/LevelData.h"
#include "game/Level/LevelManager.h"
#include "game/Scenario/HeadlessGame.h"
#include "game/Shelf/Shelf.h"
#include "game/Tables/StoreKeys.h"

using engine::Vector3;

namespace {

// A box that lands is matched once its placed animation (0.3 s, 0.4 s on a cracking platform)
// has played: a few frames more.
constexpr int kLandingFrames = 30;
// Beyond the stages' own time: intros, the end screen's delay, freezes.
constexpr float kSlackSeconds = 60;
constexpr float kFreezeBelow = 20;
constexpr float kUntimedLimitSeconds = 1800;

// No knock's box is still to open and match, no aimed boost is picking or on its way, and the
// level is not on its way out.
bool BoardSettled(const Grid& grid)
{
    if (grid.failedLevelLater.IsPending()) {
        return false;
    }
    for (const BoostTypeRow& row : kBoostTypeRows) {
        const Boost* aimed = row.land ? Boost::Find(row.type) : nullptr;
        if (aimed && (aimed->IsBombSelected() || aimed->IsBombFlying())) {
            return false;
        }
    }
    for (const engine::Ref<Slot>& slot : grid.slots) {
        if (slot && (slot->checkMatchOpenableLater.IsPending() || slot->setDefaultBoxLater.IsPending())) {
            return false;
        }
    }
    return true;
}

// Charges of a boost the bot may spend now: unlocked on this level, with a charge, none aimed.
Boost* Usable(Enums::Boosts type)
{
    Boost* boost = Boost::Find(type);
    // Null covers every reason alike, so callers only test the pointer. Nothing is spent here: the
    // charge goes when the caller clicks the button, which is why the button must exist and be
    // interactable.
    if (!boost || !boost->isUnlocked || boost->count <= 0 || boost->IsBoostInUse() || boost->IsBombSelected() ||
        !boost->button || !boost->button->interactable) {
        return nullptr;
    }
    return boost;
}

// The slot whose blast takes the most unpacked boxes of goods and obstacles off the board.
Slot* BombTarget(const Grid& grid)
{
    Slot* best = nullptr;
    int bestCount = 0;
    for (const engine::Ref<Slot>& centre : grid.slots) {
        if (!centre || centre->slotType == SlotType::EMPTY) {
            continue;
        }
        int count = 0;
        for (auto [dr, dc] : {std::pair{0, 0}, {-1, 0}, {0, -1}, {1, 0}, {0, 1}}) {
            int r = centre->row + dr, c = centre->col + dc;
            if (r < 0 || r >= grid.numOfRows || c < 0 || c >= grid.numOfCols) {
                continue;
            }
            const Slot* s = grid.slots[static_cast<size_t>(c + r * grid.numOfCols)].Get();
            if (s && Grid::BlastTakes(s->currentBoxType)) {
                ++count;
            }
        }
        if (count > bestCount) {
            best = centre.Get();
            bestCount = count;
        }
    }
    return best;
}

// The bot's side of one game as it goes: what it has done, and how long since its last move.
class BotPlayer {
public:
    BotPlayer(const BotRun::Settings& settings, uint64_t seed, RunResult& result)
        : _settings(settings), _result(result), _model(settings.player, settings.lookahead, seed),
          _sinceMove(settings.pace)
    {
    }

    // Plays one frame, and a move when the game is ready for one; true once the level has ended.
    bool Frame()
    {
        engine::HeadlessRunner::RunFrames(1);
        _sinceMove += engine::Time::deltaTime;
        _result.gameSeconds += engine::Time::deltaTime;
        ++_framesSinceDrop;
        LevelManager* level = LevelManager::Instance();
        Grid* grid = level ? level->gridBase.Get() : nullptr;
        if (!level || !grid) {
            return false;
        }
        for (const engine::Ref<Slot>& slot : grid->slots) {
            if (slot && slot->DefaultBox && slot->DefaultBox->isPacked) {
                _packed.insert(slot->DefaultBox->InstanceId());
            }
        }
        if (std::optional<bool> outcome = level->Outcome()) {
            _result.won = *outcome;
            _result.timeLeft = std::max(0.0f, level->timeLeft);
            _result.lostOutOfTime = !*outcome && level->timeLeft <= 0;
            _result.lostOutOfSpace = !*outcome && !_result.lostOutOfTime;
            return true;
        }
        if (_sinceMove < _settings.pace || _framesSinceDrop < kLandingFrames || !HeadlessGame::ShelfTakesInput() ||
            !BoardSettled(*grid)) {
            return false;
        }
        Shelf* shelf = Shelf::Instance();
        if (_settings.boosts && level->timeLeft < kFreezeBelow && level->GetFreezeTimeLeft() <= 0) {
            if (Boost* freeze = Usable(Enums::Boosts::Freeze)) {
                Press(*freeze);
            }
        }
        BoardState board = LiveBoard::Capture();
        MoveChooser::Choice choice = _model.Choose(board);
        if (_settings.boosts && (choice.place < 0 || choice.loses) && Rescue(*grid, *shelf)) {
            return false;
        }
        if (choice.place < 0) {
            return false;
        }
        Drop(*level, *grid, *shelf, board, choice);
        return false;
    }

    int Packs() const { return static_cast<int>(_packed.size()); }

private:
    // A press of the button counts only when it spent a charge (a second Freeze in a level, or a
    // ReRoll while the shelf slides, may do nothing).
    void Press(Boost& boost)
    {
        int before = boost.count;
        boost.button->Click();
        _result.boostsUsed += boost.count < before ? 1 : 0;
    }

    // Out of good moves: new boxes first, else blast room on the board; true when a boost went.
    bool Rescue(const Grid& grid, const Shelf& shelf)
    {
        if (Boost* reroll = Usable(Enums::Boosts::ReRoll); reroll && shelf.NumberOfEmptySlots() < Shelf::kPlaces) {
            Press(*reroll);
            _sinceMove = 0;
            return true;
        }
        Boost* bomb = Usable(Enums::Boosts::Bomb);
        Slot* target = bomb ? BombTarget(grid) : nullptr;
        engine::Camera* camera = engine::Camera::Main();
        if (bomb && target && camera) {
            Press(*bomb);
            engine::HeadlessRunner::RunFrames(1);
            Vector3 at = camera->WorldToScreenPoint(target->transform->Position());
            engine::InputSimulator::PointerDown(at.x, at.y);
            engine::HeadlessRunner::RunFrames(1);
            engine::InputSimulator::PointerUp();
            _sinceMove = 0;
            return true;
        }
        return false;
    }

    // The chosen box from its shelf place onto its slot, as the scenario runner's "place" does.
    void Drop(const LevelManager& level, const Grid& grid, Shelf& shelf, const BoardState& board,
              const MoveChooser::Choice& choice)
    {
        Box* box = shelf.BoxAt(choice.place);
        Slot* slot = grid.slots[static_cast<size_t>(choice.slot)].Get();
        if (engine::Log::Verbose()) {
            engine::Log::Debug("Bot: time left " + std::to_string(level.timeLeft) + ", shelf place " +
                               std::to_string(choice.place) + " onto slot " + std::to_string(choice.slot) + ", score " +
                               std::to_string(choice.score) + ", packs " + std::to_string(choice.packs) +
                               ", free slots " + std::to_string(board.FreeSlots()));
        }
        slot->DragAndDropBox(box, slot->transform->Position() + Vector3(0, DragAndDrop::constantDragY, 0));
        shelf.RemoveBox(box);
        ++_result.moves;
        _sinceMove = 0;
        _framesSinceDrop = 0;
    }

    const BotRun::Settings& _settings;
    RunResult& _result;
    PlayerModel _model;
    std::set<uint64_t> _packed;
    float _sinceMove;
    int _framesSinceDrop = kLandingFrames;
};

} // namespace

BotRun::BotRun(std::shared_ptr<const LevelData> record, uint64_t seed, Settings settings)
    : _record(std::move(record)), _seed(seed), _settings(settings)
{
}

RunResult BotRun::Play()
{
    RunResult result;
    ResetGame();
    engine::Random::InitState(_seed);

    engine::KeyValueStore store;
    store.OpenInMemory();
    GameManager::SetStore(&store);
    // The bot plays as a player who has seen every first-time card: a card waits for a tap the
    // bot never gives, and the level's clock would run out behind it.
    NewThingCards::CountUnsetAsSeen(true);
    bool tutorial = _record->level == -1;
    store.SetInt(StoreKeys::kTutorial, tutorial ? 1 : 0);
    store.SetInt(StoreKeys::kCurrentLevel, tutorial ? 1 : _record->level);
    store.SetString(StoreKeys::kPlayMode, PlayModes::Name(_settings.mode));
    if (_settings.charges) {
        for (size_t i = 0; i < kBoostTypeRows.size(); ++i) {
            store.SetInt(kBoostTypeRows[i].storeKey, (*_settings.charges)[i]);
        }
    }
    store.Save();
    SetGameScenePresetLevel(tutorial ? nullptr : std::make_shared<LevelData>(*_record));
    RegisterGameScene();

    float limit = kSlackSeconds;
    for (const SubLevel& stage : _record->subLevels) {
        limit += static_cast<float>(stage.time) * PlayModes::TimeFactor(_settings.mode) + kSlackSeconds / 4;
    }
    if (!PlayModes::ClockRuns(_settings.mode)) {
        // No clock to end the game: a level is lost only by a full board, won or given up here.
        limit = kUntimedLimitSeconds;
    }
    bool ended = false;
    if (engine::SceneManager::LoadScene(kGameScene)) {
        // The player's own chances are drawn apart from the game's, so a model never changes
        // what the game deals.
        BotPlayer player(_settings, ~_seed, result);
        const int frameLimit = static_cast<int>(limit * 60);
        for (int frame = 0; frame < frameLimit && !ended; ++frame) {
            ended = player.Frame();
        }
        result.packs = player.Packs();
        if (GameManager* game = GameManager::Instance()) {
            result.chargesLeft = game->boostCounts;
        }
    }
    if (!ended) {
        result.stuck = true;
        result.lostOutOfTime = true;
    }
    ResetGame();
    return result;
}
