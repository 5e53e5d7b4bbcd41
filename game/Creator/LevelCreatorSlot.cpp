/*
 * Shows a slot's platform state in the level creator and passes presses on to it. Awake() builds a
 * hole marker and a crack frame once, both hidden, and LateUpdate() compares them with the slot's
 * type and level on each frame and switches them to match. Nothing has to notify this component
 * when a slot changes. HoleMarked() and CrackMarked() report what is shown, not what the slot
 * holds.
 */
#include "game/Creator/LevelCreatorSlot.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

#include "game/Board/Slot.h"
#include "game/Creator/LevelCreator.h"

namespace {

// A dark tile level with the board, slightly smaller than a platform.
const std::shared_ptr<engine::Mesh>& HoleMesh()
{
    // One mesh shared by all markers. It is a copy, so reshaping it leaves the common cube as it
    // was.
    static const auto mesh = [] {
        auto m = std::make_shared<engine::Mesh>(*engine::Primitives::Cube());
        m->name = "HoleMarker";
        std::vector<engine::Vector3> vertices = m->Vertices();
        for (engine::Vector3& v : vertices) {
            // Flattens and lowers the cube: a corner at (0.5, 0.5, 0.5) moves to (0.4, -0.18,
            // 0.4).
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
        return std::make_shared<engine::Material>("HoleMarker", engine::Color::Hex("#2A2F36"));
    }();
    return material;
}

// The frame around a cracking platform: four bars just inside the platform's edge, high enough
// to show beside any box, and a stud on the near bar per crack level above 0.
constexpr float kFrameOuter = 0.98f;
constexpr float kFrameBar = 0.08f;
constexpr float kFrameHeight = 0.06f;
// Crack levels run from 0 to 4. The count must match the number of colours in CrackMaterial, whose
// index is clamped with it.
constexpr int kMostCracks = 5;

// From intact (yellow) to about to break (deep red).
const std::shared_ptr<engine::Material>& CrackMaterial(int level)
{
    static const std::vector<std::shared_ptr<engine::Material>> materials = [] {
        std::vector<std::shared_ptr<engine::Material>> out;
        for (const char* hex : {"#F2C94C", "#F2994A", "#EB5757", "#C0392B", "#7B241C"}) {
            out.push_back(std::make_shared<engine::Material>("CrackFrame", engine::Color::Hex(hex)));
        }
        return out;
    }();
    // Levels out of range take the nearest colour: -1 uses the first and 7 the last.
    return materials[static_cast<size_t>(std::clamp(level, 0, kMostCracks - 1))];
}

engine::GameObject* Bar(engine::Transform* parent, const char* name, engine::Vector3 position, engine::Vector3 size)
{
    engine::GameObject* bar = engine::GameObject::Create(name, parent);
    bar->transform->SetLocalPosition(position);
    bar->transform->SetLocalScale(size);
    bar->AddComponent<engine::MeshFilter>(engine::Primitives::Cube());
    bar->AddComponent<engine::MeshRenderer>(CrackMaterial(0));
    return bar;
}

} // namespace

void LevelCreatorSlot::Awake()
{
    _slot = GetComponent<Slot>();
    // On an object without a Slot no markers are built and LateUpdate() does nothing, but
    // OnMouseDown() still works.
    if (!_slot) {
        return;
    }
    engine::GameObject* marker = engine::GameObject::Create("HoleMarker", transform);
    marker->AddComponent<engine::MeshFilter>(HoleMesh());
    marker->AddComponent<engine::MeshRenderer>(HoleMaterial());
    marker->SetActive(false);
    _holeMarker = marker;

    engine::GameObject* frame = engine::GameObject::Create("CrackFrame", transform);
    // 0.49 - 0.04 = 0.45 is the middle line of a bar, which puts its outer side at 0.49.
    const float edge = kFrameOuter / 2 - kFrameBar / 2;
    const float y = kFrameHeight / 2;
    Bar(frame->transform, "Far", {0, y, -edge}, {kFrameOuter, kFrameHeight, kFrameBar});
    Bar(frame->transform, "Near", {0, y, edge}, {kFrameOuter, kFrameHeight, kFrameBar});
    Bar(frame->transform, "Left", {-edge, y, 0}, {kFrameBar, kFrameHeight, kFrameOuter});
    Bar(frame->transform, "Right", {edge, y, 0}, {kFrameBar, kFrameHeight, kFrameOuter});
    for (int k = 1; k < kMostCracks; ++k) {
        // Spreads the four studs evenly around the middle: -0.24, -0.08, 0.08 and 0.24. Their
        // centre height of 0.09 rests them on top of the bar.
        float x = (static_cast<float>(k) - kMostCracks / 2.0f) * 0.16f;
        _crackStuds.emplace_back(Bar(frame->transform, "Stud", {x, kFrameHeight + 0.03f, edge}, {0.09f, 0.06f, 0.09f}));
    }
    frame->SetActive(false);
    _crackFrame = frame;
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
    // -1 stands for no cracking platform; a negative level on a cracking one counts as 0.
    int crack = slot->slotType == SlotType::DESTRUCTIBLE ? std::max(slot->slotLevel, 0) : -1;
    // Materials and studs are touched only when the level changes. _shownCrack starts at -1, which
    // agrees with the frame hidden in Awake().
    if (_crackFrame && crack != _shownCrack) {
        _shownCrack = crack;
        _crackFrame->SetActive(crack >= 0);
        if (crack >= 0) {
            for (auto* renderer : _crackFrame->GetComponentsInChildren<engine::MeshRenderer>(true)) {
                renderer->SetSharedMaterial(CrackMaterial(crack));
            }
            for (size_t k = 0; k < _crackStuds.size(); ++k) {
                if (_crackStuds[k]) {
                    // Level 2 shows studs 0 and 1, level 0 none.
                    _crackStuds[k]->SetActive(static_cast<int>(k) < crack);
                }
            }
        }
    }
    // Checked on each frame, so a collider switched off elsewhere takes presses again.
    if (auto* collider = GetComponent<engine::Collider>(); collider && !collider->IsEnabled()) {
        collider->SetEnabled(true);
    }
}

void LevelCreatorSlot::OnMouseDown()
{
    if (LevelCreator* c = creator.Get()) {
        // Looking up through the parents lets a press on a box find the slot it stands on.
        c->OnSlotPressed(gameObject->GetComponentInParent<Slot>());
    }
}

int LevelCreatorSlot::CrackMarked() const
{
    // The level is not clamped as the colour is: a slot level of 7 is reported as 7.
    return _crackFrame && _crackFrame->ActiveSelf() ? _shownCrack : -1;
}

bool LevelCreatorSlot::HoleMarked() const
{
    return _holeMarker && _holeMarker->ActiveSelf();
}
