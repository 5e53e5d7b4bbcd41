/*
 * Checks how UI images become the vertices, indices and draw commands of an overlay draw list. A
 * test places elements on the fixture's canvas, gives them images, calls Draw and compares screen
 * pixels, texture coordinates, colours, textures and clip rectangles with values worked out by
 * hand. The canvas is 1080 x 1920 units, so a 540 x 960 screen has a scale of 0.5. Later tests
 * look at which images share a command, when sprites are looked up, and how masks clip. Loops over
 * cases destroy their element at the end, because the vertex counts cover the whole list.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

#include "UIRenderSupport.h"

#include "engine/core/Log.h"
#include "engine/ui/RectMask.h"

using namespace engine;
using uitest::BoundsOf;

namespace {
// Callers pass a much smaller eps for texture coordinates, which run from 0 to 1, than for
// positions in pixels.
void ExpectAt(Vector2 got, Vector2 want, const std::string& what, float eps = 1e-3f)
{
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
}

// Twice the signed area of the triangles a command draws (counter-clockwise counts positive).
float DrawnArea(const OverlayDrawList& list, const OverlayCommand& c)
{
    float area = 0;
    for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; i += 3) {
        Vector2 a = list.Vertices()[list.Indices()[i]].position;
        Vector2 b = list.Vertices()[list.Indices()[i + 1]].position;
        Vector2 d = list.Vertices()[list.Indices()[i + 2]].position;
        // The cross product of two edges is twice the triangle's area, positive when its corners
        // run counter-clockwise. Triangles facing opposite ways therefore cancel out in the sum.
        area += (b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y);
    }
    return area * 0.5f;
}

class UIRenderImageTest : public uitest::UIRenderFixture {};
} // namespace

TEST_F(UIRenderImageTest, QuadsLandOnTheAnchoredRectangleAtEveryCanvasScale)
{
    // In the first case the anchor is at (540, 1920) and the offset puts the centre at (540,
    // 1880). A size of 200 x 80 around it starts at (440, 1840). On the half-size screen the same
    // layout is halved to (220, 920, 100, 40).
    struct Case {
        int w, h;
        Vector2 anchor, position, size;
        Rect pixels; // expected screen rectangle
    } cases[] = {
        // Reference screen: canvas units are pixels.
        {1080, 1920, {0.5f, 1}, {0, -40}, {200, 80}, {440, 1840, 200, 80}},
        // Half size: everything halves, the top anchor stays at the top.
        {540, 960, {0.5f, 1}, {0, -40}, {200, 80}, {220, 920, 100, 40}},
        {540, 960, {0, 0}, {100, 100}, {100, 50}, {25, 37.5f, 50, 25}},
        {540, 960, {1, 0.5f}, {-60, 0}, {120, 120}, {480, 450, 60, 60}},
    };
    for (const Case& c : cases) {
        SetScreen(c.w, c.h);
        RectTransform* rect = Element("img", nullptr, c.anchor, c.position, c.size);
        Picture("pic", 8, 8);
        AddImage(rect, "pic", Color(1, 0, 0, 1));
        const auto& l = Draw();
        std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        ASSERT_EQ(l.Commands().size(), 1u) << what;
        EXPECT_EQ(l.Commands()[0].texture, TextureOf("pic"));
        ASSERT_EQ(l.Vertices().size(), 4u);
        const auto& v = l.Vertices();
        // Corner 0 is the bottom left and corner 2 the opposite one, so these two fix the whole
        // upright rectangle.
        ExpectAt(v[0].position, {c.pixels.x, c.pixels.y}, what + " bottom-left");
        ExpectAt(v[2].position, {c.pixels.xMax(), c.pixels.yMax()}, what + " top-right");
        ExpectAt(v[0].uv, UvAt("pic", 0, 0), what, 1e-6f);
        ExpectAt(v[2].uv, UvAt("pic", 1, 1), what, 1e-6f);
        // The element has to be gone before the next case, which expects a single command and four
        // vertices.
        Destroy(rect->gameObject);
        World::Get().Frame(1.0f / 60);
    }
}

TEST_F(UIRenderImageTest, StretchedRectangleWithOffsetsAndScaledCanvas)
{
    SetScreen(540, 960);
    RectTransform* rect = Element("panel", nullptr, {0, 0}, {0, 0}, {0, 0});
    // With the anchors on opposite corners the offsets are distances from the canvas edges. The
    // rectangle runs from (10, 20) to (1080 - 30, 1920 - 40) = (1050, 1880) in units, and half of
    // that in pixels.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetOffsetMin({10, 20});
    rect->SetOffsetMax({-30, -40});
    AddImage(rect);
    const auto& l = Draw();
    ASSERT_EQ(l.Commands().size(), 1u);
    // With no sprite in the list, the plain colour is drawn without a texture.
    EXPECT_EQ(l.Commands()[0].texture, nullptr);
    Rect b = BoundsOf(l.Vertices(), 0, 4);
    EXPECT_NEAR(b.x, 5, 1e-3);
    EXPECT_NEAR(b.y, 10, 1e-3);
    EXPECT_NEAR(b.xMax(), 525, 1e-3);
    EXPECT_NEAR(b.yMax(), 940, 1e-3);
}

TEST_F(UIRenderImageTest, RotatedAndScaledElementsDrawTheirTrueCorners)
{
    RectTransform* rect = Element("card", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 100});
    rect->transform->SetLocalRotation(Quaternion::Euler(0, 0, 30));
    rect->transform->SetLocalScale({2, 0.5f, 1});
    AddImage(rect);
    const auto& v = Draw().Vertices();
    ASSERT_EQ(v.size(), 4u);
    const float c = std::cos(30 * 3.14159265f / 180), s = std::sin(30 * 3.14159265f / 180);
    // Local corners scaled first, then turned counter-clockwise about the centre of the screen.
    Vector2 local[4] = {{-200, -25}, {200, -25}, {200, 25}, {-200, 25}};
    // Corner 0 as an example: (-200, -25) turned by 30 degrees is about (-160.7, -121.7), which
    // puts it near (379.3, 838.3) on the screen.
    for (int i = 0; i < 4; ++i) {
        Vector2 p = local[i];
        ExpectAt(v[static_cast<size_t>(i)].position, {540 + p.x * c - p.y * s, 960 + p.x * s + p.y * c},
                 "corner " + std::to_string(i), 1e-2f);
    }
}

TEST_F(UIRenderImageTest, NineSliceKeepsBordersInCanvasUnits)
{
    SetScreen(540, 960); // canvas scale 0.5
    Picture("panel", 128, 128, 32);
    RectTransform* rect = Element("panel", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 200});
    AddImage(rect, "panel", Color(0.2f, 0.4f, 0.6f, 0.8f))->type = ImageType::Sliced;
    const auto& l = Draw();
    ASSERT_EQ(l.Commands().size(), 1u);
    ASSERT_EQ(l.Vertices().size(), 16u);
    // Nine cells of two triangles make 9 * 6 = 54 indices, and the cells share the 16 points of a
    // 4 x 4 grid.
    EXPECT_EQ(l.Commands()[0].indexCount, 54u);
    // Rows of the grid from the bottom, columns from the left; borders are 32 units = 16 px.
    const float xs[4] = {170, 186, 354, 370}, ys[4] = {430, 446, 514, 530};
    // The border takes 32 of the picture's 128 pixels, a quarter, whatever the canvas scale is.
    const float us[4] = {0, 0.25f, 0.75f, 1};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const OverlayVertex& vx = l.Vertices()[static_cast<size_t>(y * 4 + x)];
            std::string what = "vertex " + std::to_string(x) + "," + std::to_string(y);
            ExpectAt(vx.position, {xs[x], ys[y]}, what);
            ExpectAt(vx.uv, UvAt("panel", us[x], us[y]), what, 1e-6f);
            EXPECT_EQ(vx.color, Color(0.2f, 0.4f, 0.6f, 0.8f));
        }
    }
    // The nine cells tile the rectangle once, all facing the same way.
    EXPECT_NEAR(DrawnArea(l, l.Commands()[0]), 200 * 100, 1e-2);
}

TEST_F(UIRenderImageTest, NineSliceBordersShrinkInSmallRectanglesAndFollowEachEdge)
{
    // The border order is left, bottom, right, top, as the second case shows: 440 + 16 = 456 and
    // 640 - 48 = 592 across, 860 + 32 = 892 and 1060 - 64 = 996 up. In the first case the borders
    // meet at the centre, so the middle cells have no width, yet the texture coordinates still
    // cover the full 32 pixels of border.
    struct Case {
        SpriteBorder border;
        Vector2 size;
        float xs[4], ys[4], us[4], vs[4];
    } cases[] = {
        // 40 units cannot hold 32 + 32: both borders shrink to 20.
        {SpriteBorder::All(32),
         {40, 40},
         {520, 540, 540, 560},
         {940, 960, 960, 980},
         {0, 0.25f, 0.75f, 1},
         {0, 0.25f, 0.75f, 1}},
        // Each edge its own width, on a 128 px picture.
        {{16, 32, 48, 64},
         {200, 200},
         {440, 456, 592, 640},
         {860, 892, 996, 1060},
         {0, 0.125f, 0.625f, 1},
         {0, 0.25f, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        Picture("sliced", 128, 128);
        // The name is used again in each case, so this registration has to replace the border left
        // from the case before.
        sprites.Register("sliced", std::make_shared<Texture2D>(128, 128), c.border);
        RectTransform* rect = Element("img", nullptr, {0.5f, 0.5f}, {0, 0}, c.size);
        AddImage(rect, "sliced")->type = ImageType::Sliced;
        const auto& v = Draw().Vertices();
        ASSERT_EQ(v.size(), 16u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(v[static_cast<size_t>(i)].position.x, c.xs[i], 1e-3) << i;
            // Index i walks along the bottom row and i * 4 up the left column, which together give
            // the grid's four x and four y values.
            EXPECT_NEAR(v[static_cast<size_t>(i * 4)].position.y, c.ys[i], 1e-3) << i;
            EXPECT_NEAR(v[static_cast<size_t>(i)].uv.x, UvAt("sliced", c.us[i], 0).x, 1e-6) << i;
            EXPECT_NEAR(v[static_cast<size_t>(i * 4)].uv.y, UvAt("sliced", 0, c.vs[i]).y, 1e-6) << i;
        }
        Destroy(rect->gameObject);
        World::Get().Frame(1.0f / 60);
    }
}

TEST_F(UIRenderImageTest, SlicedWithoutBorderAndFilledImages)
{
    Picture("plain", 64, 64);
    RectTransform* a = Element("a", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 100});
    AddImage(a, "plain")->type = ImageType::Sliced;
    EXPECT_EQ(Draw().Vertices().size(), 4u) << "a sprite without border draws as a simple quad";
    Destroy(a->gameObject);
    World::Get().Frame(1.0f / 60);

    struct Case {
        float amount;
        float drawnWidth; // of 400
    } cases[] = {{0.25f, 100}, {1, 400}, {1.5f, 400}, {0.5f, 200}};
    for (const Case& c : cases) {
        RectTransform* rect = Element("bar", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 100});
        Image* bar = AddImage(rect, "plain");
        bar->type = ImageType::Filled;
        bar->fillAmount = c.amount;
        const auto& v = Draw().Vertices();
        ASSERT_EQ(v.size(), 4u);
        Rect b = BoundsOf(v, 0, 4);
        EXPECT_NEAR(b.x, 340, 1e-3) << "fills from the left";
        EXPECT_NEAR(b.width, c.drawnWidth, 1e-3) << c.amount;
        // At an amount of 0.25 the right edge samples a quarter of the way across the picture, 100
        // / 400.
        EXPECT_NEAR(v[2].uv.x, UvAt("plain", c.drawnWidth / 400, 0).x, 1e-6) << "the picture is cut, not squeezed";
        Destroy(rect->gameObject);
        World::Get().Frame(1.0f / 60);
    }
    RectTransform* empty = Element("empty", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 100});
    Image* none = AddImage(empty, "plain");
    none->type = ImageType::Filled;
    // Nothing is left to draw at zero, and the list must then be empty rather than hold a quad
    // without width.
    none->fillAmount = 0;
    EXPECT_TRUE(Draw().Empty());
}

TEST_F(UIRenderImageTest, PreserveAspectFitsThePictureByThePivot)
{
    Picture("wide", 200, 100);
    struct Case {
        Vector2 pivot;
        Rect pixels;
    } cases[] = {{{0.5f, 0.5f}, {490, 935, 100, 50}}, {{0, 0}, {540, 960, 100, 50}}, {{1, 1}, {440, 910, 100, 50}}};
    for (const Case& c : cases) {
        RectTransform* rect = Element("icon", nullptr, {0.5f, 0.5f}, {0, 0}, {100, 100});
        rect->SetPivot(c.pivot);
        // Puts the pivot back on the anchor at the screen centre, which the expected rectangles
        // assume.
        rect->SetAnchoredPosition({0, 0});
        AddImage(rect, "wide")->preserveAspect = true;
        Rect b = BoundsOf(Draw().Vertices(), 0, 4);
        EXPECT_NEAR(b.x, c.pixels.x, 1e-3);
        EXPECT_NEAR(b.y, c.pixels.y, 1e-3);
        EXPECT_NEAR(b.width, c.pixels.width, 1e-3);
        EXPECT_NEAR(b.height, c.pixels.height, 1e-3);
        Destroy(rect->gameObject);
        World::Get().Frame(1.0f / 60);
    }
}

TEST_F(UIRenderImageTest, ColourTintsAndHiddenImagesDrawNothing)
{
    auto tex = Picture("pic", 8, 8);
    RectTransform* rect = Element("img", nullptr, {0.5f, 0.5f}, {0, 0}, {100, 100});
    Image* image = AddImage(rect, "pic", Color(1, 0.5f, 0.25f, 0.5f));
    const auto& l = Draw();
    ASSERT_EQ(l.Vertices().size(), 4u);
    for (const auto& v : l.Vertices()) {
        EXPECT_EQ(v.color, Color(1, 0.5f, 0.25f, 0.5f));
    }
    // Each way of hiding is undone before the next is tried, so an empty list has a single cause.
    image->SetAlpha(0);
    EXPECT_TRUE(Draw().Empty()) << "fully transparent";
    image->SetAlpha(1);
    image->SetEnabled(false);
    EXPECT_TRUE(Draw().Empty()) << "disabled";
    image->SetEnabled(true);
    rect->gameObject->SetActive(false);
    EXPECT_TRUE(Draw().Empty()) << "inactive object";
    rect->gameObject->SetActive(true);
    EXPECT_FALSE(Draw().Empty());
}

TEST_F(UIRenderImageTest, UnknownSpriteDrawsPlainColourAndIsReportedOnce)
{
    LogCapture log;
    AddImage(Element("a", nullptr, {0.5f, 0.5f}, {0, 0}, {100, 100}), "no_such_sprite", Color(0, 1, 0, 1));
    AddImage(Element("b", nullptr, {0.5f, 0.5f}, {0, 200}, {100, 100}), "no_such_sprite", Color(0, 1, 0, 1));
    // Two images drawn three times make six uses of the unknown name, and still one error line is
    // expected. Both quads fit in one command because neither has a texture.
    for (int i = 0; i < 3; ++i) {
        const auto& l = Draw();
        ASSERT_EQ(l.Commands().size(), 1u);
        EXPECT_EQ(l.Commands()[0].texture, nullptr);
        EXPECT_EQ(l.Vertices().size(), 8u);
        EXPECT_EQ(l.Vertices()[0].color, Color(0, 1, 0, 1));
    }
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_NE(log.ErrorLines()[0].find("no_such_sprite"), std::string::npos);
}

TEST_F(UIRenderImageTest, ResolverBuildsASpriteOnceOnFirstUse)
{
    int calls = 0;
    auto icon = std::make_shared<Texture2D>(16, 16);
    sprites.SetResolver([&](const std::string& name) {
        ++calls;
        Sprite s;
        // A sprite with a null texture is how the resolver says that it does not know the name.
        s.texture = name == "icon:Cola" ? icon : nullptr;
        return s;
    });
    LogCapture log;
    AddImage(Element("a", nullptr, {0.5f, 0.5f}, {0, 0}, {100, 100}), "icon:Cola");
    AddImage(Element("b", nullptr, {0.5f, 0.5f}, {0, 200}, {100, 100}), "icon:Nothing");
    EXPECT_FALSE(sprites.Contains("icon:Cola")) << "nothing is built before it is drawn";
    for (int i = 0; i < 3; ++i) {
        const auto& l = Draw();
        // The image whose name is unknown falls back to plain colour, which can be sampled from
        // the icon's sheet, so both images go into one command.
        ASSERT_EQ(l.Commands().size(), 1u) << "the icon's sheet has a white area for the plain colour";
        EXPECT_EQ(l.Commands()[0].texture, TextureOf("icon:Cola"));
        ExpectAt(l.Vertices()[2].uv, UvAt("icon:Cola", 1, 1), "icon", 1e-6f);
    }
    // Six uses over three draws led to two calls, so a failed name is remembered just like a found
    // one.
    EXPECT_EQ(calls, 2) << "one call per name, known or not";
    EXPECT_EQ(log.ErrorLines().size(), 1u);
}

TEST_F(UIRenderImageTest, CanvasesDrawBySortingOrderAndGraphicsInTreeOrder)
{
    const Color back(1, 0, 0, 1), front(0, 1, 0, 1), top(0, 0, 1, 1);
    // A second canvas made first, but sorted above the fixture's.
    GameObject* overlay = GameObject::Create("Overlay");
    overlay->AddComponent<RectTransform>();
    overlay->AddComponent<Canvas>()->sortingOrder = 5;
    AddImage(Element("top", overlay->transform, {0.5f, 0.5f}, {0, 0}, {10, 10}), "", top);
    RectTransform* parent = Element("parent", nullptr, {0.5f, 0.5f}, {0, 0}, {100, 100});
    AddImage(parent, "", back);
    AddImage(Element("child", parent->transform, {0.5f, 0.5f}, {0, 0}, {10, 10}), "", front);
    const auto& v = Draw().Vertices();
    // Three quads of four vertices: the parent starts at 0, its child at 4, drawn over it, and the
    // canvas with the higher order at 8.
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].color, back);
    EXPECT_EQ(v[4].color, front);
    EXPECT_EQ(v[8].color, top);
}

TEST_F(UIRenderImageTest, SmallSpritesAndPlainColourShareASheetBigOnesKeepTheirTexture)
{
    auto a = Picture("a", 64, 64);
    Picture("b", 128, 32, 8);
    auto big = Picture("big", 512, 512);
    auto tiled = std::make_shared<Texture2D>(32, 32);
    // Small enough for a sheet, but repeating would wrap around the whole sheet and not around
    // this picture, so it keeps its own texture.
    tiled->wrapMode = TextureWrapMode::Repeat;
    sprites.Register("tiled", tiled);
    AddImage(Element("a", nullptr, {0.5f, 0.5f}, {0, 0}, {50, 50}), "a");
    AddImage(Element("plain", nullptr, {0.5f, 0.5f}, {0, 100}, {50, 50}));
    AddImage(Element("b", nullptr, {0.5f, 0.5f}, {0, 200}, {200, 50}), "b")->type = ImageType::Sliced;
    AddImage(Element("big", nullptr, {0.5f, 0.5f}, {0, 300}, {50, 50}), "big");
    AddImage(Element("tiled", nullptr, {0.5f, 0.5f}, {0, 400}, {50, 50}), "tiled");
    const auto& l = Draw();
    ASSERT_EQ(l.Commands().size(), 3u);
    // Picture "a" and the plain square are one quad each and the sliced "b" is nine, so 11 * 6 =
    // 66 indices.
    EXPECT_EQ(l.Commands()[0].indexCount, (1 + 1 + 9) * 6u) << "one draw for both sprites and the plain colour";
    EXPECT_EQ(TextureOf("a"), TextureOf("b"));
    EXPECT_EQ(sprites.Find("a")->texture, a) << "the sprite still names the picture it was given";
    EXPECT_EQ(l.Commands()[1].texture, big);
    EXPECT_EQ(l.Commands()[2].texture, tiled);
    // The sheet holds a copy: its pixels are the picture's, edges repeated into the padding.
    auto sheet = TextureOf("a");
    Rect uv = UvOf("a");
    // The sprite's texture coordinates times the sheet size give its first pixel in the sheet; one
    // step further down and left lies in the padding.
    int x = static_cast<int>(std::lround(uv.x * sheet->Width()));
    int y = static_cast<int>(std::lround(uv.y * sheet->Height()));
    EXPECT_EQ(sheet->GetPixel(x, y), Color::White());
    EXPECT_EQ(sheet->GetPixel(x - 1, y - 1), Color::White());
    EXPECT_EQ(sprites.Find("b")->Aspect(), 4.0f);
    // The plain colour samples only white pixels of the sheet.
    Vector2 plainUv = l.Vertices()[4].uv;
    EXPECT_EQ(
        sheet->GetPixel(static_cast<int>(plainUv.x * sheet->Width()), static_cast<int>(plainUv.y * sheet->Height())),
        Color::White());
}

TEST_F(UIRenderImageTest, ImagesOfOneSpriteShareADraw)
{
    Picture("tile", 16, 16);
    for (int i = 0; i < 12; ++i) {
        AddImage(Element("tile", nullptr, {0.5f, 0.5f}, {i * 20.0f, 0}, {16, 16}), "tile");
    }
    const auto& l = Draw();
    ASSERT_EQ(l.Commands().size(), 1u);
    EXPECT_EQ(l.Commands()[0].indexCount, 12u * 6u);
}

TEST_F(UIRenderImageTest, MaskClipsWhatIsBelowIt)
{
    RectTransform* track = Element("track", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 40});
    AddImage(track);
    track->gameObject->AddComponent<RectMask>();
    // A fill half outside the track, on the left.
    RectTransform* fill = Element("fill", track->transform, {0, 0.5f}, {0, 0}, {400, 40});
    AddImage(fill, "", Color(1, 0, 0, 1));
    AddImage(Element("beside", nullptr, {0.5f, 0.5f}, {0, 300}, {50, 50}), "", Color(0, 0, 1, 1));
    const auto& l = Draw();
    ASSERT_EQ(l.Commands().size(), 3u);
    EXPECT_FALSE(l.Commands()[0].clipped) << "the mask's own picture is not clipped";
    ASSERT_TRUE(l.Commands()[1].clipped);
    // The clip is the mask's own rectangle, not its overlap with the fill. The change of clipping
    // also splits the draw, which is why three plain colours need three commands.
    EXPECT_EQ(l.Commands()[1].clip, (Rect{340, 940, 400, 40}));
    EXPECT_FALSE(l.Commands()[2].clipped);
}

// Masks one inside the other clip to where both overlap; a disabled or destroyed mask clips
// nothing, and one enabled again clips again.
TEST_F(UIRenderImageTest, NestedMasksClipToTheirOverlapAndOnlyWhileEnabled)
{
    RectTransform* outer = Element("outer", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 40});
    auto* outerMask = outer->gameObject->AddComponent<RectMask>();
    // Centred on the outer's left edge at 340, it spans 140 to 540 and the outer 340 to 740. They
    // share 340 to 540, which gives the width of 200 expected below.
    RectTransform* inner = Element("inner", outer->transform, {0, 0.5f}, {0, 0}, {400, 40});
    auto* innerMask = inner->gameObject->AddComponent<RectMask>();
    // Reaches from -60 to 740, so it covers both masks and gets drawn whichever of them is on.
    AddImage(Element("fill", inner->transform, {0.5f, 0.5f}, {0, 0}, {800, 80}), "", Color(1, 0, 0, 1));
    // Draws afresh on each call, so it reflects the masks as they are at that moment. The empty
    // check keeps a failed count from leading to a read past the end.
    auto clipOf = [&]() -> std::optional<Rect> {
        const auto& l = Draw();
        EXPECT_EQ(l.Commands().size(), 1u);
        if (l.Commands().empty() || !l.Commands()[0].clipped) {
            return std::nullopt;
        }
        return l.Commands()[0].clip;
    };
    EXPECT_EQ(clipOf(), (Rect{340, 940, 200, 40})) << "both: the inner's right half lies outside the outer";
    innerMask->SetEnabled(false);
    EXPECT_EQ(clipOf(), (Rect{340, 940, 400, 40})) << "the outer alone";
    outerMask->SetEnabled(false);
    EXPECT_EQ(clipOf(), std::nullopt);
    innerMask->SetEnabled(true);
    EXPECT_EQ(clipOf(), (Rect{140, 940, 400, 40})) << "the inner alone";
    // Removes the mask component and leaves its object with the fill in place. The outer mask is
    // still disabled, so nothing clips any more.
    Destroy(innerMask);
    EXPECT_EQ(clipOf(), std::nullopt) << "a destroyed mask";
}
