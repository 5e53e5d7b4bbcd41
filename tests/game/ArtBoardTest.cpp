/*
 * Measures the meshes and assembled visuals of platforms, boxes, goods and the shelf. Tests take a
 * mesh from Art() or let it attach a visual to a fresh object, then check bounds, triangle counts,
 * geometry hashes and the share of outward faces. Parts that lean or turn are measured through
 * PosedBounds, and the limits come mostly from the constants of BoxArt, ShelfArt and
 * BoardTemplates. Height zero is the plane where boxes meet what carries them. The last test poses
 * a box from an animation clip and follows its flaps through the motion.
 */
#include "ArtTestSupport.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include "game/Art/ArtMaterials.h"
#include "game/Art/BoxArt.h"
#include "game/Art/PlatformArt.h"
#include "game/Art/ShelfArt.h"
#include "game/Board/BoardTemplates.h"

using arttest::ArtTest;
using engine::Quaternion;
using engine::Vector3;

// Adds nothing to ArtTest but a suite name of its own for these tests.
class ArtBoardTest : public ArtTest {};

TEST_F(ArtBoardTest, SevenDistinctPlatformsBySlotLevelWithTheirTopAtZero)
{
    const auto& meshes = Art().PlatformMeshes();
    ASSERT_EQ(meshes.size(), 7u);
    std::set<uint64_t> shapes;
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(meshes[i]) << i;
        EXPECT_EQ(Art().PlatformMesh(i), meshes[i]) << i;
        EXPECT_GT(meshes[i]->TriangleCount(), 0) << i;
        EXPECT_GT(arttest::OutwardShare(*meshes[i]), 0.99f) << i;
        shapes.insert(arttest::GeometryHash(*meshes[i]));
        // Boxes stand on y = 0: a platform reaches up to it (its marks and cracks a hair above).
        EXPECT_NEAR(meshes[i]->bounds.Max().y, 0.0f, 0.012f) << i;
        // About one slot wide, leaving a gap to the neighbours.
        EXPECT_NEAR(meshes[i]->bounds.Size().x, 1.0f, 0.05f) << i;
        EXPECT_NEAR(meshes[i]->bounds.Size().z, 1.0f, 0.05f) << i;
    }
    // The set drops equal hashes, so a full count of seven means that no two platforms share their
    // geometry.
    EXPECT_EQ(shapes.size(), 7u);
    EXPECT_EQ(meshes[PlatformArt::kHoleIndex]->name, "Platform_Hole");
    EXPECT_EQ(meshes[PlatformArt::kNormalIndex]->name, "Platform");
    // Every crack adds to the broken look of the one before.
    for (int cracks = 1; cracks <= 4; ++cracks) {
        // Compares each crack level with the one before it, up to four past the first crack index,
        // so these levels must follow one another in the list, least broken first.
        EXPECT_GT(meshes[PlatformArt::kFirstCrackIndex + cracks]->TriangleCount(),
                  meshes[PlatformArt::kFirstCrackIndex + cracks - 1]->TriangleCount())
            << cracks;
    }
    // The normal and the cracking platform are told apart before any crack shows.
    EXPECT_NE(arttest::Palette(*meshes[1]), arttest::Palette(*meshes[2]));
}

TEST_F(ArtBoardTest, APlatformIndexOutsideTheLevelsIsRefusedWithOneLine)
{
    // Valid indices run from 0 to 6, so -1 and 7 lie just past the two ends. The log capture is
    // made anew for each index, so one error line means one for that call.
    for (int index : {-1, 7, 100}) {
        engine::LogCapture log;
        EXPECT_EQ(Art().PlatformMesh(index), nullptr) << index;
        EXPECT_EQ(log.ErrorLines().size(), 1u) << index;
    }
}

TEST_F(ArtBoardTest, EachBoxTypeGetsItsOwnBodyAndOnlyTheOpeningOnesALid)
{
    // lid and places tell which child nodes a type must have. The default box has a lid node with
    // two flaps and three places for goods, the openable one has a single lid, and the other two
    // have neither.
    struct Case {
        BoxType type;
        bool lid;
        bool places;
    };
    std::set<uint64_t> bodies;
    for (const Case& c : {Case{BoxType::Default, true, true}, Case{BoxType::Destructible, false, false},
                          Case{BoxType::Indestructible, false, false}, Case{BoxType::Openable, true, false}}) {
        const int type = static_cast<int>(c.type);
        engine::GameObject* root = engine::GameObject::Create("Box");
        ArtLibrary::BoxParts parts = Art().AttachBoxVisual(*root, c.type);
        ASSERT_NE(parts.renderer, nullptr) << type;
        auto* filter = root->GetComponent<engine::MeshFilter>();
        ASSERT_TRUE(filter && filter->sharedMesh) << type;
        EXPECT_GT(arttest::OutwardShare(*filter->sharedMesh), 0.99f) << type;
        EXPECT_LE(filter->sharedMesh->TriangleCount(), 1600) << type;
        bodies.insert(arttest::GeometryHash(*filter->sharedMesh));
        // It stands on the platform and stays within its slot.
        EXPECT_NEAR(filter->sharedMesh->bounds.Min().y, 0.0f, 0.01f) << type;
        EXPECT_LE(filter->sharedMesh->bounds.Size().x, 0.95f) << type;
        EXPECT_LE(filter->sharedMesh->bounds.Size().z, 0.95f) << type;

        engine::Transform* lid = root->transform->Find(BoxArt::kLidName);
        // The child found by name and the part handed back must agree: both there or both missing.
        EXPECT_EQ(lid != nullptr, c.lid) << type;
        EXPECT_EQ(parts.lid != nullptr, c.lid) << type;
        if (lid) {
            // Shut, the lid (or its two flaps) covers the whole top of the body.
            engine::Bounds shut;
            // The first part replaces the default Bounds instead of growing it, so that only real
            // parts count towards the cover.
            bool any = false;
            auto add = [&](engine::Transform* part, Quaternion turn, Vector3 at) {
                auto* partFilter = part->GetComponent<engine::MeshFilter>();
                ASSERT_TRUE(partFilter && partFilter->sharedMesh) << type << " " << part->gameObject->name;
                engine::Bounds b = arttest::PosedBounds(*partFilter->sharedMesh, turn, at);
                if (!any) {
                    shut = b;
                    any = true;
                } else {
                    shut.Encapsulate(b);
                }
            };
            // The default box is built with its flaps open, so their shut pose is worked out from
            // FlapRotation at the same hinge position. The single lid is built shut and is
            // measured as it stands.
            if (c.type == BoxType::Default) {
                for (int k = 0; k < 2; ++k) {
                    engine::Transform* flap = lid->Find(BoxArt::kFlapNames[k]);
                    ASSERT_NE(flap, nullptr) << k;
                    EXPECT_EQ(parts.flaps[k], flap->gameObject);
                    // Open, it hangs down outside its side wall, below the top of the box.
                    EXPECT_LT(Quaternion::Angle(flap->LocalRotation(), BoxArt::FlapRotation(k, true)), 0.01f);
                    auto* flapFilter = flap->GetComponent<engine::MeshFilter>();
                    ASSERT_TRUE(flapFilter && flapFilter->sharedMesh);
                    engine::Bounds open =
                        arttest::PosedBounds(*flapFilter->sharedMesh, flap->LocalRotation(), flap->LocalPosition());
                    EXPECT_LE(open.Max().y, BoxArt::kHeight + BoxArt::kFlapThickness + 0.01f) << k;
                    EXPECT_GE(std::abs(open.center.x), BoxArt::kWidth / 2) << k;
                    // The gap between two boxes is the slot spacing less one box width. Each flap
                    // may take half of it, measured from the side wall to the flap's centre.
                    EXPECT_LE(std::abs(open.center.x) - BoxArt::kWidth / 2,
                              (BoardTemplates::kSlotSpacing - BoxArt::kWidth) / 2)
                        << k << ": it stays clear of the neighbouring box's flap";
                    add(flap, BoxArt::FlapRotation(k, false), flap->LocalPosition());
                }
            } else {
                EXPECT_LT(Quaternion::Angle(lid->LocalRotation(), Quaternion::Identity()), 0.01f) << type;
                add(lid, Quaternion::Identity(), lid->LocalPosition());
            }
            engine::Bounds body = filter->sharedMesh->bounds;
            // The cover must reach the body's edge on all four sides, give or take 0.005, and its
            // top must not be lower than the body's.
            EXPECT_LE(shut.Min().x, body.Min().x + 0.005f) << type;
            EXPECT_GE(shut.Max().x, body.Max().x - 0.005f) << type;
            EXPECT_LE(shut.Min().z, body.Min().z + 0.005f) << type;
            EXPECT_GE(shut.Max().z, body.Max().z - 0.005f) << type;
            EXPECT_GE(shut.Max().y, body.Max().y) << type;
        }
        engine::Transform* places = root->transform->Find("Places");
        EXPECT_EQ(places != nullptr, c.places) << type;
        for (int k = 0; k < 3 && c.places; ++k) {
            ASSERT_NE(parts.anchors[k], nullptr);
            EXPECT_EQ(root->transform->Find("Places/Place" + std::to_string(k)), parts.anchors[k]->transform);
            EXPECT_EQ(parts.anchors[k]->transform->LocalPosition(), BoxArt::PlacePosition(k));
        }
    }
    EXPECT_EQ(bodies.size(), 4u);

    engine::GameObject* none = engine::GameObject::Create("NoBox");
    // An empty slot leaves the object as it was, with no renderer and no children, and the caller
    // sees this by the null renderer.
    ArtLibrary::BoxParts parts = Art().AttachBoxVisual(*none, BoxType::Empty);
    EXPECT_EQ(parts.renderer, nullptr);
    EXPECT_EQ(none->GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_EQ(none->transform->ChildCount(), 0);
}

TEST_F(ArtBoardTest, EveryGoodFitsEveryPlaceOfTheBoxAndUnderItsShutLid)
{
    // The goods lean back in their places; leaning, they must stay inside the walls, clear of
    // each other, and below the lid when it shuts.
    const float wall = 0.03f;
    for (const ItemTemplate* t : Goods()) {
        const std::string& id = t->item->ID;
        auto mesh = Art().GoodMesh(id);
        ASSERT_TRUE(mesh) << id;
        ArtLibrary::Pose pose = Art().GoodPose(id);
        EXPECT_LT(Quaternion::Angle(pose.rotation, ArtLibrary::GoodLean()), 0.01f);
        for (int k = 0; k < 3; ++k) {
            // The bounds are those of the leaning mesh, since the lean changes its depth and
            // height. The pose's own offset is added to that of the place.
            engine::Bounds b = arttest::PosedBounds(*mesh, pose.rotation, BoxArt::PlacePosition(k) + pose.position);
            EXPECT_GE(b.Min().x, -BoxArt::kWidth / 2 + wall) << id << " at " << k;
            EXPECT_LE(b.Max().x, BoxArt::kWidth / 2 - wall) << id << " at " << k;
            EXPECT_GE(b.Min().z, -BoxArt::kDepth / 2 + wall) << id << " at " << k;
            EXPECT_LE(b.Max().z, BoxArt::kDepth / 2 - wall) << id << " at " << k;
            // Pressed down by the pack as the flaps shut, it fits under them.
            EXPECT_LE(b.Max().y * BoxArt::kPackedGoodsSquash, BoxArt::kHeight) << id << " at " << k;
            // Resting on the floor, not sunk into it nor floating.
            EXPECT_NEAR(b.Min().y, BoxArt::kFloor, 0.001f) << id << " at " << k;
        }
        // Half a place to each side: neighbours never overlap.
        engine::Bounds own = arttest::PosedBounds(*mesh, pose.rotation, Vector3::Zero());
        // Size does not depend on where the good stands, so one pose at zero is enough. Places are
        // kPlaceSpacing apart, which makes that the widest a good may be.
        EXPECT_LE(own.Size().x, BoxArt::kPlaceSpacing) << id;
    }
}

TEST_F(ArtBoardTest, TheBoxOfGoodsSharesThePlatformMaterialSoAHighlightEndsCleanly)
{
    // When a highlight ends, the slot puts its own default materials on the box of goods.
    engine::GameObject* root = engine::GameObject::Create("Box");
    ArtLibrary::BoxParts parts = Art().AttachBoxVisual(*root, BoxType::Default);
    ASSERT_NE(parts.renderer, nullptr);
    std::vector<std::shared_ptr<engine::Material>> slotDefault = ArtMaterials::SlotDefaultMaterials();
    ASSERT_EQ(slotDefault.size(), 1u);
    // Shared pointers compare by address, so the box must hold the very material the slot puts
    // back. With another one the box would change its material when a highlight ends.
    EXPECT_EQ(parts.renderer->SharedMaterials(), slotDefault);
    std::vector<std::shared_ptr<engine::Material>> highlight = ArtMaterials::SlotHighlightMaterials();
    ASSERT_EQ(highlight.size(), 1u);
    EXPECT_NE(highlight[0], slotDefault[0]);
    // The highlight tints green whatever vertex colours it meets.
    EXPECT_GT(highlight[0]->color.g, highlight[0]->color.r);
    EXPECT_GT(highlight[0]->color.g, highlight[0]->color.b);
}

TEST_F(ArtBoardTest, ResourcesAreBuiltOnceAndShared)
{
    // Equal pointers show that both calls hand out the same object. Cola and Soda must differ, or
    // a change to one good's material would show on the other.
    EXPECT_EQ(Art().BoxMesh(BoxType::Default), Art().BoxMesh(BoxType::Default));
    EXPECT_EQ(Art().LidMesh(BoxType::Openable), Art().LidMesh(BoxType::Openable));
    EXPECT_EQ(Art().ShelfMesh(), Art().ShelfMesh());
    EXPECT_EQ(Art().GoodMesh("Cola"), Art().GoodMesh("Cola"));
    EXPECT_EQ(Art().GoodMaterial("Cola"), Art().GoodMaterial("Cola"));
    EXPECT_NE(Art().GoodMaterial("Cola"), Art().GoodMaterial("Soda"));
}

TEST_F(ArtBoardTest, TheShelfCarriesItsThreePlacesWithItsTopAtZero)
{
    engine::GameObject* shelf = engine::GameObject::Create("ShelfPlatform");
    Art().AttachShelfVisual(*shelf);
    auto* filter = shelf->GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(filter && filter->sharedMesh);
    ASSERT_NE(shelf->GetComponent<engine::MeshRenderer>(), nullptr);
    const engine::Bounds b = filter->sharedMesh->bounds;
    EXPECT_NEAR(b.Max().y, 0.0f, 0.012f);
    EXPECT_GT(arttest::OutwardShare(*filter->sharedMesh), 0.99f);
    // Boxes on the outer places still stand on the board.
    float outer = ShelfArt::kPlaceSpacing * (ShelfArt::kPlaces - 1) / 2;
    // outer is the distance from the middle to the outermost place: with 3 places it is spacing *
    // 2 / 2, one whole spacing. Half a box width more is where the box on it ends.
    EXPECT_GE(b.Max().x, outer + BoxArt::kWidth / 2);
    EXPECT_LE(b.Min().x, -outer - BoxArt::kWidth / 2);
    EXPECT_GE(b.Size().z, BoxArt::kDepth);
}

// While "Packed" swings the flaps up from their open hang to shut, a flap never reaches into the
// neighbouring box's place, and above the walls (where the neighbour's goods stand on screen) it
// keeps to its own side of the gap between the boxes.
TEST_F(ArtBoardTest, PackedFlapsStayOverTheirOwnBoxWhileTheyShut)
{
    std::shared_ptr<const engine::AnimationClip> clip = engine::AnimationLibrary::Clip("Box_Packed");
    ASSERT_NE(clip, nullptr);
    engine::GameObject* root = engine::GameObject::Create("Box");
    Art().AttachBoxVisual(*root, BoxType::Default);
    // Both limits are distances from this box's middle. The next box's middle is one slot spacing
    // away and its near wall half a width closer. Were the spacing 1.0 and the width 0.8, the wall
    // would be at 0.6 and the gap's middle at 0.5.
    const float neighbour = BoardTemplates::kSlotSpacing - BoxArt::kWidth / 2;
    const float gapMiddle = BoardTemplates::kSlotSpacing / 2;
    const int steps = 400;
    for (int k = 0; k < 2; ++k) {
        std::string path = std::string(BoxArt::kLidName) + "/" + BoxArt::kFlapNames[k];
        engine::Transform* flap = root->transform->Find(path);
        ASSERT_NE(flap, nullptr) << path;
        const auto* filter = flap->GetComponent<engine::MeshFilter>();
        ASSERT_TRUE(filter && filter->sharedMesh);
        float widest = 0, widestAt = 0, widestAbove = 0, widestAboveAt = 0;
        // Both ends are included, so there are 401 samples and the last falls on the clip's full
        // length. The second flap's pass starts again at 0, and its tracks overwrite the pose left
        // by the first.
        for (int i = 0; i <= steps; ++i) {
            float t = static_cast<float>(clip->length) * static_cast<float>(i) / steps;
            // All tracks are applied before anything is measured, since a flap's place also
            // depends on the nodes above it. An empty path means the box itself, and a track whose
            // path finds no node is passed over.
            for (const engine::AnimationTrack& track : clip->tracks) {
                if (engine::Transform* target =
                        track.path.empty() ? root->transform : root->transform->Find(track.path)) {
                    track.Apply(*target, t);
                }
            }
            // In the box's own space: the box itself swells a little at the end.
            for (const Vector3& p : filter->sharedMesh->Vertices()) {
                Vector3 q = root->transform->InverseTransformPoint(flap->TransformPoint(p));
                // The absolute value lets one limit serve both sides of the box. Vertices are
                // enough for the overall reach, as the farthest point of a flat triangle is one of
                // its corners.
                float x = std::abs(q.x);
                if (x > widest) {
                    widest = x;
                    widestAt = t;
                }
                // Up to the top of the walls only the neighbour's wall limits the flap; above it
                // the stricter middle of the gap counts.
                if (q.y > BoxArt::kHeight && x > widestAbove) {
                    widestAbove = x;
                    widestAboveAt = t;
                }
            }
        }
        EXPECT_LT(widest, neighbour) << path << " reaches " << widest << " from the box's middle at " << widestAt
                                     << " s; the neighbouring box starts at " << neighbour;
        EXPECT_LE(widestAbove, gapMiddle) << path << " reaches " << widestAbove << " above the walls at "
                                          << widestAboveAt << " s; the gap's middle is at " << gapMiddle;
    }
}
