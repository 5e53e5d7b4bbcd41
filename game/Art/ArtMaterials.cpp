/*
 * Creates each board material on its first request, in a function-local static, and hands out the
 * same pointer from then on. A change made to one of them therefore shows on everything drawn with
 * it, and the slot lists hold these shared pointers, not copies. The two particle materials differ
 * only in name and blend mode.
 */
#include "game/Art/ArtMaterials.h"

#include "game/Art/UiSprites.h"

using engine::Color;
using engine::Material;

const std::shared_ptr<Material>& ArtMaterials::VertexLit()
{
    static const auto material = [] {
        auto m = std::make_shared<Material>("Art_VertexLit", Color::White());
        m->smoothness = 0.25f;
        return m;
    }();
    return material;
}

const std::shared_ptr<Material>& ArtMaterials::Metal()
{
    static const auto material = [] {
        auto m = std::make_shared<Material>("Art_Metal", Color::White());
        m->smoothness = 0.75f;
        return m;
    }();
    return material;
}

const std::shared_ptr<Material>& ArtMaterials::Highlight()
{
    static const auto material = [] {
        auto m = std::make_shared<Material>("Art_Highlight", Color(0.78f, 1.0f, 0.7f));
        // The emission is strongest in green and does not depend on the light, so the highlight
        // also shows in shade.
        m->emissionColor = Color(0.10f, 0.22f, 0.06f);
        m->smoothness = 0.3f;
        return m;
    }();
    return material;
}

std::vector<std::shared_ptr<Material>> ArtMaterials::SlotDefaultMaterials()
{
    return {VertexLit()};
}

std::vector<std::shared_ptr<Material>> ArtMaterials::SlotHighlightMaterials()
{
    return {Highlight()};
}

const std::shared_ptr<Material>& ArtMaterials::SoftParticle()
{
    static const auto material = [] {
        auto m = std::make_shared<Material>("Art_SoftParticle", Color::White());
        m->blendMode = engine::BlendMode::Transparent;
        m->unlit = true;
        // Fetched inside the initialiser, so the sprite is not asked for until this material is
        // needed.
        m->mainTexture = UiSprites::Get("particle");
        return m;
    }();
    return material;
}

const std::shared_ptr<Material>& ArtMaterials::GlowParticle()
{
    static const auto material = [] {
        auto m = std::make_shared<Material>("Art_GlowParticle", Color::White());
        m->blendMode = engine::BlendMode::Additive;
        m->unlit = true;
        m->mainTexture = UiSprites::Get("particle");
        return m;
    }();
    return material;
}
