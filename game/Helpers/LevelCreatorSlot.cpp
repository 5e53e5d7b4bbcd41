/*
 * Lets a press on a board slot reach the level creator and shows holes while a level is being
 * edited. Awake looks for a Slot on its own object and, if there is one, builds a hidden marker
 * under it; LateUpdate then keeps that marker in step with the slot's type. Without a Slot, as on
 * a box, only the press handling is left.
 */
#include "game/Helpers/LevelCreatorSlot.h"

#include <memory>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

#include "game/Gameplay/Slot.h"
#include "game/Helpers/LevelCreator.h"

namespace {

// A dark tile level with the board, slightly smaller than a platform.
const std::shared_ptr<engine::Mesh>& HoleMesh()
{
    // Built on first use and shared by all markers.
    static const auto mesh = [] {
        // Works on a copy, so the cube primitive other objects draw with keeps its shape.
        auto m = std::make_shared<engine::Mesh>(*engine::Primitives::Cube());
        m->name = "HoleMarker";
        std::vector<engine::Vector3> vertices = m->Vertices();
        for (engine::Vector3& v : vertices) {
            // Flattens and lowers the cube: a vertex at y 0.5 lands at -0.18 and one at -0.5 at
            // -0.2.
            v = engine::Vector3(v.x * 0.8f, v.y * 0.02f - 0.19f, v.z * 0.8f);
        }
        m->SetVertices(std::move(vertices));
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

const std::shared_ptr<engine::Material>& HoleMaterial()
{
    static const auto material = [] {
        engine::Color color;
        engine::Color::FromHex("#2A2F36", color);
        return std::make_shared<engine::Material>("HoleMarker", color);
    }();
    return material;
}

} // namespace

void LevelCreatorSlot::Awake()
{
    _slot = GetComponent<Slot>();
    if (!_slot) {
        return;
    }
    engine::GameObject* marker = engine::GameObject::Create("HoleMarker", transform);
    marker->AddComponent<engine::MeshFilter>(HoleMesh());
    marker->AddComponent<engine::MeshRenderer>(HoleMaterial());
    // Starts hidden; LateUpdate shows it once the slot is EMPTY.
    marker->SetActive(false);
    _holeMarker = marker;
}

void LevelCreatorSlot::LateUpdate()
{
    Slot* slot = _slot.Get();
    if (!slot) {
        return;
    }
    bool hole = slot->slotType == SlotType::EMPTY;
    if (_holeMarker && _holeMarker->ActiveSelf() != hole) {
        _holeMarker->SetActive(hole);
    }
    // Runs each frame, whatever the slot type, so a collider switched off elsewhere takes presses
    // again.
    if (auto* collider = GetComponent<engine::Collider>(); collider && !collider->IsEnabled()) {
        collider->SetEnabled(true);
    }
}

void LevelCreatorSlot::OnMouseDown()
{
    if (LevelCreator* c = creator.Get()) {
        c->OnSlotPressed(gameObject->GetComponentInParent<Slot>());
    }
}

bool LevelCreatorSlot::HoleMarked() const
{
    return _holeMarker && _holeMarker->ActiveSelf();
}
