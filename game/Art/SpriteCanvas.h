#pragma once
// A small vector painter for the interface sprites: shapes given as signed distance functions
// (in pixels, negative inside) are filled with smooth, anti-aliased edges and laid over what is
// already painted. Pixel coordinates start at the bottom-left, as in Texture2D.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

class SpriteCanvas {
public:
    using Shape = std::function<float(engine::Vector2 p)>;

    SpriteCanvas(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }

    // Paints the shape in one colour over the canvas.
    void Fill(const Shape& shape, engine::Color color);
    // The same with a colour that runs from `bottom` at y0 to `top` at y1.
    void FillGradient(const Shape& shape, engine::Color bottom, engine::Color top, float y0, float y1);
    // Paints the band of width `width` just outside the shape (an outline drawn under a fill).
    void FillGrown(const Shape& shape, float width, engine::Color color);
    // Lays another picture (same size) over this one.
    void Over(const SpriteCanvas& other);

    engine::Color Pixel(int x, int y) const;
    void SetPixel(int x, int y, engine::Color c);
    std::shared_ptr<engine::Texture2D> ToTexture(const std::string& name) const;

    // Shapes.
    static Shape Circle(engine::Vector2 center, float radius);
    static Shape Ellipse(engine::Vector2 center, engine::Vector2 radii);
    static Shape RoundedRect(engine::Vector2 min, engine::Vector2 max, float radius);
    static Shape Capsule(engine::Vector2 a, engine::Vector2 b, float radius);
    // A polygon (any winding, may be concave).
    static Shape Polygon(std::vector<engine::Vector2> points);
    // A ring between radius - width / 2 and radius + width / 2, optionally only the part between
    // two angles (degrees, counter-clockwise from +x).
    static Shape Arc(engine::Vector2 center, float radius, float width, float fromDegrees = 0, float toDegrees = 360);
    static Shape Union(Shape a, Shape b);
    static Shape Intersect(Shape a, Shape b);

private:
    void Blend(int x, int y, engine::Color c, float coverage);
    int _width;
    int _height;
    std::vector<engine::Color> _pixels; // straight (not premultiplied) alpha
};
