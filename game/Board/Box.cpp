/*
 * Keeps a box's goods, their transforms and its slot in step while goods are placed, swapped and
 * packed. Matching decisions belong to SceneRules: methods such as FillBox, EmptyBox and
 * CanBePacked wrap the current grid in a SceneBoard and pass the call on, while SwapItems and
 * MoveItem act on the scene itself. Data changes at once and tweens follow, so the picture lags
 * behind the state. A packed box plays its animation and then asks its slot to destroy it;
 * ClearBox frees the slot first and shrinks the box afterwards.
 */
#include "game/Board/Box.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/timing/Tween.h"

#include "game/Audio/AudioManager.h"
#include "game/Board/DragAndDrop.h"
#include "game/Board/Grid.h"
#include "game/Board/Item.h"
#include "game/Board/SceneBoard.h"
#include "game/Board/Slot.h"
#include "game/Hud/PlayerSettings.h"
#include "game/Level/LevelManager.h"

using engine::Log;
using engine::Ref;
using engine::Transform;
using engine::Tween;
using engine::Vector3;

namespace {

// Takes a pointer to the clip's field, not the clip, so the field is read only once an audio
// manager is known to exist; without one the sound is skipped.
void PlayEffect(const AudioManager::Clip AudioManager::*clip)
{
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayEffect(audio->*clip);
    }
}

} // namespace

Box::Box() = default;

void Box::Start()
{
    if (engine::Animator* a = GetAnimator()) {
        a->SetEnabled(false);
    }
    Init();
}

void Box::Init()
{
    if (boxType == BoxType::Default) {
        // The goods sit under the place anchors, so hierarchy order is place order.
        std::vector<Item*> found = gameObject->GetComponentsInChildren<Item>(true);
        // A box without goods is normal, since the template starts with empty places, so only a
        // wrong count above zero is logged. With two goods found, places 0 and 1 are filled and
        // place 2 is unset; goods past the third are ignored.
        if (!found.empty() && found.size() != items.size()) {
            Log::Error("Box '" + gameObject->name + "' holds " + std::to_string(found.size()) +
                       " goods; a box of goods holds 3");
        }
        for (size_t k = 0; k < items.size(); ++k) {
            items[k] = k < found.size() ? found[k] : nullptr;
        }
        for (int k = 0; k < static_cast<int>(items.size()); ++k) {
            // Goods placed by the level controller, or already moved here by a match in the
            // box's first frame, know their place: leave them (and any hop under way) alone.
            if (items[k] && (items[k]->box.Get() != this || items[k]->index != k)) {
                SetUpItem(k, this, k);
            }
        }
        if (ParentSlot()) {
            slot = ParentSlot();
            // Only a box standing on a slot loses its dragging; a shelf box has no parent slot and
            // keeps it.
            if (auto* drag = GetComponent<DragAndDrop>()) {
                drag->SetEnabled(false);
            }
        }
    }
    slot = ParentSlot();
}

void Box::SetUpItem(int i, Box* box, int slotIndex)
{
    Item* item = items[i].Get();
    // The anchor is taken from this box, whatever `box` says. Only the good's parent and own
    // fields change here; the items array is left to the caller.
    engine::GameObject* anchor = slots[slotIndex].Get();
    if (!item || !anchor) {
        Log::Error("Box '" + gameObject->name + "': place " + std::to_string(slotIndex) + " has no good or no anchor");
        return;
    }
    item->transform->SetParent(anchor->transform, true);
    item->transform->SetLocalPosition(Vector3::Zero());
    item->box = box;
    item->index = slotIndex;
}

Slot* Box::ParentSlot() const
{
    Transform* parent = transform->Parent();
    return parent ? parent->gameObject->GetComponent<Slot>() : nullptr;
}

Slot* Box::OwnSlot() const
{
    return slot ? slot.Get() : ParentSlot();
}

int Box::GetRow() const
{
    // Asks the parent rather than the slot field, so the answer is right even before Init has run;
    // -1 means the box is on no slot.
    Slot* s = ParentSlot();
    return s ? s->row : -1;
}

int Box::GetCol() const
{
    Slot* s = ParentSlot();
    return s ? s->col : -1;
}

Item* Box::GetItem(const std::string& itemID) const
{
    for (const auto& item : items) {
        if (item && item->ID == itemID) {
            return item.Get();
        }
    }
    return nullptr;
}

bool Box::ContainItem(const std::string& id) const
{
    return GetItem(id) != nullptr;
}

int Box::GetNumberOfItems(const Box* box) const
{
    SceneBoard board(Grid::Instance());
    return SceneRules(board).NumberOfGoods(const_cast<Box*>(box));
}

int Box::GetCountOfSpecificItems(const Box* p0, const std::string& id) const
{
    SceneBoard board(Grid::Instance());
    return SceneRules(board).CountOf(const_cast<Box*>(p0), id);
}

int Box::FindEmptySlot(const Box* otherBox) const
{
    SceneBoard board(Grid::Instance());
    return SceneRules(board).FindEmptySlot(const_cast<Box*>(otherBox));
}

int Box::FindSlot(const Box* otherBox, const std::string& ID, const Box*) const
{
    SceneBoard board(Grid::Instance());
    return SceneRules(board).FindSlot(const_cast<Box*>(otherBox), ID);
}

int Box::FindItemToEmpty(int, const std::string& itemID) const
{
    SceneBoard board(Grid::Instance());
    return SceneRules(board).FindItemToEmpty(const_cast<Box*>(this), itemID);
}

// Writes only the new place. The old box still lists the good at its former place until another
// good is moved there, which is why SwapItems calls this twice.
void Box::MoveItem(Item* item1, Box* box2, int index2)
{
    Transform* t = item1->transform;
    t->SetParent(box2->slots[index2]->transform, true);
    // Up and then down into the new place; the data below changes at once.
    Ref<Transform> moving = t;
    float share = PlayerSettings::MotionShare();
    float half = kHopHalf * share;
    // With a motion share of 1 the good rises 0.3 in 0.2 s, then takes 0.2 s to reach zero, which
    // is the new anchor. The Ref guards against the good being destroyed during the first half.
    Tween::LocalMove(t, t->LocalPosition() + Vector3(0, kHopHeight * share, 0), half).OnComplete([moving, half] {
        if (moving) {
            Tween::LocalMove(moving.Get(), Vector3::Zero(), half);
        }
    });
    t->SetLocalScale(Vector3::One());
    item1->box = box2;
    item1->index = index2;
    box2->items[index2] = item1;
}

void Box::SwapItems(Item* itemA, Item* itemB)
{
    PlayEffect(&AudioManager::boxMatch);
    // Saved before the first move overwrites them. If A is at place 0 of one box and B at place 2
    // of another, A reads place 2 after its move, and B would be sent back to where it already
    // stands.
    Box* boxOfA = itemA->box.Get();
    int placeOfA = itemA->index;
    MoveItem(itemA, itemB->box.Get(), itemB->index);
    MoveItem(itemB, boxOfA, placeOfA);
}

void Box::FillEmptySpace()
{
    SceneBoard board(Grid::Instance());
    SceneRules(board).FillEmptySpace(this);
}

void Box::EmptyBox(Box* otherBox, int index)
{
    SceneBoard board(Grid::Instance());
    SceneRules(board).EmptyBox(this, otherBox, index);
}

void Box::FillBox(Box* matchingBox, int index)
{
    SceneBoard board(Grid::Instance());
    SceneRules(board).FillBox(this, matchingBox, index);
}

void Box::CanBePacked()
{
    SceneBoard board(Grid::Instance());
    SceneRules(board).CanBePacked(this);
}

// The name is passed by value because the coroutine outlives the call, and a reference could
// dangle after the first wait.
engine::Coroutine Box::DestroyAfterAnimation(std::string animationName)
{
    PlayEffect(&AudioManager::boxPack);
    PlayerSettings::Vibrate(PlayerSettings::kPackVibration);
    if (Slot* s = OwnSlot()) {
        s->checkCrackedLater.After(1);
    }
    PlayAnimation("Packed");
    Ref<engine::Animator> a = GetAnimator();
    while (a) {
        engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
        // Both tests are needed: a different state may still be current, and its time says nothing
        // about the one waited for. If the animator goes away, the loop ends without touching the
        // slot.
        if (info.IsName(animationName) && info.normalizedTime >= 1) {
            if (Slot* s = OwnSlot()) {
                s->DestroyDefaultBox(0.5f);
            }
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void Box::ClearBox(float time)
{
    // Set first, so IsLeaving is true from this call on and not only once the tweens are done.
    _clearing = true;
    Slot* s = OwnSlot();
    if (s) {
        s->CheckCracked();
        // The slot counts as empty at once, while the box on it is still playing its exit.
        s->currentBoxType = BoxType::Empty;
    }
    // An animator left running could overwrite the scale that the tweens below drive.
    if (engine::Animator* a = GetAnimator()) {
        a->SetEnabled(false);
    }
    Ref<Box> self = this;
    // For a time of 0.5 the box grows until 0.3 s, shrinks until 0.8 s and is destroyed at 1.3 s.
    // Each callback checks the Ref first, as the box may be gone by then.
    Tween::Scale(transform, 1.05f, kClearGrow).OnComplete([self, time] {
        if (!self) {
            return;
        }
        Transform* t = self->transform;
        if (self->clearParticles.IsSet()) {
            // The burst hangs on the box's parent, so it neither shrinks nor dies with the box.
            self->clearParticles.Instantiate(t->Position(), engine::Quaternion::Identity(), t->Parent());
        }
        Tween::Scale(t, 0.0f, time).OnComplete([self, time] {
            if (!self) {
                return;
            }
            // Set before SetBoxType, so IsShowingItsExit is already false when the slot updates
            // its boxes.
            self->_shrunk = true;
            if (Slot* own = self->OwnSlot()) {
                own->SetBoxType();
            }
            Tween::Kill(self->transform, false);
            engine::Destroy(self->gameObject, time);
        });
    });
}

void Box::FadeOut(float f)
{
    // Only a delayed destroy: unlike ClearBox it neither frees the slot nor marks the box as
    // leaving.
    engine::Destroy(gameObject, f);
}

void Box::PlayAnimation(const std::string& animationName)
{
    if (engine::Animator* a = GetAnimator()) {
        // Start and ClearBox switch the animator off, so it has to be enabled before it can play.
        a->SetEnabled(true);
        a->Play(animationName);
    } else {
        Log::Error("Box '" + gameObject->name + "' has no animator to play '" + animationName + "'");
    }
}

engine::Animator* Box::GetAnimator()
{
    // Looked up on first use, so callers need not wait for Start; the result may still be null.
    if (!animator) {
        animator = GetComponent<engine::Animator>();
    }
    return animator.Get();
}
