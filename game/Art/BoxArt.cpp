/*
 * Models the boxes and their lids from coloured primitives and supplies the places, hinges and
 * sizes that go with them. BuildBody and BuildLid pick a modelling function by box type, which
 * adds its parts to one MeshBuilder. Bodies stand on y = 0, centred on the origin, with their
 * front towards +z. Lids are modelled around their hinge instead, so the hinge methods must change
 * along with the lid meshes.
 */
#include "game/Art/BoxArt.h"

#include <cmath>
#include <vector>

#include "game/Art/ArtColor.h"
#include "game/Art/MeshBuilder.h"
#include "game/Board/BoxTypes.h"

using engine::Color;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

const Color kKraft = Color::Hex("#C9995C");
const Color kKraftDark = Color::Hex("#9E7240");
const Color kTape = Color::Hex("#E8CFA0");
const Color kWoodLight = Color::Hex("#C98F52");
const Color kWoodDark = Color::Hex("#6E4626");
const Color kWoodPlank = Color::Hex("#B07840");
const Color kSteel = Color::Hex("#8C97A3");
const Color kSteelDark = Color::Hex("#646E79");
const Color kSteelLight = Color::Hex("#B7C1CC");
const Color kGift = Color::Hex("#4F7FD6");
const Color kGiftLid = Color::Hex("#6A96E6");
const Color kRibbon = Color::Hex("#FFD23F");

// A flat oval facing along ±x or ±z, for holes and marks printed on a wall.
void Oval(MeshBuilder& b, Vector3 center, Vector3 normal, float width, float height, Color color)
{
    Vector3 across = std::abs(normal.x) > 0.5f ? Vector3(0, 0, 1) : Vector3(1, 0, 0);
    std::vector<Vector3> points;
    for (int k = 0; k < 10; ++k) {
        float a = 2 * engine::kPi * k / 10;
        points.push_back(center + across * (0.5f * width * std::cos(a)) + Vector3(0, 0.5f * height * std::sin(a), 0));
    }
    b.AddPolygon(points, normal, color);
}

void GoodsBody(MeshBuilder& b)
{
    const float w = BoxArt::kWidth, d = BoxArt::kDepth, h = BoxArt::kHeight, front = BoxArt::kFrontHeight;
    const float t = 0.035f;
    const Color inner = ArtColor::Shade(kKraft, 0.78f);
    b.Box(Vector3(0, BoxArt::kFloor / 2, 0), Vector3(w - t, BoxArt::kFloor, d - t), kKraftDark);
    b.Box(Vector3(0, front / 2, d / 2 - t / 2), Vector3(w, front, t), kKraft, 0.01f);
    b.Box(Vector3(0, h / 2, -d / 2 + t / 2), Vector3(w, h, t), kKraft, 0.01f);
    // The side walls are 2 * t shorter than the box is deep, to fit between the front and back
    // walls without overlapping them.
    for (float side : {-1.0f, 1.0f}) {
        b.Box(Vector3(side * (w / 2 - t / 2), h / 2, 0), Vector3(t, h, d - 2 * t), ArtColor::Shade(kKraft, 0.96f),
              0.01f);
        // Hand holes in the side walls.
        Oval(b, Vector3(side * (w / 2 + 0.001f), h * 0.68f, 0), Vector3(side, 0, 0), 0.16f, 0.06f,
             ArtColor::Shade(kKraftDark, 0.45f));
    }
    // The tape that runs on from the lid over the front.
    b.Box(Vector3(0, front - 0.05f, d / 2 + 0.002f), Vector3(0.13f, 0.1f, 0.004f), kTape);
    // Inner faces of the walls a shade darker, so the inside reads as a hollow.
    b.Box(Vector3(0, front / 2 + 0.01f, d / 2 - t - 0.001f), Vector3(w - 2 * t, front - 0.02f, 0.002f), inner);
    // Centred 0.001 off the wall and 0.002 thick, the panel touches the wall but shows its face
    // 0.002 in front, so the two do not flicker in one plane.
    b.Box(Vector3(0, h / 2 + 0.01f, -d / 2 + t + 0.001f), Vector3(w - 2 * t, h - 0.02f, 0.002f), inner);
}

void GoodsFlap(MeshBuilder& b)
{
    // Half the top, a hair longer than the box is deep; the tape runs along the edge where the
    // two flaps meet.
    const float w = BoxArt::kWidth / 2 + 0.004f, d = BoxArt::kDepth + 0.012f, t = BoxArt::kFlapThickness;
    const Color top = ArtColor::Shade(kKraft, 1.04f);
    // Modelled from the hinge at x = 0 towards +x, with the top at y = 0. Each flap reaches 0.004
    // past the middle of the box, so two shut flaps overlap by 0.008 and leave no slit.
    b.Box(Vector3(w / 2, -t / 2, 0), Vector3(w, t, d), top, 0.006f);
    b.Box(Vector3(w - 0.033f, 0.002f, 0), Vector3(0.066f, 0.004f, d), kTape);
}

void WoodenCrate(MeshBuilder& b)
{
    const float s = BoxArt::kObstacleSize, h = BoxArt::kObstacleHeight, beam = 0.08f, e = s / 2 - beam / 2;
    // The dark core lies 0.025 inside the frame's outer faces and shows through the gaps between
    // the planks.
    b.Box(Vector3(0, h / 2, 0), Vector3(s - 0.05f, h - 0.05f, s - 0.05f), kWoodDark);
    // The frame: corner posts and the top and bottom edges.
    for (float x : {-e, e}) {
        for (float z : {-e, e}) {
            b.Box(Vector3(x, h / 2, z), Vector3(beam, h, beam), kWoodLight, 0.012f);
        }
    }
    for (float y : {beam / 2, h - beam / 2}) {
        // Only the top edges are seen closely enough to want a bevel.
        float bevel = y > h / 2 ? 0.012f : 0.0f;
        for (float z : {-e, e}) {
            b.Box(Vector3(0, y, z), Vector3(s - 2 * beam + 0.002f, beam, beam), kWoodLight, bevel);
        }
        for (float x : {-e, e}) {
            b.Box(Vector3(x, y, 0), Vector3(beam, beam, s - 2 * beam + 0.002f), kWoodLight, bevel);
        }
    }
    // Each side: two planks and a diagonal brace.
    const float inner = s - 2 * beam, innerH = h - 2 * beam;
    const float plankH = innerH * 0.42f, face = s / 2 - 0.03f;
    // The brace follows the diagonal of the opening: 0.4 wide and 0.3 high would give a length of
    // 0.5 and an angle of about 37 degrees.
    const float braceLength = std::sqrt(inner * inner + innerH * innerH);
    const float braceAngle = std::atan2(innerH, inner) * engine::kRad2Deg;
    for (int side = 0; side < 4; ++side) {
        Quaternion turn = Quaternion::Euler(0, 90.0f * side, 0);
        for (float y : {beam + plankH / 2 + 0.005f, h - beam - plankH / 2 - 0.005f}) {
            // Each side is modelled on the front and then turned; the count taken here limits the
            // turn to the vertices added after it.
            int from = b.VertexCount();
            b.Box(Vector3(0, y, face), Vector3(inner, plankH, 0.03f),
                  side % 2 ? ArtColor::Shade(kWoodPlank, 0.94f) : kWoodPlank);
            b.Transform(from, Vector3::One(), turn, Vector3::Zero());
        }
        int from = b.VertexCount();
        b.Box(Vector3::Zero(), Vector3(braceLength, 0.075f, 0.03f), kWoodLight, 0.008f);
        // The order matters: the brace is tilted and moved to the front first, standing 0.007
        // proud of the frame, and only then turned with its side. Turning first would tilt it in
        // the wrong plane.
        b.Transform(from, Vector3::One(), Quaternion::Euler(0, 0, braceAngle), Vector3(0, h / 2, face + 0.022f));
        b.Transform(from, Vector3::One(), turn, Vector3::Zero());
    }
    // The top: three planks between the frame.
    const float topPlank = inner / 3;
    for (int k = -1; k <= 1; ++k) {
        b.Box(Vector3(k * topPlank, h - 0.02f, 0), Vector3(topPlank - 0.012f, 0.03f, inner),
              k == 0 ? ArtColor::Shade(kWoodPlank, 1.05f) : kWoodPlank);
    }
}

void Rivet(MeshBuilder& b, Vector3 at, Quaternion facing)
{
    int from = b.VertexCount();
    b.Lathe({{0, 0, kSteelLight}, {0.028f, 0, kSteelLight}, {0.024f, 0.014f, kSteelLight}, {0, 0.02f, kSteelLight}}, 6,
            60, 30);
    b.Transform(from, Vector3::One(), facing, at);
}

void MetalBlock(MeshBuilder& b)
{
    const float s = BoxArt::kObstacleSize, h = BoxArt::kObstacleHeight;
    b.Box(Vector3(0, h / 2, 0), Vector3(s, h, s), kSteel, 0.05f);
    const float plate = s - 0.18f;
    b.Box(Vector3(0, h + 0.006f, 0), Vector3(plate, 0.012f, plate), kSteelDark, 0.006f);
    // A square's diagonal is about 1.414 times its side, so at 1.36 the straps end just short of
    // the plate's corners.
    const float strap = plate * 1.36f;
    for (float yaw : {45.0f, -45.0f}) {
        int from = b.VertexCount();
        b.Box(Vector3::Zero(), Vector3(strap, 0.02f, 0.075f), kSteelLight, 0.006f);
        b.Transform(from, Vector3::One(), Quaternion::Euler(0, yaw, 0), Vector3(0, h + 0.018f, 0));
    }
    const float c = s / 2 - 0.065f;
    for (float x : {-c, c}) {
        for (float z : {-c, c}) {
            Rivet(b, Vector3(x, h, z), Quaternion::Identity());
        }
    }
    // Front and sides: a dark band with rivets at its ends.
    for (int side = 0; side < 4; ++side) {
        Quaternion turn = Quaternion::Euler(0, 90.0f * side, 0);
        // Taken before the band, so the turn below carries the band and both rivets. Rivet takes
        // its own later count and moves only itself.
        int from = b.VertexCount();
        b.Box(Vector3(0, h / 2, s / 2 + 0.004f), Vector3(s - 0.12f, 0.13f, 0.012f), kSteelDark, 0.004f);
        for (float x : {-c, c}) {
            Rivet(b, Vector3(x, h / 2, s / 2 + 0.01f), Quaternion::Euler(90, 0, 0));
        }
        b.Transform(from, Vector3::One(), turn, Vector3::Zero());
    }
}

void GiftBody(MeshBuilder& b)
{
    const float s = BoxArt::kObstacleSize, h = BoxArt::kGiftBodyHeight;
    b.Box(Vector3(0, h / 2, 0), Vector3(s, h, s), kGift, 0.02f);
    for (int side = 0; side < 4; ++side) {
        int from = b.VertexCount();
        b.Box(Vector3(0, h / 2, s / 2 + 0.003f), Vector3(0.12f, h - 0.01f, 0.01f), kRibbon, 0.003f);
        b.Transform(from, Vector3::One(), Quaternion::Euler(0, 90.0f * side, 0), Vector3::Zero());
    }
    // A question mark on the front: what is inside shows only when it opens.
    const Color mark = ArtColor::Tint(kGift, 0.75f);
    std::vector<Vector2> hook;
    for (int k = 0; k <= 7; ++k) {
        // Eight points run from 200 degrees over the top to -50 at the lower right: k = 0 gives
        // about (0.154, 0.279), k = 7 about (0.265, 0.254).
        float a = (200.0f - 250.0f * k / 7) * engine::kDeg2Rad;
        hook.push_back({0.22f + 0.07f * std::cos(a), 0.3f + 0.06f * std::sin(a)});
    }
    hook.push_back({0.22f, 0.19f});
    for (size_t i = 0; i + 1 < hook.size(); ++i) {
        Vector2 p0 = hook[i], p1 = hook[i + 1];
        Vector2 dir = (p1 - p0) / std::max((p1 - p0).Length(), 1e-6f);
        Vector2 n{-dir.y * 0.018f, dir.x * 0.018f};
        // Each stroke is 0.036 wide and runs 0.009 past both ends, so neighbouring pieces overlap
        // and the bends show no notches.
        Vector2 e0 = p0 - dir * 0.009f, e1 = p1 + dir * 0.009f;
        const float z = s / 2 + 0.002f;
        b.AddPolygon({Vector3(e0.x - n.x, e0.y - n.y, z), Vector3(e1.x - n.x, e1.y - n.y, z),
                      Vector3(e1.x + n.x, e1.y + n.y, z), Vector3(e0.x + n.x, e0.y + n.y, z)},
                     Vector3(0, 0, 1), mark);
    }
    Oval(b, Vector3(0.22f, 0.14f, s / 2 + 0.002f), Vector3(0, 0, 1), 0.04f, 0.04f, mark);
}

void GiftLid(MeshBuilder& b)
{
    const float s = BoxArt::kObstacleSize + 0.04f, t = 0.1f;
    // Reaches from the hinge at z = 0 to z = s, and from y = -0.03 to 0.07. LidHinge lifts it by
    // 0.03, so the shut lid rests on the body's rim.
    b.Box(Vector3(0, t / 2 - 0.03f, s / 2), Vector3(s, t, s), kGiftLid, 0.02f);
    b.Box(Vector3(0, t / 2 - 0.03f, s / 2), Vector3(0.12f, t + 0.008f, s + 0.008f), kRibbon, 0.003f);
    b.Box(Vector3(0, t / 2 - 0.03f, s / 2), Vector3(s + 0.008f, t + 0.008f, 0.12f), kRibbon, 0.003f);
    // The bow: two loops and a knot.
    const Vector3 top(0, t - 0.03f + 0.004f, s / 2);
    for (float side : {-1.0f, 1.0f}) {
        int from = b.VertexCount();
        b.Sphere(Vector3(side * 0.08f, 0.035f, 0), Vector3(0.09f, 0.045f, 0.05f), 8, 5,
                 ArtColor::Shade(kRibbon, 0.95f));
        b.Transform(from, Vector3::One(), Quaternion::Euler(0, side * 20.0f, side * 18.0f), top);
    }
    b.Sphere(top + Vector3(0, 0.03f, 0), Vector3(0.04f, 0.035f, 0.04f), 8, 4, kRibbon);
}

} // namespace

Vector3 BoxArt::PlacePosition(int place)
{
    // Places 0, 1 and 2 lie at -kPlaceSpacing, 0 and +kPlaceSpacing, on the upper face of the
    // floor.
    return Vector3((place - 1) * kPlaceSpacing, kFloor, kPlaceForward);
}

Vector3 BoxArt::LidHinge(BoxType type)
{
    switch (type) {
    case BoxType::Default:
        return Vector3::Zero();
    case BoxType::Openable:
        // Half the lid's overhang of 0.04 goes behind the body, which centres the shut lid over
        // it.
        return Vector3(0, kGiftBodyHeight + 0.03f, -kObstacleSize / 2 - 0.02f);
    case BoxType::Empty:
    case BoxType::Destructible:
    case BoxType::Indestructible:
        break;
    }
    return Vector3::Zero();
}

Vector3 BoxArt::FlapHinge(int flap)
{
    // The flap's top is its own y = 0, so lifting the hinge by the thickness lays its underside on
    // the walls at kHeight.
    return Vector3((flap == 0 ? -1.0f : 1.0f) * kWidth / 2, kHeight + kFlapThickness, 0);
}

Quaternion BoxArt::FlapRotation(int flap, bool open)
{
    // Flap 1 uses the same mesh turned half round, so it reaches from the right wall towards the
    // middle.
    return Quaternion::Euler(0, flap == 0 ? 0.0f : 180.0f, open ? kFlapOpenDegrees : 0.0f);
}

Vector3 BoxArt::Size(BoxType type)
{
    switch (type) {
    case BoxType::Default:
        return Vector3(kWidth, kHeight, kDepth);
    case BoxType::Openable:
        // The lid's top lies 0.07 above its hinge and the hinge 0.03 above the body, hence 0.1.
        // Ribbon and bow stand out above this size.
        return Vector3(kObstacleSize, kGiftBodyHeight + 0.1f, kObstacleSize);
    case BoxType::Empty:
        return Vector3::Zero();
    case BoxType::Destructible:
    case BoxType::Indestructible:
        return Vector3(kObstacleSize, kObstacleHeight, kObstacleSize);
    }
    return Vector3::Zero();
}

std::shared_ptr<engine::Mesh> BoxArt::BuildBody(BoxType type)
{
    // The mesh's name comes from the type's row. A new type with a body needs both that name and a
    // case below; without the name the result is null.
    const BoxTypeRow* row = BoxTypes::Row(type);
    if (!row || !row->mesh) {
        return nullptr;
    }
    MeshBuilder b;
    switch (type) {
    case BoxType::Default:
        GoodsBody(b);
        break;
    case BoxType::Destructible:
        WoodenCrate(b);
        break;
    case BoxType::Indestructible:
        MetalBlock(b);
        break;
    case BoxType::Openable:
        GiftBody(b);
        break;
    case BoxType::Empty:
        return nullptr;
    }
    return b.Build(row->mesh);
}

std::shared_ptr<engine::Mesh> BoxArt::BuildLid(BoxType type)
{
    // For a box of goods this builds one flap, which AttachBoxVisual places twice. A null result
    // means the type has no lid, and no lid child is made.
    MeshBuilder b;
    switch (type) {
    case BoxType::Default:
        GoodsFlap(b);
        return b.Build("Box_Goods_Flap");
    case BoxType::Openable:
        GiftLid(b);
        return b.Build("Box_Gift_Lid");
    case BoxType::Empty:
    case BoxType::Destructible:
    case BoxType::Indestructible:
        break;
    }
    return nullptr;
}
