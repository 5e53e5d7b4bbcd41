#pragma once
// How a surface looks: base colour (times the mesh's vertex colours and the optional texture),
// emission, smoothness and blending. Materials are shared: renderers hold them by shared_ptr, so
// changing one changes every renderer that uses it, and renderers that share a mesh and a
// material are drawn together in one instanced draw.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class BlendMode {
    Opaque,      // writes depth; drawn first
    Transparent, // alpha blending; drawn after the opaque ones, back to front
    Additive,    // adds its colour times alpha (glows, sparks)
};

class Material {
public:
    std::string name;
    Color color = Color::White();
    std::shared_ptr<Texture2D> mainTexture;
    Vector2 mainTextureScale{1, 1};
    Vector2 mainTextureOffset{0, 0};
    // Added after lighting, so it shows in shadow too.
    Color emissionColor = Color::Black();
    // 0 is matte; towards 1 a sharper, brighter highlight.
    float smoothness = 0.2f;
    BlendMode blendMode = BlendMode::Opaque;
    // Ignores lights and shadows: the colour is shown as it is.
    bool unlit = false;
    // Draws back faces as well (flat cards, thin shells).
    bool doubleSided = false;

    Material() = default;
    explicit Material(std::string materialName, Color baseColor = Color::White())
        : name(std::move(materialName)), color(baseColor)
    {
    }

    bool IsBlended() const { return blendMode != BlendMode::Opaque; }
    // An independent copy (shares the texture).
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};

} // namespace engine
