#include "game/Board/Slot.h"

#include <optional>

#include "engine/anim/Animator.h"
#include "engine/core/Format.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/timing/Tween.h"

#include "game/Audio/AudioManager.h"
#include "game/Board/Box.h"
#include "game/Board/BoxTypes.h"
#include "game/Board/DragAndDrop.h"
#include "game/Board/Grid.h"
#include "game/Board/SceneBoard.h"
#include "game/Game/GameManager.h"
#include "game/Hud/Hint.h"
#include "game/Hud/PlayerSettings.h"
#include "game/Level/DropUndo.h"
#include "game/Level/LevelManager.h"
#include "game/Tutorial/Tutorial.h"

using engine::Log;
using engine::Ref;
using engine::Tween;
using engine::Vector3;

namespace {

// Floats in log lines read like the designer wrote them: 0.5, 2.
std::string NumberText(float value)
{
    return engine::FormatNumber(value);
}

constexpr float kOpenDelay = 1.5f;
constexpr float kHoleMeshDelay = 1.5f;
constexpr float kHighlightSeconds = 0.5f;
constexpr float kPulseDepth = 0.05f;

} // namespace

Slot::Slot() = default;

void Slot::Start()
{
    if (auto* renderer = GetComponent<engine::Renderer>()) {
        defaultMaterial = renderer->SharedMaterials();
    }
    startScale = transform->LocalScale().x;
}

void Slot::SetNewBoxType(char16_t c)
{
    // Any other letter ('N' among them) keeps the type the board template gave the slot.
    if (c < 0x80) {
        if (std::optional<BoxType> type = BoxTypes::OfReadLetter(static_cast<char>(c))) {
            currentBoxType = *type;
        }
    }
    SetBoxType();
}

void Slot::SetBoxType()
{
    HideAllBoxes();
    const BoxTypeRow* row = BoxTypes::Row(currentBoxType);
    if (!row || !row->slotBox) {
        return;
    }
    Box* shown = (this->*(row->slotBox)).Get();
    if (!shown) {
        Log::Error("Slot '" + gameObject->name + "' has no " + row->name + " box to show");
        return;
    }
    shown->gameObject->SetActive(true);
}

void Slot::HideAllBoxes()
{
    for (const BoxTypeRow& row : kBoxTypeRows) {
        if (!row.slotBox) {
            continue;
        }
        Box* box = (this->*(row.slotBox)).Get();
        // A box of goods that is packing or being cleared goes by itself: hiding it would cut
        // its pop short and stop the sequence that removes it.
        if (box && !box->IsShowingItsExit()) {
            box->gameObject->SetActive(false);
        }
    }
}

static_assert(LevelData::kMaxSlotLevel == Slot::kBreakLevel - 1, "a record's highest slot level is the last crack");

void Slot::SetNewSlotType(int level)
{
    slotLevel = level;
    slotType = level == -1 ? SlotType::DEFAULT : level == -2 ? SlotType::EMPTY : SlotType::DESTRUCTIBLE;
    SetSlotType();
}

void Slot::RestorePlatform(SlotType type, int level)
{
    CancelDelayedCalls();
    StopAllCoroutines();
    StopHighlightAnimation();
    isCracked = false;
    _openPending = false;
    if (type != SlotType::EMPTY) {
        // A platform that broke sank on its crack animation; a whole one stands level.
        if (engine::Animator* animator = SlotAnimator()) {
            animator->SetEnabled(false);
        }
        Vector3 p = transform->LocalPosition();
        transform->SetLocalPosition(Vector3(p.x, 0, p.z));
        transform->SetLocalRotation(engine::Quaternion::Identity());
    }
    slotType = type;
    slotLevel = level;
    SetColliderEnabled(type != SlotType::EMPTY);
    SetSlotType();
}

void Slot::ResetSlot(int i)
{
    SetNewSlotType(i);
}

void Slot::SetSlotType()
{
    switch (slotType) {
    case SlotType::EMPTY:
        slotLevel = -2;
        // A hole takes no box and stops no ray.
        SetColliderEnabled(false);
        break;
    case SlotType::DESTRUCTIBLE:
        if (slotLevel < 0) {
            slotLevel = 0;
        }
        break;
    case SlotType::DEFAULT:
        slotLevel = -1;
        break;
    }
    SetMesh();
}

void Slot::SetMesh()
{
    int meshIndex = slotLevel + 2;
    if (meshIndex < 0 || meshIndex >= static_cast<int>(slotMeshes.size())) {
        Log::Error("Slot '" + gameObject->name + "' has no platform mesh for level " + std::to_string(slotLevel));
        return;
    }
    if (auto* filter = GetComponent<engine::MeshFilter>()) {
        filter->sharedMesh = slotMeshes[meshIndex];
    }
}

bool Slot::Crack(int& level, SlotType& type)
{
    // A level already at or past the break (only a record outside its range holds one) breaks
    // now rather than counting on past the type's end.
    level = level < kBreakLevel ? level + 1 : kBreakLevel;
    if (level < kBreakLevel) {
        return false;
    }
    type = SlotType::EMPTY;
    level = -2;
    return true;
}

void Slot::AddCrackLevel()
{
    if (!Crack(slotLevel, slotType)) {
        SetMesh();
        return;
    }
    // Broken: the box that broke it still stands on the old mesh until CheckCracked.
    isCracked = true;
    SetColliderEnabled(false);
}

void Slot::CheckCracked()
{
    if (!isCracked) {
        return;
    }
    Log::Debug("CheckCracked");
    if (engine::Animator* animator = SlotAnimator()) {
        animator->SetEnabled(true);
        animator->Play("Cracked");
    }
    _setMeshLater.After(kHoleMeshDelay);
    isCracked = false;
}

void Slot::DragAndDropBox(Box* box, Vector3 pos)
{
    DropUndo::BeforeDrop();
    Hint::OnDrop();
    box->transform->SetPosition(pos);
    Log::Debug("Drag And Drop Box");
    _openPending = false;
    CreateBox(box);
    _placing = box;
    StartCoroutine(PlaceBox(box));
}

void Slot::CreateBox(Box* box)
{
    if (DefaultBox && DefaultBox.Get() != box) {
        // Also takes away a previous box still playing its pack animation.
        engine::Destroy(DefaultBox->gameObject);
    }
    DefaultBox = box;
    box->transform->SetParent(transform, true);
    currentBoxType = BoxType::Default;
    box->slot = this;
    if (auto* drag = box->GetComponent<DragAndDrop>()) {
        engine::Destroy(drag);
    }
    box->transform->SetRotation(engine::Quaternion::Identity());
    if (auto* body = box->GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
        body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    }
    box->transform->SetLocalScale(Vector3::One());
    box->gameObject->layer = engine::LayerMask::NameToLayer("Box");
}

engine::Coroutine Slot::PlaceBox(Ref<Box> box)
{
    std::string state = "Placed";
    if (slotType == SlotType::DESTRUCTIBLE) {
        state = "Placed_Crack";
        AddCrackLevel();
    }
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayEffect(audio->boxDrop);
    }
    PlayerSettings::Vibrate(PlayerSettings::kDropVibration);
    if (!box) {
        co_return;
    }
    box->PlayAnimation(state);
    engine::Animator* animator = box->GetAnimator();
    if (!animator) {
        _placing = nullptr;
        co_return;
    }
    // The test uses the state read before the last wait, so the match comes one frame after the
    // animation has reached its end.
    engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    while (true) {
        if (info.IsName(state) && info.normalizedTime >= 1) {
            if (Grid* grid = Grid::Instance()) {
                SceneBoard board(grid);
                SceneRules(board).FindMatch(box.Get());
            }
            GameManager* game = GameManager::Instance();
            if (game && game->playTutorial) {
                if (Tutorial* tutorial = Tutorial::Instance()) {
                    tutorial->BoxRested();
                }
            }
            _placing = nullptr;
            co_return;
        }
        if (!box) {
            co_return;
        }
        info = box->GetAnimator()->GetCurrentAnimatorStateInfo(0);
        co_await engine::NextFrame{};
    }
}

void Slot::SetDefaultBox()
{
    if (currentBoxType != BoxType::Default) {
        return;
    }
    LevelManager* level = LevelManager::Instance();
    if (!level || level->GetPossibleItems().empty()) {
        Log::Debug("No possible items");
        return;
    }
    if (DefaultBox && DefaultBox->GetNumberOfItems(DefaultBox.Get()) > 0) {
        Log::Debug("Box is not empty");
        return;
    }
    Box* box = level->CreateBox(level->GetPossibleItems());
    if (!box) {
        return;
    }
    CreateBox(box);
    // A random box is made away from the board; it rests on the slot from the start.
    box->transform->SetLocalPosition(Vector3::Zero());
}

void Slot::PlayOpenAnimation()
{
    Log::Debug("PlayOpenAnimation");
    if (DefaultBox) {
        DefaultBox->transform->SetLocalPosition(Vector3::Zero());
    }
    if (OpenableBox) {
        OpenableBox->PlayAnimation("Clear");
    }
    _openPending = true;
    _setBoxTypeLater.After(kOpenDelay);
    checkMatchOpenableLater.After(kOpenDelay);
}

void Slot::CheckMatchOpenable()
{
    bool pending = _openPending;
    _openPending = false;
    // The opened box may have left the board while it opened (a blast took it, or a neighbour's
    // match packed it); a box that has left matches with nobody.
    if (!pending || currentBoxType != BoxType::Default || !DefaultBox || DefaultBox->IsLeaving()) {
        return;
    }
    if (Grid* grid = Grid::Instance()) {
        SceneBoard board(grid);
        SceneRules(board).FindMatch(DefaultBox.Get());
    }
}

void Slot::DestroyDefaultBox(float time)
{
    Log::Debug("DestroyDefaultBox " + NumberText(time));
    if (DefaultBox) {
        DefaultBox->ClearBox(time);
    }
}

void Slot::ChangeColor(bool changeToDefault)
{
    if (auto* renderer = GetComponent<engine::Renderer>()) {
        renderer->SetSharedMaterials(changeToDefault ? defaultMaterial : highlightMaterial);
    }
}

void Slot::SetBoxMaterials(Box* box, const Materials& materials)
{
    if (auto* renderer = box ? box->GetComponent<engine::Renderer>() : nullptr) {
        renderer->SetSharedMaterials(materials);
    }
}

void Slot::PlayHighlightAnimation(float modifier)
{
    if (isHighlighted) {
        return;
    }
    isHighlighted = true;
    ChangeColor(false);
    if (currentBoxType == BoxType::Default) {
        SetBoxMaterials(DefaultBox.Get(), highlightMaterial);
    }
    Tween::Kill(transform);
    Tween::Scale(transform, startScale + modifier, kHighlightSeconds);
}

void Slot::PlayHighlightAnimationLoop()
{
    if (engine::Animator* animator = SlotAnimator()) {
        animator->SetEnabled(false);
    }
    isHighlighted = true;
    ChangeColor(false);
    if (currentBoxType == BoxType::Default) {
        SetBoxMaterials(DefaultBox.Get(), highlightMaterial);
    }
    // Down and back up in one second, then again while the highlight lasts.
    Ref<Slot> self = this;
    Tween::Scale(transform, startScale - kPulseDepth, kHighlightSeconds)
        .SetLoops(2, engine::LoopType::Yoyo)
        .OnComplete([self] {
            if (self && self->isHighlighted) {
                self->PlayHighlightAnimationLoop();
            }
        });
}

void Slot::StopHighlightAnimation()
{
    if (!isHighlighted) {
        return;
    }
    isHighlighted = false;
    ChangeColor(true);
    // Killed without completing, so the pulse does not start over.
    Tween::Kill(transform, false);
    transform->SetLocalScale(Vector3(startScale, startScale, startScale));
    if (DefaultBox) {
        SetBoxMaterials(DefaultBox.Get(), defaultMaterial);
    }
    if (engine::Animator* animator = SlotAnimator()) {
        animator->SetEnabled(false);
    }
}

void Slot::SetColliderEnabled(bool enabled)
{
    if (auto* collider = GetComponent<engine::Collider>()) {
        collider->SetEnabled(enabled);
    }
}

engine::Animator* Slot::SlotAnimator() const
{
    return GetComponent<engine::Animator>();
}
