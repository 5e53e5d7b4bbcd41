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

#include "game/Gameplay/ItemTemplate.h"

class GoodsArt {
public:
    // A good stands on its local origin (the floor of its box place), facing +z, y up.
    static constexpr float kMaxWidth = 0.26f;

    // The good's mesh, named after the ID; null for the empty placeholder and the kind "none".
    static std::shared_ptr<engine::Mesh> BuildMesh(const std::string& id, const ItemTemplate::Look& look);
    // One material for every copy of the good: white (the vertex colours carry the paint), with
    // a gloss that suits its kind.
    static std::shared_ptr<engine::Material> BuildMaterial(const std::string& id, const ItemTemplate::Look& look);

    // IDs with a design of their own.
    static const std::vector<std::string>& DesignedIDs();
    // True when BuildMesh has a design for the ID or a shape for its kind.
    static bool HasShape(const std::string& id, const std::string& meshKind);
};
