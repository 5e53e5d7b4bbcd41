#pragma once
// Meshes of the boxes: the cardboard box of goods with its hinged lid and three places, the
// breakable wooden crate, the unbreakable metal block and the closed gift box that opens. Every
// box stands on its local origin (the platform top), front towards +z. ArtLibrary caches these
// and puts them on objects (ArtLibrary::AttachBoxVisual); the numbers below are what the box
// template and the animations need to agree on.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

#include "game/Board/BoxType.h"

class BoxArt {
public:
    // The box of goods.
    static constexpr float kWidth = 0.9f;
    static constexpr float kDepth = 0.72f;
    static constexpr float kHeight = 0.4f;
    // The front wall is lower, so the goods show; the lid's front flap covers the gap when shut.
    static constexpr float kFrontHeight = 0.24f;
    // Goods stand on the floor, in a row across the box (their visuals centre themselves front to
    // back over the anchor, see ArtLibrary::GoodPose).
    static constexpr float kFloor = 0.035f;
    static constexpr float kPlaceSpacing = 0.28f;
    static constexpr float kPlaceForward = 0.0f;
    // The obstacle boxes fill a slot a little more than a box of goods.
    static constexpr float kObstacleSize = 0.84f;
    static constexpr float kObstacleHeight = 0.6f;
    static constexpr float kGiftBodyHeight = 0.46f;

    // The lid is the child "Lid". The gift box's lid is hinged at its back edge ("Clear" opens it
    // to -120 about x). The box of goods closes with two flaps, the lid's children "FlapL" and
    // "FlapR", hinged on the top of the side walls; open, each hangs down outside its wall (turned
    // about z by kFlapOpenDegrees), so nothing of the lid stands over the goods or the box behind.
    // "Packed" swings them up and shut (0); while a flap turns from its hang to upright it is drawn
    // in to its hinge, so it never sweeps over the neighbouring box's goods. FlapR is FlapL turned
    // about y by 180.
    static constexpr const char* kLidName = "Lid";
    static constexpr const char* kFlapNames[2] = {"FlapL", "FlapR"};
    static constexpr float kFlapOpenDegrees = 262;
    static constexpr float kFlapThickness = 0.028f;
    // Goods may stand taller than the walls; "Packed" presses the child "Places" down to this
    // share of its height as the flaps shut, so they close over the goods.
    static constexpr float kPackedGoodsSquash = 0.7f;

    // Local position of place 0..2 of a box of goods.
    static engine::Vector3 PlacePosition(int place);
    // Where the lid object sits: its hinge line, in the box's space (the box's origin for the box
    // of goods, whose flaps carry the hinges). Zero for boxes without lid.
    static engine::Vector3 LidHinge(BoxType type);
    // Hinge of flap 0 (left) or 1 (right) in the lid's space, and its turn when open or shut.
    static engine::Vector3 FlapHinge(int flap);
    static engine::Quaternion FlapRotation(int flap, bool open);
    // The box's size for its collider (from y = 0 up).
    static engine::Vector3 Size(BoxType type);

    // The body; Empty gives null.
    static std::shared_ptr<engine::Mesh> BuildBody(BoxType type);
    // The lid in the lid object's space (hinge at its origin, reaching towards +z); for the box of
    // goods one flap in its own space (hinge at the origin, reaching towards +x, its top at y = 0).
    // Null for the boxes without lid (the crate and the metal block).
    static std::shared_ptr<engine::Mesh> BuildLid(BoxType type);
};
