#pragma once
// One boost button of the in-game interface, of a boost of the table in BoostTypes.h, with its
// charges kept in the player's progress, its unlock level and its effect. An aimed boost (the
// Bomb) waits for the next press on the board, which picks the slot its effect lands on.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/timing/DelayedCall.h"

#include "game/Tables/Enums.h"

namespace engine {
class Button;
class Collider;
class Image;
class Renderer;
class Text;
} // namespace engine

class LevelManager;

class Boost : public engine::Component {
public:
    static constexpr float kFreezeSeconds = 15;
    static constexpr float kRayLength = 1000;
    static constexpr float kDarkAlpha = 0.7f;
    static constexpr float kDarkFadeInSeconds = 0.5f;
    static constexpr float kDarkFadeOutSeconds = 1;
    // The dark card lies this far below the board's container.
    static constexpr float kDarkBelowBoard = 0.1f;
    static constexpr float kBombRiseSeconds = 0.5f;
    // While aimed, the bomb waits this many pixels of a 1920-pixel-high screen below the shelf's
    // screen point; other screens scale it with their height.
    static constexpr float kBombBelowShelf = 40;
    static constexpr float kReferenceScreenHeight = 1920;
    static constexpr float kBombFlightSeconds = 0.5f;
    static constexpr engine::Vector3 kParticleLift{0, 0.35f, 0};
    static constexpr float kNoChargeSeconds = 2.5f;
    // The localization key of the no-charge message.
    static constexpr const char* kNoChargeTerm = "boost_earn";

    Enums::Boosts boostType = Enums::Boosts::Freeze;
    int levelToUnlock = 0;
    // Its click is bound to ClickBoost by whoever builds the button.
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> lockImg;
    // Shown and hidden with lockImg: the padlock over it and the unlock level's tag.
    engine::Ref<engine::Image> lockBadge;
    engine::Ref<engine::Text> lockText;
    int count = 0;
    // The charges, shown on an unlocked button, on their badge.
    engine::Ref<engine::Text> countText;
    engine::Ref<engine::Image> countBadge;
    // Shown for kNoChargeSeconds when the button is pressed without a charge: how charges are
    // earned, in the player's language, on a note the buttons share.
    engine::Ref<engine::GameObject> noChargeNote;
    engine::Ref<engine::Text> noChargeText;
    // Aimed boosts only: the picture that flies to the target; it rests at local (0, 0, 0).
    engine::Ref<engine::GameObject> bombImg;
    // Aimed boosts only: the board sits in the 3D scene, so the darkening is a flat transparent card laid
    // under the board rather than an interface image; its material's alpha is what fades.
    engine::Ref<engine::Renderer> darkImg;
    bool isUnlocked = false;
    // Aimed boosts only: the explosion effect, shown at the target.
    engine::Ref<engine::GameObject> bombParticle;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    // Uses one charge when the boost is unlocked, has one and no boost is being aimed.
    void ClickBoost();
    // Sets the charges back to what they were before a use that an undo takes back, stored as a
    // use stores them.
    void GiveBack(int charges);

    bool IsBombSelected() const { return isBombSelected; }
    bool IsBoostInUse() const { return isBoostInUse; }
    // True from a throw's press until its explosion.
    bool IsBombFlying() const { return _flying; }

    Boost();
    ~Boost() override;
    Boost(const Boost&) = delete;
    Boost& operator=(const Boost&) = delete;

    // The boost button of that type in the scene, shown or hidden; null when there is none.
    // Asked every frame (is the board at rest?): the boosts in being are kept in a list, not
    // looked for among every object.
    static Boost* Find(Enums::Boosts type);
    // The same by the name of its type; null for another name.
    static Boost* Find(const std::string& name);
    // The table's name, "Freeze"; a number outside the enumeration is written as a number.
    static std::string Name(Enums::Boosts type);
    // The table's store key, "freezeBoost"; null for a number outside the enumeration.
    static const char* StoreKey(Enums::Boosts type);

    // An aimed boost's use: shows the picture and darkens the board until the next press on the
    // board picks the target. False without a board, as no press could end the aiming then.
    bool StartAiming();

private:
    void ShowLock(bool shown);
    // False when the effect could not take place, so no charge is spent.
    bool UseBoost();
    void SaveBoost();
    void UpdateCount();
    void ShowNoCharge();
    void HideNoCharge();
    void PickTarget();
    void Explode();
    void EndAiming();
    // The game manager's count of this boost type; null without a game manager.
    int* SavedCount() const;

    engine::DelayedCall hideNoChargeLater{this, &Boost::HideNoCharge};
    bool isBombSelected = false;
    bool isBoostInUse = false;
    bool _flying = false;

    // The throw under way: what the press hit, and the slot under it at that moment, which stands
    // in when the hit box or slot is gone by the time the bomb lands.
    engine::Ref<engine::Collider> _hitCollider;
    engine::Vector3 _hitPoint;
    int _hitRow = -1;
    int _hitCol = -1;

    engine::Ref<LevelManager> _level;
    int _selectId = 0;
    int _deselectId = 0;
};
