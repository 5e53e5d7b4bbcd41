#pragma once
// Chooses how the interface canvas scales with the screen, sizes an orthographic camera to the
// canvas and publishes the safe-area insets, recomputed 150 frames after the device turns to
// another portrait orientation.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Screen.h"
#include "engine/timing/Coroutine.h"

namespace engine {
class Camera;
}

class CanvasSetterResolution : public engine::Component {
public:
    static inline float offsetLeft = 0;
    static inline float offsetRight = 0;
    static inline engine::ScreenOrientation orientation = engine::ScreenOrientation::Portrait;
    static inline engine::Vector2 canvasSize{};

    // Set by the scene.
    engine::Ref<engine::Camera> cam;
    bool onlySetSafeArea = false;

    // The scaler's match for a screen of this size: the height on screens up to 1.8 times as
    // tall as wide (landscape included), the width on taller ones.
    static float MatchFor(int width, int height);

    void Awake() override;
    void Start() override;
    void Update() override;

    bool IsHandlingOrientation() const { return handleOrientation; }
    int PendingRecalculation() const { return bMarkForRecalculate; }

private:
    engine::Coroutine Setup();
    void SetSafeAreaValues();

    bool handleOrientation = false;
    int bMarkForRecalculate = 0;
};
