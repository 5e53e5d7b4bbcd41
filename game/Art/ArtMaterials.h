#pragma once
// The shared materials of the board art. The box of goods and the platforms use one and the same
// vertex-coloured material: a slot gives the box on it the slot's own default materials when a
// highlight ends, so both must look right with them. The highlight material tints whatever it
// is put on (platform or box) green and makes it glow a little.
#include <memory>
#include <vector>

#include "engine/render/Material.h"

struct ArtMaterials {
    // White, lit, drawn with the mesh's vertex colours: platforms, boxes, lids, the shelf.
    static const std::shared_ptr<engine::Material>& VertexLit();
    // Glossier variant for the metal block.
    static const std::shared_ptr<engine::Material>& Metal();
    // A slot under a dragged box, and the bomb's target choice.
    static const std::shared_ptr<engine::Material>& Highlight();

    // For Slot::defaultMaterial (also taken from the slot's renderer on its first frame) and
    // Slot::highlightMaterial.
    static std::vector<std::shared_ptr<engine::Material>> SlotDefaultMaterials();
    static std::vector<std::shared_ptr<engine::Material>> SlotHighlightMaterials();

    // Round particles (the "particle" sprite) in the particles' own colours, which fade with
    // their colour over lifetime: blended over the scene, or added to it as light.
    static const std::shared_ptr<engine::Material>& SoftParticle();
    static const std::shared_ptr<engine::Material>& GlowParticle();
};
