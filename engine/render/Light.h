#pragma once
// A directional light, like the sun: it shines along its transform's Forward() with a colour
// and an intensity, and may cast shadows (a shadow map over what the camera sees). The render
// pass uses the first enabled light.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    Color color = Color::White();
    float intensity = 1;
    LightShadows shadows = LightShadows::Soft;
    // How dark a full shadow is: 0 no shadow, 1 only the ambient light is left.
    float shadowStrength = 0.7f;
    // Depth offset against shadow acne, in world units.
    float shadowBias = 0.02f;

    // The direction the light travels, in the world (unit length).
    Vector3 Direction() const;

    // The first enabled light on an active object, in creation order, or null.
    static Light* Main();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
