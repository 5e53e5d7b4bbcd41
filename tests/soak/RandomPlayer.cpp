/*
 * Plays whole games without a window, driven by random input that a seed decides. Describe turns a
 * soak seed and an index into a Game; Play runs it in a Round, which resets the game, sets up
 * store, screen and level, loads the scene and takes turns until the frame budget is spent. Input
 * goes through the simulated pointer, boost buttons and LevelManager, and the counts go into the
 * caller's Tally. The store, screen size and scene are set through statics, so rounds must follow
 * one another and not overlap.
 */
#include "RandomPlayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "RandomLevel.h"

#include "engine/app/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Assets.h"
#include "engine/data/KeyValueStore.h"
#include "engine/input/Input.h"
#include "engine/input/InputSimulator.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/timing/Timing.h"
#include "engine/ui/Button.h"

#include "game/Board/Box.h"
#include "game/Board/Grid.h"
#include "game/Board/Slot.h"
#include "game/Boosts/Boost.h"
#include "game/Boosts/BoostTypes.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameReset.h"
#include "game/Game/GameScene.h"
#include "game/Level/LevelManager.h"
#include "game/Map/LevelMapScene.h"
#include "game/Scenario/HeadlessGame.h"
#include "game/Shelf/Shelf.h"
#include "game/Tables/StoreKeys.h"

using engine::Vector3;

namespace {

// splitmix64: spreads the soak's seed and a game's number into independent streams.
uint64_t Mix(uint64_t x)
{
    // The arithmetic relies on unsigned wrap-around. Changing a constant or a shift makes each
    // seed stand for a different game.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// One game: its own store and log, and the player's hand.
class Round {
public:
    // The game, catalogue and tally are held by reference and must outlive the round.
    Round(const RandomPlayer::Game& game, const std::vector<ItemCategory>& catalogue, RandomPlayer::Tally& tally)
        : _game(game), _catalogue(catalogue), _tally(tally),
          _random(static_cast<std::mt19937::result_type>(Mix(game.seed)))
    {
    }

    // The reset runs while the store and the log still exist, since members are destroyed after
    // this body. Reading the log after it means errors from tearing the game down are tallied too.
    ~Round()
    {
        ResetGame();
        for (const std::string& line : _log.ErrorLines()) {
            ++_tally.errors[line];
        }
    }

    void Play()
    {
        ResetGame();
        // The engine's generator is seeded apart from the player's own, so the hand's draws do not
        // use up the game's.
        engine::Random::InitState(_game.seed);
        engine::Screen::SetSize(_game.width, _game.height);
        _store.OpenInMemory();
        GameManager::SetStore(&_store);
        std::shared_ptr<LevelData> record;
        if (_game.level < 0) {
            // Numbers at the ends of the range too: the next level and the stored one follow it.
            record = RandomLevel::Make(Pick(0, 4) == 0 ? LevelData::kMaxLevel : Pick(1, 10), _random, _catalogue);
            ++_tally.randomLevels;
        }
        // Level 0 sets the tutorial flag and stores level 1; level 7 clears the flag and stores 7.
        // A random record stores its own number, or 1 if none could be drawn.
        _store.SetInt(StoreKeys::kTutorial, _game.level == 0 ? 1 : 0);
        _store.SetInt(StoreKeys::kCurrentLevel, record ? record->level : std::max(_game.level, 1));
        _store.Save();
        SetGameScenePresetLevel(record);
        RegisterGameScene();
        // The end screens' "Map" buttons lead there.
        RegisterMapScene();
        // A scene that fails to load is not counted in games, but its logged line reaches the
        // tally's errors when the round is destroyed.
        if (!engine::SceneManager::LoadScene(kGameScene)) {
            engine::Log::Error("Random player: the scene \"Game\" could not be built");
            return;
        }
        ++_tally.games;
        // A turn can end without running a frame; the loop then simply draws another.
        while (_frames < _game.frames) {
            Turn();
        }
        // Only the outcome standing when the frames run out is counted, so a game adds at most one
        // win or loss, and nothing if its level is still open.
        if (LevelManager* level = LevelManager::Instance(); level && level->Outcome()) {
            ++(*level->Outcome() ? _tally.won : _tally.lost);
        }
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(_random); }
    bool Chance(int percent) { return Pick(0, 99) < percent; }

    // The budget is checked before each frame: with 60 allowed and 55 used, a request for 10 runs
    // 5. Later requests run none, so a gesture under way still sends its remaining pointer events.
    void Frames(int count)
    {
        for (int i = 0; i < count && _frames < _game.frames; ++i) {
            engine::HeadlessRunner::RunFrames(1);
            ++_frames;
            ++_tally.frames;
        }
    }

    Grid* Board() const
    {
        LevelManager* level = LevelManager::Instance();
        return level ? level->gridBase.Get() : nullptr;
    }

    // Empty places are left out before the pick, so each box present is equally likely. Null means
    // no shelf or no boxes.
    Box* AnyShelfBox()
    {
        Shelf* shelf = Shelf::Instance();
        std::vector<Box*> boxes;
        for (int i = 0; shelf && i < Shelf::kPlaces; ++i) {
            if (Box* box = shelf->BoxAt(i)) {
                boxes.push_back(box);
            }
        }
        return boxes.empty() ? nullptr : boxes[static_cast<size_t>(Pick(0, int(boxes.size()) - 1))];
    }

    // Mostly a slot that takes a box, as a player aims; sometimes any slot at all.
    Slot* AnySlot()
    {
        Grid* grid = Board();
        if (!grid || grid->slots.empty()) {
            return nullptr;
        }
        std::vector<Slot*> free;
        std::vector<Slot*> all;
        for (const engine::Ref<Slot>& ref : grid->slots) {
            if (Slot* slot = ref.Get()) {
                all.push_back(slot);
                if (slot->currentBoxType == BoxType::Empty && slot->slotType != SlotType::EMPTY) {
                    free.push_back(slot);
                }
            }
        }
        // The wider list holds the free slots too. With 3 free among 12, each free slot has a
        // chance of about 28% (80/3 + 20/12), and each other slot under 2%.
        const std::vector<Slot*>& from = !free.empty() && Chance(80) ? free : all;
        return from.empty() ? nullptr : from[static_cast<size_t>(Pick(0, int(from.size()) - 1))];
    }

    // False without a main camera or when the projection is not finite, so callers never send such
    // a position to the pointer.
    static bool ScreenPoint(Vector3 world, Vector3& screen)
    {
        engine::Camera* camera = engine::Camera::Main();
        if (!camera) {
            return false;
        }
        screen = camera->WorldToScreenPoint(world);
        return std::isfinite(screen.x) && std::isfinite(screen.y);
    }

    Vector3 AnyScreenPoint()
    {
        return Vector3(static_cast<float>(Pick(0, _game.width - 1)), static_cast<float>(Pick(0, _game.height - 1)), 0);
    }

    void Tap(Vector3 at)
    {
        // The frame between press and release lets the game see them apart instead of both at
        // once.
        engine::InputSimulator::PointerDown(at.x, at.y);
        Frames(1);
        engine::InputSimulator::PointerUp();
        Frames(1);
        ++_tally.taps;
    }

    // Press on a box, wait for the lift, move over some frames and let go: over a slot, or
    // anywhere on the screen now and then, or straight away without waiting for the lift.
    void Drag()
    {
        Box* box = AnyShelfBox();
        Slot* slot = AnySlot();
        Vector3 from;
        Vector3 to;
        // With no box to take, the turn lets a few frames pass instead. The null test must come
        // before the box's position is read.
        if (!box || !ScreenPoint(box->transform->Position(), from)) {
            Frames(Pick(1, 10));
            return;
        }
        if (slot && !Chance(10)) {
            // Where a finger lets go over the slot: its own centre on the screen.
            if (!ScreenPoint(slot->transform->Position(), to)) {
                return;
            }
        } else {
            to = AnyScreenPoint();
        }
        engine::InputSimulator::PointerDown(from.x, from.y);
        Frames(Chance(10) ? Pick(0, 3) : 7);
        int steps = Pick(1, 15);
        for (int k = 1; k <= steps; ++k) {
            // At the last step t is exactly 1, so the pointer reaches the target before the
            // release, which carries no position. From x 100 to 300 in 4 steps, it moves to 150,
            // 200, 250 and 300.
            float t = static_cast<float>(k) / static_cast<float>(steps);
            engine::InputSimulator::PointerMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            Frames(1);
        }
        engine::InputSimulator::PointerUp();
        Frames(1);
        ++_tally.drags;
    }

    // Tap a shelf box, then a slot: the other way of placing a box.
    void TapTap()
    {
        Box* box = AnyShelfBox();
        Vector3 at;
        if (box && ScreenPoint(box->transform->Position(), at)) {
            Tap(at);
        }
        Frames(Pick(0, 20));
        // The slot is chosen after the wait, from the board as it stands then. It is tapped even
        // if no box was tapped before.
        if (Slot* slot = AnySlot(); slot && ScreenPoint(slot->transform->Position(), at)) {
            Tap(at);
        }
    }

    void UseBoost()
    {
        const BoostTypeRow& row = kBoostTypeRows[Pick(0, static_cast<int>(kBoostTypeRows.size()) - 1)];
        Boost* boost = Boost::Find(row.type);
        if (!boost || !boost->button) {
            return;
        }
        // The button is clicked directly, not through the pointer, and the tally counts clicks
        // whether or not the boost takes effect.
        boost->button->Click();
        ++_tally.boosts;
        Frames(Pick(1, 30));
        // An aimed boost is thrown at a slot, mostly.
        Vector3 at;
        if (row.land && Chance(80)) {
            if (Slot* slot = AnySlot(); slot && ScreenPoint(slot->transform->Position(), at)) {
                Tap(at);
            }
        }
    }

    // After the end of a level: the buttons' level moves, or taps on the end screen.
    void AfterTheEnd(LevelManager& level)
    {
        // Out of 100: 40 tap the screen, 10 stop, 25 load the next level, 15 restart and 10 load a
        // level from 1 to 10. Stopping asks for the whole budget, which uses up whatever is left.
        int choice = Pick(0, 99);
        if (choice < 40) {
            Tap(AnyScreenPoint());
            return;
        }
        if (choice < 50) {
            Frames(_game.frames); // the player stops here
            return;
        }
        ++_tally.levelMoves;
        if (choice < 75) {
            level.LoadNextLevel();
        } else if (choice < 90) {
            level.EndAndRestart();
        } else {
            level.LoadLevelNum(Pick(1, 10));
        }
        Frames(1);
    }

    void Turn()
    {
        // Seven times in ten an ended level still gets an ordinary turn, so input after the end is
        // played too.
        if (LevelManager* level = LevelManager::Instance(); level && level->Outcome() && Chance(30)) {
            AfterTheEnd(*level);
            return;
        }
        int choice = Pick(0, 99);
        if (choice < 55) {
            Drag();
        } else if (choice < 65) {
            TapTap();
        } else if (choice < 71) {
            UseBoost();
        } else if (choice < 80) {
            Tap(AnyScreenPoint());
        } else {
            Frames(Pick(5, 90));
        }
        Frames(Pick(0, 20));
    }

    const RandomPlayer::Game& _game;
    const std::vector<ItemCategory>& _catalogue;
    RandomPlayer::Tally& _tally;
    std::mt19937 _random;
    engine::KeyValueStore _store;
    engine::LogCapture _log;
    int _frames = 0;
};

} // namespace

int RandomPlayer::ShippedLevels()
{
    // The level files of the assets, numbered from 1 without a gap.
    static const int count = [] {
        int n = 0;
        while (n < LevelData::kMaxLevel && engine::Assets::JsonExists(GameManager::LevelAssetName(n + 1))) {
            ++n;
        }
        // The count is taken once, on the first call, and stops at the first missing number: files
        // 1 to 5 and 7 give 5. It is at least 1 even when none is found.
        return std::max(n, 1);
    }();
    return count;
}

RandomPlayer::Game RandomPlayer::Game::Describe(uint64_t soakSeed, uint64_t index, int maxSeconds)
{
    Game game;
    // The seed is cut to 32 bits. The screen and length are drawn from a stream seeded with seed +
    // 1, apart from the one the round plays with.
    game.seed = Mix(soakSeed * 0x100000001b3ull + index) & 0xffffffffull;
    std::mt19937 random(static_cast<std::mt19937::result_type>(Mix(game.seed + 1)));
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // Every other game plays a random record; the others go through the tutorial and every
    // shipped level in turn, so any run of 2 × (levels + 1) games plays each of them once.
    const uint64_t turns = static_cast<uint64_t>(ShippedLevels()) + 1;
    // With 20 levels there are 21 turns: index 1 is the tutorial, 3 is level 1, 41 is level 20 and
    // 43 the tutorial again. Even indices give -1, a random record.
    game.level = index % 2 == 0 ? -1 : static_cast<int>((index / 2) % turns);
    static const int kScreens[][2] = {{1080, 1920}, {540, 960}, {1280, 720}, {720, 1600}};
    const auto& screen = kScreens[pick(0, 3)];
    game.width = screen[0];
    game.height = screen[1];
    // The upper bound is held at 60 or more so the range stays valid for a maxSeconds of 0. With
    // 30, the length is 60 to 1800 frames.
    game.frames = pick(60, std::max(60, maxSeconds * 60));
    return game;
}

std::string RandomPlayer::Game::Text() const
{
    // The text names every field of the game, for example "level 3, seed 42, 540x960, 600 frames".
    std::string what = level > 0 ? "level " + std::to_string(level) : level == 0 ? "the tutorial" : "a random record";
    return what + ", seed " + std::to_string(seed) + ", " + std::to_string(width) + "x" + std::to_string(height) +
           ", " + std::to_string(frames) + " frames";
}

void RandomPlayer::Tally::Add(const Tally& other)
{
    // Each count is summed by hand, so a new field in Tally needs its own line here. Equal error
    // lines are merged into one entry.
    games += other.games;
    frames += other.frames;
    drags += other.drags;
    taps += other.taps;
    boosts += other.boosts;
    levelMoves += other.levelMoves;
    won += other.won;
    lost += other.lost;
    randomLevels += other.randomLevels;
    for (const auto& [line, count] : other.errors) {
        errors[line] += count;
    }
}

RandomPlayer::RandomPlayer(std::vector<ItemCategory> catalogue) : _catalogue(std::move(catalogue))
{
}

void RandomPlayer::Play(const Game& game, Tally& tally)
{
    // The errors are added when this local is destroyed, so the tally is complete only once Play
    // has returned.
    Round round(game, _catalogue, tally);
    round.Play();
}
