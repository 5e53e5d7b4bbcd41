#pragma once
// The look of every good: a low-poly mesh with vertex colours and one material per good ID,
// built from the catalogue's mesh kind and two colours. Known goods have their own design, so
// goods differ in shape as well as colour; a good the designs do not know gets the generic shape
// of its mesh kind. ArtLibrary caches the results; use it rather than building per copy.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include "game/Board/ItemTemplate.h"

class GoodsArt {
public:
    // A good stands on its local origin (the floor of its box place), facing +z, y up.
    // Every design is drawn this much larger than its numbers say, so goods fill their places;
    // a slim design is widened (and a little heightened) to at least kMinWidth, so that no good
    // is a sliver on a full board. None is wider than kMaxWidth.
    static constexpr float kScale = 1.08f;
    static constexpr float kMinWidth = 0.275f;
    static constexpr float kMaxWidth = 0.279f;

    // The good's mesh, named after the ID; null for the empty placeholder and the kind "none".
    // Turned by `pose`, the good stays below `poseHeight` (its height is squeezed if need be).
    static std::shared_ptr<engine::Mesh> BuildMesh(const std::string& id, const ItemTemplate::Look& look,
                                                   engine::Quaternion pose = engine::Quaternion::Identity(),
                                                   float poseHeight = 1e9f);
    // One material for every copy of the good: white (the vertex colours carry the paint), with
    // a gloss that suits its kind.
    static std::shared_ptr<engine::Material> BuildMaterial(const std::string& id, const ItemTemplate::Look& look);
};
