#pragma once
// Input of a new box on the shelf: press and drag it onto an empty slot, or tap it and then tap
// the slot. A valid drop hands the box to the slot; anything else snaps it back to its place.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
}

class Box;
class LevelManager;
class Shelf;
class Slot;

class DragAndDrop : public engine::Component {
public:
    // Height to which a pressed box is lifted, and above a slot at which a dropped box is handed over.
    static constexpr float constantDragY = 0.55f;
    static constexpr float kLiftSeconds = 0.1f;
    static constexpr float kRayLength = 1000;
    static constexpr float kHighlightModifier = 0.1f;
    // A box resting on its place is brought upright: this share of its tilt and spin goes per
    // second-fiftieth (physics step), so any rocking is gone well within 0.3 s.
    static constexpr float kSettleShare = 0.35f;
    // Below this tilt, in degrees, a resting box stands exactly upright and still.
    static constexpr float kUprightDegrees = 0.25f;
    // A box whose drop missed flies home from where it was let go, upright, in this long.
    static constexpr float kMissShakeSeconds = 0.25f;

    bool readyToDrag = false;
    engine::Ref<Slot> lastSlot;
    bool shelfAnimationOver = false;
    bool canDrag = true;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    void SetToMoved() { shelfAnimationOver = true; }
    void Rotate();
    static float NormalizeAngle(float angle);
    // Back to the shelf place, upright, still and unselected.
    void Reset();
    // Brings a box that is not lifted upright and stops its spin.
    void Settle();
    void Deselect();
    void CalculateInitOffset();
    engine::Vector3 CalculateMouseWorldPosition() const;
    void HighlightSlot(engine::Vector3 pos, bool isMouse);
    void CheckRaycast(engine::Vector3 pos, bool isMouse);
    bool IsAtMousePosition() const;

    bool IsSelected() const { return isSelected; }
    bool IsClickedSelected() const { return isClickedSelected; }

private:
    // A drop that could not land: a short sound and the flight home from `from`.
    void MissFeedback(engine::Vector3 from);
    // Where a dragged box is held for the pointer's present position.
    engine::Vector3 HeldPosition() const;
    bool CastPlatform(engine::Vector3 pos, bool isMouse, Slot*& slot, bool& platformTag) const;

    bool isSelected = false;
    engine::Ref<engine::Rigidbody> rb;
    static constexpr float rotationSpeed = 30;
    static constexpr float clampXMin = -5;
    static constexpr float clampXMax = 5;
    static constexpr float clampZMin = -5;
    static constexpr float clampZMax = 5;
    static constexpr float angularVelocityThreshold = 0.1f;
    static constexpr float returnTorque = 2.5f;
    engine::Vector3 offset;
    static constexpr engine::Vector3 dragOffset{0, 0, 0.15f};
    bool isClickedSelected = false;

    // The three subscriptions of OnEnable, removed exactly by OnDisable.
    engine::Ref<Shelf> _shelf;
    engine::Ref<LevelManager> _level;
    int _rolledId = 0;
    int _selectId = 0;
    int _deselectId = 0;
};
