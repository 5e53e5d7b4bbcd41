/*
 * Builds the mesh and the material of a good from its ID and its catalogue look. BuildMesh picks a
 * design function by ID, else by mesh kind, else the block, and lets it add coloured parts to a
 * MeshBuilder in the design's own proportions. It then measures a first build, works out a scale
 * that respects the width limits and the posed height, applies it to the same builder and builds
 * again. So the designs stand at about y = 0 with their front towards +z and leave the final size
 * to BuildMesh. BuildMaterial adds just the gloss, since the colours sit in the vertices.
 */
#include "game/Art/GoodsArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/core/Log.h"

#include "game/Art/ArtColor.h"
#include "game/Art/MeshBuilder.h"

using engine::Color;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using Ring = MeshBuilder::Ring;

namespace {

// Neutral tones shared by all goods, so the catalogue colours stay the ones that stand out.
const Color kSilver{0.80f, 0.82f, 0.85f};
const Color kDarkSilver{0.55f, 0.57f, 0.60f};
const Color kGold{0.86f, 0.68f, 0.30f};
const Color kLeaf{0.30f, 0.62f, 0.25f};
const Color kStem{0.42f, 0.30f, 0.20f};
const Color kWhite{0.97f, 0.97f, 0.95f};

// The two catalogue colours of one good, parsed from the hex strings of its look in BuildMesh.
// Designs take their darker and lighter tones from these through ArtColor, so a change in the
// catalogue recolours the whole good.
struct Paint {
    Color primary;
    Color secondary;
};

using Design = std::function<void(MeshBuilder&, const Paint&)>;

// ---- drinks ---------------------------------------------------------------------------------

// A drinks can: silver rims, the body in the primary colour with bands of the secondary.
void Can(MeshBuilder& b, const Paint& p, float radius, float height, const std::vector<Vector2>& bands)
{
    const float r = radius;
    // The rings run from the centre of the bottom, up the outside, to the centre of the top;
    // radius 0 at both ends closes the shape. The can rests on the ring at r * 0.80, its middle
    // recessed by 0.004.
    std::vector<Ring> profile{{0, 0.004f, kDarkSilver},
                              {r * 0.78f, 0.004f, kSilver},
                              {r * 0.80f, 0.0f, kSilver, true},
                              {r, 0.022f, p.primary, true}};
    // Bands are (bottom, top) fractions of the wall in the secondary colour.
    const float wall0 = 0.022f, wall1 = height - 0.034f;
    // A band is two rings, the secondary colour at its bottom and the primary at its top, where
    // the body colour takes over again. For Cola the wall runs from 0.022 to 0.266, so the band
    // 0.42..0.50 lies at about 0.124..0.144. Bands must be listed from the bottom up without
    // overlap, or the profile would fold back on itself.
    for (const Vector2& band : bands) {
        profile.push_back({r, wall0 + (wall1 - wall0) * band.x, p.secondary});
        profile.push_back({r, wall0 + (wall1 - wall0) * band.y, p.primary});
    }
    profile.push_back({r, wall1, kSilver, true});
    profile.push_back({r * 0.84f, height - 0.006f, kSilver, true});
    profile.push_back({r * 0.86f, height, kSilver, true});
    // The lid lies 0.004 below the lip at full height, which leaves a visible rim round the ring
    // pull.
    profile.push_back({r * 0.76f, height - 0.004f, kDarkSilver, true});
    profile.push_back({0, height - 0.004f, kDarkSilver});
    b.Lathe(profile, 14, 40, 90);
    // The ring pull, towards the front.
    b.Box(Vector3(0, height + 0.002f, r * 0.35f), Vector3(r * 0.34f, 0.005f, r * 0.5f), kDarkSilver, 0.002f);
}

void Cola(MeshBuilder& b, const Paint& p)
{
    Can(b, p, 0.105f, 0.30f, {{0.42f, 0.50f}, {0.56f, 0.60f}});
}

void Soda(MeshBuilder& b, const Paint& p)
{
    // Slim and tall, one broad stripe.
    Can(b, p, 0.072f, 0.36f, {{0.58f, 0.80f}});
}

// A plastic bottle from a list of (radius, height) points; the label band and cap use the
// secondary colour.
void SmallPetBottle(MeshBuilder& b, const Paint& p)
{
    // The heights in this profile are those before the squash at the end: the cap's top at 0.286
    // comes out at about 0.2. The squash starts at vertex 0, so it takes in everything the builder
    // holds.
    const Color body = p.primary, label = p.secondary;
    b.Lathe({{0, 0.008f, ArtColor::Shade(body, 0.85f)},
             {0.055f, 0.0f, body},
             {0.08f, 0.018f, body},
             {0.082f, 0.06f, label, true},
             {0.082f, 0.14f, body, true},
             {0.078f, 0.165f, body},
             {0.058f, 0.205f, body},
             {0.034f, 0.225f, body},
             {0.032f, 0.232f, kWhite, true},
             {0.044f, 0.234f, kWhite, true},
             {0.044f, 0.242f, label, true},
             {0.038f, 0.244f, label, true},
             {0.038f, 0.28f, label},
             {0.030f, 0.286f, label, true},
             {0, 0.286f, label}},
            14, 40, 90);
    // Short and stout, where the water bottle is tall: the two read apart by their outlines.
    b.Transform(0, Vector3(1, 0.7f, 1), Quaternion::Identity(), Vector3::Zero());
}

void Water(MeshBuilder& b, const Paint& p)
{
    // Tall, with ribs round its waist.
    const Color body = p.primary, label = p.secondary;
    std::vector<Ring> profile{
        {0, 0.01f, ArtColor::Shade(body, 0.85f)}, {0.05f, 0.0f, body}, {0.072f, 0.02f, body}, {0.074f, 0.05f, body}};
    // Each rib is a narrow ring and a wide one 0.015 above it. The three pairs start at 0.065,
    // 0.095 and 0.125, so the last ends at 0.14, below the label's lower edge at 0.165; a fourth
    // would run into the label.
    for (int i = 0; i < 3; ++i) {
        float y = 0.065f + i * 0.03f;
        profile.push_back({0.066f, y, body, true});
        profile.push_back({0.074f, y + 0.015f, body, true});
    }
    profile.push_back({0.074f, 0.165f, label, true});
    profile.push_back({0.074f, 0.235f, body, true});
    profile.push_back({0.07f, 0.265f, body});
    profile.push_back({0.048f, 0.3f, body});
    profile.push_back({0.03f, 0.32f, body});
    profile.push_back({0.03f, 0.326f, label, true});
    profile.push_back({0.036f, 0.328f, label, true});
    profile.push_back({0.036f, 0.36f, label});
    profile.push_back({0, 0.363f, label});
    b.Lathe(profile, 12, 40, 90);
}

void Juice(MeshBuilder& b, const Paint& p)
{
    // A brick carton with a band at the top, a fruit on the front and a bent straw.
    const float w = 0.18f, d = 0.12f, h = 0.28f, band = 0.07f;
    // Boxes are given by centre and full size, so the body fills 0..0.21 and the band 0.21..0.28.
    // Both heights come from h and band, and the two keep meeting without a gap if either number
    // changes.
    b.Box(Vector3(0, (h - band) / 2, 0), Vector3(w, h - band, d), p.primary, 0.01f);
    b.Box(Vector3(0, h - band / 2, 0), Vector3(w, band, d), p.secondary, 0.01f);
    b.Sphere(Vector3(0, 0.1f, d / 2 + 0.004f), Vector3(0.045f, 0.045f, 0.012f), 10, 4,
             ArtColor::Shade(p.primary, 1.15f));
    b.Sphere(Vector3(0.018f, 0.15f, d / 2 + 0.006f), Vector3(0.02f, 0.01f, 0.004f), 6, 3, p.secondary);
    // The straw starts 0.01 below the carton's top, so its lower end is hidden inside. It goes
    // straight up to 0.34 and then bends to the right.
    b.Sweep({{Vector3(0.045f, h - 0.01f, -0.02f), 0.009f, kWhite},
             {Vector3(0.045f, h + 0.06f, -0.02f), 0.009f, kWhite},
             {Vector3(0.07f, h + 0.09f, -0.02f), 0.009f, kWhite}},
            6, Vector3(0, 0, 1), true);
}

void Milk(MeshBuilder& b, const Paint& p)
{
    // A gable-top carton seen from its gable end: white body, coloured foot and roof, the sealed
    // fin on the ridge and the spout cap on one slope.
    const float w = 0.17f, h = 0.22f, foot = 0.045f, roof = 0.085f;
    // The foot fills 0..0.045 and the body 0.045..0.22, where the roof begins.
    b.Box(Vector3(0, foot / 2, 0), Vector3(w, foot, w), p.secondary, 0.008f);
    b.Box(Vector3(0, foot + (h - foot) / 2, 0), Vector3(w, h - foot, w), p.primary, 0.008f);
    // A drop on the front.
    b.Sphere(Vector3(0, 0.13f, w / 2 + 0.002f), Vector3(0.03f, 0.038f, 0.008f), 8, 4, p.secondary);
    // The gable's white end walls with the roof over them, the ridge running front to back.
    int from = b.VertexCount();
    // The triangle is extruded along z over the carton's full depth with its base at y = 0, then
    // lifted onto the body. Half the width equals the roof's height (0.085), so both slopes lie at
    // 45 degrees, which the tilt of the spout cap relies on.
    b.Extrude({{-w / 2, 0}, {w / 2, 0}, {0, roof}}, -w / 2, w / 2, p.secondary, p.primary);
    b.Transform(from, Vector3::One(), Quaternion::Identity(), Vector3(0, h, 0));
    // The fin spans 0.303..0.331 and so reaches 0.002 into the ridge at 0.305; without that
    // overlap a slit could show along the ridge.
    b.Box(Vector3(0, h + roof + 0.012f, 0), Vector3(0.012f, 0.028f, w * 0.98f), ArtColor::Shade(p.primary, 0.92f));
    from = b.VertexCount();
    // Made upright at the origin, then leant 45 degrees to the left and moved to the left slope.
    // At x = -0.04 the slope is at 0.22 + 0.045 = 0.265, and the cap is put at about 0.264, just
    // inside it.
    b.Cylinder(Vector3(0, 0, 0), 0.022f, 0.016f, 8, ArtColor::Shade(p.secondary, 0.8f));
    b.Transform(from, Vector3::One(), Quaternion::Euler(0, 0, 45), Vector3(-0.04f, h + roof * 0.52f, 0.03f));
}

// ---- processed food -------------------------------------------------------------------------

// A sealed snack bag: a pillow with crimped seams at the top and the bottom and a round logo.
void Chips(MeshBuilder& b, const Paint& p)
{
    const float w = 0.24f, h = 0.32f, t = 0.11f;
    const int nu = 8, nv = 10;
    // Maps u (left to right) and v (bottom to top), both 0..1, to the front (side 1) or back (side
    // -1) of the bag. The bulge is 0 along all four edges, so both sides meet there, and 1 in the
    // middle, where each stands t / 2 = 0.055 off the centre plane.
    auto point = [&](float u, float v, float side) {
        // The max with 0 matters at u or v = 1: rounding can make the sine of pi slightly
        // negative, and a negative base with a fractional power gives NaN.
        float bulge = std::pow(std::max(std::sin(engine::kPi * u), 0.0f), 0.45f) *
                      std::pow(std::max(std::sin(engine::kPi * v), 0.0f), 0.6f);
        // Slightly narrower at the seams, as a filled bag pulls its sides in.
        float x = (u - 0.5f) * w * (1.0f - 0.08f * (1 - std::sin(engine::kPi * v)));
        return Vector3(x, 0.02f + v * (h - 0.04f), side * t * 0.5f * bulge);
    };
    // Finds the normal from the slope between neighbouring points 0.01 apart in each direction. At
    // an edge the clamp drops the outer step and the difference becomes one-sided. The cross
    // product points to +z on both sides, hence the factor side, which turns the back's normals
    // outwards.
    auto normal = [&](float u, float v, float side) {
        const float e = 0.01f;
        float u0 = std::clamp(u - e, 0.0f, 1.0f), u1 = std::clamp(u + e, 0.0f, 1.0f);
        float v0 = std::clamp(v - e, 0.0f, 1.0f), v1 = std::clamp(v + e, 0.0f, 1.0f);
        Vector3 du = point(u1, v, side) - point(u0, v, side);
        Vector3 dv = point(u, v1, side) - point(u, v0, side);
        Vector3 n = Vector3::Cross(du, dv).Normalized() * side;
        // Where the differences give no direction, the normal falls back to straight forwards or
        // backwards.
        return n.SqrLength() > 0 ? n : Vector3(0, 0, side);
    };
    for (float side : {1.0f, -1.0f}) {
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                // Every cell gets four vertices of its own, although neighbours share positions:
                // the cell has one flat colour, so the logo keeps a hard edge, while the normals
                // from the surface still shade smoothly across the cells.
                float u0 = float(i) / nu, u1 = float(i + 1) / nu, v0 = float(j) / nv, v1 = float(j + 1) / nv;
                float cu = (u0 + u1) / 2 - 0.5f, cv = (v0 + v1) / 2 - 0.5f;
                // The test uses the cell's centre, measured from the middle of the bag, and holds
                // on the front alone. A cell centred at (0.1875, 0.15) gives 0.50 + 0.45 and
                // belongs to the logo; one row further out, at 0.25, the second term alone is 1.25
                // and the cell stays in the bag's colour.
                bool logo = side > 0 && (cu * cu) / 0.07f + (cv * cv) / 0.05f < 1;
                Color c = logo ? p.secondary : p.primary;
                uint32_t a = b.AddVertex(point(u0, v0, side), normal(u0, v0, side), c);
                uint32_t bb = b.AddVertex(point(u1, v0, side), normal(u1, v0, side), c);
                uint32_t cc = b.AddVertex(point(u1, v1, side), normal(u1, v1, side), c);
                uint32_t d = b.AddVertex(point(u0, v1, side), normal(u0, v1, side), c);
                // Seen from behind, the same four corners run the other way round, so the back
                // swaps the order to keep its triangles facing outwards.
                if (side > 0) {
                    b.AddTriangle(a, bb, cc);
                    b.AddTriangle(a, cc, d);
                } else {
                    b.AddTriangle(a, cc, bb);
                    b.AddTriangle(a, d, cc);
                }
            }
        }
    }
    // The seams cover 0..0.03 and 0.29..0.32, over the pillow's ends at 0.02 and 0.30. They are a
    // little wider than the pillow there, 0.93 of w against 0.92, so its thin corners don't stick
    // out.
    const Color seam = ArtColor::Shade(p.secondary, 0.9f);
    b.Box(Vector3(0, 0.015f, 0), Vector3(w * 0.93f, 0.03f, 0.014f), seam, 0.004f);
    b.Box(Vector3(0, h - 0.015f, 0), Vector3(w * 0.93f, 0.03f, 0.014f), seam, 0.004f);
}

void Noodles(MeshBuilder& b, const Paint& p)
{
    // An instant-noodle cup: flared paper cup, a red band, a foil lid with a pull tab.
    const Color cup = p.primary, band = p.secondary;
    b.Lathe({{0, 0.004f, ArtColor::Shade(cup, 0.8f)},
             {0.074f, 0.0f, cup, true},
             {0.078f, 0.012f, cup, true},
             {0.086f, 0.08f, band, true},
             {0.094f, 0.15f, cup, true},
             {0.106f, 0.23f, kWhite, true},
             {0.112f, 0.232f, kWhite, true},
             {0.112f, 0.244f, kSilver, true},
             {0.104f, 0.248f, kSilver, true},
             {0, 0.248f, kSilver}},
            14, 40, 90);
    // The tab reaches from z = 0.098 to 0.138; the lid's radius is 0.112, so it stays joined to
    // the lid and stands out 0.026 in front.
    b.Box(Vector3(0, 0.245f, 0.118f), Vector3(0.05f, 0.006f, 0.04f), kSilver, 0.002f);
    // A swirl of noodles printed on the band, as three light dots.
    for (int k = -1; k <= 1; ++k) {
        // The angle is measured from the front (+z), about 26 degrees between dots. At the height
        // 0.115 the flared wall has the radius 0.09, the same as the distance used here, so half
        // of each dot stands out. A change to the cup's profile needs this radius changed too.
        float a = k * 0.45f;
        b.Sphere(Vector3(0.09f * std::sin(a), 0.115f, 0.09f * std::cos(a)), Vector3(0.016f, 0.016f, 0.006f), 6, 3,
                 ArtColor::Tint(cup, 0.5f));
    }
}

void Cookies(MeshBuilder& b, const Paint& p)
{
    // Three sandwich cookies stacked a little askew, the cream showing between the biscuits.
    const Color cookie = ArtColor::Shade(p.primary, 0.82f), cream = p.secondary;
    const float r = 0.114f, ch = 0.03f, fh = 0.024f;
    // The height reached so far. One cookie adds 0.03 + 0.024 + 0.03 and a gap of 0.002, so the
    // stack ends at 0.256 and y at 0.258.
    float y = 0;
    for (int k = 0; k < 3; ++k) {
        // The middle cookie is pushed one way and the outer two the other, all by fixed amounts,
        // so the stack looks the same on every build.
        float dx = (k == 1 ? 0.01f : -0.006f), dz = (k == 1 ? -0.006f : 0.004f);
        for (int half = 0; half < 2; ++half) {
            // The faces against the cream never show, so they are left out.
            std::vector<Ring> profile;
            if (half == 1 || k == 0) {
                profile.push_back({0, 0, ArtColor::Shade(cookie, 0.85f)});
            }
            profile.push_back({r * 0.9f, 0, cookie});
            profile.push_back({r, ch * 0.5f, cookie});
            profile.push_back({r * 0.9f, ch, p.primary});
            if (half == 1) {
                profile.push_back({0, ch, p.primary});
            }
            // Each part is turned round the y axis at the origin and then moved from its first
            // vertex on. Taking the count before the part is added keeps the parts already in
            // place where they are.
            int from = b.VertexCount();
            b.Lathe(profile, 9, 60, 18);
            b.Transform(from, Vector3::One(), Quaternion::Identity(), Vector3(dx, y, dz));
            y += ch;
            if (half == 0) {
                int f = b.VertexCount();
                // The cream has side walls but no top or bottom, because a biscuit lies against
                // both.
                b.Lathe({{r * 0.97f, 0, cream}, {r * 0.99f, fh * 0.5f, cream}, {r * 0.97f, fh, cream}}, 9, 60, 18);
                b.Transform(f, Vector3::One(), Quaternion::Identity(), Vector3(dx, y, dz));
                y += fh;
            }
        }
        y += 0.002f;
    }
    // A pattern pressed into the top biscuit.
    const Vector3 top(-0.006f, y - 0.001f, 0.004f);
    for (int k = 0; k < 4; ++k) {
        float a = engine::kPi * 0.5f * k + 0.4f;
        Vector3 c = top + Vector3(0.05f * std::cos(a), 0, 0.05f * std::sin(a));
        const float e = 0.014f;
        b.AddPolygon({c + Vector3(-e, 0, -e), c + Vector3(e, 0, -e), c + Vector3(e, 0, e), c + Vector3(-e, 0, e)},
                     Vector3::Up(), ArtColor::Shade(cookie, 0.7f));
    }
}

void Cereal(MeshBuilder& b, const Paint& p)
{
    // A tall thin box with a bowl of flakes on the front and a band at the top.
    const float w = 0.21f, h = 0.37f, d = 0.085f, band = 0.06f;
    b.Box(Vector3(0, (h - band) / 2, 0), Vector3(w, h - band, d), p.primary, 0.006f);
    b.Box(Vector3(0, h - band / 2, 0), Vector3(w, band, d), p.secondary, 0.006f);
    std::vector<Vector2> bowl;
    // The angle goes from pi to 2 pi: k = 0 gives the left end (-0.075, 0), k = 3 the bottom (0,
    // -0.055) and k = 6 the right end (0.075, 0). The move below puts the rim at 0.13.
    for (int k = 0; k <= 6; ++k) {
        float a = engine::kPi + engine::kPi * k / 6;
        bowl.push_back({0.075f * std::cos(a), 0.055f * std::sin(a)});
    }
    // Counter-clockwise: the lower half-ellipse from left to right, closed along its rim.
    int from = b.VertexCount();
    b.Extrude(bowl, d / 2, d / 2 + 0.008f, ArtColor::Shade(p.secondary, 0.85f), p.secondary);
    b.Transform(from, Vector3::One(), Quaternion::Identity(), Vector3(0, 0.13f, 0));
    const Color flake = ArtColor::Mix(p.secondary, p.primary, 0.35f);
    b.Box(Vector3(-0.03f, 0.145f, d / 2 + 0.01f), Vector3(0.035f, 0.022f, 0.01f), flake, 0.004f);
    b.Box(Vector3(0.02f, 0.15f, d / 2 + 0.01f), Vector3(0.03f, 0.026f, 0.01f), flake, 0.004f);
    // This flake lies 0.002 further forward than the other two, since it overlaps the second one
    // and their fronts would otherwise share a plane.
    b.Box(Vector3(-0.004f, 0.168f, d / 2 + 0.012f), Vector3(0.028f, 0.02f, 0.01f), flake, 0.004f);
}

void Ketchup(MeshBuilder& b, const Paint& p)
{
    // A squeeze bottle, a little flattened, with a white flip cap and nozzle.
    const Color body = p.primary, cap = p.secondary;
    int from = b.VertexCount();
    b.Lathe({{0, 0.006f, ArtColor::Shade(body, 0.85f)},
             {0.06f, 0.0f, body},
             {0.08f, 0.025f, body},
             {0.088f, 0.09f, cap, true},
             {0.092f, 0.15f, body, true},
             {0.09f, 0.2f, body},
             {0.075f, 0.245f, body},
             {0.05f, 0.265f, cap, true},
             {0.054f, 0.29f, cap},
             {0.04f, 0.305f, cap},
             {0.014f, 0.31f, cap, true},
             {0.012f, 0.345f, cap, true},
             {0, 0.347f, cap}},
            14, 40, 90);
    // This must come before the tomato is added, or the tomato would be flattened and pulled in as
    // well. At the height 0.12 the bottle's radius of 0.09 becomes a depth of about 0.067, and the
    // tomato at 0.068 sits on that surface.
    b.Transform(from, Vector3(1, 1, 0.74f), Quaternion::Identity(), Vector3::Zero());
    // A tomato on the label.
    b.Sphere(Vector3(0, 0.12f, 0.068f), Vector3(0.024f, 0.022f, 0.008f), 8, 4, ArtColor::Shade(body, 1.1f));
    b.Sphere(Vector3(0, 0.143f, 0.07f), Vector3(0.012f, 0.005f, 0.004f), 6, 3, kLeaf);
}

void Jam(MeshBuilder& b, const Paint& p)
{
    // A squat glass jar of jam with a white label and a golden screw lid.
    const Color jam = p.primary, label = p.secondary;
    // The label's wall is straight, radius 0.102 from 0.05 to 0.14, which lets the fruit sit at
    // its middle height with its centre just in front of the wall. The lid overhangs the neck,
    // 0.096 against 0.084.
    b.Lathe({{0, 0.006f, ArtColor::Shade(jam, 0.8f)},
             {0.08f, 0.0f, jam},
             {0.1f, 0.022f, jam},
             {0.102f, 0.05f, label, true},
             {0.102f, 0.14f, jam, true},
             {0.1f, 0.17f, jam},
             {0.086f, 0.19f, jam},
             {0.084f, 0.198f, kGold, true},
             {0.096f, 0.2f, kGold, true},
             {0.098f, 0.244f, kGold, true},
             {0.09f, 0.254f, kGold, true},
             {0, 0.256f, ArtColor::Shade(kGold, 1.1f)}},
            14, 40, 90);
    // A fruit drawn on the label.
    b.Sphere(Vector3(0, 0.095f, 0.103f), Vector3(0.026f, 0.026f, 0.006f), 8, 4, jam);
}

// ---- raw food -------------------------------------------------------------------------------

void Leaf(MeshBuilder& b, Vector3 at, float length, float width, float yaw, float tilt, Color color)
{
    // The sphere is centred half a length out, so the leaf's base is at the origin and the turn
    // and tilt pivot there; at then becomes the point where the leaf is attached.
    int from = b.VertexCount();
    b.Sphere(Vector3(length * 0.5f, 0, 0), Vector3(length * 0.5f, 0.006f, width * 0.5f), 6, 3, color);
    b.Transform(from, Vector3::One(), Quaternion::Euler(0, yaw, tilt), at);
}

void Stem(MeshBuilder& b, Vector3 from, Vector3 to, float radius, Color color)
{
    // The middle is shifted by 0.006 in x so the stem has a slight bend instead of being a
    // straight rod.
    Vector3 mid = (from + to) * 0.5f + Vector3(0.006f, 0, 0);
    // The sweep needs a direction that isn't parallel to the stem. Z serves unless the stem itself
    // runs along z, where the cross product vanishes and x is taken.
    Vector3 plane =
        Vector3::Cross(to - from, Vector3(0, 0, 1)).SqrLength() > 1e-8f ? Vector3(0, 0, 1) : Vector3(1, 0, 0);
    b.Sweep({{from, radius, color}, {mid, radius, color}, {to, radius * 0.8f, color}}, 5, plane, true);
}

void Apple(MeshBuilder& b, const Paint& p)
{
    const Color skin = p.primary;
    // The top dips from 0.212 to 0.19 at the centre. The stem starts at 0.185, under that dip, so
    // its lower end stays hidden.
    b.Lathe({{0, 0.022f, ArtColor::Shade(skin, 0.7f)},
             {0.04f, 0.004f, skin},
             {0.088f, 0.018f, skin},
             {0.118f, 0.06f, skin},
             {0.124f, 0.11f, skin},
             {0.11f, 0.16f, skin},
             {0.08f, 0.2f, ArtColor::Tint(skin, 0.12f)},
             {0.036f, 0.212f, skin},
             {0, 0.19f, ArtColor::Shade(skin, 0.7f)}},
            12, 70);
    // A long stem and a broad leaf: the apple's outline, where the tomato is a flat ball.
    Stem(b, Vector3(0, 0.185f, 0), Vector3(0.014f, 0.285f, 0), 0.01f, kStem);
    Leaf(b, Vector3(0.01f, 0.255f, 0), 0.11f, 0.055f, -30, 25, p.secondary);
}

void Tomato(MeshBuilder& b, const Paint& p)
{
    // Flattened, with a star-shaped green calyx on top.
    const Color skin = p.primary;
    b.Lathe({{0, 0.012f, ArtColor::Shade(skin, 0.8f)},
             {0.06f, 0.0f, skin},
             {0.11f, 0.026f, skin},
             {0.13f, 0.066f, skin},
             {0.118f, 0.11f, skin},
             {0.07f, 0.14f, skin},
             {0, 0.138f, ArtColor::Shade(skin, 0.85f)}},
            12, 70);
    std::vector<Vector2> star;
    // Ten points, 36 degrees apart, alternate between the radii 0.095 and 0.03 and give five tips.
    // The outline is drawn in the xy plane; the turn by -90 about x lays it flat with its
    // thickness upwards, from 0.135 to 0.143.
    for (int k = 0; k < 10; ++k) {
        float a = engine::kPi * 2 * k / 10 + engine::kPi / 2;
        float r = k % 2 == 0 ? 0.095f : 0.03f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    int from = b.VertexCount();
    b.Extrude(star, 0, 0.008f, ArtColor::Shade(p.secondary, 0.85f), p.secondary);
    b.Transform(from, Vector3::One(), Quaternion::Euler(-90, 0, 0), Vector3(0, 0.135f, 0));
    b.Cylinder(Vector3(0, 0.141f, 0), 0.012f, 0.035f, 6, p.secondary);
}

void Pear(MeshBuilder& b, const Paint& p)
{
    const Color skin = p.primary;
    b.Lathe({{0, 0.012f, ArtColor::Shade(skin, 0.75f)},
             {0.055f, 0.0f, skin},
             {0.1f, 0.035f, skin},
             {0.112f, 0.085f, skin},
             {0.098f, 0.135f, skin},
             {0.066f, 0.175f, ArtColor::Tint(skin, 0.1f)},
             {0.05f, 0.215f, skin},
             {0.04f, 0.255f, skin},
             {0.02f, 0.28f, skin},
             {0, 0.284f, ArtColor::Shade(skin, 0.8f)}},
            12, 70);
    // Starts 0.008 below the pear's top at 0.284 so no gap shows, then thins and leans to the
    // right.
    b.Sweep({{Vector3(0, 0.276f, 0), 0.008f, p.secondary},
             {Vector3(0.008f, 0.31f, 0), 0.007f, p.secondary},
             {Vector3(0.026f, 0.33f, 0), 0.006f, p.secondary}},
            5, Vector3(0, 0, 1), true);
}

void Banana(MeshBuilder& b, const Paint& p)
{
    // A crescent on one tip, curved to the left, with a dark stem and tip; six-sided like the fruit.
    const Color skin = p.primary, end = p.secondary;
    const Vector3 c(0.13f, 0.2f, 0);
    const float radius = 0.2f;
    std::vector<MeshBuilder::PathPoint> path;
    const int n = 10;
    for (int k = 0; k <= n; ++k) {
        // The path follows a circle round c from 235 to 125 degrees, bottom to top, passing 180
        // degrees halfway at x = -0.07; that gives the bulge to the left.
        float t = float(k) / n;
        float a = (235.0f - 110.0f * t) * engine::kDeg2Rad;
        // The factor 1.1 moves the thickest point (0.042) below the middle, to t = 0.45, and the
        // min holds the sine's argument at pi for the rest, which leaves a thin neck of about
        // 0.012 at the stem.
        float thick = 0.012f + 0.03f * std::pow(std::sin(engine::kPi * std::min(t * 1.1f, 1.0f)), 0.7f);
        Color col = (k == 0 || k >= n - 1) ? end : (k == n - 2 ? ArtColor::Mix(skin, kLeaf, 0.35f) : skin);
        path.push_back({c + Vector3(radius * std::cos(a), radius * std::sin(a), 0), thick, col});
    }
    // The last two radii are fixed by hand to give the stem an even thickness. For the last point
    // this also replaces a power of the sine of pi, which rounding can make negative and so NaN;
    // keep it after the loop.
    path.back().radius = 0.011f;
    path[n - 1].radius = 0.012f;
    int from = b.VertexCount();
    b.Sweep(path, 6, Vector3(0, 0, 1), false);
    // Stand it on its lower tip, a little tilted.
    b.Transform(from, Vector3::One(), Quaternion::Euler(0, 0, -12), Vector3(0.02f, -0.024f, 0));
}

void Carrot(MeshBuilder& b, const Paint& p)
{
    const Color root = p.primary;
    const Color ridge = ArtColor::Shade(root, 0.88f);
    // Alternating the darker tone from ring to ring makes the rings seen on a carrot's skin
    // without extra geometry.
    b.Lathe({{0, 0.0f, ridge},
             {0.018f, 0.05f, root},
             {0.032f, 0.1f, ridge},
             {0.044f, 0.15f, root},
             {0.054f, 0.2f, ridge},
             {0.062f, 0.245f, root},
             {0.056f, 0.268f, ArtColor::Shade(root, 0.8f)},
             {0, 0.272f, ArtColor::Shade(root, 0.8f)}},
            10, 50);
    const Color leaf = p.secondary;
    for (int k = -1; k <= 1; ++k) {
        int from = b.VertexCount();
        // The leaf reaches from just under the origin upwards, so it turns about its base. With k
        // = 1 the turn of -28 degrees leans it to the right, with k = -1 to the left: a fan. The
        // base at 0.262 is sunk into the root, whose top is at 0.272.
        b.Sphere(Vector3(0, 0.055f, 0), Vector3(0.018f, 0.06f, 0.007f), 6, 4,
                 k == 0 ? leaf : ArtColor::Shade(leaf, 0.85f));
        b.Transform(from, Vector3::One(), Quaternion::Euler(0, 0, -k * 28.0f), Vector3(k * 0.01f, 0.262f, 0));
    }
}

void Egg(MeshBuilder& b, const Paint& p)
{
    // An egg in an egg cup; the cup takes the secondary colour.
    const Color shell = p.primary, cup = p.secondary;
    b.Lathe({{0, 0, ArtColor::Shade(cup, 0.85f)},
             {0.06f, 0, cup, true},
             {0.062f, 0.012f, cup, true},
             {0.03f, 0.028f, cup},
             {0.026f, 0.05f, cup},
             {0.062f, 0.075f, cup},
             {0.08f, 0.1f, cup},
             {0.084f, 0.118f, ArtColor::Tint(cup, 0.3f), true},
             {0.07f, 0.118f, ArtColor::Shade(cup, 0.7f), true},
             {0, 0.1f, ArtColor::Shade(cup, 0.7f)}},
            12, 45, 90);
    std::vector<Ring> egg;
    const int rings = 8;
    // The egg spans 0.07..0.27 while the cup's rim is at 0.118, so about a quarter of it sits in
    // the cup.
    const float r = 0.074f, h = 0.2f, base = 0.07f;
    for (int k = 0; k <= rings; ++k) {
        float th = engine::kPi * k / rings;
        // The cosine term makes the lower half fuller: at 45 degrees the radius is about 0.058, at
        // 135 degrees about 0.047. The poles are set to 0 outright, because the computed sine of
        // pi is not exactly 0 and would leave a pinhole.
        float radius = (k == 0 || k == rings) ? 0.0f : r * std::sin(th) * (1 + 0.14f * std::cos(th));
        egg.push_back({radius, base + h * 0.5f * (1 - std::cos(th)), shell});
    }
    b.Lathe(egg, 12, 90);
}

// ---- blocks ---------------------------------------------------------------------------------

void Brick(MeshBuilder& b, const Paint& p)
{
    // Two bricks stacked askew, each with two holes on top.
    const Vector3 size(0.24f, 0.095f, 0.12f);
    struct Layer {
        float y, dx, yaw;
        Color color;
    };
    for (const Layer& l : {Layer{0, 0, 0, p.secondary}, Layer{size.y + 0.004f, 0.012f, 8, p.primary}}) {
        // The holes are added before the transform and after this count, so they turn and move
        // with their own brick and the layer below stays put. The upper brick starts at 0.099, a
        // gap of 0.004 over the lower.
        int from = b.VertexCount();
        b.Box(Vector3(0, size.y / 2, 0), size, l.color, 0.012f);
        for (float x : {-0.055f, 0.055f}) {
            b.Cylinder(Vector3(x, size.y - 0.002f, 0), 0.022f, 0.004f, 8, ArtColor::Shade(l.color, 0.55f));
        }
        b.Transform(from, Vector3::One(), Quaternion::Euler(0, l.yaw, 0), Vector3(l.dx, l.y, 0));
    }
}

// Deterministic hash of small integers to 0..1, for the stone's knobbly surface.
float Hash(int a, int b)
{
    // Unsigned arithmetic wraps on overflow by definition, so the result is the same on every
    // platform. The low 16 bits divided by 65535 give 0 and 1 inclusive.
    uint32_t h = static_cast<uint32_t>(a) * 374761393u + static_cast<uint32_t>(b) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

void Stone(MeshBuilder& b, const Paint& p)
{
    // A faceted boulder: a sphere with knobbly radii, lighter where it faces up.
    const int seg = 9, rings = 6;
    const Vector3 radii(0.14f, 0.11f, 0.12f);
    std::vector<std::vector<Vector3>> grid(rings + 1, std::vector<Vector3>(seg));
    for (int k = 0; k <= rings; ++k) {
        float th = engine::kPi * k / rings;
        for (int s = 0; s < seg; ++s) {
            // Odd rings are turned by half a segment, 20 degrees, which staggers the triangles and
            // avoids straight columns of edges.
            float a = 2 * engine::kPi * (s + 0.5f * (k % 2)) / seg;
            // The poles keep the factor 1 so that all nine points of a pole ring fall together and
            // the surface closes; elsewhere it varies from 0.86 to 1.06.
            float j = (k == 0 || k == rings) ? 1.0f : 0.86f + 0.2f * Hash(k, s);
            Vector3 d(std::sin(th) * std::cos(a), -std::cos(th), std::sin(th) * std::sin(a));
            // Height is measured from the ground: the bottom pole (d.y = -1) gives 0 and the top
            // pole about 0.216. Even with the largest factor the next ring stays above 0, so no
            // knob goes through the platform.
            grid[k][s] = Vector3(d.x * radii.x * j, radii.y * (1 + d.y * j) * 0.98f, d.z * radii.z * j);
        }
    }
    for (int k = 0; k < rings; ++k) {
        for (int s = 0; s < seg; ++s) {
            // The modulo joins the last segment to the first, so the grid stores no duplicate
            // column.
            Vector3 a = grid[k][s], bb = grid[k][(s + 1) % seg], c = grid[k + 1][s], d = grid[k + 1][(s + 1) % seg];
            auto tone = [&](Vector3 x, Vector3 y, Vector3 z, int salt) {
                Vector3 n = Vector3::Cross(y - x, z - x).Normalized();
                float up = std::abs(n.y) * (n.y > 0 ? 1.0f : 0.3f);
                // A face looking straight up gets a share of primary from 0.8 to 1, an upright one
                // 0 to 0.3 and one looking straight down 0.24 to 0.54. The salt gives the two
                // triangles of a cell different noise, and k * 31 + s is unique while seg is at
                // most 31.
                return ArtColor::Mix(p.secondary, p.primary, std::min(0.8f * up + 0.3f * Hash(salt, k * 31 + s), 1.0f));
            };
            // Facing outwards: the rings climb from the bottom, the segments turn towards -z.
            b.AddFlatTriangle(a, c, bb, tone(a, c, bb, 1));
            b.AddFlatTriangle(bb, c, d, tone(bb, c, d, 2));
        }
    }
}

const std::map<std::string, Design>& Designs()
{
    // Built on the first call and kept for the rest of the run, which lets BuildMesh hold a
    // pointer to an entry. The keys are item IDs and must match them exactly, including case.
    static const std::map<std::string, Design> designs{
        {"Cola", Cola},     {"SmallPetBottle", SmallPetBottle},
        {"Water", Water},   {"Juice", Juice},
        {"Milk", Milk},     {"Soda", Soda},
        {"Chips", Chips},   {"Cookies", Cookies},
        {"Cereal", Cereal}, {"Ketchup", Ketchup},
        {"Jam", Jam},       {"Noodles", Noodles},
        {"Apple", Apple},   {"Banana", Banana},
        {"Carrot", Carrot}, {"Tomato", Tomato},
        {"Egg", Egg},       {"Pear", Pear},
        {"Brick", Brick},   {"Stone", Stone},
    };
    return designs;
}

// The shape a good of an unknown ID takes from its mesh kind.
const std::map<std::string, Design>& KindShapes()
{
    // The entry "block" must stay: BuildMesh fetches it with at(), which throws if the key is
    // missing. A new kind also wants a value in Smoothness, or it gets the default there.
    static const std::map<std::string, Design> kinds{
        {"can", Cola}, {"bottle", SmallPetBottle}, {"carton", Juice}, {"bag", Chips}, {"box", Cereal},
        {"jar", Jam},  {"round", Apple},           {"long", Carrot},  {"egg", Egg},   {"block", Brick},
    };
    return kinds;
}

float Smoothness(const std::string& kind)
{
    static const std::map<std::string, float> gloss{
        {"can", 0.7f},  {"bottle", 0.6f}, {"jar", 0.6f},  {"carton", 0.2f}, {"bag", 0.55f},
        {"box", 0.15f}, {"round", 0.45f}, {"long", 0.3f}, {"egg", 0.3f},    {"block", 0.05f},
    };
    // The lookup goes by mesh kind even for goods with a design of their own, so their gloss
    // follows the catalogue's kind; an unlisted kind gets 0.3.
    auto it = gloss.find(kind);
    return it == gloss.end() ? 0.3f : it->second;
}

} // namespace

// Returns null for the empty item and for the kind "none", so callers must expect it. A design for
// the ID wins over the mesh kind, and an unknown kind is therefore reported only for goods without
// their own design.
std::shared_ptr<engine::Mesh> GoodsArt::BuildMesh(const std::string& id, const ItemTemplate::Look& look,
                                                  Quaternion pose, float poseHeight)
{
    if (id == Item::kEmptyID || look.mesh == "none") {
        return nullptr;
    }
    const Design* design = nullptr;
    if (auto it = Designs().find(id); it != Designs().end()) {
        design = &it->second;
    } else if (auto kind = KindShapes().find(look.mesh); kind != KindShapes().end()) {
        design = &kind->second;
    } else {
        engine::Log::Error("Art: the good '" + id + "' has the unknown mesh kind '" + look.mesh +
                           "'; it is drawn as a block");
        design = &KindShapes().at("block");
    }
    Paint paint{Color::Hex(look.primaryColor), Color::Hex(look.secondaryColor)};
    MeshBuilder builder;
    (*design)(builder, paint);
    // This build serves for measuring. The builder keeps its vertices, is scaled below and built a
    // second time under the same name.
    const std::shared_ptr<engine::Mesh> plain = builder.Build("Good_" + id);
    const Vector3 size = plain->bounds.Size();
    // Slim goods grow wider (and, less, taller): their outline must read as well as a round one's.
    const float widen = size.x > 0 ? std::clamp(kMinWidth / (size.x * kScale), 1.0f, 1.9f) : 1.0f;
    // Height grows by the square root of the widening: a good widened 1.44 times becomes 1.2 times
    // as tall.
    Vector3 scale = Vector3(widen, std::sqrt(widen), widen) * kScale;
    // Too much width shrinks all three axes and keeps the proportions, while too much depth
    // afterwards flattens z alone. The factor 0.999 leaves a margin, so rounding can't put the
    // result back over the limit.
    if (size.x * scale.x > kMaxWidth) {
        scale = scale * (0.999f * kMaxWidth / (size.x * scale.x));
    }
    if (size.z * scale.z > kMaxWidth) {
        scale.z = 0.999f * kMaxWidth / size.z;
    }
    // Measures the height over all vertices after scaling and then turning by the pose, in the
    // order the good will be shown. It takes the span from lowest to highest, so a pose that turns
    // part of the good below y = 0 is measured correctly.
    auto posedHeight = [&](Vector3 s) {
        float low = 1e9f, high = -1e9f;
        for (const Vector3& v : plain->Vertices()) {
            float y = (pose * Vector3(v.x * s.x, v.y * s.y, v.z * s.z)).y;
            low = std::min(low, y);
            high = std::max(high, y);
        }
        return high - low;
    };
    // Each step takes 3 percent off the good's own height. The cap of 40 steps is needed because
    // for a good laid on its side, y hardly affects the posed height and the limit might never be
    // met; it also keeps at least about 0.3 of the height.
    for (int k = 0; k < 40 && posedHeight(scale) > poseHeight; ++k) {
        scale.y *= 0.97f;
    }
    builder.Transform(0, scale, Quaternion::Identity(), Vector3::Zero());
    return builder.Build("Good_" + id);
}

std::shared_ptr<engine::Material> GoodsArt::BuildMaterial(const std::string& id, const ItemTemplate::Look& look)
{
    // White leaves the vertex colours as they are. Unlike BuildMesh, this returns a material for
    // the empty item too.
    auto material = std::make_shared<engine::Material>("Good_" + id, Color::White());
    material->smoothness = Smoothness(look.mesh);
    return material;
}
