#include "game/Tutorial/Tutorial.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/data/Localization.h"
#include "engine/render/Camera.h"
#include "engine/timing/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "game/Art/UiSprites.h"
#include "game/Board/Box.h"
#include "game/Board/Grid.h"
#include "game/Board/Item.h"
#include "game/Board/Slot.h"
#include "game/Game/GameManager.h"
#include "game/Hud/UIManager.h"
#include "game/Level/LevelManager.h"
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

void Tutorial::Update()
{
    LevelManager* level = LevelManager::Instance();
    if (!level || lastTriggerId >= kDone) {
        return;
    }
    if (level->Outcome() == std::optional<bool>(true)) {
        SetTrigger(kDone);
    } else if (lastTriggerId == kGoal && level->currentSubLevel >= 1 && !level->IsPausedTime()) {
        // The goals' line stays while the next stage's goals are shown; its clock then runs.
        SetTrigger(kClock);
    }
}

void Tutorial::SetTrigger(int triggerId)
{
    if (lastTriggerId >= triggerId) {
        return;
    }
    lastTriggerId = triggerId;
    engine::Log::Debug("Triggered: " + std::to_string(triggerId));
    if (triggerId == kDone) {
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
    } else if (triggerId < kDone) {
        ShowHint(static_cast<size_t>(triggerId - 1));
        StopCoroutine(currentSequence);
        // The hop's and the pack's slot is chosen at once and kept while it can take the box.
        Box* box = nullptr;
        Slot* slot = nullptr;
        _target = triggerId == kHop || triggerId == kPack
                      ? (FindMove(triggerId == kPack, box, slot) ? slot : ChooseTarget())
                      : nullptr;
        currentSequence = StartCoroutine(StepSequence(triggerId));
    }
}

void Tutorial::BoxRested()
{
    if (lastTriggerId == kDrop || lastTriggerId == kHop) {
        SetTrigger(lastTriggerId + 1);
    }
}

void Tutorial::Packed()
{
    SetTrigger(kGoal);
}

void Tutorial::ShowHint(size_t step)
{
    LocalizedFontSetter* label = hint.Get();
    if (step >= hintKeys.size()) {
        return;
    }
    engine::Log::Debug("Tutorial hint: " + hintKeys[step]);
    if (!label) {
        return;
    }
    label->localizedKey = hintKeys[step];
    label->SetText(engine::Localization::Main().Translate(hintKeys[step]));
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
    if (auto* rect = hand ? hand->Rect() : nullptr) {
        // The fingertip touches the point whatever the canvas's scale: the hand's pivot lies the
        // offset, in this screen's pixels, away from the tip.
        engine::Rect r = rect->WorldRect();
        if (r.width > 0 && r.height > 0) {
            engine::Vector2 tip = UiSprites::HandTip();
            Vector3 offset = Offset();
            rect->SetPivot({tip.x + offset.x / r.width, tip.y + offset.y / r.height});
        }
        // The hand hangs below the point it shows. Near the screen's bottom (the shelf of a
        // landscape screen) it shows a point a little higher up the same box instead of leaving
        // the screen.
        float below = hand->transform->Position().y - rect->WorldRect().y;
        point.y = std::max(point.y, below);
    }
    return true;
}

bool Tutorial::HudPoint(engine::GameObject* element, Vector3& point) const
{
    auto* rect = element ? element->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) {
        return false;
    }
    engine::Rect r = rect->WorldRect();
    point = Vector3(r.x + r.width / 2, r.y + r.height / 2, 0) + Offset();
    return true;
}

bool Tutorial::Source(int step, Vector3& point)
{
    Shelf* shelf = Shelf::Instance();
    UIManager* ui = UIManager::Instance();
    _box = nullptr;
    if (step == kGoal) {
        return ui && HudPoint(ui->goalContainer.Get(), point);
    }
    if (step == kClock) {
        return ui && ui->timerText && HudPoint(ui->timerText->gameObject, point);
    }
    if (step == kDrop) {
        // Step one always shows the first shelf place, whether or not its box is still there.
        _box = shelf ? shelf->BoxAt(0) : nullptr;
        return shelf && !shelf->slots.empty() && shelf->slots[0] &&
               HandPoint(shelf->slots[0]->transform->Position(), point);
    }
    Box* box = shelf ? shelf->GetShelfBox() : nullptr;
    Slot* slot = nullptr;
    if (FindMove(step == kPack, box, slot)) {
        _target = slot;
    }
    _box = box;
    return box && HandPoint(box->transform->Position(), point);
}

bool Tutorial::Target(int step, Vector3& point)
{
    if (step == kGoal || step == kClock) {
        return false;
    }
    if (step == kDrop) {
        Grid* grid = Grid::Instance();
        Slot* slot = grid && grid->numOfRows > kStepOneRow && grid->numOfCols > kStepOneCol
                         ? grid->GetSlot(kStepOneRow, kStepOneCol)
                         : nullptr;
        return slot && HandPoint(slot->transform->Position(), point);
    }
    // The slot stays the same while it can take the box; once something else has filled it,
    // showing a drop there would only teach a drop the board refuses.
    if (!IsFree(_target.Get())) {
        _target = ChooseTarget();
    }
    return _target && HandPoint(_target->transform->Position(), point);
}

engine::Coroutine Tutorial::StepSequence(int step)
{
    for (int pass = 0; lastTriggerId == step && hand; ++pass) {
        engine::Tween::Kill(hand->transform);
        SetDefault();
        co_await engine::Seconds(kRestSeconds);
        if (!hand) {
            co_return;
        }
        // The clock's step takes turns: the clock, then the drop that packs next.
        int shown = step == kClock && pass % 2 == 1 ? kPack : step;
        Vector3 point;
        if (Source(shown, point)) {
            hand->transform->SetPosition(point);
        }
        co_await engine::RealSeconds(kStandSeconds);
        if (!hand) {
            co_return;
        }
        SetTapDown();
        if (Target(shown, point)) {
            engine::Tween::Move(hand->transform, point, kMoveSeconds);
        }
        co_await engine::RealSeconds(kStandSeconds);
        co_await engine::RealSeconds(kStandSeconds);
    }
}

bool Tutorial::FindMove(bool packs, Box*& box, Slot*& slot) const
{
    Shelf* shelf = Shelf::Instance();
    Grid* grid = Grid::Instance();
    LevelManager* level = LevelManager::Instance();
    if (!shelf || !grid) {
        return false;
    }
    // The goods of the stage's open goals are shown first: that drop is the one worth making.
    auto wanted = [level](const std::string& id) {
        if (!level) {
            return false;
        }
        const auto& goals = level->GetCurrentGoals();
        return std::any_of(goals.begin(), goals.end(), [&](const Goal& g) { return !g.isCompleted && g.itemID == id; });
    };
    for (bool goalsOnly : {true, false}) {
        for (int place = 0; place < 3; ++place) {
            Box* candidate = shelf->BoxAt(place);
            for (const auto& good : candidate ? candidate->items : std::array<engine::Ref<Item>, 3>{}) {
                if (!good || !good->isMatchable || (goalsOnly && !wanted(good->ID))) {
                    continue;
                }
                int carried = candidate->GetCountOfSpecificItems(candidate, good->ID);
                if (Slot* free = FreeBeside(good->ID, carried, packs)) {
                    box = candidate;
                    slot = free;
                    return true;
                }
            }
        }
    }
    return false;
}

Slot* Tutorial::FreeBeside(const std::string& id, int carried, bool packs) const
{
    Grid* grid = Grid::Instance();
    static constexpr int kNeighbours[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    for (const auto& s : grid ? grid->slots : std::vector<engine::Ref<Slot>>{}) {
        if (!s || s->currentBoxType != BoxType::Default || !s->DefaultBox) {
            continue;
        }
        int standing = s->DefaultBox->GetCountOfSpecificItems(s->DefaultBox.Get(), id);
        // A hop brings a good over without making three; a pack makes them.
        bool fits = packs ? standing + carried >= 3 : standing >= 1 && standing + carried < 3;
        if (!fits) {
            continue;
        }
        for (const auto& n : kNeighbours) {
            int row = s->row + n[0];
            int col = s->col + n[1];
            if (row < 0 || row >= grid->numOfRows || col < 0 || col >= grid->numOfCols) {
                continue;
            }
            if (Slot* next = grid->GetSlot(row, col); IsFree(next)) {
                return next;
            }
        }
    }
    return nullptr;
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
