/*
 * Paints the interface sprites from code when they are asked for. A constant table pairs each
 * sprite's name, canvas size and border with a painter function; Get finds the entry, runs its
 * painter on a new canvas and turns the result into a texture, so each call paints again. Painters
 * work from back to front, since a later fill covers an earlier one, and their pixel coordinates
 * are written for the canvas size in the table. Flags share one rounded frame that clips their
 * colours, and finish with its border line. Icons of goods bypass the table and are rendered from
 * a mesh.
 */
#include "game/Art/UiSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/core/Log.h"

#include "game/Art/ArtColor.h"
#include "game/Art/IconRenderer.h"
#include "game/Art/SpriteCanvas.h"

using engine::Color;
using engine::Vector2;
using Shape = SpriteCanvas::Shape;

namespace {

const Color kInk{0.13f, 0.11f, 0.18f, 1};
constexpr float kOutline = 4.5f;

// Replaces the alpha instead of multiplying it; the colour channels stay untouched because the
// canvas keeps straight alpha.
Color Alpha(Color c, float a)
{
    return Color(c.r, c.g, c.b, a);
}

// Unit vector at an angle counter-clockwise from +x. With y pointing up, 0 is right, 90 is up and
// -30 is right and slightly down.
Vector2 Dir(float degrees)
{
    float a = degrees * engine::kDeg2Rad;
    return {std::cos(a), std::sin(a)};
}

// The shadow reaches down to y = 2 and the body only to 6, so a 4 pixel strip shows below. The
// corner curves end 4 + 28 = 32 pixels in, within the border of 36 listed in the table.
void Panel(SpriteCanvas& c)
{
    c.Fill(SpriteCanvas::RoundedRect({4, 2}, {124, 120}, 28), Color(0, 0, 0, 0.22f));
    c.FillGradient(SpriteCanvas::RoundedRect({4, 6}, {124, 124}, 28), Color(0.9f, 0.91f, 0.93f), Color::White(), 6,
                   124);
}

// The darker shape shows as a 10 pixel lip under the face (y 2 to 12). Corners end 4 + 30 = 34
// pixels in, inside the listed border of 40; keep that relation when changing the radius.
void Button(SpriteCanvas& c)
{
    c.Fill(SpriteCanvas::RoundedRect({4, 2}, {124, 116}, 30), Color(0.55f, 0.56f, 0.6f));
    c.FillGradient(SpriteCanvas::RoundedRect({4, 12}, {124, 124}, 30), Color(0.84f, 0.85f, 0.88f), Color::White(), 12,
                   124);
    c.Fill(SpriteCanvas::RoundedRect({16, 80}, {112, 116}, 16), Color(1, 1, 1, 0.4f));
}

// The second capsule is smaller and sits 2 pixels lower, so the track keeps a lighter band of 5
// pixels at the top but only 1 at the bottom, which makes it look sunken.
void BarTrack(SpriteCanvas& c)
{
    c.Fill(SpriteCanvas::Capsule({16, 16}, {112, 16}, 14), Color(0.08f, 0.1f, 0.18f, 0.6f));
    c.Fill(SpriteCanvas::Capsule({16, 14}, {112, 14}, 11), Color(0.04f, 0.05f, 0.1f, 0.35f));
}

// Radius 12 against the track's 14: laid over the track at the same size, the fill leaves a 2
// pixel rim of it visible.
void BarFill(SpriteCanvas& c)
{
    c.FillGradient(SpriteCanvas::Capsule({16, 16}, {112, 16}, 12), Color(0.82f, 0.82f, 0.85f), Color::White(), 4, 28);
    c.Fill(SpriteCanvas::Capsule({18, 21}, {110, 21}, 3), Color(1, 1, 1, 0.55f));
}

void Circle(SpriteCanvas& c)
{
    c.Fill(SpriteCanvas::Circle({64, 64}, 60), Color::White());
}

void Glow(SpriteCanvas& c)
{
    // Half the width serves as the radius on both axes, so the canvas has to be square for a
    // round, centred glow.
    const float r = c.Width() / 2.0f;
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            // The added 0.5 measures from the pixel's centre, which keeps the glow symmetric. The
            // distance is scaled so that 1 lies at the middle of each edge.
            float d = Vector2(x + 0.5f - r, y + 0.5f - r).Length() / r;
            // Corner pixels lie further out than 1 and are clamped to clear. Squaring makes the
            // light drop quickly: halfway out the alpha is 0.25, not 0.5.
            float a = std::pow(std::clamp(1 - d, 0.0f, 1.0f), 2.0f);
            c.SetPixel(x, y, Color(1, 1, 1, a));
        }
    }
}

// A round particle: a solid core that softens towards its rim, so sparks read as dots of light
// and not as squares.
void Particle(SpriteCanvas& c)
{
    const float r = c.Width() / 2.0f;
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            float d = Vector2(x + 0.5f - r, y + 0.5f - r).Length() / r;
            // Up to d = 0.4 the quotient is at least 1 and the clamp keeps the core solid; at d =
            // 0.7 it is 0.5, giving an alpha of about 0.33. The clamp must come before the power,
            // as a negative base with exponent 1.6 yields NaN.
            float a = std::pow(std::clamp((1 - d) / 0.6f, 0.0f, 1.0f), 1.6f);
            c.SetPixel(x, y, Color(1, 1, 1, a));
        }
    }
}

void Checkmark(SpriteCanvas& c)
{
    Shape disc = SpriteCanvas::Circle({64, 64}, 56);
    c.FillGrown(disc, kOutline, kInk);
    c.FillGradient(disc, Color::Hex("#2E9E44"), Color::Hex("#5FD16E"), 8, 120);
    // Both strokes share the point (56, 44), so their round ends merge into a smooth elbow.
    Shape tick =
        SpriteCanvas::Union(SpriteCanvas::Capsule({36, 66}, {56, 44}, 9), SpriteCanvas::Capsule({56, 44}, {94, 86}, 9));
    // Sampling the tick 3 pixels higher moves the painted copy 3 pixels down. It serves as a
    // shadow and has to be painted before the white tick.
    c.Fill([tick](Vector2 p) { return tick(p + Vector2(0, 3)); }, Color(0, 0.25f, 0.05f, 0.35f));
    c.Fill(tick, Color::White());
}

// Corners of a five-pointed star, counter-clockwise from the top. Even steps are tips and odd ones
// notches: k = 0 is a tip at 90 degrees, k = 1 a notch at 126. The order matters because the
// polygon joins neighbouring points.
std::vector<Vector2> StarPoints(Vector2 center, float outer, float inner)
{
    std::vector<Vector2> points;
    for (int k = 0; k < 10; ++k) {
        points.push_back(center + Dir(90 + 36.0f * k) * (k % 2 == 0 ? outer : inner));
    }
    return points;
}

void Star(SpriteCanvas& c)
{
    // The top tip lies at 60 + 58 = 118, where the gradient below ends.
    Shape star = SpriteCanvas::Polygon(StarPoints({64, 60}, 58, 25));
    c.FillGrown(star, kOutline, Color::Hex("#7A4A00"));
    c.FillGradient(star, Color::Hex("#FFA000"), Color::Hex("#FFE36B"), 10, 118);
    c.Fill(SpriteCanvas::Ellipse({50, 80}, {10, 6}), Color(1, 1, 1, 0.55f));
}

void Clock(SpriteCanvas& c)
{
    // An alarm clock: bells, feet, a white face with a blue rim and the hands.
    const Vector2 m{64, 60};
    Shape bells = SpriteCanvas::Union(SpriteCanvas::Circle({30, 104}, 15), SpriteCanvas::Circle({98, 104}, 15));
    Shape feet =
        SpriteCanvas::Union(SpriteCanvas::Capsule({34, 20}, {24, 8}, 6), SpriteCanvas::Capsule({94, 20}, {104, 8}, 6));
    Shape body = SpriteCanvas::Circle(m, 50);
    Shape all = SpriteCanvas::Union(SpriteCanvas::Union(bells, feet), body);
    // One outline is grown from the union and painted before the parts, so ink stays round the
    // silhouette. Outlining part by part between the fills would leave ink lines where the parts
    // touch.
    c.FillGrown(all, kOutline, kInk);
    c.Fill(bells, Color::Hex("#F2B134"));
    c.Fill(feet, Color::Hex("#5A6270"));
    // Painted after bells and feet to cover their inner ends. The white face of radius 40 then
    // leaves 10 pixels of this blue as the rim.
    c.Fill(body, Color::Hex("#3F7FE0"));
    c.Fill(SpriteCanvas::Circle(m, 40), Color::White());
    // Hour marks run clockwise from twelve, hence the minus in the angle. Each third mark is
    // longer: it starts 28 pixels from the centre instead of 32, and both kinds end at 35.
    for (int k = 0; k < 12; ++k) {
        Vector2 d = Dir(90 - 30.0f * k);
        float len = k % 3 == 0 ? 8.0f : 4.0f;
        c.Fill(SpriteCanvas::Capsule(m + d * (36 - len), m + d * 35, 2.2f), kInk);
    }
    // The long hand points to twelve and the short one, at 90 - 4 * 30 = -30 degrees, to four. The
    // red hub comes last to cover where they join.
    c.Fill(SpriteCanvas::Capsule(m, m + Dir(90) * 28, 4.5f), kInk);
    c.Fill(SpriteCanvas::Capsule(m, m + Dir(-30) * 20, 4.5f), kInk);
    c.Fill(SpriteCanvas::Circle(m, 6), Color::Hex("#E53935"));
}

// Joins a hub, six arms and two pairs of side branches per arm into one shape, so that the outline
// and the gradient treat the flake as a whole. All lengths scale with the arm, while width is the
// arms' capsule radius, thus half their thickness.
Shape SnowflakeShape(Vector2 m, float arm, float width)
{
    Shape flake = SpriteCanvas::Circle(m, width * 1.6f);
    for (int k = 0; k < 6; ++k) {
        float a = 90 + 60.0f * k;
        Vector2 d = Dir(a);
        flake = SpriteCanvas::Union(flake, SpriteCanvas::Capsule(m, m + d * arm, width));
        for (float at : {0.45f, 0.72f}) {
            Vector2 base = m + d * (arm * at);
            // The pair nearer the centre is longer: with an arm of 54, branches of about 17 pixels
            // start at 24, and branches of about 13 start at 39.
            float len = arm * (at < 0.5f ? 0.32f : 0.24f);
            flake = SpriteCanvas::Union(flake, SpriteCanvas::Capsule(base, base + Dir(a + 45) * len, width * 0.8f));
            flake = SpriteCanvas::Union(flake, SpriteCanvas::Capsule(base, base + Dir(a - 45) * len, width * 0.8f));
        }
    }
    return flake;
}

void Snowflake(SpriteCanvas& c)
{
    Shape flake = SnowflakeShape({64, 64}, 54, 6);
    c.FillGrown(flake, kOutline, Color::Hex("#12467E"));
    c.FillGradient(flake, Color::Hex("#8FD3FF"), Color::Hex("#E8F7FF"), 10, 118);
}

void Bomb(SpriteCanvas& c)
{
    const Vector2 m{58, 54};
    Shape body = SpriteCanvas::Circle(m, 44);
    Shape cap = SpriteCanvas::Capsule({78, 88}, {88, 98}, 11);
    Shape fuse = SpriteCanvas::Union(SpriteCanvas::Capsule({88, 100}, {96, 108}, 3.5f),
                                     SpriteCanvas::Capsule({96, 108}, {104, 108}, 3.5f));
    Shape spark = SpriteCanvas::Polygon(StarPoints({108, 112}, 16, 6));
    // The spark stays out of this union because it gets its own thinner orange outline, painted
    // last so that it lies over the end of the fuse.
    Shape all = SpriteCanvas::Union(SpriteCanvas::Union(body, cap), fuse);
    c.FillGrown(all, kOutline, kInk);
    c.FillGradient(body, Color::Hex("#1E2129"), Color::Hex("#4A5060"), 10, 98);
    c.Fill(cap, Color::Hex("#7B8494"));
    c.Fill(fuse, Color::Hex("#D9B27A"));
    c.Fill(SpriteCanvas::Ellipse({40, 72}, {12, 8}), Color(1, 1, 1, 0.35f));
    c.FillGrown(spark, 2.5f, Color::Hex("#E65100"));
    c.Fill(spark, Color::Hex("#FFD54F"));
}

void Dice(SpriteCanvas& c)
{
    Shape die = SpriteCanvas::RoundedRect({14, 14}, {114, 114}, 22);
    c.FillGrown(die, kOutline, kInk);
    c.FillGradient(die, Color(0.86f, 0.87f, 0.9f), Color::White(), 14, 114);
    // The five of a die: one pip in the centre and four offset by 24 pixels on both axes.
    for (Vector2 p : {Vector2(40, 88), Vector2(88, 40), Vector2(64, 64), Vector2(40, 40), Vector2(88, 88)}) {
        c.Fill(SpriteCanvas::Circle(p, 10), Color::Hex("#D32F2F"));
    }
}

void Reroll(SpriteCanvas& c)
{
    // Two arrows chasing each other round a circle.
    const Vector2 m{64, 64};
    const float r = 40, w = 15;
    // Builds an arrowhead at an angle on the circle. Here tip is the middle of the head's base;
    // the point itself lies 22 pixels further along the counter-clockwise tangent. The base
    // reaches 20 pixels to either side, well past the ring's half width of 7.5.
    auto head = [&](float degrees) {
        Vector2 tip = m + Dir(degrees) * r;
        Vector2 along = Dir(degrees + 90);
        Vector2 out = Dir(degrees);
        return SpriteCanvas::Polygon({tip + out * 20.0f, tip - out * 20.0f, tip + along * 22.0f});
    };
    // Each arc ends at the angle where its head begins. A head covers about 29 degrees, so the
    // first arrow ends near 179 and leaves a gap before the second starts at 200.
    Shape arrows = SpriteCanvas::Union(SpriteCanvas::Union(SpriteCanvas::Arc(m, r, w, 20, 150), head(150)),
                                       SpriteCanvas::Union(SpriteCanvas::Arc(m, r, w, 200, 330), head(330)));
    c.FillGrown(arrows, kOutline, kInk);
    c.FillGradient(arrows, Color::Hex("#2E9E44"), Color::Hex("#7BE08A"), 14, 114);
}

void BoardFull(SpriteCanvas& c)
{
    // A board whose every slot holds a crate: no room for another box.
    const float step = 36, size = 30, start = 12;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Crates start at 12, 48 and 84 and are 30 wide, leaving gaps of 6 pixels. A later
            // crate's outline of 4.5 fills most of a gap without reaching the crate painted before
            // it.
            Vector2 min{start + col * step, start + row * step};
            Shape crate = SpriteCanvas::RoundedRect(min, min + Vector2(size, size), 6);
            c.FillGrown(crate, kOutline, kInk);
            // The gradient runs over this crate's own height, so all rows are shaded alike.
            c.FillGradient(crate, Color::Hex("#B5824F"), Color::Hex("#E6BC84"), min.y, min.y + size);
            c.Fill(SpriteCanvas::RoundedRect(min + Vector2(size * 0.4f, 4), min + Vector2(size * 0.6f, size - 4), 1),
                   Color::Hex("#F2D9A8"));
        }
    }
}

void Pause(SpriteCanvas& c)
{
    // The bars lie symmetrically about x = 64. Their gap of 16 pixels is wider than two outlines,
    // so 7 clear pixels remain between them.
    Shape bars = SpriteCanvas::Union(SpriteCanvas::RoundedRect({30, 22}, {56, 106}, 9),
                                     SpriteCanvas::RoundedRect({72, 22}, {98, 106}, 9));
    c.FillGrown(bars, kOutline, kInk);
    c.Fill(bars, Color::White());
}

void Hand(SpriteCanvas& c)
{
    const Color skin = Color::Hex("#FFD1A6");
    Shape palm = SpriteCanvas::RoundedRect({38, 18}, {96, 70}, 18);
    // The fingertip is at x = 52, y = 111 + 11 = 122. HandTip repeats these numbers, so moving or
    // resizing the finger means changing it too.
    Shape finger = SpriteCanvas::Capsule({52, 60}, {52, 111}, 11);
    Shape knuckles = SpriteCanvas::Union(SpriteCanvas::Union(SpriteCanvas::Capsule({64, 62}, {66, 70}, 10),
                                                             SpriteCanvas::Capsule({77, 60}, {79, 67}, 10)),
                                         SpriteCanvas::Capsule({89, 57}, {90, 63}, 9));
    Shape thumb = SpriteCanvas::Capsule({44, 38}, {27, 56}, 10);
    Shape hand = SpriteCanvas::Union(SpriteCanvas::Union(palm, finger), SpriteCanvas::Union(knuckles, thumb));
    Shape cuff = SpriteCanvas::RoundedRect({40, 2}, {94, 20}, 5);
    c.FillGrown(SpriteCanvas::Union(hand, cuff), kOutline, Color::Hex("#4A2E1A"));
    c.Fill(hand, skin);
    // Creases between the curled fingers, and a nail on the pointing one.
    c.Fill(SpriteCanvas::Capsule({71, 56}, {71, 64}, 1.3f), Color::Hex("#C98E63"));
    c.Fill(SpriteCanvas::Capsule({84, 54}, {84, 61}, 1.3f), Color::Hex("#C98E63"));
    c.Fill(SpriteCanvas::RoundedRect({47, 98}, {57, 110}, 4), Color::Hex("#FFE6D0"));
    // The cuff overlaps the palm by 2 pixels and is painted after it, which gives the sleeve a
    // clean straight edge.
    c.Fill(cuff, Color::Hex("#3F7FE0"));
}

// The hand pressing: the finger bent down onto the point, a ring spreading round its tip.
void HandPressed(SpriteCanvas& c)
{
    const Color skin = Color::Hex("#FFD1A6");
    // Both rings go down before the hand, so the finger covers their lower part. The outer one is
    // thinner and fainter, as a fading ripple would be.
    c.Fill(SpriteCanvas::Arc({52, 111}, 15, 3.5f), Alpha(Color::Hex("#FFFFFF"), 0.9f));
    c.Fill(SpriteCanvas::Arc({52, 111}, 23, 2.5f), Alpha(Color::Hex("#FFFFFF"), 0.45f));
    Shape palm = SpriteCanvas::RoundedRect({38, 14}, {96, 64}, 18);
    // This finger ends at 103 + 11 = 114, 8 pixels lower than at rest, while the palm's lower edge
    // drops by only 4; the difference makes the finger look bent.
    Shape finger = SpriteCanvas::Capsule({52, 56}, {52, 103}, 11);
    Shape knuckles = SpriteCanvas::Union(SpriteCanvas::Union(SpriteCanvas::Capsule({64, 57}, {66, 64}, 10),
                                                             SpriteCanvas::Capsule({77, 55}, {79, 61}, 10)),
                                         SpriteCanvas::Capsule({89, 52}, {90, 57}, 9));
    Shape thumb = SpriteCanvas::Capsule({44, 34}, {29, 50}, 10);
    Shape hand = SpriteCanvas::Union(SpriteCanvas::Union(palm, finger), SpriteCanvas::Union(knuckles, thumb));
    Shape cuff = SpriteCanvas::RoundedRect({40, 0}, {94, 16}, 5);
    c.FillGrown(SpriteCanvas::Union(hand, cuff), kOutline, Color::Hex("#4A2E1A"));
    // A touch darker than at rest: the pressing hand leans into the screen.
    c.Fill(hand, Color::Hex("#F7C290"));
    c.Fill(SpriteCanvas::Capsule({71, 51}, {71, 58}, 1.3f), Color::Hex("#C98E63"));
    c.Fill(SpriteCanvas::Capsule({84, 49}, {84, 55}, 1.3f), Color::Hex("#C98E63"));
    c.Fill(SpriteCanvas::RoundedRect({47, 90}, {57, 102}, 4), skin);
    c.Fill(cuff, Color::Hex("#3F7FE0"));
}

// A padlock: a steel shackle over a golden body with a keyhole.
void Lock(SpriteCanvas& c)
{
    Shape shackle = SpriteCanvas::Arc({64, 74}, 26, 11, 0, 180);
    // The legs continue the half ring exactly: its radius of 26 and width of 11 put its ends at x
    // 32.5 to 43.5 and 84.5 to 95.5. They overlap it by 2 pixels to avoid a seam.
    Shape legs = SpriteCanvas::Union(SpriteCanvas::RoundedRect({32.5f, 56}, {43.5f, 76}, 0),
                                     SpriteCanvas::RoundedRect({84.5f, 56}, {95.5f, 76}, 0));
    Shape body = SpriteCanvas::RoundedRect({22, 12}, {106, 66}, 12);
    c.FillGrown(SpriteCanvas::Union(SpriteCanvas::Union(shackle, legs), body), kOutline, kInk);
    c.Fill(SpriteCanvas::Union(shackle, legs), Color::Hex("#C9D1DC"));
    // Painted after the shackle, so the body hides the lowest 10 pixels of the legs and they seem
    // to enter it.
    c.FillGradient(body, Color::Hex("#E0A526"), Color::Hex("#FFD34D"), 12, 66);
    Shape keyhole =
        SpriteCanvas::Union(SpriteCanvas::Circle({64, 44}, 7), SpriteCanvas::Capsule({64, 40}, {64, 26}, 3.5f));
    c.Fill(keyhole, kInk);
}

// A boost without charges: a round yellow badge with a plus sign.
void PlusBadge(SpriteCanvas& c)
{
    Shape disc = SpriteCanvas::Circle({64, 64}, 54);
    c.FillGrown(disc, kOutline, kInk);
    c.FillGradient(disc, Color::Hex("#F5B700"), Color::Hex("#FFE066"), 10, 118);
    Shape plus = SpriteCanvas::Union(SpriteCanvas::Capsule({36, 64}, {92, 64}, 10),
                                     SpriteCanvas::Capsule({64, 36}, {64, 92}, 10));
    // A second, thinner outline separates the white plus from the bright yellow disc.
    c.FillGrown(plus, 3, Color::Hex("#8A5A00"));
    c.Fill(plus, Color::White());
}

// ---- flags (96 × 64) ----

Shape FlagFrame()
{
    // Common outline of the flags, 2 pixels inside the canvas so that the border line, which
    // reaches 1 pixel outward, is not cut off.
    return SpriteCanvas::RoundedRect({2, 2}, {94, 62}, 7);
}

void Stripe(SpriteCanvas& c, Vector2 min, Vector2 max, Color color)
{
    // Clipping to the frame lets callers give stripes that run to the canvas edge and still get
    // the flag's rounded corners.
    c.Fill(SpriteCanvas::Intersect(FlagFrame(), SpriteCanvas::RoundedRect(min, max, 0)), color);
}

void FlagBorder(SpriteCanvas& c)
{
    Shape frame = FlagFrame();
    c.Fill([frame](Vector2 p) { return std::abs(frame(p)) - 1.0f; }, Alpha(kInk, 0.6f));
}

// Three stripes from top to bottom, with y counted from below. The outer ones are given 22 pixels
// and the middle one 20, but the frame cuts 2 off each outer stripe, so all three show 20.
void Horizontal(SpriteCanvas& c, Color top, Color middle, Color bottom)
{
    Stripe(c, {0, 42}, {96, 64}, top);
    Stripe(c, {0, 22}, {96, 42}, middle);
    Stripe(c, {0, 0}, {96, 22}, bottom);
}

void FlagDe(SpriteCanvas& c)
{
    Horizontal(c, Color::Hex("#000000"), Color::Hex("#DD0000"), Color::Hex("#FFCE00"));
    FlagBorder(c);
}

void FlagRu(SpriteCanvas& c)
{
    Horizontal(c, Color::Hex("#FFFFFF"), Color::Hex("#0039A6"), Color::Hex("#D52B1E"));
    FlagBorder(c);
}

void FlagFr(SpriteCanvas& c)
{
    Stripe(c, {0, 0}, {32, 64}, Color::Hex("#0055A4"));
    Stripe(c, {32, 0}, {64, 64}, Color::Hex("#FFFFFF"));
    Stripe(c, {64, 0}, {96, 64}, Color::Hex("#EF4135"));
    FlagBorder(c);
}

void FlagEs(SpriteCanvas& c)
{
    Stripe(c, {0, 48}, {96, 64}, Color::Hex("#AA151B"));
    // The middle band is 32 pixels high, twice the nominal 16 of each red stripe.
    Stripe(c, {0, 16}, {96, 48}, Color::Hex("#F1BF00"));
    Stripe(c, {0, 0}, {96, 16}, Color::Hex("#AA151B"));
    // The arms, simplified to a small shield.
    Shape shield = SpriteCanvas::RoundedRect({22, 22}, {36, 42}, 4);
    c.Fill(shield, Color::Hex("#AA151B"));
    c.Fill(SpriteCanvas::RoundedRect({25, 26}, {33, 38}, 2), Color::Hex("#F1BF00"));
    FlagBorder(c);
}

void FlagSk(SpriteCanvas& c)
{
    Horizontal(c, Color::Hex("#FFFFFF"), Color::Hex("#0B4EA2"), Color::Hex("#EE1C25"));
    Shape shield = SpriteCanvas::Polygon({{22, 52}, {48, 52}, {48, 30}, {44, 20}, {35, 12}, {26, 20}, {22, 30}});
    // The white edge keeps the red shield apart from the red bottom stripe, which it overlaps
    // below y = 22.
    c.FillGrown(shield, 2.0f, Color::White());
    c.Fill(shield, Color::Hex("#EE1C25"));
    Shape hills =
        SpriteCanvas::Union(SpriteCanvas::Circle({35, 10}, 10),
                            SpriteCanvas::Union(SpriteCanvas::Circle({26, 14}, 7), SpriteCanvas::Circle({44, 14}, 7)));
    // Intersecting with the shield trims the three circles to its outline, leaving only the
    // hilltops inside.
    c.Fill(SpriteCanvas::Intersect(shield, hills), Color::Hex("#0B4EA2"));
    Shape cross = SpriteCanvas::Union(SpriteCanvas::RoundedRect({33.5f, 21}, {36.5f, 48}, 0),
                                      SpriteCanvas::Union(SpriteCanvas::RoundedRect({28, 40}, {42, 43}, 0),
                                                          SpriteCanvas::RoundedRect({26, 32}, {44, 35.5f}, 0)));
    c.Fill(cross, Color::White());
    FlagBorder(c);
}

void FlagEn(SpriteCanvas& c)
{
    const Color blue = Color::Hex("#012169"), red = Color::Hex("#C8102E");
    Shape frame = FlagFrame();
    // The order of the layers makes the pattern: diagonals lie over the blue ground, and the
    // upright cross covers them where they meet in the middle. Each red part is narrower than the
    // white one below it, which leaves white edges.
    c.Fill(frame, blue);
    Shape diagonals =
        SpriteCanvas::Union(SpriteCanvas::Capsule({0, 0}, {96, 64}, 7), SpriteCanvas::Capsule({0, 64}, {96, 0}, 7));
    c.Fill(SpriteCanvas::Intersect(frame, diagonals), Color::White());
    Shape redDiagonals = SpriteCanvas::Union(SpriteCanvas::Capsule({0, 0}, {96, 64}, 2.2f),
                                             SpriteCanvas::Capsule({0, 64}, {96, 0}, 2.2f));
    c.Fill(SpriteCanvas::Intersect(frame, redDiagonals), red);
    Shape cross = SpriteCanvas::Union(SpriteCanvas::RoundedRect({0, 22}, {96, 42}, 0),
                                      SpriteCanvas::RoundedRect({38, 0}, {58, 64}, 0));
    c.Fill(SpriteCanvas::Intersect(frame, cross), Color::White());
    // Red arms 12 pixels wide on white ones of 20 leave 4 pixels of white on either side.
    Shape redCross = SpriteCanvas::Union(SpriteCanvas::RoundedRect({0, 26}, {96, 38}, 0),
                                         SpriteCanvas::RoundedRect({42, 0}, {54, 64}, 0));
    c.Fill(SpriteCanvas::Intersect(frame, redCross), red);
    FlagBorder(c);
}

// One table row: what callers may know about a sprite, and the function that draws it.
struct Painter {
    UiSprites::Info info;
    std::function<void(SpriteCanvas&)> paint;
};

// The one list behind All, Has, Get and Border; a new sprite needs just a row here. It is built on
// the first call and never changed afterwards, so pointers to its rows stay valid.
const std::vector<Painter>& Painters()
{
    static const std::vector<Painter> painters{
        {{"panel", 128, 128, 36}, Panel},        {{"button", 128, 128, 40}, Button},
        {{"bar_track", 128, 32, 16}, BarTrack},  {{"bar_fill", 128, 32, 16}, BarFill},
        {{"circle", 128, 128, 0}, Circle},       {{"glow", 64, 64, 0}, Glow},
        {{"particle", 64, 64, 0}, Particle},     {{"checkmark", 128, 128, 0}, Checkmark},
        {{"star", 128, 128, 0}, Star},           {{"clock", 128, 128, 0}, Clock},
        {{"snowflake", 128, 128, 0}, Snowflake}, {{"bomb", 128, 128, 0}, Bomb},
        {{"dice", 128, 128, 0}, Dice},           {{"reroll", 128, 128, 0}, Reroll},
        {{"pause", 128, 128, 0}, Pause},         {{"board_full", 128, 128, 0}, BoardFull},
        {{"hand", 128, 128, 0}, Hand},           {{"hand_pressed", 128, 128, 0}, HandPressed},
        {{"lock", 128, 128, 0}, Lock},           {{"plus_badge", 128, 128, 0}, PlusBadge},
        {{"flag_en", 96, 64, 0}, FlagEn},        {{"flag_ru", 96, 64, 0}, FlagRu},
        {{"flag_sk", 96, 64, 0}, FlagSk},        {{"flag_de", 96, 64, 0}, FlagDe},
        {{"flag_es", 96, 64, 0}, FlagEs},        {{"flag_fr", 96, 64, 0}, FlagFr},
    };
    return painters;
}

// Compares names exactly and returns the first match, or null for an unknown name. It logs
// nothing, which lets Has and Border probe quietly.
const Painter* FindPainter(const std::string& name)
{
    for (const Painter& p : Painters()) {
        if (p.info.name == name) {
            return &p;
        }
    }
    return nullptr;
}

} // namespace

const std::vector<UiSprites::Info>& UiSprites::All()
{
    // The lambda runs once, on the first call, and copies the infos in table order; later calls
    // return the same list.
    static const std::vector<Info> infos = [] {
        std::vector<Info> out;
        for (const Painter& p : Painters()) {
            out.push_back(p.info);
        }
        return out;
    }();
    return infos;
}

bool UiSprites::Has(const std::string& name)
{
    return FindPainter(name) != nullptr;
}

// An unknown name logs an error and gives null, so callers have to check the result or ask Has
// first. Nothing is cached here.
std::shared_ptr<engine::Texture2D> UiSprites::Get(const std::string& name)
{
    const Painter* painter = FindPainter(name);
    if (!painter) {
        engine::Log::Error("Art: there is no sprite named '" + name + "'");
        return nullptr;
    }
    SpriteCanvas canvas(painter->info.width, painter->info.height);
    painter->paint(canvas);
    return canvas.ToTexture(name);
}

// An unknown name gives 0 without a log entry, the same answer as for a sprite that has no border.
int UiSprites::Border(const std::string& name)
{
    const Painter* painter = FindPainter(name);
    return painter ? painter->info.border : 0;
}

// Only joins the text and does not check it: de becomes flag_de, while a code without a row yields
// a name that Get rejects. Case matters too.
std::string UiSprites::FlagName(const std::string& languageCode)
{
    return "flag_" + languageCode;
}

// The resting hand's fingertip as fractions of the sprite's width and height from the bottom-left,
// about (0.41, 0.95), so it holds at whatever size the sprite is shown. The pressed hand's tip is
// lower and is not covered by this.
Vector2 UiSprites::HandTip()
{
    return {52.0f / 128, 122.0f / 128};
}

// Sets only the size and leaves the other render options at their defaults. The name is passed to
// the renderer and not added to the table, so Get and Has do not learn of it.
std::shared_ptr<engine::Texture2D> UiSprites::GoodIcon(const engine::Mesh& mesh, const std::string& name)
{
    IconRenderer::Options options;
    options.size = kIconSize;
    return IconRenderer::Render(mesh, name, options);
}
