#pragma once
// Meshes of the boxes: the cardboard box of goods with its hinged lid and three places, the
// breakable wooden crate, the unbreakable metal block and the closed gift box that opens. Every
// box stands on its local origin (the platform top), front towards +z. ArtLibrary caches these
// and puts them on objects (ArtLibrary::AttachBoxVisual); the numbers below are what the box
// template and the animations need to agree on.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

#include "game/Gameplay/BoxType.h"

class BoxArt {
public:
    // The box of goods.
    static constexpr float kWidth = 0.9f;
    static constexpr float kDepth = 0.72f;
    static constexpr float kHeight = 0.4f;
    // The front wall is lower, so the goods show; the lid's front flap covers the gap when shut.
    static constexpr float kFrontHeight = 0.3f;
    // Goods stand on the floor, in a row across the box (their visuals centre themselves front to
    // back over the anchor, see ArtLibrary::GoodPose).
    static constexpr float kFloor = 0.035f;
    static constexpr float kPlaceSpacing = 0.27f;
    static constexpr float kPlaceForward = 0.0f;
    // The obstacle boxes fill a slot a little more than a box of goods.
    static constexpr float kObstacleSize = 0.84f;
    static constexpr float kObstacleHeight = 0.6f;
    static constexpr float kGiftBodyHeight = 0.46f;

    // The lid is the child "Lid", hinged at its back edge: rotating it about x by this angle
    // opens it ("Packed" closes it to 0; "Clear" opens the gift box to -120).
    static constexpr const char* kLidName = "Lid";
    static constexpr float kLidOpenDegrees = -110;

    // Local position of place 0..2 of a box of goods.
    static engine::Vector3 PlacePosition(int place);
    // Where the lid object sits: its hinge line, in the box's space. Zero for boxes without lid.
    static engine::Vector3 LidHinge(BoxType type);
    // The box's size for its collider (from y = 0 up).
    static engine::Vector3 Size(BoxType type);

    // The body; Empty gives null.
    static std::shared_ptr<engine::Mesh> BuildBody(BoxType type);
    // The lid in the lid object's space (hinge at its origin, reaching towards +z); null for the
    // boxes without lid (the crate and the metal block).
    static std::shared_ptr<engine::Mesh> BuildLid(BoxType type);
};
