/*
 * Keeps the shelf supplied with boxes: a fill creates them, Put parents them to their places, and
 * MoveShelf slides the platform in and announces its arrival. RemoveBox counts the boxes taken and
 * starts the next fill when the count reaches kPlaces, while RoRollShelf slides the remaining
 * boxes out and fills afresh. `_shelfBoxes` lists what is on the shelf and shrinks as boxes leave,
 * so its indices are not places. `_sliding` and `_rerolling` cover the time the tweens run and
 * hold off a reroll. Start must come first, since it works out the spawn position that fills use.
 */
#include "game/Shelf/Shelf.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/timing/Tween.h"

#include "game/Audio/AudioManager.h"
#include "game/Board/Box.h"
#include "game/Board/DragAndDrop.h"
#include "game/Game/GameManager.h"
#include "game/Hud/PlayerSettings.h"
#include "game/Level/LevelManager.h"
#include "game/Tutorial/Tutorial.h"

using engine::Log;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

namespace {
// The three tutorial boxes, in their fixed order: a Cola pair that lands beside the board's
// Water and Milk without a hop, a Milk that hops to the board's one, a Cola that packs the pair.
const std::vector<std::vector<std::string>>& TutorialBoxes()
{
    static const std::vector<std::vector<std::string>> boxes = {
        {"Cola", "Cola"},
        {"Milk"},
        {"Cola"},
    };
    return boxes;
}

// The highest tutorial trigger raised so far (0 before any, or without a tutorial).
int LastTriggerId(const Tutorial* tutorial)
{
    return tutorial ? tutorial->lastTriggerId : 0;
}

// Without a game manager the answer is no, so the shelf fills with ordinary boxes.
bool PlayTutorial()
{
    GameManager* game = GameManager::Instance();
    return game && game->playTutorial;
}
} // namespace

void Shelf::Start()
{
    // Taken while the platform is still at its resting place, because the fill below moves it to
    // this spot.
    spawnPosition = (moveShelf ? moveShelf->transform->Position() : Vector3::Zero()) + Vector3(kSpawnOffsetX, 0, 0);
    _numberOfEmptySlots = static_cast<int>(slots.size());
    Fill();
}

void Shelf::Fill()
{
    if (PlayTutorial()) {
        GenerateTutorialBoxes();
    } else {
        GenerateBoxes();
    }
}

// A null box is ignored and leaves the place empty. `place` is not checked and must be a valid
// index into `slots`.
void Shelf::Put(Box* box, int place)
{
    if (!box) {
        return;
    }
    engine::GameObject* anchor = slots[static_cast<size_t>(place)].Get();
    box->transform->SetParent(anchor ? anchor->transform : nullptr, true);
    // Comes after the parenting, since the zero is measured from the new parent: the box lands
    // exactly on its anchor.
    box->transform->SetLocalPosition(Vector3::Zero());
    _shelfBoxes.push_back(box);
}

void Shelf::GenerateBoxes()
{
    _numberOfEmptySlots = 0;
    if (moveShelf) {
        moveShelf->transform->SetPosition(spawnPosition);
    }
    std::vector<std::vector<std::string>> scripted;
    // Each fill uses up one scripted entry from the front, so the scripts play in order and random
    // boxes follow when they run out.
    if (!scriptedFills.empty()) {
        scripted = std::move(scriptedFills.front());
        scriptedFills.erase(scriptedFills.begin());
    }
    LevelManager* level = LevelManager::Instance();
    for (size_t i = 0; i < slots.size(); ++i) {
        Box* box = nullptr;
        // The debug box, when set, takes the first place ahead of a scripted one; the other places
        // fill as usual.
        if (i == 0 && DEBUG_Box.IsSet()) {
            engine::GameObject* anchor = slots[0].Get();
            engine::GameObject* copy =
                DEBUG_Box.Instantiate(Vector3::Zero(), Quaternion::Identity(), anchor ? anchor->transform : nullptr);
            box = copy ? copy->GetComponent<Box>() : nullptr;
        } else if (i < scripted.size() && level) {
            // A script may be shorter than the shelf: with two boxes for three places, the third
            // is drawn from the level's possible items.
            box = level->CreateBox(scripted[i]);
        } else {
            if (!level || level->GetPossibleItems().empty()) {
                Log::Debug("No possible items");
                return;
            }
            box = level->CreateBox(level->GetPossibleItems());
        }
        Put(box, static_cast<int>(i));
    }
    MoveShelf();
}

void Shelf::GenerateTutorialBoxes()
{
    _numberOfEmptySlots = 0;
    if (moveShelf) {
        moveShelf->transform->SetPosition(spawnPosition);
    }
    // A copy, because the shuffle below moves the strings out and the static list must survive for
    // later fills.
    std::vector<std::vector<std::string>> boxes = TutorialBoxes();
    // The fixed order is kept just while trigger 1 is the latest. At other times, including
    // without a tutorial, the boxes are shuffled by sorting on random keys: keys 0.7, 0.2 and 0.5
    // give Milk, Cola, then the Cola pair.
    if (LastTriggerId(Tutorial::Instance()) != 1) {
        std::vector<std::pair<float, std::vector<std::string>>> keyed;
        for (auto& ids : boxes) {
            keyed.emplace_back(engine::Random::Value(), std::move(ids));
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        boxes.clear();
        for (auto& entry : keyed) {
            boxes.push_back(std::move(entry.second));
        }
    }
    LevelManager* level = LevelManager::Instance();
    for (size_t i = 0; i < slots.size(); ++i) {
        // The index wraps round, so a shelf with more places than tutorial boxes repeats them.
        Box* box = level ? level->CreateBox(boxes[i % boxes.size()]) : nullptr;
        Put(box, static_cast<int>(i));
    }
    MoveShelf();
}

// Slides the platform to local x = 0, a little past it and back. `_sliding` stays set until the
// tween completes.
void Shelf::MoveShelf()
{
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayEffect(audio->shelfSlide);
    }
    if (!moveShelf) {
        return;
    }
    _sliding = true;
    // The tween can outlast the shelf, so its callback goes through a Ref and stops when that
    // comes back empty.
    Ref<Shelf> self = this;
    engine::Tween::LocalMoveX(moveShelf->transform, 0, kSlideInSeconds * PlayerSettings::MotionShare())
        .SetEase(engine::Ease::OutBack, kSlideInOvershoot)
        .OnComplete([self] {
            Shelf* shelf = self.Get();
            if (!shelf) {
                return;
            }
            for (const Ref<Box>& box : shelf->_shelfBoxes) {
                if (!box) {
                    continue;
                }
                auto* body = box->GetComponent<engine::Rigidbody>();
                if (!body) {
                    continue;
                }
                // A small knock: the boxes rock in place once the platform has arrived.
                Vector3 p = box->transform->Position();
                body->AddForceAtPosition(Vector3(0.3f, 0.2f, 0), Vector3(p.x + 0.1f, p.y, p.z),
                                         engine::ForceMode::Impulse);
                float r = engine::Random::Range(-0.1f, 0.1f);
                body->AddRelativeTorque(Vector3(0.05f, r, 0), engine::ForceMode::Impulse);
                // Position is frozen after the impulses and rotation stays free, so the boxes can
                // rock without leaving their places.
                body->SetConstraints(engine::RigidbodyConstraints::FreezePosition);
            }
            shelf->_numberOfEmptySlots = 0;
            // Cleared before the event, so a listener that asks for a reroll is not turned away by
            // this flag.
            shelf->_sliding = false;
            shelf->OnShelfRolled.Invoke();
        });
}

void Shelf::RoRollShelf()
{
    // A box taken during the slide-out raises the emptied count past the places, so the count
    // alone cannot tell that a reroll is under way; and a reroll runs until its new boxes have
    // slid in (as does any fill), so none starts while boxes are still sliding.
    if (_rerolling || _sliding || _numberOfEmptySlots == kPlaces) {
        return;
    }
    // Set to full at once, so a box taken during the slide-out brings the count to kPlaces + 1.
    // That misses the equality test in RemoveBox, and no second fill starts beside this one.
    _numberOfEmptySlots = kPlaces;
    if (!moveShelf) {
        return;
    }
    _rerolling = true;
    Ref<Shelf> self = this;
    // Leaves on the side opposite to the one new boxes come from.
    engine::Tween::LocalMoveX(moveShelf->transform, -kSpawnOffsetX, kSlideOutSeconds * PlayerSettings::MotionShare())
        .OnComplete([self] {
            Shelf* shelf = self.Get();
            if (!shelf) {
                return;
            }
            shelf->_rerolling = false;
            // A box taken during the slide-out has already left this list through RemoveBox, so it
            // is spared.
            for (const Ref<Box>& box : shelf->_shelfBoxes) {
                if (box) {
                    engine::Destroy(box->gameObject);
                }
            }
            // Must come before the fill, because Put appends to the list.
            shelf->_shelfBoxes.clear();
            shelf->Fill();
        });
}

// Replaces the shelf's contents with the given boxes, where the index in `boxes` is the place. A
// null entry leaves its place empty, and entries beyond the last place are not taken up. When no
// box is placed, a normal fill follows.
void Shelf::Restore(const std::vector<Box*>& boxes)
{
    if (moveShelf) {
        // A slide still running has to stop first: the end of a slide-out would destroy the boxes
        // restored below.
        engine::Tween::Kill(moveShelf->transform, false);
        Vector3 p = moveShelf->transform->LocalPosition();
        moveShelf->transform->SetLocalPosition(Vector3(0, p.y, p.z));
    }
    _sliding = false;
    _rerolling = false;
    for (const Ref<Box>& box : _shelfBoxes) {
        if (box) {
            engine::Destroy(box->gameObject);
        }
    }
    _shelfBoxes.clear();
    // Starts from an empty shelf and drops by one for each box placed, so RemoveBox later refills
    // at the right moment.
    _numberOfEmptySlots = kPlaces;
    for (size_t place = 0; place < boxes.size() && place < slots.size(); ++place) {
        Box* box = boxes[place];
        if (!box) {
            continue;
        }
        Put(box, static_cast<int>(place));
        --_numberOfEmptySlots;
        if (auto* body = box->GetComponent<engine::Rigidbody>()) {
            body->SetConstraints(engine::RigidbodyConstraints::FreezePosition);
        }
        if (auto* drag = box->GetComponent<DragAndDrop>()) {
            drag->SetToMoved();
        }
    }
    if (_numberOfEmptySlots == kPlaces) {
        Fill();
    }
}

// Call once for each box that leaves, since the count rises even if the box is not in the list.
// The box itself is neither destroyed nor moved. Taking the last one starts the next fill at once.
void Shelf::RemoveBox(Box* box)
{
    _numberOfEmptySlots += 1;
    auto it = std::find_if(_shelfBoxes.begin(), _shelfBoxes.end(), [box](const Ref<Box>& b) { return b.Get() == box; });
    if (it != _shelfBoxes.end()) {
        _shelfBoxes.erase(it);
    }
    if (_numberOfEmptySlots == kPlaces) {
        Fill();
    }
}

// The first box still present in the order they were put, or null when the shelf has none.
Box* Shelf::GetShelfBox() const
{
    for (const Ref<Box>& box : _shelfBoxes) {
        if (box) {
            return box.Get();
        }
    }
    return nullptr;
}

// The angle between the box's own up direction and the world's: 0 when upright, 90 on its side,
// 180 upside down. Turning about the vertical does not count. `box` must not be null.
float Shelf::TiltDegrees(const Box* box)
{
    Vector3 up = box->transform->Rotation() * Vector3::Up();
    // Rounding can carry the dot product slightly past 1, where acos gives NaN.
    float cos = engine::Mathf::Clamp(Vector3::Dot(up.Normalized(), Vector3::Up()), -1.0f, 1.0f);
    return std::acos(cos) * engine::kRad2Deg;
}

// Finds the box by its parent and not by list index: once the box of place 0 is gone, index 0
// holds the next one. Returns null for a place out of range, without an anchor or without a box; a
// box about to be destroyed does not count.
Box* Shelf::BoxAt(int place) const
{
    if (place < 0 || place >= static_cast<int>(slots.size()) || !slots[static_cast<size_t>(place)]) {
        return nullptr;
    }
    engine::Transform* anchor = slots[static_cast<size_t>(place)]->transform;
    for (const Ref<Box>& box : _shelfBoxes) {
        if (box && !box->IsDestroyPending() && box->transform->Parent() == anchor) {
            return box.Get();
        }
    }
    return nullptr;
}

// Reaches the boxes on the shelf at this moment; boxes from a later fill are not affected by an
// earlier call.
void Shelf::SetDrag(bool canDrag)
{
    for (const Ref<Box>& box : _shelfBoxes) {
        if (!box) {
            continue;
        }
        if (auto* drag = box->GetComponent<DragAndDrop>()) {
            drag->canDrag = canDrag;
        }
    }
}

void Shelf::DisableDrag()
{
    SetDrag(false);
}

void Shelf::EnableDrag()
{
    SetDrag(true);
}

// Played on every box still on the shelf, whichever of them was packed; PlayIdleAnimation does the
// same with the idle state.
void Shelf::PlayPackedAnimation()
{
    for (const Ref<Box>& box : _shelfBoxes) {
        if (box) {
            box->PlayAnimation("Packed");
        }
    }
}

void Shelf::PlayIdleAnimation()
{
    for (const Ref<Box>& box : _shelfBoxes) {
        if (box) {
            box->PlayAnimation("Idle");
        }
    }
}
