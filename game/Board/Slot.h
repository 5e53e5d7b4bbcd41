#pragma once
// One cell of the board: what box stands on it (box type) and what platform carries it (a plain
// one, one that cracks under boxes, or a hole). It takes dropped boxes, makes random boxes, opens
// its closed box, breaks, and shows the hover and bomb highlights.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/timing/Coroutine.h"
#include "engine/timing/DelayedCall.h"

#include "game/Board/BoxType.h"
#include "game/Board/SlotType.h"

namespace engine {
class Animator;
class Material;
class Mesh;
} // namespace engine

class Box;

class Slot : public engine::Component {
public:
    using SlotType = ::SlotType;
    using Materials = std::vector<std::shared_ptr<engine::Material>>;

    BoxType currentBoxType = BoxType::Empty;
    SlotType slotType = SlotType::DEFAULT;
    // -2 hole, -1 plain platform, 0..4 cracks of a cracking platform.
    int slotLevel = -1;
    // Looked up at slotLevel + 2: hole, plain, then the cracking platform with 0..4 cracks.
    std::vector<std::shared_ptr<engine::Mesh>> slotMeshes;
    engine::Ref<Box> DefaultBox;
    engine::Ref<Box> DestructibleBox;
    engine::Ref<Box> IndestructibleBox;
    engine::Ref<Box> OpenableBox;
    engine::Ref<engine::GameObject> openableLit;
    int row = 0;
    int col = 0;
    int index = 0;
    Materials highlightMaterial;
    Materials defaultMaterial;
    bool isHighlighted = false;
    float startScale = 1;
    // Broke under a box whose crack animation has not started yet.
    bool isCracked = false;
    // The crack of a broken platform, once the box that broke it has had its moment.
    engine::DelayedCall checkCrackedLater{this, &Slot::CheckCracked};
    // The match of a box that a knock opened, once its opening has played.
    engine::DelayedCall checkMatchOpenableLater{this, &Slot::CheckMatchOpenable};
    // The new box of goods of a closed box that a blast opened.
    engine::DelayedCall setDefaultBoxLater{this, &Slot::SetDefaultBox};

    // A cracking platform breaks when a box lands on it at this level.
    static constexpr int kBreakLevel = 5;

    Slot();

    void Start() override;

    void SetNewBoxType(char16_t c);
    void SetBoxType();
    void HideAllBoxes();
    void SetNewSlotType(int level);
    // The platform as a captured state had it: its type and cracks, its mesh, and a collider
    // that takes boxes unless it is a hole. Pending cracks, openings and highlights are dropped.
    void RestorePlatform(SlotType type, int level);
    void ResetSlot(int i);
    void SetSlotType();
    void SetMesh();
    void AddCrackLevel();
    // One more crack on a cracking platform of this level: the new level and whether it broke
    // into a hole (then the level is the hole's).
    static bool Crack(int& level, SlotType& type);
    void CheckCracked();
    void DragAndDropBox(Box* box, engine::Vector3 pos);
    void CreateBox(Box* box);
    engine::Coroutine PlaceBox(engine::Ref<Box> box);
    void SetDefaultBox();
    void PlayOpenAnimation();
    void CheckMatchOpenable();
    void DestroyDefaultBox(float time);
    void ChangeColor(bool changeToDefault);
    void PlayHighlightAnimation(float modifier);
    void PlayHighlightAnimationLoop();
    void StopHighlightAnimation();
    // A dropped box is playing its landing here and has not been matched yet.
    bool IsLanding() const { return _placing && _placing.Get() == DefaultBox.Get(); }
    // A delayed step that changes what the slot holds is still to come: a knock's opening and
    // match, a new box after a blast, a crack, a hole's mesh, a new box type.
    bool HasPendingSteps() const
    {
        return checkCrackedLater.IsPending() || checkMatchOpenableLater.IsPending() || setDefaultBoxLater.IsPending() ||
               _setMeshLater.IsPending() || _setBoxTypeLater.IsPending();
    }

private:
    void SetColliderEnabled(bool enabled);
    engine::Animator* SlotAnimator() const;
    static void SetBoxMaterials(Box* box, const Materials& materials);

    // The hole's mesh once the broken platform has sunk; the opened box's looks once it opened.
    engine::DelayedCall _setMeshLater{this, &Slot::SetMesh};
    engine::DelayedCall _setBoxTypeLater{this, &Slot::SetBoxType};
    // An opening whose match is still to come; a drop onto the slot means the opened box is
    // already gone (blasted or packed), and the dropped box matches when it lands.
    bool _openPending = false;
    // The box whose landing plays here until it is matched.
    engine::Ref<Box> _placing;
};
