#include "game/Tutorial/Tutorial.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/data/Localization.h"
#include "engine/render/Camera.h"
#include "engine/timing/Tween.h"

#include "game/Board/Box.h"
#include "game/Board/Grid.h"
#include "game/Board/Slot.h"
#include "game/Game/GameManager.h"
#include "game/Hud/UIManager.h"
#include "game/Shelf/Shelf.h"

using engine::Vector3;

namespace {
// A shelf box can be dropped here: nothing stands on it and its platform has not become a hole.
bool IsFree(const Slot* slot)
{
    return slot && slot->currentBoxType == BoxType::Empty && slot->slotType != SlotType::EMPTY;
}

bool HasBoxOfGoods(const Grid& grid)
{
    for (const auto& slot : grid.slots) {
        if (slot && slot->currentBoxType == BoxType::Default) {
            return true;
        }
    }
    return false;
}
} // namespace

void Tutorial::Start()
{
    SetTrigger(1);
}

Vector3 Tutorial::Offset() const
{
    return Vector3(kHandOffset.x * static_cast<float>(engine::Screen::width) / kReferenceWidth,
                   kHandOffset.y * static_cast<float>(engine::Screen::height) / kReferenceHeight, 0);
}

void Tutorial::SetTrigger(int triggerId)
{
    if (lastTriggerId >= triggerId) {
        return;
    }
    lastTriggerId = triggerId;
    engine::Log::Debug("Triggered: " + std::to_string(triggerId));
    if (triggerId == 3) {
        if (GameManager* game = GameManager::Instance()) {
            game->SaveTutorial();
        }
        if (hand) {
            hand->gameObject->SetActive(false);
        }
        if (UIManager* ui = UIManager::Instance()) {
            ui->HideTutorial();
        }
        // The running loop ends by itself at its next check; the hand it moves is hidden.
    } else if (triggerId == 2) {
        ShowHint(1);
        StepTwo();
    } else if (triggerId == 1) {
        ShowHint(0);
        currentSequence = StartCoroutine(StepOneSequence());
    }
}

void Tutorial::ShowHint(size_t step)
{
    LocalizedFontSetter* label = hint.Get();
    if (!label || step >= hintKeys.size()) {
        return;
    }
    label->localizedKey = hintKeys[step];
    label->SetText(engine::Localization::Main().Translate(hintKeys[step]));
}

void Tutorial::StepTwo()
{
    StopCoroutine(currentSequence);
    currentSequence = StartCoroutine(StepTwoSequence());
}

void Tutorial::SetTapDown()
{
    if (hand && handSprites.size() > 1) {
        hand->sprite = handSprites[1];
    }
}

void Tutorial::SetDefault()
{
    if (hand && !handSprites.empty()) {
        hand->sprite = handSprites[0];
    }
}

bool Tutorial::HandPoint(Vector3 world, Vector3& point) const
{
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        return false;
    }
    Vector3 screen = camera->WorldToScreenPoint(world);
    // The hand lives on an overlay canvas, where the depth of the point means nothing.
    point = Vector3(screen.x, screen.y, 0) + Offset();
    return true;
}

engine::Coroutine Tutorial::StepOneSequence()
{
    while (lastTriggerId == 1 && hand) {
        engine::Tween::Kill(hand->transform);
        SetDefault();
        co_await engine::Seconds(kRestSeconds);
        if (!hand) {
            co_return;
        }

        Shelf* shelf = Shelf::Instance();
        Vector3 point;
        if (shelf && !shelf->slots.empty() && shelf->slots[0] &&
            HandPoint(shelf->slots[0]->transform->Position(), point)) {
            hand->transform->SetPosition(point);
        }
        co_await engine::RealSeconds(kStandSeconds);
        if (!hand) {
            co_return;
        }

        SetTapDown();
        Grid* grid = Grid::Instance();
        Slot* target = grid && grid->numOfRows > kStepOneRow && grid->numOfCols > kStepOneCol
                           ? grid->GetSlot(kStepOneRow, kStepOneCol)
                           : nullptr;
        if (target && HandPoint(target->transform->Position(), point)) {
            engine::Tween::Move(hand->transform, point, kMoveSeconds);
        }
        co_await engine::RealSeconds(kStandSeconds);
        co_await engine::RealSeconds(kStandSeconds);
    }
}

engine::Coroutine Tutorial::StepTwoSequence()
{
    _target = ChooseTarget();
    while (lastTriggerId == 2 && hand) {
        engine::Tween::Kill(hand->transform);
        SetDefault();
        co_await engine::Seconds(kRestSeconds);
        if (!hand) {
            co_return;
        }

        Shelf* shelf = Shelf::Instance();
        Box* box = shelf ? shelf->GetShelfBox() : nullptr;
        Vector3 point;
        if (box && HandPoint(box->transform->Position(), point)) {
            hand->transform->SetPosition(point);
        }
        SetDefault();
        co_await engine::RealSeconds(kStandSeconds);
        if (!hand) {
            co_return;
        }

        SetTapDown();
        // The slot stays the same while it can take the box; once something else has filled it,
        // showing a drop there would only teach a drop the board refuses.
        if (!IsFree(_target.Get())) {
            _target = ChooseTarget();
        }
        if (_target && HandPoint(_target->transform->Position(), point)) {
            engine::Tween::Move(hand->transform, point, kMoveSeconds);
        }
        co_await engine::RealSeconds(kStandSeconds);
        co_await engine::RealSeconds(kStandSeconds);
    }
}

Slot* Tutorial::ChooseTarget() const
{
    Grid* grid = Grid::Instance();
    if (!grid) {
        return nullptr;
    }
    // The board's pick is the slot of its first box itself when the neighbour it probes is taken.
    if (HasBoxOfGoods(*grid)) {
        if (Slot* pick = grid->GetEmptyNextToBox(); IsFree(pick)) {
            return pick;
        }
    }
    static constexpr int kNeighbours[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    Slot* anyFree = nullptr;
    for (const auto& slot : grid->slots) {
        if (!slot) {
            continue;
        }
        if (slot->currentBoxType != BoxType::Default) {
            if (!anyFree && IsFree(slot.Get())) {
                anyFree = slot.Get();
            }
            continue;
        }
        for (const auto& n : kNeighbours) {
            int row = slot->row + n[0];
            int col = slot->col + n[1];
            if (row < 0 || row >= grid->numOfRows || col < 0 || col >= grid->numOfCols) {
                continue;
            }
            if (Slot* next = grid->GetSlot(row, col); IsFree(next)) {
                return next;
            }
        }
    }
    return anyFree;
}
