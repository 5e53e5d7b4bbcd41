/*
 * Choose asks the move chooser for a drop on a capture of the live board, and Show turns the
 * answer into a pulsing box and a highlighted slot. The move, box, slot, tween and original scale
 * are kept together so that Clear can undo the effect. Update drops an outdated hint, counts idle
 * time and dims the button; OnDrop and OnDisable also end the hint.
 */
#include "game/Hud/Hint.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

#include "game/Board/BoardMotion.h"
#include "game/Board/Box.h"
#include "game/Board/Grid.h"
#include "game/Board/LiveBoard.h"
#include "game/Board/Slot.h"
#include "game/Bot/MoveChooser.h"
#include "game/Level/LevelManager.h"
#include "game/Scenario/HeadlessGame.h"
#include "game/Shelf/Shelf.h"

namespace {
constexpr float kDimmed = 0.45f;

bool TakesADrop()
{
    const LevelManager* level = LevelManager::Instance();
    return level && !level->Outcome() && HeadlessGame::ShelfTakesInput() && BoardMotion::AtRest();
}
} // namespace

std::optional<Hint::Move> Hint::Choose()
{
    const LevelManager* level = LevelManager::Instance();
    const Grid* grid = level ? level->gridBase.Get() : nullptr;
    // A grid without columns is turned away here because the row and column below divide by
    // numOfCols.
    if (!grid || grid->numOfCols <= 0 || !TakesADrop()) {
        return std::nullopt;
    }
    MoveChooser::Choice choice = MoveChooser::Choose(LiveBoard::Capture(), true);
    if (choice.place < 0 || choice.slot < 0) {
        return std::nullopt;
    }
    // Slots are numbered row by row: with 3 columns, slot 7 is row 2, column 1.
    return Move{choice.place, choice.slot, choice.slot / grid->numOfCols, choice.slot % grid->numOfCols};
}

bool Hint::Show()
{
    std::optional<Move> move = Choose();
    if (!move) {
        engine::Log::Debug("No hint: the game takes no drop now");
        return false;
    }
    // Asking again for the same move leaves the running pulse alone instead of restarting it.
    if (_shown == move) {
        return true;
    }
    // Must come before the scale is read below: the old hint may be pulsing the same box, and its
    // enlarged scale would be saved as the normal one.
    Clear();
    Shelf* shelf = Shelf::Instance();
    const LevelManager* level = LevelManager::Instance();
    Box* box = shelf ? shelf->BoxAt(move->shelf) : nullptr;
    Slot* slot = level->gridBase->slots[static_cast<size_t>(move->slot)].Get();
    if (!box || !slot) {
        return false;
    }
    // Set once both box and slot are found, so a failed Show leaves no hint recorded.
    _shown = move;
    _box = box;
    _slot = slot;
    _boxScale = box->transform->LocalScale();
    // Loops back and forth without end until Clear kills it.
    _pulse = engine::Tween::Scale(box->transform, _boxScale * kPulseScale, kPulseSeconds)
                 .SetLoops(-1, engine::LoopType::Yoyo);
    slot->PlayHighlightAnimationLoop();
    engine::Log::Debug("Hint: shelf place " + std::to_string(move->shelf) + " onto slot " + std::to_string(move->slot));
    return true;
}

void Hint::Clear()
{
    _pulse.Kill();
    _pulse = {};
    // A box that already has a slot keeps its current scale; the saved one belongs to its place on
    // the shelf.
    if (Box* box = _box.Get(); box && !box->slot) {
        box->transform->SetLocalScale(_boxScale);
    }
    if (Slot* slot = _slot.Get()) {
        slot->StopHighlightAnimation();
    }
    _box = nullptr;
    _slot = nullptr;
    _shown.reset();
}

void Hint::OnDrop()
{
    if (Hint* hint = Instance()) {
        hint->Clear();
        hint->_idle = 0;
    }
}

void Hint::OnDisable()
{
    Clear();
}

void Hint::Update()
{
    // A hint whose box left its place (a reroll, an undo, the end) is over.
    if (_shown) {
        Shelf* shelf = Shelf::Instance();
        const LevelManager* level = LevelManager::Instance();
        if (!_box || !shelf || shelf->BoxAt(_shown->shelf) != _box.Get() || !level || level->Outcome()) {
            Clear();
        }
    }
    bool ready = TakesADrop();
    const LevelManager* level = LevelManager::Instance();
    // Idle time grows while a drop is possible and stands still, without resetting, while it is
    // not.
    if (ready && level && level->CurrentPlayMode() != PlayMode::Normal) {
        _idle += engine::Time::deltaTime;
        if (_idle >= kIdleSeconds && !_shown) {
            // Reset before Show, so if no hint can be given the next try comes after another full
            // wait.
            _idle = 0;
            Show();
        }
    }
    // The colour is written just when availability changes, not each frame.
    if (icon && ready != _shownAvailable) {
        _shownAvailable = ready;
        engine::Color c = icon->color;
        c.a = ready ? 1.0f : kDimmed;
        icon->color = c;
    }
}
