/*
 * Drives a boost button from its lock and charge count to the spending of a charge, and the aimed
 * throw of a bomb. A throw goes from StartAiming to a press noticed by Update, then through
 * PickTarget, the bomb's flight and Explode to EndAiming. The level's select and deselect events
 * link the boosts: while one aims, the buttons of those listening are off. The effect of each type
 * comes from its table row, whose use function starts the boost and whose land function, if set,
 * blasts a slot. Changed charges go through SaveBoost, which keeps the store and the game's own
 * count in step.
 */
#include "game/Boosts/Boost.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/KeyValueStore.h"
#include "engine/data/Localization.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/timing/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "game/Audio/AudioManager.h"
#include "game/Board/Box.h"
#include "game/Board/Grid.h"
#include "game/Board/Slot.h"
#include "game/Boosts/BoostTypes.h"
#include "game/Daily/DailyBoard.h"
#include "game/Game/GameManager.h"
#include "game/Level/LevelManager.h"
#include "game/Shelf/Shelf.h"
#include "game/Tables/EnumNames.h"
#include "game/Tables/StoreKeys.h"

using engine::Log;
using engine::Vector3;

namespace {
// The level whose number unlocks boosts: the one played, or on the daily board (which has no
// number of its own) the level the player has reached.
int LevelForUnlocks(const LevelManager* level)
{
    if (DailyBoard::Playing()) {
        return GameManager::Store().GetInt(StoreKeys::kCurrentLevel, 1);
    }
    // Without a level the number is 0, so a boost that needs level 1 or higher counts as locked.
    return level ? level->currentLevel : 0;
}

void SetShown(engine::Component* c, bool shown)
{
    if (c) {
        c->SetEnabled(shown);
    }
}

void Deactivate(engine::GameObject* go)
{
    if (go) {
        go->SetActive(false);
    }
}

void Play(AudioManager::Clip AudioManager::*clip)
{
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayEffect(audio->*clip);
    }
}

// The slot a bomb hit names: a box by the slot it stands on, a platform by its own slot.
bool SlotOfHit(const engine::Collider* collider, int& row, int& col)
{
    // row and col are written only on success. PickTarget relies on this: it sets both to -1 first
    // and ignores the result.
    if (!collider) {
        return false;
    }
    engine::GameObject* go = collider->gameObject;
    if (go->CompareTag("Box")) {
        const Box* box = go->GetComponent<Box>();
        // A negative row or column means that the box stands on no slot, so it names no target.
        if (!box || box->GetRow() < 0 || box->GetCol() < 0) {
            return false;
        }
        row = box->GetRow();
        col = box->GetCol();
        return true;
    }
    if (go->CompareTag("Platform")) {
        const Slot* slot = go->GetComponent<Slot>();
        if (!slot) {
            return false;
        }
        row = slot->row;
        col = slot->col;
        return true;
    }
    return false;
}

float AlphaOf(const engine::Renderer* dark)
{
    auto material = dark->SharedMaterial();
    return material ? material->color.a : 0;
}

// The card's own copy of its material fades, so other users of the material keep their look.
engine::TweenHandle FadeDark(engine::Renderer* dark, float alpha, float seconds)
{
    // Fades are keyed by the renderer. One still running is ended first, or two fades would write
    // the same alpha.
    engine::Tween::Kill(dark);
    return engine::Tween::To<float>(
        dark, [dark] { return AlphaOf(dark); },
        [dark](float a) {
            if (auto material = dark->InstanceMaterial()) {
                material->color.a = a;
            }
        },
        alpha, seconds);
}

} // namespace

std::string Boost::Name(Enums::Boosts type)
{
    return EnumNames::Name(type);
}

const char* Boost::StoreKey(Enums::Boosts type)
{
    const BoostTypeRow* row = BoostTypes::Row(type);
    return row ? row->storeKey : nullptr;
}

namespace {
// Every boost in being, in the order they were made.
std::vector<Boost*>& Boosts()
{
    // Built on first use, so the list exists before the first boost registers itself.
    static std::vector<Boost*> all;
    return all;
}
} // namespace

Boost::Boost()
{
    Boosts().push_back(this);
}

Boost::~Boost()
{
    std::vector<Boost*>& all = Boosts();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

Boost* Boost::Find(Enums::Boosts type)
{
    for (Boost* boost : Boosts()) {
        const engine::GameObject* go = boost->gameObject;
        // A boost stays in the list until its destructor runs, so those already due for
        // destruction are passed over. Inactive boosts are still found, and of two with the same
        // type the one made first wins.
        if (boost->boostType == type && go && !boost->IsDestroyPending() && !go->IsDestroyPending()) {
            return boost;
        }
    }
    return nullptr;
}

Boost* Boost::Find(const std::string& name)
{
    std::optional<Enums::Boosts> type = BoostTypes::OfName(name);
    return type ? Find(*type) : nullptr;
}

int* Boost::SavedCount() const
{
    // The pointer leads to the game's own number, which SaveBoost writes through; null means there
    // is no number to read or write.
    GameManager* game = GameManager::Instance();
    return game ? game->BoostCount(boostType) : nullptr;
}

void Boost::OnEnable()
{
    LevelManager* level = LevelManager::Instance();
    if (!level) {
        return;
    }
    // Remembered so that OnDisable takes the listeners off the same level they were added to,
    // whatever Instance() returns by then. The listeners capture this object, so they must not
    // outlive its enabled time.
    _level = level;
    _selectId = level->onBoostSelect.AddListener([this] {
        isBoostInUse = true;
        if (button) {
            button->interactable = false;
        }
    });
    _deselectId = level->onBoostDeselect.AddListener([this] {
        isBoostInUse = false;
        if (button) {
            // Back on only if unlocked: the end of another boost's aiming must not open a locked
            // button.
            button->interactable = isUnlocked;
        }
    });
}

void Boost::OnDisable()
{
    if (LevelManager* level = _level.Get()) {
        level->onBoostSelect.RemoveListener(_selectId);
        level->onBoostDeselect.RemoveListener(_deselectId);
    }
    _level = nullptr;
}

void Boost::Start()
{
    GameManager* game = GameManager::Instance();
    if (!game || !game->isSDKActive) {
        // Out of play for the whole level; the set-up below still runs.
        gameObject->SetActive(false);
    }
    // Starts from the locked look with count and badge hidden; the level test below replaces it
    // when the boost is open.
    ShowLock(true);
    Deactivate(noChargeNote.Get());
    SetShown(countText.Get(), false);
    SetShown(countBadge.Get(), false);

    const int* saved = SavedCount();
    count = saved ? *saved : 0;
    if (boostType == Enums::Boosts::Bomb) {
        Log::Debug("Bomb Boost START: " + std::to_string(count));
    }
    if (game && game->isDebug) {
        // Zero lets any level from 0 up pass the test below, so debug games have every boost
        // started here unlocked.
        levelToUnlock = 0;
    }

    int currentLevel = LevelForUnlocks(LevelManager::Instance());
    // The level named is itself enough: with levelToUnlock 3, level 2 is locked and level 3 is
    // open.
    if (currentLevel < levelToUnlock) {
        if (button) {
            button->interactable = false;
        }
        ShowLock(true);
        SetShown(countText.Get(), false);
    } else {
        isUnlocked = true;
        if (button) {
            button->interactable = true;
        }
        ShowLock(false);
        UpdateCount();
    }

    // The dark card and the bomb belong to aiming and stay hidden until StartAiming shows them.
    if (darkImg) {
        Deactivate(darkImg->gameObject);
    }
    Deactivate(bombImg.Get());
}

void Boost::ShowLock(bool shown)
{
    SetShown(lockImg.Get(), shown);
    SetShown(lockBadge.Get(), shown);
    SetShown(lockText.Get(), shown);
    if (shown && lockText) {
        // "Level 3", never a bare number, which reads as a count of charges.
        lockText->text = engine::Localization::Main().Translate("level") + " " + std::to_string(levelToUnlock);
    }
}

void Boost::Update()
{
    // One throw per charge: presses while the bomb flies do not start another.
    if (isBombSelected && !_flying && engine::Input::GetMouseButtonDown(0)) {
        PickTarget();
    }
}

void Boost::GiveBack(int charges)
{
    // charges is the total to end up with, not an amount to add: with a count of 2, GiveBack(3)
    // leaves 3. A negative or unchanged number does nothing.
    if (charges == count || charges < 0) {
        return;
    }
    count = charges;
    SaveBoost();
    // A locked boost still saves its new count, but keeps it off the screen.
    if (isUnlocked) {
        UpdateCount();
    }
}

void Boost::ClickBoost()
{
    // Set by the select event, so it also blocks this boost while a different one is aiming.
    if (isBoostInUse) {
        return;
    }
    LevelManager* level = LevelManager::Instance();
    if (!level || LevelForUnlocks(level) < levelToUnlock) {
        return;
    }
    if (count < 1) {
        ShowNoCharge();
        return;
    }
    // The charge is taken only after the boost reports that it started, so a refusal costs
    // nothing. With a count of 1, a successful use saves and shows 0, and the next click that gets
    // this far shows the no-charge note instead.
    if (!UseBoost()) {
        return;
    }
    count -= 1;
    SaveBoost();
    UpdateCount();
}

void Boost::UpdateCount()
{
    // A count below zero (a damaged store) is shown and spent as none.
    count = std::max(count, 0);
    if (countText) {
        countText->text = std::to_string(count);
        countText->SetEnabled(true);
    }
    SetShown(countBadge.Get(), true);
}

void Boost::ShowNoCharge()
{
    Log::Debug("Boost without charge: " + Name(boostType));
    if (noChargeText) {
        noChargeText->text = engine::Localization::Main().Translate(kNoChargeTerm);
    }
    if (noChargeNote) {
        noChargeNote->SetActive(true);
    }
    // Restarts the wait, so after repeated clicks the note stays for the full time counted from
    // the last one.
    hideNoChargeLater.Cancel();
    hideNoChargeLater.After(kNoChargeSeconds);
}

void Boost::HideNoCharge()
{
    Deactivate(noChargeNote.Get());
}

void Boost::SaveBoost()
{
    // Committed with the next flush of any writer of the store.
    if (const char* key = StoreKey(boostType)) {
        GameManager::Store().SetInt(key, count);
    }
    // Start reads its count from here rather than from the store, so both must be written for a
    // boost started later to see the right number.
    if (int* saved = SavedCount()) {
        *saved = count;
    }
    if (boostType == Enums::Boosts::Bomb) {
        Log::Debug("Bomb Boost: " + std::to_string(count));
    }
}

bool Boost::UseBoost()
{
    const BoostTypeRow* row = BoostTypes::Row(boostType);
    // A type without a row reports failure, and ClickBoost then keeps the charge.
    return row && row->use(*this);
}

bool Boost::StartAiming()
{
    LevelManager* level = LevelManager::Instance();
    Grid* grid = Grid::Instance();
    // Without a board no press could ever end the aiming.
    if (!level || !grid) {
        return false;
    }
    // Nothing has been changed before this point, so a refusal above leaves nothing to undo.
    grid->SelectAllPossibleBoxes();

    if (bombImg) {
        bombImg->SetActive(true);
    }
    if (engine::Renderer* dark = darkImg.Get()) {
        dark->gameObject->SetActive(true);
        FadeDark(dark, kDarkAlpha, kDarkFadeInSeconds);
        if (level->gridContainer) {
            dark->transform->SetPosition(level->gridContainer->transform->Position() - Vector3(0, kDarkBelowBoard, 0));
        }
    }

    engine::Camera* camera = engine::Camera::Main();
    Shelf* shelf = Shelf::Instance();
    if (bombImg && camera && shelf) {
        float shelfY = camera->WorldToScreenPoint(shelf->transform->Position()).y;
        // The offset scales with the screen: at half the reference height the bomb stops half of
        // kBombBelowShelf under the shelf. The cast keeps the division from dropping fractions.
        float below = kBombBelowShelf * static_cast<float>(engine::Screen::height) / kReferenceScreenHeight;
        engine::Tween::MoveY(bombImg->transform, shelfY - below, kBombRiseSeconds);
    }

    isBombSelected = true;
    // This boost's own listener hears the event too and sets isBoostInUse, so further clicks on
    // its button are ignored until the deselect event.
    level->onBoostSelect.Invoke();
    return true;
}

void Boost::PickTarget()
{
    Vector3 pointer = engine::Input::MousePosition();
    // A press on the interface is meant for it, not for the board beneath.
    if (engine::Input::UiCovers({pointer.x, pointer.y})) {
        return;
    }
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        return;
    }
    engine::RaycastHit hit;
    int mask = engine::LayerMask::GetMask({"Platform", "Box"});
    // Only platforms and boxes can be hit. A miss leaves the aiming on, so the player can press
    // again.
    if (!engine::Physics::Raycast(camera->ScreenPointToRay(pointer), hit, kRayLength, mask) || !hit.collider) {
        return;
    }
    _hitCollider = hit.collider;
    _hitPoint = hit.point;
    // -1 stands for no slot. A hit that names none still sends the bomb off, but unless it names
    // one by the time of the explosion, nothing is blasted.
    _hitRow = _hitCol = -1;
    SlotOfHit(hit.collider, _hitRow, _hitCol);
    // Set only once a target is accepted, and held until Explode, which keeps Update from picking
    // a second one.
    _flying = true;

    engine::GameObject* bomb = bombImg.Get();
    if (!bomb) {
        Explode();
        return;
    }
    // The rise begun by StartAiming may still be running and would pull on the bomb's height
    // during the flight.
    engine::Tween::Kill(bomb->transform);
    // The pointer's screen position serves directly as the bomb's position; only the depth is
    // kept.
    Vector3 to(pointer.x, pointer.y, bomb->transform->Position().z);
    // The boost may be destroyed during the flight; the reference is then empty and the callback
    // does nothing.
    engine::Ref<Boost> self(this);
    engine::Tween::Move(bomb->transform, to, kBombFlightSeconds).OnComplete([self] {
        if (self) {
            self->Explode();
        }
    });
}

void Boost::Explode()
{
    Play(&AudioManager::boomExplosion);
    if (bombParticle) {
        // Moved before it is shown, so the effect does not appear at its previous place.
        bombParticle->transform->SetPosition(_hitPoint + kParticleLift);
        bombParticle->SetActive(true);
    }
    isBombSelected = false;
    _flying = false;
    if (bombImg) {
        engine::Tween::Kill(bombImg->transform);
        // Back to its resting place, from which the next aiming raises it again.
        bombImg->transform->SetLocalPosition(Vector3::Zero());
        bombImg->SetActive(false);
    }

    Grid* grid = Grid::Instance();
    if (grid) {
        grid->UnSelectAllBoxes();
    }
    // The hit is read again now; when its box or slot has gone meanwhile, the slot it lay on at
    // the press is blasted.
    int row = _hitRow, col = _hitCol;
    // A box that moved from row 2, column 1 to column 3 during the flight is blasted at column 3.
    // If its collider is gone, the saved column 1 is used; if the collider is still there but
    // names no slot, the blast is dropped.
    if (engine::Collider* collider = _hitCollider.Get()) {
        if (!SlotOfHit(collider, row, col)) {
            row = col = -1;
        }
    }
    const BoostTypeRow* boost = BoostTypes::Row(boostType);
    // Some rows may have no land function; the throw then ends with its effects alone.
    if (boost && boost->land && row >= 0 && col >= 0) {
        boost->land(row, col);
    }
    _hitCollider = nullptr;

    // With a card, the aiming ends only when the fade is done, so the buttons stay off until then.
    // Presses during the fade throw nothing, because isBombSelected is already false.
    engine::Renderer* dark = darkImg.Get();
    if (!dark) {
        EndAiming();
        return;
    }
    engine::Ref<Boost> self(this);
    FadeDark(dark, 0, kDarkFadeOutSeconds).OnComplete([self] {
        if (self) {
            self->EndAiming();
        }
    });
}

void Boost::EndAiming()
{
    if (darkImg) {
        Deactivate(darkImg->gameObject);
    }
    Deactivate(bombParticle.Get());
    if (LevelManager* level = LevelManager::Instance()) {
        // Comes after the visuals are put away, since it frees the buttons and a new aiming may
        // show the same card again.
        level->onBoostDeselect.Invoke();
    }
}
