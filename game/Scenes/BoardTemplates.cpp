/*
 * Builds the boxes, platforms and boards of the game in code and wraps them as prefabs whose
 * builder functions fill a given root object. BuildSlot makes a platform with one child box of
 * each kind, BoardTemplate lays such slots out in a grid, and RegisterBoardTemplates hands the
 * results to the game manager. Meshes and most materials are kept in function statics, so the
 * objects share them and a change to one shows on all its users. The box and platform sizes are
 * shared by mesh and collider, which keeps what is seen and what is hit in step.
 */
#include "game/Scenes/BoardTemplates.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"

#include "game/Gameplay/Box.h"
#include "game/Gameplay/DragAndDrop.h"
#include "game/Gameplay/Grid.h"
#include "game/Gameplay/Slot.h"
#include "game/Helpers/LevelData.h"
#include "game/Managers/GameManager.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Mesh, collider and lid position are all derived from this size, so a change here moves them
// together.
constexpr Vector3 kBoxSize{0.9f, 0.6f, 0.9f};
constexpr Vector3 kPlatformSize{1.0f, 0.2f, 1.0f};
// The goods stand in a row across the box, a little above its floor.
constexpr float kPlaceSpacing = 0.28f;
constexpr float kPlaceHeight = 0.35f;

// A cube of the given size whose bottom face (or, for the platform, top face) sits at y = 0.
std::shared_ptr<engine::Mesh> Block(const std::string& name, Vector3 size, float lift)
{
    // Works on a copy, because the primitive cube may be in use elsewhere and its vertices are
    // about to change.
    auto mesh = std::make_shared<engine::Mesh>(*engine::Primitives::Cube());
    mesh->name = name;
    std::vector<Vector3> vertices = mesh->Vertices();
    for (Vector3& v : vertices) {
        // The lift is added after scaling, so it is in final units. A box is 0.6 high and lifted
        // by 0.3, so it runs from 0 to 0.6; a platform is 0.2 high and lifted by -0.1, so it runs
        // from -0.2 to 0 and a box stands on it at y = 0.
        v = Vector3(v.x * size.x, v.y * size.y + lift, v.z * size.z);
    }
    mesh->SetVertices(std::move(vertices));
    // The copy brought the cube's bounds along, which no longer match the moved vertices.
    mesh->RecalculateBounds();
    return mesh;
}

const std::shared_ptr<engine::Mesh>& BoxMesh()
{
    static auto mesh = Block("Box", kBoxSize, kBoxSize.y / 2);
    return mesh;
}

const std::shared_ptr<engine::Mesh>& LidMesh()
{
    static auto mesh = Block("Box_Lid", Vector3(kBoxSize.x, 0.05f, kBoxSize.z), 0.025f);
    return mesh;
}

// Entry 0 is a mesh with a name and no geometry, so a slot showing it draws nothing. Entries 1 to
// 6 have the same shape and differ in name alone. The order follows kPlatformMeshNames and must
// stay so, since slots receive the whole list and BuildSlot picks its first mesh by index.
const std::vector<std::shared_ptr<engine::Mesh>>& PlatformMeshes()
{
    static const std::vector<std::shared_ptr<engine::Mesh>> meshes = [] {
        std::vector<std::shared_ptr<engine::Mesh>> out;
        out.push_back(std::make_shared<engine::Mesh>(BoardTemplates::kPlatformMeshNames[0]));
        for (int i = 1; i < 7; ++i) {
            out.push_back(Block(BoardTemplates::kPlatformMeshNames[i], kPlatformSize, -kPlatformSize.y / 2));
        }
        return out;
    }();
    return meshes;
}

// Makes a new material on each call; the sharing comes from callers that keep the result in a
// static.
std::shared_ptr<engine::Material> SharedMaterial(const std::string& name, const char* hex)
{
    engine::Color color;
    engine::Color::FromHex(hex, color);
    return std::make_shared<engine::Material>(name, color);
}

// A type without a case of its own gets the cardboard of the goods. The box and its lid both ask
// here, so they match.
const std::shared_ptr<engine::Material>& BoxMaterial(BoxType type)
{
    static const auto goods = SharedMaterial("Box_Cardboard", "#C89B62");
    static const auto destructible = SharedMaterial("Box_Destructible", "#A0643C");
    static const auto indestructible = SharedMaterial("Box_Indestructible", "#6E7378");
    static const auto openable = SharedMaterial("Box_Openable", "#5A8CC8");
    switch (type) {
    case BoxType::Destructible:
        return destructible;
    case BoxType::Indestructible:
        return indestructible;
    case BoxType::Openable:
        return openable;
    default:
        return goods;
    }
}

const std::shared_ptr<engine::Material>& PlatformMaterial()
{
    static const auto material = SharedMaterial("Platform", "#D8DEE6");
    return material;
}

const std::shared_ptr<engine::Material>& HighlightMaterial()
{
    static const auto material = SharedMaterial("Platform_Highlight", "#8FE388");
    return material;
}

// One burst of 18 sparks at time 0, with no steady rate. Each spark lives 0.4 to 0.7 seconds, so
// the last can outlive the 0.6 second duration. World space leaves the sparks where they are if
// the object that carries the effect moves.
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
        burst->emission.bursts = {{0, 18}};
        burst->sizeOverLifetime.enabled = true;
        burst->material = SharedMaterial("ClearSpark", "#FFE9A8");
    });
    return prefab;
}

// Everything a box carries, of goods or an obstacle; only a new box of goods can be dragged.
Box* BuildBox(GameObject& root, BoxType type, bool draggable)
{
    root.tag = "Box";
    auto* box = root.AddComponent<Box>();
    box->boxType = type;
    root.AddComponent<engine::MeshFilter>(BoxMesh());
    root.AddComponent<engine::MeshRenderer>(BoxMaterial(type));

    auto* body = root.AddComponent<engine::Rigidbody>();
    // A box rests where it is put (shelf place or slot); only a blast sets it flying.
    body->SetUseGravity(false);
    body->SetDrag(1);
    body->SetAngularDrag(3);
    auto* collider = root.AddComponent<engine::BoxCollider>();
    collider->SetSize(kBoxSize);
    // The collider is centred on its own middle, so it is raised by half the height to cover 0 to
    // 0.6 like the mesh.
    collider->SetCenter(Vector3(0, kBoxSize.y / 2, 0));

    GameObject* lid = GameObject::Create("Lid", root.transform);
    lid->transform->SetLocalPosition(Vector3(0, kBoxSize.y, -kBoxSize.z / 2));
    lid->AddComponent<engine::MeshFilter>(LidMesh());
    lid->AddComponent<engine::MeshRenderer>(BoxMaterial(type));

    GameObject* places = GameObject::Create("Places", root.transform);
    box->itemsSlotContainer = places;
    for (int k = 0; k < 3; ++k) {
        GameObject* anchor = GameObject::Create("Place" + std::to_string(k), places->transform);
        // The middle place is at x = 0: k = 0, 1, 2 give -0.28, 0 and 0.28.
        anchor->transform->SetLocalPosition(Vector3((k - 1) * kPlaceSpacing, kPlaceHeight, 0));
        box->slots[k] = anchor;
    }

    root.AddComponent<engine::Animator>()->SetController("Box");
    box->clearParticles = ClearParticles();
    if (draggable) {
        root.AddComponent<DragAndDrop>();
    }
    return box;
}

// The box is built in full even when it starts inactive, so changing what stands on a slot needs
// no building, just switching children on and off.
Box* ChildBox(GameObject& slot, const char* name, BoxType type, bool active)
{
    GameObject* child = GameObject::Create(name, slot.transform);
    Box* box = BuildBox(*child, type, false);
    // A box standing on a slot does not move until a blast frees it.
    box->GetComponent<engine::Rigidbody>()->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    child->SetActive(active);
    return box;
}

// Fills the root with a platform and its four possible boxes, of which the box of goods alone
// starts active. Used both for the single slot prefab and for each cell of a board, so the two
// cannot drift apart.
void BuildSlot(GameObject& root)
{
    root.layer = engine::LayerMask::NameToLayer("Platform");
    root.tag = "Platform";
    auto* slot = root.AddComponent<Slot>();
    // A slot written as 'N' in a level keeps this type: a box of goods.
    slot->currentBoxType = BoxType::Default;
    slot->slotType = SlotType::DEFAULT;
    slot->slotLevel = -1;
    slot->slotMeshes = PlatformMeshes();
    slot->highlightMaterial = {HighlightMaterial()};
    root.AddComponent<engine::MeshFilter>(PlatformMeshes()[1]);
    root.AddComponent<engine::MeshRenderer>(PlatformMaterial());
    auto* collider = root.AddComponent<engine::BoxCollider>();
    collider->SetSize(kPlatformSize);
    // Lowered by half the thickness, so that the top of the collider is at y = 0 where the boxes
    // stand.
    collider->SetCenter(Vector3(0, -kPlatformSize.y / 2, 0));
    auto* animator = root.AddComponent<engine::Animator>();
    animator->SetController("Slot");
    // Only a broken platform plays; until then the animator stays off.
    animator->SetEnabled(false);

    slot->DefaultBox = ChildBox(root, "DefaultBox", BoxType::Default, true);
    slot->DestructibleBox = ChildBox(root, "DestructibleBox", BoxType::Destructible, false);
    slot->IndestructibleBox = ChildBox(root, "IndestructibleBox", BoxType::Indestructible, false);
    slot->OpenableBox = ChildBox(root, "OpenableBox", BoxType::Openable, false);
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

// Returns an empty prefab when the size has no known dimensions, so callers must be ready for one.
engine::Prefab BoardTemplates::BoardTemplate(Enums::GridSize size)
{
    int32_t cols = 0, rows = 0;
    if (!LevelData::GridDimensions(size, cols, rows)) {
        return {};
    }
    std::string name = "Grid_" + std::to_string(cols) + "x" + std::to_string(rows);
    // The dimensions are captured by value because the builder can run long after this function
    // has returned.
    return engine::Prefab(name, [cols, rows](GameObject& root) {
        auto* grid = root.AddComponent<Grid>();
        grid->numOfRows = rows;
        grid->numOfCols = cols;
        // Row 0 is the far row, at the top of the screen; columns run left to right.
        const float left = -(cols - 1) * kSlotSpacing / 2;
        // Half the span between the outer slot centres, so the board is centred on its root. With
        // 4 columns the centres lie at -1.5, -0.5, 0.5 and 1.5 spacings.
        const float far = -(rows - 1) * kSlotSpacing / 2;
        // Slots are numbered row by row: with 4 columns, i = 6 is column 2 of row 1. The grid's
        // list is filled in this same order, so an index in it gives row and column by the same
        // division.
        for (int i = 0; i < cols * rows; ++i) {
            GameObject* child = GameObject::Create("Slot_" + std::to_string(i), root.transform);
            child->transform->SetLocalPosition(
                Vector3(left + (i % cols) * kSlotSpacing, 0, far + (i / cols) * kSlotSpacing));
            BuildSlot(*child);
            grid->slots.push_back(child->GetComponent<Slot>());
        }
        GameObject* hook = GameObject::Create("UIHook", root.transform);
        // One spacing beyond the far row, centred across the board, so it follows the board's
        // size.
        hook->transform->SetLocalPosition(Vector3(0, 0, far - kSlotSpacing));
        grid->uiHook = hook;
    });
}

// The list is cleared first, so registering again replaces the templates and does not double them.
// The loop needs the GridSize values to run from 0 without gaps; each entry carries its size, and
// a size without dimensions still gets an entry, with an empty prefab.
void RegisterBoardTemplates(GameManager& manager)
{
    manager.boxTemplate = BoardTemplates::BoxTemplate();
    manager.gridTemplates.clear();
    for (int s = 0; s < Enums::kGridSizeCount; ++s) {
        auto size = static_cast<Enums::GridSize>(s);
        manager.gridTemplates.push_back(GridTemplates{size, BoardTemplates::BoardTemplate(size)});
    }
}
