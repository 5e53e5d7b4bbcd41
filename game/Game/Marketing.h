#pragma once
// The operator's capture mode for promotional footage: every level starts paused, keys hide the
// interface (U), toggle the hand (H), open the level panel (Escape) and jump between levels
// (N, P), and a pointing hand follows the pointer while it is held.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Image;
class InputField;
} // namespace engine

class Marketing : public engine::Component {
public:
    engine::Ref<engine::GameObject> marketingUI;
    engine::Ref<engine::GameObject> allUI;
    engine::Ref<engine::Image> hand;
    engine::Ref<engine::InputField> inputField;

    void Start() override;
    void Update() override;
    void LoadLevel();

private:
    engine::Vector3 CalculateOffset() const;
};
