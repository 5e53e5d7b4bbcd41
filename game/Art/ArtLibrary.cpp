/*
 * Builds meshes, materials, sprites and sounds on first request and keeps them in one shared
 * library, so later requests return the same objects. Looks come from SetCatalogue, SetLook or,
 * when an ID is still unknown, one read of the catalogue. GoodMesh fills a good's mesh, material
 * and pose together, and the methods that hand out a pose, material, visual or icon go through it.
 * The Attach methods hang these shared resources on game objects.
 */
#include "game/Art/ArtLibrary.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"

#include "game/Art/ArtMaterials.h"
#include "game/Art/BoxArt.h"
#include "game/Art/GoodsArt.h"
#include "game/Art/PlatformArt.h"
#include "game/Art/ShelfArt.h"
#include "game/Art/UiSprites.h"
#include "game/Audio/GameSounds.h"
#include "game/Board/CatalogueLoader.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

ArtLibrary& ArtLibrary::Get()
{
    static ArtLibrary library;
    return library;
}

void ArtLibrary::SetCatalogue(const std::vector<ItemCategory>& catalogue)
{
    // Marking the catalogue as read keeps FindLook from loading the asset later on top of the
    // looks given here.
    _catalogueRead = true;
    for (const ItemCategory& category : catalogue) {
        for (const ItemTemplate& t : category.templates) {
            if (t.item) {
                SetLook(t.item->ID, t.look, t.item->icon);
            }
        }
    }
}

void ArtLibrary::SetLook(const std::string& id, const ItemTemplate::Look& look, const std::string& icon)
{
    // emplace keeps the first look of an ID, so a mesh already built stays in step with it.
    // Likewise, when two goods share an icon name, the first one registered owns it.
    _looks.emplace(id, look);
    if (!icon.empty()) {
        _iconToId.emplace(icon, id);
    }
}

// Assigning a fresh library also resets the read flag, so the catalogue may be loaded again.
// Resources still held elsewhere through a shared pointer live on.
void ArtLibrary::Clear()
{
    *this = ArtLibrary();
}

std::optional<ItemTemplate::Look> ArtLibrary::FindLook(const std::string& id)
{
    // A look already known, say from the visual builder, needs no catalogue. The flag goes up
    // before the load, so an ID the catalogue lacks costs one read and not one per call.
    if (_looks.find(id) == _looks.end() && !_catalogueRead) {
        _catalogueRead = true;
        for (const ItemCategory& category : CatalogueLoader::Load()) {
            for (const ItemTemplate& t : category.templates) {
                if (t.item) {
                    SetLook(t.item->ID, t.look, t.item->icon);
                }
            }
        }
    }
    auto it = _looks.find(id);
    if (it == _looks.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::shared_ptr<engine::Mesh> ArtLibrary::GoodMesh(const std::string& id)
{
    Good& good = _goods[id];
    if (!good.built) {
        // Set before any early return: a failed build is remembered, later calls give the null
        // mesh at the end of the method, and the error is logged once per ID.
        good.built = true;
        if (id == Item::kEmptyID) {
            return nullptr;
        }
        std::optional<ItemTemplate::Look> found = FindLook(id);
        if (!found) {
            engine::Log::Error("Art: no look for the good '" + id + "' (not in the catalogue)");
            return nullptr;
        }
        const ItemTemplate::Look& look = *found;
        // Leaning in its place and pressed down by the pack, a good stays below the shut flaps.
        good.mesh = GoodsArt::BuildMesh(id, look, GoodLean(),
                                        (BoxArt::kHeight - 0.01f) / BoxArt::kPackedGoodsSquash - BoxArt::kFloor);
        good.material = GoodsArt::BuildMaterial(id, look);
        if (good.mesh) {
            good.pose.rotation = GoodLean();
            // The bounds are taken after the lean, since tilting changes which vertex is lowest
            // and how deep the good reaches.
            float low = 1e9f, back = 1e9f, front = -1e9f, left = 1e9f, right = -1e9f;
            for (const Vector3& v : good.mesh->Vertices()) {
                Vector3 p = good.pose.rotation * v;
                low = std::min(low, p.y);
                back = std::min(back, p.z);
                front = std::max(front, p.z);
                left = std::min(left, p.x);
                right = std::max(right, p.x);
            }
            // Moves the leaned bounds over the root. With x from -0.1 to 0.3, y from -0.05 and z
            // from -0.2 to 0.1, the shift is (-0.1, 0.05, 0.05).
            good.pose.position = Vector3(-(left + right) / 2, -low, -(back + front) / 2);
        }
    }
    return good.mesh;
}

ArtLibrary::Pose ArtLibrary::GoodPose(const std::string& id)
{
    // GoodMesh must run first because it fills the pose; _goods is read only after it has returned
    // a mesh.
    return GoodMesh(id) ? _goods[id].pose : Pose{};
}

std::shared_ptr<engine::Material> ArtLibrary::GoodMaterial(const std::string& id)
{
    // The material can exist without a mesh, so the mesh decides whether it is handed out.
    return GoodMesh(id) ? _goods[id].material : nullptr;
}

GameObject* ArtLibrary::AttachGoodVisual(GameObject& root, const std::string& id)
{
    std::shared_ptr<engine::Mesh> mesh = GoodMesh(id);
    if (!mesh) {
        return nullptr;
    }
    GameObject* visual = GameObject::Create(kGoodVisualName, root.transform);
    Pose pose = GoodPose(id);
    visual->transform->SetLocalPosition(pose.position);
    visual->transform->SetLocalRotation(pose.rotation);
    visual->AddComponent<engine::MeshFilter>(mesh);
    // Two goods alike must look alike wherever they stand: no wall's or lid's shadow darkens one
    // of them, and goods cast none on each other.
    auto* renderer = visual->AddComponent<engine::MeshRenderer>(GoodMaterial(id));
    renderer->receiveShadows = false;
    renderer->castShadows = false;
    return visual;
}

std::shared_ptr<engine::Mesh> ArtLibrary::BoxMesh(BoxType type)
{
    auto it = _bodies.find(type);
    if (it == _bodies.end()) {
        // A null body is stored as well, so a type without one is not built again on each request.
        it = _bodies.emplace(type, BoxArt::BuildBody(type)).first;
    }
    return it->second;
}

std::shared_ptr<engine::Mesh> ArtLibrary::LidMesh(BoxType type)
{
    auto it = _lids.find(type);
    if (it == _lids.end()) {
        it = _lids.emplace(type, BoxArt::BuildLid(type)).first;
    }
    return it->second;
}

const std::shared_ptr<engine::Material>& ArtLibrary::BoxMaterial(BoxType type)
{
    // The box of goods must share the platform's material: see ArtMaterials.
    switch (type) {
    case BoxType::Indestructible:
        return ArtMaterials::Metal();
    case BoxType::Empty:
    case BoxType::Default:
    case BoxType::Destructible:
    case BoxType::Openable:
        break;
    }
    return ArtMaterials::VertexLit();
}

ArtLibrary::BoxParts ArtLibrary::AttachBoxVisual(GameObject& root, BoxType type)
{
    BoxParts parts;
    std::shared_ptr<engine::Mesh> body = BoxMesh(type);
    if (!body) {
        return parts;
    }
    root.AddComponent<engine::MeshFilter>(body);
    parts.renderer = root.AddComponent<engine::MeshRenderer>(BoxMaterial(type));
    if (std::shared_ptr<engine::Mesh> lid = LidMesh(type)) {
        // On a box of goods this child has no mesh and only groups the two flaps; on other boxes
        // it carries the lid itself.
        parts.lid = GameObject::Create(BoxArt::kLidName, root.transform);
        parts.lid->transform->SetLocalPosition(BoxArt::LidHinge(type));
        // A lid that swings casts no shadow: its shadow would fall on goods and empty slots and
        // wander while it moves.
        if (type == BoxType::Default) {
            for (int k = 0; k < 2; ++k) {
                GameObject* flap = GameObject::Create(BoxArt::kFlapNames[k], parts.lid->transform);
                flap->transform->SetLocalPosition(BoxArt::FlapHinge(k));
                flap->transform->SetLocalRotation(BoxArt::FlapRotation(k, true));
                flap->AddComponent<engine::MeshFilter>(lid);
                flap->AddComponent<engine::MeshRenderer>(BoxMaterial(type))->castShadows = false;
                parts.flaps[k] = flap;
            }
        } else {
            parts.lid->AddComponent<engine::MeshFilter>(lid);
            parts.lid->AddComponent<engine::MeshRenderer>(BoxMaterial(type))->castShadows = false;
        }
    }
    if (type == BoxType::Default) {
        parts.places = GameObject::Create("Places", root.transform);
        for (int k = 0; k < 3; ++k) {
            parts.anchors[k] = GameObject::Create("Place" + std::to_string(k), parts.places->transform);
            parts.anchors[k]->transform->SetLocalPosition(BoxArt::PlacePosition(k));
        }
    }
    return parts;
}

const std::vector<std::shared_ptr<engine::Mesh>>& ArtLibrary::PlatformMeshes()
{
    if (_platforms.empty()) {
        for (int i = 0; i < PlatformArt::kCount; ++i) {
            _platforms.push_back(PlatformArt::Build(i));
        }
    }
    return _platforms;
}

std::shared_ptr<engine::Mesh> ArtLibrary::PlatformMesh(int index)
{
    if (index < 0 || index >= PlatformArt::kCount) {
        engine::Log::Error("Art: there is no platform mesh " + std::to_string(index) + " (0..6 by slot level + 2)");
        return nullptr;
    }
    return PlatformMeshes()[index];
}

std::shared_ptr<engine::Mesh> ArtLibrary::ShelfMesh()
{
    if (!_shelf) {
        _shelf = ShelfArt::Build();
    }
    return _shelf;
}

void ArtLibrary::AttachShelfVisual(GameObject& shelf)
{
    shelf.AddComponent<engine::MeshFilter>(ShelfMesh());
    shelf.AddComponent<engine::MeshRenderer>(ArtMaterials::VertexLit());
}

std::string ArtLibrary::IdOfIcon(const std::string& idOrIcon)
{
    // An icon name that is not an ID makes FindLook read the catalogue if nobody has yet, and that
    // read fills _iconToId for the search below.
    if (FindLook(idOrIcon)) {
        return idOrIcon;
    }
    auto it = _iconToId.find(idOrIcon);
    return it == _iconToId.end() ? std::string() : it->second;
}

std::shared_ptr<engine::Texture2D> ArtLibrary::GoodIcon(const std::string& idOrIcon)
{
    // The prefix keeps icons apart from UI sprites of the same name in the shared map. An ID and
    // its icon name each get their own entry.
    const std::string key = "icon:" + idOrIcon;
    if (auto it = _sprites.find(key); it != _sprites.end()) {
        return it->second;
    }
    std::string id = IdOfIcon(idOrIcon);
    std::shared_ptr<engine::Mesh> mesh = id.empty() ? nullptr : GoodMesh(id);
    if (!mesh) {
        engine::Log::Error("Art: no goal icon for '" + idOrIcon + "': no good of that ID or icon has a mesh");
        return nullptr;
    }
    auto icon = UiSprites::GoodIcon(*mesh, idOrIcon);
    _sprites[key] = icon;
    return icon;
}

std::shared_ptr<engine::Texture2D> ArtLibrary::Sprite(const std::string& name)
{
    // UI sprites win over goods of the same name; icons are stored under their prefixed key, so
    // GoodIcon does its own lookup.
    if (auto it = _sprites.find(name); it != _sprites.end()) {
        return it->second;
    }
    if (UiSprites::Has(name)) {
        auto sprite = UiSprites::Get(name);
        _sprites[name] = sprite;
        return sprite;
    }
    return GoodIcon(name);
}

engine::AudioClip ArtLibrary::Sound(const std::string& name)
{
    if (auto it = _sounds.find(name); it != _sounds.end()) {
        return it->second;
    }
    engine::AudioClip clip = GameSounds::Build(name);
    // An empty clip is not stored: HasSound stays false and the next call tries to build it again.
    if (clip) {
        _sounds[name] = clip;
    }
    return clip;
}

void ArtLibrary::AddSound(const std::string& name, engine::AudioClip clip)
{
    if (clip) {
        _sounds[name] = std::move(clip);
    }
}

void ArtLibrary::InstallItemVisuals()
{
    // The builder captures nothing and fetches the library on each call, so it keeps working after
    // Clear. SetLook must come before AttachGoodVisual, which finds the look by ID alone.
    ItemTemplate::SetVisualBuilder([](GameObject& root, const Item& item, const ItemTemplate::Look& look) {
        ArtLibrary& art = ArtLibrary::Get();
        art.SetLook(item.ID, look, item.icon);
        art.AttachGoodVisual(root, item.ID);
    });
}
