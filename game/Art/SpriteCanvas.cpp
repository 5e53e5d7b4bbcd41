/*
 * Paints signed distance shapes into a float colour buffer and converts the result to an 8-bit
 * texture. The shape functions return closures that capture their parameters by value, so they can
 * be nested and kept after the call that made them. A fill asks the shape for its distance at each
 * pixel centre, turns that into coverage and blends the colour over the pixel. Paint order
 * therefore decides what ends up on top.
 */
#include "game/Art/SpriteCanvas.h"

#include <algorithm>
#include <cmath>

using engine::Color;
using engine::Vector2;

namespace {

float Dot(Vector2 a, Vector2 b)
{
    return a.x * b.x + a.y * b.y;
}

// Treats the edge as a ramp one pixel wide: a distance of -0.5 or less covers the pixel fully, 0
// covers half of it and 0.5 or more leaves it untouched.
float Coverage(float distance)
{
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

} // namespace

// A size below 1 becomes 1. The buffer is sized from the clamped members, which works because they
// are declared before `_pixels` and so are initialised first.
SpriteCanvas::SpriteCanvas(int width, int height)
    : _width(std::max(width, 1)), _height(std::max(height, 1)),
      _pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height), Color::Clear())
{
}

// Source-over blending with straight alpha. It does not check x and y, so callers must stay on the
// canvas.
void SpriteCanvas::Blend(int x, int y, Color c, float coverage)
{
    float a = c.a * coverage;
    if (a <= 0) {
        return;
    }
    Color& d = _pixels[static_cast<size_t>(y) * _width + x];
    float outA = a + d.a * (1 - a);
    if (outA <= 0) {
        d = Color::Clear();
        return;
    }
    // Dividing by the resulting alpha keeps the colour straight: white at alpha 0.5 over a clear
    // pixel stays white at alpha 0.5 instead of turning grey.
    d = Color((c.r * a + d.r * d.a * (1 - a)) / outA, (c.g * a + d.g * d.a * (1 - a)) / outA,
              (c.b * a + d.b * d.a * (1 - a)) / outA, outA);
}

void SpriteCanvas::Fill(const Shape& shape, Color color)
{
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            Blend(x, y, color, Coverage(shape(Vector2(x + 0.5f, y + 0.5f))));
        }
    }
}

void SpriteCanvas::FillGradient(const Shape& shape, Color bottom, Color top, float y0, float y1)
{
    for (int y = 0; y < _height; ++y) {
        // One colour per row, held constant beyond y0 and y1. Equal ends would divide by zero, so
        // they give the bottom colour throughout.
        float t = y1 != y0 ? std::clamp((y + 0.5f - y0) / (y1 - y0), 0.0f, 1.0f) : 0.0f;
        Color c = Color::Lerp(bottom, top, t);
        for (int x = 0; x < _width; ++x) {
            Blend(x, y, c, Coverage(shape(Vector2(x + 0.5f, y + 0.5f))));
        }
    }
}

// Subtracting the width pushes the zero line outwards. The inside of the shape is painted as well,
// so this belongs before the shape's own fill, which then leaves just the rim visible.
void SpriteCanvas::FillGrown(const Shape& shape, float width, Color color)
{
    Fill([shape, width](Vector2 p) { return shape(p) - width; }, color);
}

// A canvas of another size is ignored without a message.
void SpriteCanvas::Over(const SpriteCanvas& other)
{
    if (other._width != _width || other._height != _height) {
        return;
    }
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            Blend(x, y, other.Pixel(x, y), 1);
        }
    }
}

Color SpriteCanvas::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return Color::Clear();
    }
    return _pixels[static_cast<size_t>(y) * _width + x];
}

void SpriteCanvas::SetPixel(int x, int y, Color c)
{
    if (x >= 0 && y >= 0 && x < _width && y < _height) {
        _pixels[static_cast<size_t>(y) * _width + x] = c;
    }
}

// Channels are clamped before scaling, because a float outside 0..1 would not fit a byte. Rows
// keep the canvas order, bottom row first.
std::shared_ptr<engine::Texture2D> SpriteCanvas::ToTexture(const std::string& name) const
{
    auto texture = std::make_shared<engine::Texture2D>(_width, _height, Color::Clear());
    texture->name = name;
    std::vector<uint8_t> rgba(_pixels.size() * 4);
    for (size_t i = 0; i < _pixels.size(); ++i) {
        const Color& c = _pixels[i];
        rgba[i * 4 + 0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
        rgba[i * 4 + 1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
        rgba[i * 4 + 2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
        rgba[i * 4 + 3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
    }
    texture->SetPixels32(std::move(rgba));
    texture->Apply();
    return texture;
}

SpriteCanvas::Shape SpriteCanvas::Circle(Vector2 center, float radius)
{
    return [=](Vector2 p) { return (p - center).Length() - radius; };
}

SpriteCanvas::Shape SpriteCanvas::Ellipse(Vector2 center, Vector2 radii)
{
    // Scaled circle distance: exact enough for the gentle ellipses of the sprites.
    float k = std::min(radii.x, radii.y);
    // The result is exact along the shorter radius and too small along the longer one: with radii
    // 10 and 6, a point 1 px beyond the wide end gives 0.6. Both radii must be above 0.
    return [=](Vector2 p) {
        Vector2 q{(p.x - center.x) / radii.x, (p.y - center.y) / radii.y};
        return (q.Length() - 1) * k;
    };
}

SpriteCanvas::Shape SpriteCanvas::RoundedRect(Vector2 min, Vector2 max, float radius)
{
    Vector2 c = (min + max) * 0.5f;
    Vector2 h = (max - min) * 0.5f;
    // A radius larger than half a side would turn the inner rectangle inside out, so it is limited
    // to the smaller half side.
    radius = std::min({radius, h.x, h.y});
    return [=](Vector2 p) {
        // Measures from a rectangle shrunk by the radius, then takes the radius off again, which
        // rounds the corners; radius 0 leaves them sharp.
        Vector2 q{std::abs(p.x - c.x) - h.x + radius, std::abs(p.y - c.y) - h.y + radius};
        Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        return outside.Length() + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

SpriteCanvas::Shape SpriteCanvas::Capsule(Vector2 a, Vector2 b, float radius)
{
    return [=](Vector2 p) {
        Vector2 ab = b - a, ap = p - a;
        float len2 = Dot(ab, ab);
        // The position of the nearest point on the segment, clamped to its ends. When both ends
        // coincide the capsule becomes a circle.
        float t = len2 > 0 ? std::clamp(Dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
        return (ap - ab * t).Length() - radius;
    };
}

// The size of the distance comes from the nearest edge, its sign from counting edge crossings.
// Fewer than three points give a shape that paints nothing.
SpriteCanvas::Shape SpriteCanvas::Polygon(std::vector<Vector2> points)
{
    return [points = std::move(points)](Vector2 p) {
        const size_t n = points.size();
        if (n < 3) {
            return 1e9f;
        }
        float best = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            Vector2 a = points[j], b = points[i];
            Vector2 e = b - a, w = p - a;
            float len2 = Dot(e, e);
            float t = len2 > 0 ? std::clamp(Dot(w, e) / len2, 0.0f, 1.0f) : 0.0f;
            best = std::min(best, (w - e * t).Length());
            // Counts edges crossed to the right of the point. The uneven comparison counts a
            // shared corner once and skips level edges, so `e.y` is never 0 in the division.
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * e.x / e.y) {
                inside = !inside;
            }
        }
        return inside ? -best : best;
    };
}

SpriteCanvas::Shape SpriteCanvas::Arc(Vector2 center, float radius, float width, float fromDegrees, float toDegrees)
{
    const bool full = toDegrees - fromDegrees >= 360;
    const float a0 = fromDegrees * engine::kDeg2Rad, a1 = toDegrees * engine::kDeg2Rad;
    return [=](Vector2 p) {
        Vector2 d = p - center;
        float ring = std::abs(d.Length() - radius) - width / 2;
        if (full) {
            return ring;
        }
        float a = std::atan2(d.y, d.x);
        // Brings the angle into the turn that starts at a0. For an arc from 200 to 330 degrees, a
        // point straight below the centre comes out of atan2 as -90 and becomes 270, which lies
        // inside.
        while (a < a0) {
            a += 2 * engine::kPi;
        }
        while (a >= a0 + 2 * engine::kPi) {
            a -= 2 * engine::kPi;
        }
        if (a <= a1) {
            return ring;
        }
        // Past the ends: the distance to the nearer end cap (rounded).
        Vector2 e0 = center + Vector2(std::cos(a0), std::sin(a0)) * radius;
        Vector2 e1 = center + Vector2(std::cos(a1), std::sin(a1)) * radius;
        return std::min((p - e0).Length(), (p - e1).Length()) - width / 2;
    };
}

// The nearer shape wins. Overlapping parts merge, so growing the union draws one outline round the
// whole and none between the parts.
SpriteCanvas::Shape SpriteCanvas::Union(Shape a, Shape b)
{
    return [=](Vector2 p) { return std::min(a(p), b(p)); };
}

// A point is inside only when both distances are negative, hence the larger one.
SpriteCanvas::Shape SpriteCanvas::Intersect(Shape a, Shape b)
{
    return [=](Vector2 p) { return std::max(a(p), b(p)); };
}
