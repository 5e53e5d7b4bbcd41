/*
 * Moves a box from shelf to slot by following one state through the mouse events. A press starts a
 * short lift, and the end of that tween marks the box TapLifted; a drag then turns it into
 * Dragged. The release of a drag, or for a tapped box the next press seen in Update, ends in
 * CheckRaycast, which hands the box to an empty slot or snaps it back. HighlightSlot uses the same
 * cast to light the slot that would take it. Meanwhile FixedUpdate limits the tilt of a lifted box
 * and rights a resting one, and a cleared canDrag makes the handlers put the box back.
 */
#include "game/Board/DragAndDrop.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/timing/Tween.h"

#include "game/Audio/AudioManager.h"
#include "game/Board/Box.h"
#include "game/Board/BoxType.h"
#include "game/Board/DragAim.h"
#include "game/Board/Slot.h"
#include "game/Hud/PlayerSettings.h"
#include "game/Level/LevelManager.h"
#include "game/Shelf/Shelf.h"

using engine::Quaternion;
using engine::Vector3;

void DragAndDrop::OnEnable()
{
    if (Shelf* shelf = Shelf::Instance()) {
        // The shelf and level are remembered so that OnDisable removes the listeners from the very
        // objects that hold them, without asking Instance() again.
        _shelf = shelf;
        _rolledId = shelf->OnShelfRolled.AddListener([this] { SetToMoved(); });
    }
    if (LevelManager* level = LevelManager::Instance()) {
        _level = level;
        _selectId = level->onBoostSelect.AddListener([this] { canDrag = false; });
        _deselectId = level->onBoostDeselect.AddListener([this] { canDrag = true; });
    }
}

void DragAndDrop::OnDisable()
{
    if (Shelf* shelf = _shelf.Get()) {
        shelf->OnShelfRolled.RemoveListener(_rolledId);
    }
    if (LevelManager* level = _level.Get()) {
        level->onBoostSelect.RemoveListener(_selectId);
        level->onBoostDeselect.RemoveListener(_deselectId);
    }
    _shelf = nullptr;
    _level = nullptr;
}

void DragAndDrop::SetToMoved()
{
    // Rolls reported after the box has arrived must not touch its state, or they would cancel a
    // selection in progress.
    if (_state == State::Arriving) {
        _state = State::Resting;
    }
}

bool DragAndDrop::IsLifted() const
{
    // Every state is listed and there is no default, so a compiler that warns about unhandled
    // enumerators points here when State grows.
    switch (_state) {
    case State::TapLifted:
    case State::Dragged:
    case State::LetGoOfDrag:
    case State::LetGoOfTap:
        return true;
    case State::Arriving:
    case State::Resting:
    case State::RestingAfterTap:
        break;
    }
    return false;
}

bool DragAndDrop::IsClickedSelected() const
{
    // RestingAfterTap counts although the box is down: OnMouseUp then returns early, so a release
    // during the next lift casts nothing.
    return _state == State::TapLifted || _state == State::LetGoOfTap || _state == State::RestingAfterTap;
}

void DragAndDrop::PutDown()
{
    // After a miss, Reset has already turned TapLifted into LetGoOfTap and Dragged into
    // LetGoOfDrag. A missed tap therefore ends in RestingAfterTap and a missed drag in Resting.
    if (_state == State::LetGoOfTap || _state == State::TapLifted) {
        _state = _state == State::TapLifted ? State::Resting : State::RestingAfterTap;
    } else if (IsLifted()) {
        _state = State::Resting;
    }
}

void DragAndDrop::StartDrag()
{
    // Runs on each drag event, so Dragged and LetGoOfDrag stay as they are. A box let go of stays
    // unselected while it moves, so the next press lifts it anew instead of deselecting it.
    if (_state == State::TapLifted) {
        _state = State::Dragged;
    } else if (_state == State::LetGoOfTap) {
        _state = State::LetGoOfDrag;
    }
}

void DragAndDrop::Start()
{
    rb = GetComponent<engine::Rigidbody>();
}

void DragAndDrop::FixedUpdate()
{
    if (IsLifted()) {
        Rotate();
    } else {
        Settle();
    }
}

void DragAndDrop::Settle()
{
    engine::Rigidbody* body = rb.Get();
    if (!body) {
        return;
    }
    Quaternion current = body->Rotation();
    // Close enough to upright, the remaining spin is cut in one go; a body already still is left
    // untouched.
    if (Quaternion::Angle(current, Quaternion::Identity()) < kUprightDegrees) {
        if (body->AngularVelocity() != Vector3::Zero()) {
            body->SetAngularVelocity(Vector3::Zero());
            body->MoveRotation(Quaternion::Identity());
        }
        return;
    }
    body->SetAngularVelocity(body->AngularVelocity() * (1 - kSettleShare));
    // Each step leaves 65% of the tilt: 5 degrees falls to 3.25, then 2.1, and is under
    // kUprightDegrees after seven steps if no spin adds to it.
    body->MoveRotation(Quaternion::Slerp(current, Quaternion::Identity(), kSettleShare));
}

void DragAndDrop::Update()
{
    // Repeats on every frame of the lock. The first Reset turns a selected state into its let-go
    // form, so the selection does not resume when the lock ends.
    if (!canDrag || engine::Time::timeScale == 0) {
        Reset();
        return;
    }
    if (_state != State::TapLifted) {
        return;
    }
    Vector3 pointer = engine::Input::MousePosition();
    if (engine::Input::GetMouseButtonDown(0)) {
        CheckRaycast(pointer, true);
    }
    HighlightSlot(pointer, true);
}

void DragAndDrop::OnMouseDown()
{
    if (!canDrag) {
        Reset();
        return;
    }
    if (!HasArrived()) {
        return;
    }
    if (IsSelected()) {
        // A second press on a selected box only unselects it, where it is.
        Deselect();
        return;
    }
    // A miss's shake still running gives way to the lift.
    engine::Tween::Kill(transform);
    // The lift has to start from the shelf place: Lifted takes 0.3 off z, so lifting a box again
    // from mid-air would bring it nearer the board each time. CalculateInitOffset also reads this
    // position.
    transform->SetLocalPosition(Vector3::Zero());
    CalculateInitOffset();
    Vector3 p = transform->Position();
    // The tween may outlive the box, so its callback holds a Ref and tests it instead of using
    // this.
    engine::Ref<DragAndDrop> self = this;
    // A snap-back does not stop the lift, so its end always marks the box selected.
    engine::Tween::Move(transform, DragAim::Lifted(p), kLiftSeconds).OnComplete([self] {
        if (DragAndDrop* d = self.Get()) {
            d->_state = State::TapLifted;
        }
    });
}

void DragAndDrop::OnMouseDrag()
{
    if (!canDrag) {
        Reset();
        return;
    }
    // Until the lift tween ends the state is still a resting one, so drag events during the lift
    // are ignored.
    if (!IsLifted()) {
        return;
    }
    StartDrag();
    transform->SetPosition(HeldPosition());
    float dx = engine::Input::GetAxis("Mouse X");
    float dy = engine::Input::GetAxis("Mouse Y");
    if (engine::Rigidbody* body = rb.Get()) {
        body->AddTorque(Vector3(-2 * dy, 0, 2 * dx), engine::ForceMode::Force);
    }
    // Cast from the box's new position, just as the release casts, so the lit slot is the one that
    // would take the box.
    HighlightSlot(transform->Position(), false);
}

void DragAndDrop::OnMouseUp()
{
    if (!canDrag) {
        Reset();
        return;
    }
    if (!HasArrived()) {
        return;
    }
    if (transform->LocalPosition().y < 0) {
        Reset();
    }
    if (IsClickedSelected()) {
        // Selected by a tap: it waits for a tap on a slot.
        return;
    }
    if (Slot* s = lastSlot.Get()) {
        s->StopHighlightAnimation();
    }
    // A quick tap also comes through here, released while the lift still runs. If no slot takes
    // the box, Reset puts it back without miss feedback, and the tween carries on to mark it
    // TapLifted.
    CheckRaycast(transform->Position(), false);
}

float DragAndDrop::NormalizeAngle(float angle)
{
    // fmod keeps the sign, so one correction is enough: 350 becomes -10, -270 becomes 90, and 180
    // stays 180.
    angle = std::fmod(angle, 360.0f);
    if (angle > 180) {
        angle -= 360;
    }
    if (angle < -180) {
        angle += 360;
    }
    return angle;
}

void DragAndDrop::Rotate()
{
    engine::Rigidbody* body = rb.Get();
    if (!body) {
        return;
    }
    Quaternion current = body->Rotation();
    Vector3 euler = current.EulerAngles();
    // Signed angles are needed for the clamp: a tilt of -8 read as 352 would be clamped to 5
    // instead of -5.
    float x = NormalizeAngle(euler.x);
    float z = NormalizeAngle(euler.z);
    float cx = engine::Mathf::Clamp(x, clampXMin, clampXMax);
    float cz = engine::Mathf::Clamp(z, clampZMin, clampZMax);
    Quaternion target = Quaternion::Euler(cx, 0, cz);
    // With a physics step of 0.02 s this is 0.6, so the box covers 60% of the way to the clamped
    // tilt per step.
    float step = engine::Mathf::Clamp01(engine::Time::fixedDeltaTime * rotationSpeed);
    body->MoveRotation(Quaternion::Slerp(current, target, step));
    // The threshold is compared with the degrees the clamp cut off, not with the spin: the spin is
    // cleared when both tilts are within the limits or less than 0.1 beyond them.
    if (std::fabs(cx - x) < angularVelocityThreshold && std::fabs(cz - z) < angularVelocityThreshold) {
        body->SetAngularVelocity(Vector3::Zero());
    }

    // The torque that pulls the box upright: the rotation undoing the current one, as angle and axis.
    Quaternion undo = transform->Rotation().Inverse().Normalized();
    // Rounding can push w slightly past 1, where acos gives NaN.
    float w = engine::Mathf::Clamp(undo.w, -1.0f, 1.0f);
    float angle = 2.0f * std::acos(w) * engine::kRad2Deg;
    float s = std::sqrt(std::max(0.0f, 1.0f - w * w));
    // s is the sine of half the angle. Near zero there is hardly any rotation and the division
    // would blow up, so an arbitrary axis serves.
    Vector3 axis = s > 1e-6f ? Vector3(undo.x / s, undo.y / s, undo.z / s) : Vector3(1, 0, 0);
    if (angle > 180) {
        angle -= 360;
    }
    // The pull grows with the tilt: 5 degrees at a 0.02 s step gives 5 * 2.5 * 0.02 = 0.25.
    body->AddTorque(axis * angle * returnTorque * engine::Time::fixedDeltaTime, engine::ForceMode::Force);
}

void DragAndDrop::Reset()
{
    transform->SetLocalPosition(Vector3::Zero());
    transform->SetRotation(Quaternion::Identity());
    // The spin of a drag would otherwise carry on and lay the box on its side.
    if (engine::Rigidbody* body = rb.Get()) {
        body->SetAngularVelocity(Vector3::Zero());
        body->SetVelocity(Vector3::Zero());
    }
    // This only unselects; a lifted state becomes its let-go form, which still counts as lifted.
    // CheckRaycast calls PutDown afterwards to end the lift.
    Deselect();
}

void DragAndDrop::MissFeedback(Vector3 from)
{
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayEffect(audio->boxMiss);
    }
    // Back at its place and upright already (the snap-back); seen flying there from the miss.
    engine::Transform* t = transform;
    engine::Tween::Kill(t);
    // Reduced motion keeps the sound and puts the box back without the flight.
    if (PlayerSettings::ReducedMotion()) {
        t->SetLocalPosition(Vector3::Zero());
        return;
    }
    t->SetPosition(from);
    engine::Tween::LocalMove(t, Vector3::Zero(), kMissShakeSeconds).SetEase(engine::Ease::OutQuad);
}

void DragAndDrop::Deselect()
{
    if (_state == State::TapLifted) {
        _state = State::LetGoOfTap;
    } else if (_state == State::Dragged) {
        _state = State::LetGoOfDrag;
    }
    if (Slot* s = lastSlot.Get()) {
        s->StopHighlightAnimation();
    }
}

void DragAndDrop::CalculateInitOffset()
{
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        offset = Vector3::Zero();
        return;
    }
    Vector3 p = transform->Position();
    float depth = camera->WorldToScreenPoint(p).z;
    Vector3 pointer = engine::Input::MousePosition();
    Vector3 w = camera->ScreenToWorldPoint(Vector3(pointer.x, pointer.y, depth));
    // The gap between box and pointer at the same camera depth, so the box does not jump to the
    // pointer. CalculateMouseWorldPosition uses its x and z and keeps the box's own height.
    offset = p + Vector3(0, constantDragY, 0) - w;
}

Vector3 DragAndDrop::CalculateMouseWorldPosition() const
{
    Vector3 p = transform->Position();
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        return p;
    }
    float depth = camera->WorldToScreenPoint(p).z;
    Vector3 pointer = engine::Input::MousePosition();
    Vector3 w = camera->ScreenToWorldPoint(Vector3(pointer.x, pointer.y, depth));
    return Vector3(w.x + offset.x, p.y, w.z + offset.z);
}

Vector3 DragAndDrop::HeldPosition() const
{
    // Held over the pointer's board point, the box's downward ray meets the slot under the finger.
    if (engine::Camera* camera = engine::Camera::Main()) {
        Vector3 pointer = engine::Input::MousePosition();
        if (auto at = DragAim::BoardPoint(*camera, engine::Vector2{pointer.x, pointer.y}, DragAim::BoardHeight())) {
            return DragAim::HeldOver(*at);
        }
    }
    // Used when there is no main camera or the pointer's ray does not come down to the board.
    return CalculateMouseWorldPosition() + dragOffset;
}

bool DragAndDrop::IsAtMousePosition() const
{
    return Vector3::Distance(transform->Position(), CalculateMouseWorldPosition()) < 0.01f;
}

bool DragAndDrop::CastPlatform(Vector3 pos, bool isMouse, Slot*& slot, bool& platformTag) const
{
    slot = nullptr;
    platformTag = false;
    engine::Ray ray{pos, Vector3::Down()};
    // With isMouse, pos is a screen point cast through the camera; otherwise it is a world point
    // cast straight down.
    if (isMouse) {
        engine::Camera* camera = engine::Camera::Main();
        if (!camera) {
            return false;
        }
        ray = camera->ScreenPointToRay(pos);
    }
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit, kRayLength, engine::LayerMask::GetMask({"Platform"})) || !hit.collider) {
        return false;
    }
    engine::GameObject* object = hit.collider->gameObject;
    platformTag = object->CompareTag("Platform");
    slot = object->GetComponent<Slot>();
    // True means a collider on the Platform layer was hit; slot may still be null, so callers test
    // it.
    return true;
}

void DragAndDrop::HighlightSlot(Vector3 pos, bool isMouse)
{
    Slot* s = nullptr;
    bool platformTag = false;
    if (!CastPlatform(pos, isMouse, s, platformTag)) {
        if (Slot* last = lastSlot.Get()) {
            last->StopHighlightAnimation();
        }
        return;
    }
    if (!platformTag || !s) {
        return;
    }
    // Without this the highlight animation would restart on every frame the pointer stays over the
    // slot.
    if (s == lastSlot.Get() && s->isHighlighted) {
        return;
    }
    if (Slot* last = lastSlot.Get()) {
        last->StopHighlightAnimation();
    }
    // An occupied slot is not lit, but the previous one has gone dark by now.
    if (s->currentBoxType == BoxType::Empty) {
        s->PlayHighlightAnimation(kHighlightModifier);
        lastSlot = s;
    }
}

void DragAndDrop::CheckRaycast(Vector3 pos, bool isMouse)
{
    Slot* s = nullptr;
    bool platformTag = false;
    // Only a box that was lifted was really put somewhere; a tap released during the lift is not
    // a miss.
    bool lifted = IsLifted();
    // Read before Reset moves the box back, like the lifted flag above, since both describe the
    // moment of the drop.
    Vector3 letGo = transform->Position();
    if (CastPlatform(pos, isMouse, s, platformTag) && s) {
        if (s->currentBoxType != BoxType::Empty) {
            Reset();
            if (lifted) {
                MissFeedback(letGo);
            }
        } else {
            // Set before the hand-over, so PutDown and Deselect below find nothing to change in
            // the state and merely darken the slot.
            _state = State::Resting;
            Box* box = GetComponent<Box>();
            s->DragAndDropBox(box, s->transform->Position() + Vector3(0, constantDragY, 0));
            if (Shelf* shelf = Shelf::Instance()) {
                shelf->RemoveBox(box);
            }
        }
    } else {
        Reset();
        if (lifted) {
            MissFeedback(letGo);
        }
    }
    PutDown();
    Deselect();
}
