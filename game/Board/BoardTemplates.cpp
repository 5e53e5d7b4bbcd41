#include "game/Board/BoardTemplates.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"

#include "game/Art/ArtLibrary.h"
#include "game/Art/ArtMaterials.h"
#include "game/Art/BoxArt.h"
#include "game/Art/PlatformArt.h"
#include "game/Board/Box.h"
#include "game/Board/BoxTypes.h"
#include "game/Board/DragAndDrop.h"
#include "game/Board/Grid.h"
#include "game/Board/GridSizes.h"
#include "game/Board/Slot.h"
#include "game/Game/GameManager.h"
#include "game/Hud/PlayerSettings.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr Vector3 kPlatformSize{PlatformArt::kSize, PlatformArt::kThickness, PlatformArt::kSize};

engine::Prefab ClearParticles()
{
    static const engine::Prefab prefab("ClearParticles", [](GameObject& root) {
        auto* burst = root.AddComponent<engine::ParticleSystem>();
        burst->main.duration = 0.6f;
        burst->main.loop = false;
        burst->main.startLifetime = {0.4f, 0.7f};
        burst->main.startSpeed = {1.5f, 3.0f};
        burst->main.startSize = {0.06f, 0.14f};
        burst->main.gravityModifier = 0.4f;
        burst->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
        // The effect takes itself away once its last particle has died.
        burst->main.stopAction = engine::ParticleSystemStopAction::Destroy;
        burst->emission.rateOverTime = 0;
        burst->emission.bursts = {{0, PlayerSettings::Particles(18)}};
        burst->main.startColor = engine::Color::Hex("#FFE9A8");
        burst->main.startColor2 = engine::Color::Hex("#FFB347");
        burst->sizeOverLifetime.enabled = true;
        burst->sizeOverLifetime.endSize = 0.3f;
        burst->colorOverLifetime.enabled = true;
        burst->material = ArtMaterials::SoftParticle();
    });
    return prefab;
}

// Everything a box carries, of goods or an obstacle; only a new box of goods can be dragged.
Box* BuildBox(GameObject& root, BoxType type, bool draggable)
{
    root.tag = "Box";
    auto* box = root.AddComponent<Box>();
    box->boxType = type;
    ArtLibrary::BoxParts parts = ArtLibrary::Get().AttachBoxVisual(root, type);
    const Vector3 size = BoxArt::Size(type);

    auto* body = root.AddComponent<engine::Rigidbody>();
    // A box rests where it is put (shelf place or slot); only a blast sets it flying.
    body->SetUseGravity(false);
    body->SetDrag(1);
    body->SetAngularDrag(3);
    auto* collider = root.AddComponent<engine::BoxCollider>();
    collider->SetSize(size);
    collider->SetCenter(Vector3(0, size.y / 2, 0));

    if (parts.places) {
        box->itemsSlotContainer = parts.places;
        for (int k = 0; k < 3; ++k) {
            box->slots[k] = parts.anchors[k];
        }
    }

    root.AddComponent<engine::Animator>()->SetController("Box");
    box->clearParticles = ClearParticles();
    if (draggable) {
        root.AddComponent<DragAndDrop>();
    }
    return box;
}

Box* ChildBox(GameObject& slot, const char* name, BoxType type, bool active)
{
    GameObject* child = GameObject::Create(name, slot.transform);
    Box* box = BuildBox(*child, type, false);
    // A box standing on a slot does not move until a blast frees it.
    box->GetComponent<engine::Rigidbody>()->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    child->SetActive(active);
    return box;
}

void BuildSlot(GameObject& root)
{
    root.layer = engine::LayerMask::NameToLayer("Platform");
    root.tag = "Platform";
    auto* slot = root.AddComponent<Slot>();
    // A slot written as 'N' in a level keeps this type: a box of goods.
    slot->currentBoxType = BoxType::Default;
    slot->slotType = SlotType::DEFAULT;
    slot->slotLevel = -1;
    ArtLibrary& art = ArtLibrary::Get();
    slot->slotMeshes = art.PlatformMeshes();
    slot->highlightMaterial = ArtMaterials::SlotHighlightMaterials();
    root.AddComponent<engine::MeshFilter>(art.PlatformMesh(PlatformArt::kNormalIndex));
    auto* renderer = root.AddComponent<engine::MeshRenderer>();
    // A platform is a flat tile between gaps: its shadow falls where nothing receives one, so
    // it is left out of the shadow map.
    renderer->castShadows = false;
    renderer->SetSharedMaterials(ArtMaterials::SlotDefaultMaterials());
    auto* collider = root.AddComponent<engine::BoxCollider>();
    collider->SetSize(kPlatformSize);
    collider->SetCenter(Vector3(0, -kPlatformSize.y / 2, 0));
    auto* animator = root.AddComponent<engine::Animator>();
    animator->SetController("Slot");
    // Only a broken platform plays; until then the animator stays off.
    animator->SetEnabled(false);

    // One child per box type; the box of goods shows until the level sets the slot's type.
    for (const BoxTypeRow& row : kBoxTypeRows) {
        if (row.slotBox) {
            slot->*(row.slotBox) = ChildBox(root, row.childName, row.type, row.type == BoxType::Default);
        }
    }
}

} // namespace

engine::Prefab BoardTemplates::BoxTemplate()
{
    return engine::Prefab("Box", [](GameObject& root) { BuildBox(root, BoxType::Default, true); });
}

engine::Prefab BoardTemplates::SlotTemplate()
{
    return engine::Prefab("Slot", BuildSlot);
}

engine::Prefab BoardTemplates::BoardTemplate(Enums::GridSize size)
{
    const GridSizeRow* row = GridSizes::Row(size);
    if (!row) {
        return {};
    }
    return engine::Prefab(row->name, [cols = row->cols, rows = row->rows](GameObject& root) {
        auto* grid = root.AddComponent<Grid>();
        grid->numOfRows = rows;
        grid->numOfCols = cols;
        // Row 0 is the far row, at the top of the screen; columns run left to right.
        const float left = -(cols - 1) * kSlotSpacing / 2;
        const float far = -(rows - 1) * kSlotSpacing / 2;
        for (int i = 0; i < cols * rows; ++i) {
            GameObject* child = GameObject::Create("Slot_" + std::to_string(i), root.transform);
            child->transform->SetLocalPosition(
                Vector3(left + (i % cols) * kSlotSpacing, 0, far + (i / cols) * kSlotSpacing));
            BuildSlot(*child);
            grid->slots.push_back(child->GetComponent<Slot>());
        }
        GameObject* hook = GameObject::Create("UIHook", root.transform);
        hook->transform->SetLocalPosition(Vector3(0, 0, far - kSlotSpacing));
        grid->uiHook = hook;
    });
}

Box* BoardTemplates::RenewSlotBox(Slot& slot, BoxType type)
{
    const BoxTypeRow* row = BoxTypes::Row(type);
    if (!row || !row->slotBox || type == BoxType::Default) {
        return nullptr;
    }
    engine::Ref<Box>& child = slot.*(row->slotBox);
    if (child) {
        engine::Destroy(child->gameObject);
    }
    child = ChildBox(*slot.gameObject, row->childName, type, false);
    return child.Get();
}

void RegisterBoardTemplates(GameManager& manager)
{
    manager.boxTemplate = BoardTemplates::BoxTemplate();
    manager.gridTemplates.clear();
    for (const GridSizeRow& row : kGridSizeRows) {
        manager.gridTemplates.push_back(GridTemplates{row.size, BoardTemplates::BoardTemplate(row.size)});
    }
}
