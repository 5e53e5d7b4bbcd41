/*
 * Checks the interface by the pixels of finished screenshots, once for a small scene rendered in
 * this process and once for the whole program started as a child process. The first test registers
 * a UIRenderer as an overlay, builds a canvas and samples points whose colour follows from the
 * layout. Text has no single pixel that can be foretold, so both tests count the pixels of a
 * rectangle that pass a colour test and compare the number with a threshold.
 */
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "RenderGlSupport.h"

#include "engine/render/Camera.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIRenderer.h"

using namespace engine;
using rendertest::At;
using rendertest::Brightness;
using rendertest::Rgb;

namespace {
// Size and position are in canvas units, and the tests' positions are offsets from the middle of
// the canvas.
RectTransform* Element(Transform* parent, Vector2 position, Vector2 size)
{
    GameObject* go = GameObject::Create("element", parent);
    auto* r = go->AddComponent<RectTransform>();
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(position);
    return r;
}

// Pixels of a screen rectangle (bottom-left origin) that pass a test.
template <class F> int Count(const RgbaImage& img, Rect r, F pass)
{
    int n = 0;
    // The far edges are left out, so a 500 by 100 rectangle visits 50,000 pixels. At clamps to the
    // image, so a rectangle reaching past it would count edge pixels repeatedly.
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            n += pass(At(img, static_cast<float>(x), static_cast<float>(y))) ? 1 : 0;
        }
    }
    return n;
}

// Each channel is compared by itself, and a difference equal to the tolerance still passes.
bool Near(Rgb c, Rgb want, int tolerance = 12)
{
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}
} // namespace

// The interface on a real frame: a tinted nine-sliced panel, a half-filled bar and a label in
// Cyrillic and Slovak with an outline, on a half-size screen (canvas scale 0.5).
TEST(UIRenderGlTest, PanelsBarsAndOutlinedTextReachTheScreen)
{
    SpriteLibrary sprites;
    auto white = std::make_shared<Texture2D>(64, 64);
    sprites.Register("panel", white, SpriteBorder::All(16));
    UIRenderer renderer(sprites, FontLibrary::Main());
    RenderOverlay::Add(&renderer);
    // Runs inside Render's program loop, after the engine reset there, so the scene has to be
    // created here and not before the call.
    auto build = [] {
        RenderSettings::backgroundColor = Color(0.1f, 0.1f, 0.15f);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        GameObject* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<CanvasScaler>();
        canvasObject->AddComponent<Canvas>();
        auto* panel = Element(canvasObject->transform, {0, 600}, {600, 200})->gameObject->AddComponent<Image>();
        panel->sprite = "panel";
        panel->type = ImageType::Sliced;
        panel->color = Color(0.2f, 0.6f, 0.9f);
        auto* bar = Element(canvasObject->transform, {0, -600}, {800, 60})->gameObject->AddComponent<Image>();
        bar->type = ImageType::Filled;
        // At scale 0.5 the bar is 400 pixels wide, from x = 70 to 470, and the fill ends at 270.
        // The samples at 170 and 370 sit in the middle of each half.
        bar->fillAmount = 0.5f;
        bar->color = Color(0.9f, 0.1f, 0.1f);
        auto* label = Element(canvasObject->transform, {0, 0}, {1000, 200})->gameObject->AddComponent<Text>();
        label->text = "Привет Ľúbim";
        label->fontSize = 100;
        label->color = Color::White();
        label->outlineColor = Color::Black();
        label->outlineWidth = 0.3f;
    };
    RgbaImage img;
    RENDER_OR_SKIP("ui-widgets", build, 3, 540, 960, img);
    RenderOverlay::Remove(&renderer);

    // The background colour in bytes: 0.1 * 255 rounds to 26 and 0.15 * 255 to 38.
    const Rgb background{26, 26, 38};
    // The panel's centre is 600 units above the middle: 480 + 600 * 0.5 = 780.
    EXPECT_TRUE(Near(At(img, 270, 780), {51, 153, 230})) << "panel centre, tinted";
    EXPECT_TRUE(Near(At(img, 170, 180), {230, 26, 26})) << "filled half of the bar";
    EXPECT_TRUE(Near(At(img, 370, 180), background)) << "the bar's empty half";
    // The label's box in pixels: 1000 by 200 units become 500 by 100 around the centre 270, 480.
    Rect text{20, 430, 500, 100};
    int white_ = Count(img, text, [](Rgb c) { return c.r > 230 && c.g > 230 && c.b > 230; });
    // The background's channels add up to 90, so a sum below 20 can only come from the outline.
    int black = Count(img, text, [](Rgb c) { return Brightness(c) < 20; });
    EXPECT_GT(white_, 800) << "letters";
    EXPECT_GT(black, 400) << "their outline";
    EXPECT_EQ(Count(img, {20, 300, 500, 100}, [&](Rgb c) { return !Near(c, background, 3); }), 0)
        << "nothing drawn between the label and the bar";
}

// The program itself shows its interface: the start-up scene's title and labels are light text
// on a coloured background, so a screenshot of it has light pixels.
TEST(UIRenderGlTest, ProgramScreenshotShowsInterfaceText)
{
    namespace fs = std::filesystem;
    fs::path dir = testsupport::TempDir::ForProgram().Path();
    fs::path png = dir / "program-ui.png";
    // A picture left by an earlier run must not pass for this one's.
    fs::remove(png);
    std::string command = std::string("\"") + CRATE_SORT_EXE + "\" --data-dir \"" + (dir / "data-ui").string() +
                          "\" --window 540x960 --screenshot \"" + png.string() + "\" --frames 3";
    int status = std::system(command.c_str());
    ASSERT_NE(status, -1);
    // The status is a POSIX wait status, not the exit code itself. A program ended by a signal
    // gives -1 here and fails the check for 0 below.
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == GameLoop::kExitNoGraphics && !rendertest::GlRequired()) {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    ASSERT_EQ(code, 0) << command;
    Result<RgbaImage> read = Png::Read(png.string());
    ASSERT_TRUE(read) << read.Message();
    const RgbaImage& img = *read;
    // White labels and the title's light yellow.
    int white = Count(img, {0, 0, 540, 960}, [](Rgb c) { return c.r > 235 && c.g > 210 && (c.b > 235 || c.b < 140); });
    // The blue channel tells the two colours apart: above 235 is white, below 140 is yellow, and
    // anything between is not counted. The threshold is about 0.3 % of the 518,400 pixels.
    EXPECT_GT(white, 1500) << "no interface text in " << png;
}
