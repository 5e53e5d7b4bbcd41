/*
 * Keeps the board's slots in one flat, row-by-row list and changes what stands in them. Start
 * fills and numbers that list, and the lookups, the blast and the reset rely on those numbers.
 * Matching, the full-board check and the knock of a packed box are handed to SceneRules over a
 * short-lived SceneBoard, while the blast, the highlight and the reset work on the slots directly
 * through currentBoxType.
 */
#include "game/Board/Grid.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/timing/Tween.h"

#include "game/Board/Box.h"
#include "game/Board/Item.h"
#include "game/Board/SceneBoard.h"
#include "game/Board/Slot.h"
#include "game/Level/LevelManager.h"

using engine::Log;
using engine::Ref;
using engine::Vector3;

namespace {

struct Offset {
    int row, col;
};
// The blast takes the slot itself first.
constexpr Offset kBlastCross[] = {{0, 0}, {-1, 0}, {0, -1}, {1, 0}, {0, 1}};

constexpr float kKnockClear = 0.5f;
constexpr float kBlastOpenDelay = 0.5f;
// The sphere swells 25-fold, from 0.2 to 5, within a tenth of a second.
constexpr float kSphereStartScale = 0.2f;
constexpr float kSphereEndScale = 5;
constexpr float kSphereGrowSeconds = 0.1f;

} // namespace

Grid::Grid() = default;

void Grid::Start()
{
    slots.clear();
    for (Slot* s : gameObject->GetComponentsInChildren<Slot>(true)) {
        slots.push_back(s);
    }
    // Zero columns would divide by zero in the numbering below. On this exit the slots are listed
    // but not numbered.
    if (numOfCols <= 0) {
        Log::Error("Grid '" + gameObject->name + "' has no columns");
        return;
    }
    // The child order must be row by row for this to match the layout. With 3 columns, slot 7 gets
    // row 7 / 3 = 2 and column 7 % 3 = 1.
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        slots[i]->index = i;
        slots[i]->row = i / numOfCols;
        slots[i]->col = i % numOfCols;
    }
}

void Grid::Update()
{
    // Only the flag drops here; the highlight loops are stopped by UnSelectAllBoxes.
    if (isSelecting && engine::Input::AnyKeyDown()) {
        isSelecting = false;
    }
}

Slot* Grid::GetSlot(int row, int col) const
{
    // The range check is on the flat index, so callers keep the column in range themselves: with 3
    // columns, (0, 3) gives index 3, which is slot (1, 0).
    int i = col + row * numOfCols;
    if (i < 0 || i >= static_cast<int>(slots.size()) || !slots[i]) {
        Log::Error("Grid has no slot at row " + std::to_string(row) + ", column " + std::to_string(col));
        return nullptr;
    }
    return slots[i].Get();
}

std::vector<Box*> Grid::GetMatchingBoxes(int row, int col) const
{
    // SceneBoard takes a non-const Grid, hence the cast; collecting the neighbours changes nothing
    // on the board.
    SceneBoard board(const_cast<Grid*>(this));
    return SceneRules(board).MatchingBoxes(row, col);
}

void Grid::FindMatch(Box* box)
{
    // The rules try the three places in turn, close gaps towards place 0 and end with the
    // full-board check, so callers need not add one.
    SceneBoard board(this);
    SceneRules(board).FindMatch(box);
}

void Grid::MatchItems(Box* box, int i, bool skipIfTriangle)
{
    SceneBoard board(this);
    SceneRules(board).MatchItems(box, i, skipIfTriangle);
}

void Grid::CheckIfGridIsFull()
{
    SceneBoard board(this);
    SceneRules(board).CheckIfGridIsFull();
}

void Grid::FailedLevel()
{
    if (LevelManager* level = LevelManager::Instance()) {
        level->EndGame(false);
    }
}

void Grid::isGridFull()
{
    // Looks at the box type alone, while CheckIfGridIsFull also weighs the platform and packed
    // boxes. The result is just a log line.
    for (const auto& s : slots) {
        if (s && s->currentBoxType == BoxType::Empty) {
            return;
        }
    }
    Log::Debug("Grid is full");
}

void Grid::ImpactSurroundingBoxes(Box* box)
{
    SceneBoard board(this);
    SceneRules(board).ImpactSurroundingBoxes(box);
}

bool Grid::BlastTakes(BoxType type)
{
    // Must agree with the switch in DestroySurroundingBoxes. Leaving out a default label lets the
    // compiler warn here when a box type is added.
    switch (type) {
    case BoxType::Default:
    case BoxType::Openable:
    case BoxType::Destructible:
        return true;
    case BoxType::Empty:
    case BoxType::Indestructible:
        break;
    }
    return false;
}

void Grid::DestroySurroundingBoxes(int row, int col)
{
    Slot* centre = GetSlot(row, col);
    if (!centre) {
        return;
    }
    // An invisible sphere that grows under the blast and pushes the freed boxes away.
    engine::GameObject* sphere = engine::GameObject::Create("Sphere");
    sphere->transform->SetPosition(centre->transform->Position() - Vector3(0, 1, 0));
    sphere->transform->SetLocalScale(Vector3::One() * kSphereStartScale);
    sphere->AddComponent<engine::MeshFilter>(engine::Primitives::Sphere());
    sphere->AddComponent<engine::MeshRenderer>()->SetEnabled(false);
    sphere->AddComponent<engine::SphereCollider>();
    sphere->layer = engine::LayerMask::NameToLayer("Sphere");
    sphere->tag = "Sphere";

    for (Offset o : kBlastCross) {
        int r = row + o.row, c = col + o.col;
        // At corner (0, 0) the offsets (-1, 0) and (0, -1) leave the board and are dropped before
        // GetSlot would log an error.
        if (!OnBoard(r, c)) {
            continue;
        }
        Slot* s = GetSlot(r, c);
        if (!s) {
            continue;
        }
        // The type is read only now, so a closed neighbour that an earlier knock of this same
        // blast turned to Default is treated as Default.
        switch (s->currentBoxType) {
        case BoxType::Default: {
            Log::Debug("Destroying default box");
            Box* box = s->DefaultBox.Get();
            if (!box) {
                s->currentBoxType = BoxType::Empty;
                break;
            }
            // Its own neighbours are knocked as if it had packed.
            ImpactSurroundingBoxes(box);
            // With animation, gravity and constraints off, the box is left to its starting
            // velocity and the push of the sphere.
            if (engine::Animator* animator = box->GetAnimator()) {
                animator->SetEnabled(false);
            }
            if (auto* body = box->GetComponent<engine::Rigidbody>()) {
                body->SetUseGravity(false);
                body->SetConstraints(engine::RigidbodyConstraints::None);
                body->SetVelocity(Vector3(1, 1, 1));
            }
            box->FadeOut(kBlastClear);
            // The slot is free at once, while the box still has its 2 seconds to fade out.
            s->currentBoxType = BoxType::Empty;
            box->ClearBox(kBlastClear);
            break;
        }
        case BoxType::Openable:
            s->currentBoxType = BoxType::Default;
            s->setDefaultBoxLater.After(kBlastOpenDelay);
            s->PlayOpenAnimation();
            break;
        case BoxType::Destructible:
            if (s->DestructibleBox) {
                s->DestructibleBox->ClearBox(kKnockClear);
            }
            break;
        case BoxType::Empty:
        case BoxType::Indestructible:
            break;
        }
    }

    // The Ref lets the callback notice a sphere that has gone before the tween ended, instead of
    // destroying it through a stale pointer.
    Ref<engine::GameObject> pushing = sphere;
    engine::Tween::Scale(sphere->transform, kSphereEndScale, kSphereGrowSeconds).OnComplete([pushing] {
        if (pushing) {
            engine::Destroy(pushing.Get());
        }
    });
}

void Grid::SelectAllPossibleBoxes()
{
    isSelecting = true;
    for (const auto& s : slots) {
        // Narrower than BlastTakes: closed and breakable boxes do not light up as targets, though
        // a blast centred beside them still changes them.
        if (s && (s->currentBoxType == BoxType::Empty || s->currentBoxType == BoxType::Default)) {
            s->PlayHighlightAnimationLoop();
        }
    }
}

void Grid::UnSelectAllBoxes()
{
    // Covers slots of every type, since a slot may have changed type after its loop started.
    for (const auto& s : slots) {
        if (s) {
            s->StopHighlightAnimation();
        }
    }
}

void Grid::ResetGrid()
{
    LevelManager* level = LevelManager::Instance();
    const LevelData* data = level ? level->levelData.get() : nullptr;
    for (const auto& s : slots) {
        if (!s) {
            continue;
        }
        if (s->currentBoxType == BoxType::Default) {
            // Hidden, not destroyed.
            s->currentBoxType = BoxType::Empty;
            s->SetBoxType();
        }
        if (s->slotType == SlotType::EMPTY) {
            // The level data runs parallel to the slots, one entry per index. A missing entry
            // skips this slot only, and the rest are still reset.
            if (!data || s->index < 0 || s->index >= static_cast<int>(data->gridSlotLevel.size())) {
                Log::Error("Grid reset: no slot level for slot " + std::to_string(s->index));
                continue;
            }
            s->ResetSlot(data->gridSlotLevel[s->index]);
        }
    }
}

Slot* Grid::GetEmptyNextToBox() const
{
    Slot* s = nullptr;
    for (const auto& candidate : slots) {
        if (candidate && candidate->currentBoxType == BoxType::Default) {
            s = candidate.Get();
            break;
        }
    }
    if (!s) {
        Log::Debug("No box on the board");
        return nullptr;
    }
    // The first direction that stays on the board decides alone; if that slot is taken, the others
    // are not tried. With 4 rows, a box at (3, 1) probes (2, 1).
    Slot* probe = nullptr;
    if (s->row < numOfRows - 1) {
        probe = GetSlot(s->row + 1, s->col);
    } else if (s->row > 0) {
        probe = GetSlot(s->row - 1, s->col);
    } else if (s->col < numOfCols - 1) {
        probe = GetSlot(s->row, s->col + 1);
    } else if (s->col > 0) {
        probe = GetSlot(s->row, s->col - 1);
    } else {
        // Reached only on a board of a single slot.
        return s;
    }
    return probe && probe->currentBoxType == BoxType::Empty ? probe : s;
}
