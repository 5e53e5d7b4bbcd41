#pragma once
// Authoring input on a board slot: a press on the slot's platform or on the box standing on it
// reaches the level creator. On the platform itself it also marks a hole, which would otherwise
// show nothing, frames a cracking platform in the colour of its crack level (a box standing on
// it hides the cracks), and keeps the slot pressable so a hole can be turned back into a platform.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class LevelCreator;
class Slot;

class LevelCreatorSlot : public engine::Component {
public:
    engine::Ref<LevelCreator> creator;

    void Awake() override;
    void LateUpdate() override;
    void OnMouseDown() override;

    bool HoleMarked() const;
    // The crack level the frame shows; -1 while the slot has no cracking platform.
    int CrackMarked() const;

private:
    engine::Ref<Slot> _slot;
    engine::Ref<engine::GameObject> _holeMarker;
    engine::Ref<engine::GameObject> _crackFrame;
    std::vector<engine::Ref<engine::GameObject>> _crackStuds;
    int _shownCrack = -1;
};
