/*
 * Turns a mesh to a viewing angle and paints it on the CPU into a square texture with an outline.
 * Render runs the steps in a fixed order: TurnAndFit gives view and screen positions, Rasterize
 * paints them at a multiple of the final size, Downsample shrinks the result and records each
 * pixel's coverage, and DrawOutline builds the rim from that coverage. Data passes through
 * arguments alone, so nothing is kept between calls. Throughout, y runs up and a larger z is
 * nearer to the viewer.
 */
#include "game/Art/IconRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "game/Art/SpriteCanvas.h"

using engine::Color;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Twice the signed area of the triangle a, b, p: positive when p lies left of the way from a to b
// with y up, zero on the line. For a = (0, 0), b = (4, 0), p = (0, 3) it is 4 * 3 - 0 = 12.
float Edge(float ax, float ay, float bx, float by, float px, float py)
{
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

} // namespace

namespace {

// The mesh turned to the icon's view (`view`) and fitted into the supersampled square inside the
// margins, centred (`screen`: pixels, with the view's depth).
void TurnAndFit(const std::vector<Vector3>& vertices, const IconRenderer::Options& options, int big, int ss,
                std::vector<Vector3>& view, std::vector<Vector3>& screen)
{
    // The right-hand factor acts first. Swapped, the mesh would be tipped first and the tilt then
    // swung to the side.
    const Quaternion turn = Quaternion::AngleAxis(options.pitchDegrees, Vector3::Right()) *
                            Quaternion::AngleAxis(options.yawDegrees, Vector3::Up());
    view.assign(vertices.size(), Vector3());
    Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (size_t i = 0; i < vertices.size(); ++i) {
        view[i] = turn * vertices[i];
        lo = Vector3(std::min(lo.x, view[i].x), std::min(lo.y, view[i].y), std::min(lo.z, view[i].z));
        hi = Vector3(std::max(hi.x, view[i].x), std::max(hi.y, view[i].y), std::max(hi.z, view[i].z));
    }
    // Fit the larger side into the square inside the margins, centred.
    const float span = std::max({hi.x - lo.x, hi.y - lo.y, 1e-6f});
    // The margin counts final pixels, hence the factor ss: size 128, supersample 3 and margin 8
    // give 384 - 48 = 336. The margin must stay below half the size to leave any room. The floor
    // of 1e-6 in span keeps the next division defined for a mesh seen as a single point.
    const float inner = static_cast<float>(big - 2 * options.margin * ss);
    const float scale = inner / span;
    const float cx = (lo.x + hi.x) * 0.5f, cy = (lo.y + hi.y) * 0.5f;
    screen.assign(view.size(), Vector3());
    for (size_t i = 0; i < view.size(); ++i) {
        // One scale for x and y keeps the proportions. The depth stays in mesh units, since it is
        // only compared with other depths.
        screen[i] = Vector3((view[i].x - cx) * scale + big * 0.5f, (view[i].y - cy) * scale + big * 0.5f, view[i].z);
    }
}

// Draws the front faces, lit and depth-tested, into `big` × `big` supersampled pixels.
std::vector<Color> Rasterize(const std::vector<Vector3>& view, const std::vector<Vector3>& screen,
                             const std::vector<Color>& colors, const std::vector<uint32_t>& indices, int big)
{
    // Given in view space, so the light stays put however the mesh is turned.
    const Vector3 light = Vector3(-0.5f, 0.7f, 0.55f).Normalized();
    std::vector<float> depth(static_cast<size_t>(big) * big, -std::numeric_limits<float>::infinity());
    std::vector<Color> pixels(static_cast<size_t>(big) * big, Color::Clear());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        // The indices must lie within the vertices; only a missing colour is replaced, by white.
        uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        const Vector3 &a = screen[i0], &b = screen[i1], &c = screen[i2];
        float area = Edge(a.x, a.y, b.x, b.y, c.x, c.y);
        // Counter-clockwise triangles face the viewer; the others are back faces.
        if (area <= 1e-9f) {
            continue;
        }
        // Taken from the view positions, because the screen positions scale x and y but not z,
        // which would tilt the normal.
        Vector3 n = Vector3::Cross(view[i1] - view[i0], view[i2] - view[i0]).Normalized();
        float lambert = std::max(0.0f, Vector3::Dot(n, light));
        // Runs from 0.5 facing away from the light to 1.12 facing it; the excess is cut when the
        // pixel is written. The rim term adds up to 0.12 as a face turns edge-on (n.z near 0).
        float shade = 0.5f + 0.62f * lambert;
        // A touch of rim light keeps dark goods apart from the outline.
        shade += 0.12f * std::pow(1 - std::max(0.0f, n.z), 3.0f);
        Color c0 = i0 < colors.size() ? colors[i0] : Color::White();
        Color c1 = i1 < colors.size() ? colors[i1] : Color::White();
        Color c2 = i2 < colors.size() ? colors[i2] : Color::White();
        // The bounding box is clipped to the buffer, so the index `at` cannot leave it.
        int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        int x1 = std::min(big - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        int y1 = std::min(big - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                // Each weight belongs to the corner opposite its edge, and the three add up to
                // `area`, so dividing by it makes them sum to 1. A sample exactly on a shared edge
                // passes for both triangles, which leaves no gap between them.
                float w0 = Edge(b.x, b.y, c.x, c.y, px, py);
                float w1 = Edge(c.x, c.y, a.x, a.y, px, py);
                float w2 = Edge(a.x, a.y, b.x, b.y, px, py);
                if (w0 < 0 || w1 < 0 || w2 < 0) {
                    continue;
                }
                w0 /= area;
                w1 /= area;
                w2 /= area;
                float z = a.z * w0 + b.z * w1 + c.z * w2;
                size_t at = static_cast<size_t>(y) * big + x;
                if (z <= depth[at]) {
                    continue;
                }
                depth[at] = z;
                Color col(c0.r * w0 + c1.r * w1 + c2.r * w2, c0.g * w0 + c1.g * w1 + c2.g * w2,
                          c0.b * w0 + c1.b * w1 + c2.b * w2, 1);
                pixels[at] = Color(std::min(col.r * shade, 1.0f), std::min(col.g * shade, 1.0f),
                                   std::min(col.b * shade, 1.0f), 1);
            }
        }
    }
    return pixels;
}

// Down to the final size; `alpha` takes each final pixel's coverage.
SpriteCanvas Downsample(const std::vector<Color>& pixels, int size, int ss, int big, std::vector<float>& alpha)
{
    // Down to the final size, averaging colours weighted by coverage.
    SpriteCanvas picture(size, size);
    alpha.assign(static_cast<size_t>(size) * size, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples are either clear or fully opaque, so `a` counts the covered ones. With ss =
            // 3 and 6 of 9 covered, the colour is the mean of those 6 alone and the alpha is 6 / 9
            // = 0.67; the background does not darken the edge.
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < ss; ++sy) {
                for (int sx = 0; sx < ss; ++sx) {
                    const Color& p = pixels[static_cast<size_t>(y * ss + sy) * big + (x * ss + sx)];
                    r += p.r * p.a;
                    g += p.g * p.a;
                    b += p.b * p.a;
                    a += p.a;
                }
            }
            if (a > 0) {
                picture.SetPixel(x, y, Color(r / a, g / a, b / a, a / (ss * ss)));
            }
            alpha[static_cast<size_t>(y) * size + x] = a / (ss * ss);
        }
    }
    return picture;
}

void DrawOutline(SpriteCanvas& canvas, const std::vector<float>& alpha, int size, const IconRenderer::Options& options)
{
    // The outline: every pixel within the outline width of the picture, softened at its rim.
    const float w = options.outlineWidth;
    const int reach = static_cast<int>(std::ceil(w)) + 1;
    if (w > 0) {
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                float best = 0;
                for (int dy = -reach; dy <= reach; ++dy) {
                    for (int dx = -reach; dx <= reach; ++dx) {
                        int qx = x + dx, qy = y + dy;
                        if (qx < 0 || qy < 0 || qx >= size || qy >= size) {
                            continue;
                        }
                        float a = alpha[static_cast<size_t>(qy) * size + qx];
                        if (a <= 0) {
                            continue;
                        }
                        float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                        // Full strength up to w - 0.5 pixels away, gone at w + 0.5: with w = 3.5,
                        // distance 3 gives 1, 3.5 gives 0.5 and 4 gives 0. A covered pixel also
                        // counts itself at distance 0, so the outline colour runs on beneath the
                        // picture.
                        best = std::max(best, a * std::clamp(w + 0.5f - d, 0.0f, 1.0f));
                    }
                }
                if (best > 0) {
                    Color o = options.outlineColor;
                    canvas.SetPixel(x, y, Color(o.r, o.g, o.b, o.a * best));
                }
            }
        }
    }
}

} // namespace

std::shared_ptr<engine::Texture2D> IconRenderer::Render(const engine::Mesh& mesh, const std::string& name,
                                                        const Options& options)
{
    const int size = std::max(options.size, 8);
    const int ss = std::clamp(options.supersample, 1, 4);
    const int big = size * ss;
    const auto& vertices = mesh.Vertices();
    const auto& colors = mesh.Colors();
    const auto& indices = mesh.GetTriangles(0);

    SpriteCanvas canvas(size, size);
    // Must come before the fitting, which has no bounds to work with when there are no vertices.
    if (vertices.empty() || indices.empty()) {
        return canvas.ToTexture(name);
    }
    std::vector<Vector3> view, screen;
    TurnAndFit(vertices, options, big, ss, view, screen);
    std::vector<Color> pixels = Rasterize(view, screen, colors, indices, big);
    std::vector<float> alpha;
    SpriteCanvas picture = Downsample(pixels, size, ss, big, alpha);
    // The outline goes down first and the picture over it, so the picture's half-covered edge
    // pixels blend into the outline colour.
    DrawOutline(canvas, alpha, size, options);
    canvas.Over(picture);
    return canvas.ToTexture(name);
}
