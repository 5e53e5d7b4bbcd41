#pragma once
// The one entry point to the game's procedural art: meshes and materials of the goods, boxes,
// platforms and shelf, the interface sprites with the goal icons, and the sounds. Everything is
// built on first use and then shared (std::shared_ptr), so alike objects draw instanced and a
// sound or picture is made once per run.
//
// Where it is used:
//  - at start-up, once: ArtLibrary::Get().InstallItemVisuals() gives every copy of a catalogue
//    good its visual (through ItemTemplate::SetVisualBuilder);
//  - the box template and the slot's child boxes: AttachBoxVisual(root, type) on the fresh root,
//    in place of a plain mesh, lid and place anchors; put BoxArt::Size(type) into the collider;
//  - the slot template: slotMeshes = PlatformMeshes(), the renderer's material
//    ArtMaterials::VertexLit(), highlightMaterial = ArtMaterials::SlotHighlightMaterials();
//  - the shelf's sliding platform: AttachShelfVisual(platform);
//  - the interface: Sprite(name) for the UI sprites (UiSprites::All()) and the goal icons (by a
//    good's ID or its icon name); AudioManager's clips: Sound(clip name).
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"

#include "game/Board/BoxType.h"
#include "game/Board/ItemTemplate.h"
#include "game/Tables/ItemCategory.h"

class ArtLibrary {
public:
    // The good's visual is a child of this name under the good's root; the root itself is left
    // to the gameplay (the box moves and scales it).
    static constexpr const char* kGoodVisualName = "Visual";
    // Goods lean back (their tops away from the camera) by this much, so the camera, which looks
    // down on the board, sees their fronts and outlines rather than their tops. Icons show them
    // upright.
    static constexpr float kGoodLeanDegrees = 30;
    static engine::Quaternion GoodLean() { return engine::Quaternion::Euler(kGoodLeanDegrees, 0, 0); }

    // How the visual child sits under the good's root: leaning back, resting on its lowest point
    // at the root's origin and centred over it across and front to back.
    struct Pose {
        engine::Vector3 position;
        engine::Quaternion rotation;
    };

    struct BoxParts {
        engine::MeshRenderer* renderer = nullptr;
        // The child "Lid"; null for boxes without lid. On the box of goods its two flaps.
        engine::GameObject* lid = nullptr;
        std::array<engine::GameObject*, 2> flaps{};
        // The child "Places" and its anchors "Place0".."Place2" (boxes of goods only).
        engine::GameObject* places = nullptr;
        std::array<engine::GameObject*, 3> anchors{};
    };

    static ArtLibrary& Get();

    // Where the goods' looks come from. Without a call, the catalogue asset is read on first need.
    void SetCatalogue(const std::vector<ItemCategory>& catalogue);
    // Remembers one good's look (the visual builder does this for every copy it dresses).
    void SetLook(const std::string& id, const ItemTemplate::Look& look, const std::string& icon = "");
    // Drops every cached resource and look (tests).
    void Clear();

    // The good's shared mesh and material; null for "Empty", a kind "none" or an unknown ID.
    std::shared_ptr<engine::Mesh> GoodMesh(const std::string& id);
    std::shared_ptr<engine::Material> GoodMaterial(const std::string& id);
    // The pose of the good's visual child; identity for a good without a mesh.
    Pose GoodPose(const std::string& id);
    // Adds the visual child to a good's root and returns it; null (nothing added) when the good
    // has no visual.
    engine::GameObject* AttachGoodVisual(engine::GameObject& root, const std::string& id);

    // Mesh filter and renderer on the root, the lid child (open on a box of goods, shut on the
    // gift box) and, for a box of goods, the three place anchors. Nothing for Empty.
    BoxParts AttachBoxVisual(engine::GameObject& root, BoxType type);
    std::shared_ptr<engine::Mesh> BoxMesh(BoxType type);
    std::shared_ptr<engine::Mesh> LidMesh(BoxType type);
    const std::shared_ptr<engine::Material>& BoxMaterial(BoxType type);

    // By slot level + 2: 0 hole, 1 normal, 2..6 cracking with 0..4 cracks; null outside.
    std::shared_ptr<engine::Mesh> PlatformMesh(int index);
    const std::vector<std::shared_ptr<engine::Mesh>>& PlatformMeshes();

    std::shared_ptr<engine::Mesh> ShelfMesh();
    // Mesh filter and renderer of the shelf board on the object.
    void AttachShelfVisual(engine::GameObject& shelf);

    // A UI sprite by name, or the goal icon of a good by its ID or icon name; null (one error
    // line) for anything else.
    std::shared_ptr<engine::Texture2D> Sprite(const std::string& name);
    std::shared_ptr<engine::Texture2D> GoodIcon(const std::string& idOrIcon);

    // The clip of an AudioManager clip name; null (one error line) for an unknown name.
    engine::AudioClip Sound(const std::string& name);
    // For a loading screen that renders clips in steps: whether the clip is made, and the hand-over.
    bool HasSound(const std::string& name) const { return _sounds.count(name) > 0; }
    void AddSound(const std::string& name, engine::AudioClip clip);

    // Registers the builder that dresses every new copy of a catalogue good.
    void InstallItemVisuals();

private:
    ArtLibrary() = default;
    // The catalogue's look of a good; none for an ID the catalogue lacks.
    std::optional<ItemTemplate::Look> FindLook(const std::string& id);
    std::string IdOfIcon(const std::string& idOrIcon);

    struct Good {
        std::shared_ptr<engine::Mesh> mesh;
        std::shared_ptr<engine::Material> material;
        Pose pose;
        bool built = false;
    };
    bool _catalogueRead = false;
    std::map<std::string, ItemTemplate::Look> _looks;
    std::map<std::string, std::string> _iconToId;
    std::map<std::string, Good> _goods;
    std::map<BoxType, std::shared_ptr<engine::Mesh>> _bodies;
    std::map<BoxType, std::shared_ptr<engine::Mesh>> _lids;
    std::vector<std::shared_ptr<engine::Mesh>> _platforms;
    std::shared_ptr<engine::Mesh> _shelf;
    std::map<std::string, std::shared_ptr<engine::Texture2D>> _sprites;
    std::map<std::string, engine::AudioClip> _sounds;
};
