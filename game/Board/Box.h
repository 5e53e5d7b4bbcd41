#pragma once
// A crate with three places for goods, used for every box of the game: shelf boxes, boxes of
// goods on the board and the obstacle boxes of a slot. It moves goods between boxes, recognises a
// pack (three equal goods) and clears itself off its slot.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/timing/Coroutine.h"

#include "game/Board/BoxType.h"

namespace engine {
class Animator;
}

class Item;
class Slot;

class Box : public engine::Component {
public:
    using BoxType = ::BoxType;

    engine::Ref<engine::GameObject> itemsSlotContainer;
    BoxType boxType = BoxType::Default;
    // Place k holds items[k]; unset until the box is filled.
    std::array<engine::Ref<Item>, 3> items;
    bool isEmpty = false;
    bool isPacked = false;
    // Anchors of the three places: the good at place k is a child of slots[k].
    std::array<engine::Ref<engine::GameObject>, 3> slots;
    engine::Ref<engine::GameObject> lit;
    // The board slot holding the box; unset on the shelf.
    engine::Ref<Slot> slot;
    engine::Prefab clearParticles;

    Box();

    void Start() override;

    void Init();
    bool ContainItem(const std::string& id) const;
    // These two count the box passed in, not this one.
    int GetNumberOfItems(const Box* box) const;
    int GetCountOfSpecificItems(const Box* p0, const std::string& id) const;
    // Where otherBox can take a good with this ID: an empty place first, else the first place of
    // another good that is not a Block; -1 when there is none.
    int FindSlot(const Box* otherBox, const std::string& ID, const Box* boxA) const;
    int FindEmptySlot(const Box* otherBox) const;
    void CanBePacked();
    engine::Coroutine DestroyAfterAnimation(std::string animationName);
    void SwapItems(Item* itemA, Item* itemB);
    void MoveItem(Item* item1, Box* box2, int index2);
    // Closes gaps towards place 0.
    void FillEmptySpace();
    void SetUpItem(int i, Box* box, int slotIndex);
    int GetRow() const;
    int GetCol() const;
    // This box gives its good at `index` to otherBox.
    void EmptyBox(Box* otherBox, int index);
    // This box takes the good like its own at `index` from matchingBox.
    void FillBox(Box* matchingBox, int index);
    int FindItemToEmpty(int i, const std::string& itemID) const;
    void FadeOut(float f);
    void PlayAnimation(const std::string& animationName);
    // Scale-up, particle burst and shrink, then the object goes: 0.3 s + time to shrink away,
    // destroyed 0.3 s + 2 × time after the call.
    void ClearBox(float time);
    engine::Animator* GetAnimator();
    // Packed or being cleared: the box is on its way off the board and takes part in nothing.
    bool IsLeaving() const { return isPacked || _clearing; }
    // Leaving, and its pop or shrink still plays: hiding it now would cut that short.
    bool IsShowingItsExit() const { return IsLeaving() && !_shrunk; }
    // The slot field, or while it is not yet set (before the first frame) the parent's slot.
    Slot* OwnSlot() const;

    // Seconds of the two halves of the hop of a moving good, and its height.
    static constexpr float kHopHalf = 0.2f;
    static constexpr float kHopHeight = 0.3f;
    static constexpr float kClearGrow = 0.3f;

private:
    Item* GetItem(const std::string& itemID) const;
    Slot* ParentSlot() const;

    engine::Ref<engine::Animator> animator;
    bool _clearing = false;
    bool _shrunk = false;
};
