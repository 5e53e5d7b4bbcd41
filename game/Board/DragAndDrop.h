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
    // Where the box is in its pick-up, one state at a time. "Let go" is a lifted box that a lock
    // (pause, a boost) or a second press unselected: it keeps its tilt control and stays where it
    // is until a drag moves it again or a press lifts it anew.
    enum class State {
        // On the shelf while it slides in: no input yet.
        Arriving,
        // On its place: a press lifts it.
        Resting,
        // On its place after a tap-lifted box went back: a release during the next lift casts nothing.
        RestingAfterTap,
        // Lifted by a tap: a press on a free slot drops it there.
        TapLifted,
        // Lifted and following the pointer: the release drops it where it is.
        Dragged,
        LetGoOfDrag,
        LetGoOfTap,
    };

    // Height to which a pressed box is lifted, and above a slot at which a dropped box is handed over.
    static constexpr float constantDragY = 0.55f;
    static constexpr float kLiftSeconds = 0.1f;
    static constexpr float kLiftForward = 0.15f;
    static constexpr float kRayLength = 1000;
    static constexpr float kHighlightModifier = 0.1f;
    // A box resting on its place is brought upright: this share of its tilt and spin goes per
    // second-fiftieth (physics step), so any rocking is gone well within 0.3 s.
    static constexpr float kSettleShare = 0.35f;
    // Below this tilt, in degrees, a resting box stands exactly upright and still.
    static constexpr float kUprightDegrees = 0.25f;
    // The shake of a box whose drop missed: its size sideways and its length.
    static constexpr float kMissShakeDistance = 0.06f;
    static constexpr float kMissShakeSeconds = 0.24f;

    engine::Ref<Slot> lastSlot;
    // The lock others set (pause, an aimed boost): every input puts the box back.
    bool canDrag = true;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    void SetToMoved();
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

    State CurrentState() const { return _state; }
    bool HasArrived() const { return _state != State::Arriving; }
    // Lifted off its place (its tilt control runs): selected, or let go of in the air.
    bool IsLifted() const;
    // Lifted and in the player's hand, by a tap or a drag.
    bool IsSelected() const { return _state == State::TapLifted || _state == State::Dragged; }
    // The last lift came from a tap that no drag followed.
    bool IsClickedSelected() const;

private:
    // A drop that could not land: a short sound and a shake on the shelf place.
    void MissFeedback();
    bool CastPlatform(engine::Vector3 pos, bool isMouse, Slot*& slot, bool& platformTag) const;

    // The box goes back onto its place: the lift is over.
    void PutDown();
    // A drag took over from a tap.
    void StartDrag();

    State _state = State::Arriving;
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

    // The three subscriptions of OnEnable, removed exactly by OnDisable.
    engine::Ref<Shelf> _shelf;
    engine::Ref<LevelManager> _level;
    int _rolledId = 0;
    int _selectId = 0;
    int _deselectId = 0;
};
