#pragma once
// Authoring input on a board slot: a press on the slot's platform or on the box standing on it
// reaches the level creator. On the platform itself it also marks a hole, which would otherwise
// show nothing, and keeps it pressable so it can be turned back into a platform.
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

private:
    engine::Ref<Slot> _slot;
    engine::Ref<engine::GameObject> _holeMarker;
};
