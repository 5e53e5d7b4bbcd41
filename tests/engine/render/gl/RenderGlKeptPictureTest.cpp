#include <cstdlib>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>

#include "RenderGlSupport.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderOverlay.h"

using namespace engine;
using rendertest::At;
using rendertest::Rgb;

namespace {

MeshRenderer* Box(const char* name, Vector3 position, Vector3 scale, std::shared_ptr<Material> material)
{
    GameObject* go = GameObject::Create(name);
    go->transform->SetPosition(position);
    go->transform->SetLocalScale(scale);
    go->AddComponent<MeshFilter>(Primitives::Cube());
    return go->AddComponent<MeshRenderer>(std::move(material));
}

// Slides its box to the right every frame and hides another one on the fourth.
struct Mover : Component {
    GameObject* hide = nullptr;
    int frames = 0;
    void Update() override
    {
        transform->SetPosition(transform->Position() + Vector3{0.6f, 0, 0});
        if (++frames == 4 && hide) {
            hide->SetActive(false);
        }
    }
};

// A panel that climbs the screen a little every frame, over a still veil.
struct ClimbingPanel : RenderOverlay, Component {
    float y = 40;
    void OnEnable() override { RenderOverlay::Add(this); }
    void OnDisable() override { RenderOverlay::Remove(this); }
    void Update() override { y += 25; }
    void DrawOverlay(OverlayDrawList& list, int w, int) override
    {
        list.AddQuad({20, y, 120, 40}, Color{0.1f, 0.9f, 0.2f, 0.8f});
        // A still veil across the slider's way, under another texture so it is a draw of its
        // own: where the slider moves it has to be drawn again over it.
        list.AddQuad({0, 150, static_cast<float>(w), 350}, Color{1, 1, 1, 0.35f}, veil);
    }
    std::shared_ptr<Texture2D> veil = std::make_shared<Texture2D>(1, 1);
};

// Plays a driver whose swap hands back some other buffer: every third frame, before anything
// is drawn, the window's pixels are wiped to magenta, and its depth to the far plane or, as
// swap chains that exchange colour buffers around one depth buffer do, not at all.
struct WindowWiper : Component {
    bool depthToo = true;
    int frames = 0;
    void Update() override
    {
        if (++frames % 3 != 0) {
            return;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(1, 0, 1, 1);
        glClearDepth(1.0);
        glClear(depthToo ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
    }
};

// Plays a swap chain of two colour buffers around one depth buffer: every third frame the
// window's colour is the picture of the frame before last, its depth the last frame's.
struct OlderColour : Component {
    static constexpr int kWidth = 360, kHeight = 640;
    GLuint fbo[2] = {}, colour[2] = {};
    int frames = 0;
    void Update() override
    {
        if (!fbo[0]) {
            glGenFramebuffers(2, fbo);
            glGenRenderbuffers(2, colour);
            for (int i = 0; i < 2; ++i) {
                glBindRenderbuffer(GL_RENDERBUFFER, colour[i]);
                glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
                glBindFramebuffer(GL_FRAMEBUFFER, fbo[i]);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour[i]);
            }
        }
        // fbo[0] holds the picture of the frame before last; the window shows the last one.
        glDisable(GL_SCISSOR_TEST);
        Copy(0, fbo[1]);
        if (++frames % 3 == 0 && frames > 3) {
            Copy(fbo[0], 0);
        }
        std::swap(fbo[0], fbo[1]);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void OnDestroy() override
    {
        glDeleteFramebuffers(2, fbo);
        glDeleteRenderbuffers(2, colour);
    }
    static void Copy(GLuint from, GLuint to)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
};

int DifferingPixels(const RgbaImage& a, const RgbaImage& b, int& worst)
{
    int differing = 0;
    worst = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const uint8_t* p = a.Pixel(x, y);
            const uint8_t* q = b.Pixel(x, y);
            int d = 0;
            for (int c = 0; c < 3; ++c) {
                d = std::max(d, std::abs(p[c] - q[c]));
            }
            // The kept picture may go through a target of its own, whose blending may round
            // the other way.
            differing += d > 1;
            worst = std::max(worst, d);
        }
    }
    return differing;
}

// Ground, a still row of boxes, a box that slides through the row's gap, one that vanishes and
// an overlay panel that moves: every kind of change a kept picture has to redraw.
void BuildScene(bool partial, bool shadows, int samples)
{
    RenderSettings::partialRedraw = partial;
    RenderSettings::antiAliasing = samples;
    RenderSettings::antiAliasingOnSoftware = samples > 1;
    auto ground = std::make_shared<Material>("Ground", Color{0.8f, 0.8f, 0.75f});
    auto still = std::make_shared<Material>("Still", Color{0.2f, 0.3f, 0.9f});
    auto moving = std::make_shared<Material>("Moving", Color{0.9f, 0.2f, 0.1f});
    Box("Ground", {0, -0.05f, 0}, {14, 0.1f, 14}, ground);
    for (float x : {-4.0f, 0.0f, 4.0f}) {
        Box("Still", {x, 0.5f, -2}, {1, 1, 1}, still);
    }
    MeshRenderer* gone = Box("Gone", {2, 0.5f, 2}, {1, 1, 1}, still);
    MeshRenderer* slider = Box("Slider", {-5, 0.5f, -1.2f}, {1, 1, 1}, moving);
    slider->gameObject->AddComponent<Mover>()->hide = gone->gameObject;
    GameObject::Create("Panel")->AddComponent<ClimbingPanel>();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform->SetPosition({0, 9, 7});
    cam->transform->SetEulerAngles({-52, 0, 0});
    cam->AddComponent<Camera>()->fieldOfView = 50;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform->SetEulerAngles({-50, 30, 0});
    sun->AddComponent<Light>()->shadows = shadows ? LightShadows::Soft : LightShadows::None;
}

} // namespace

class RenderGlKeptPictureTest : public ::testing::TestWithParam<std::tuple<bool, int>> {};

TEST_P(RenderGlKeptPictureTest, RedrawingOnlyWhatChangedGivesTheWholeRedrawsPicture)
{
    constexpr int kFrames = 12;
    const bool shadows = std::get<0>(GetParam());
    const int samples = std::get<1>(GetParam());
    const std::string name =
        std::string(shadows ? "kept-picture-shadows-" : "kept-picture-") + std::to_string(samples) + "-";
    RgbaImage whole, kept;
    RENDER_OR_SKIP(
        name + "whole", [&] { BuildScene(false, shadows, samples); }, kFrames, 360, 640, whole);
    RENDER_OR_SKIP(
        name + "kept", [&] { BuildScene(true, shadows, samples); }, kFrames, 360, 640, kept);
    ASSERT_EQ(whole.width, kept.width);
    ASSERT_EQ(whole.height, kept.height);
    int worst = 0;
    EXPECT_EQ(DifferingPixels(whole, kept, worst), 0) << "worst channel difference " << worst;

    // The picture did change over the run: the vanished box and the slider's start are ground
    // again, and the panel left its first place.
    World::Get().Reset();
    Screen::SetSize(360, 640);
    BuildScene(true, shadows, samples);
    Camera* cam = Camera::Main();
    Vector3 start = cam->WorldToScreenPoint({-5, 1, -1.2f});
    Vector3 gone = cam->WorldToScreenPoint({2, 1, 2});
    Vector3 ground = cam->WorldToScreenPoint({-5, 0, 4});
    World::Get().Reset();
    Rgb g = At(kept, ground.x, ground.y);
    for (Vector3 p : {start, gone}) {
        Rgb c = At(kept, p.x, p.y);
        EXPECT_NEAR(c.r, g.r, 40);
        EXPECT_NEAR(c.b, g.b, 40);
    }
    Rgb panelStart = At(kept, 80, 60);
    EXPECT_LT(panelStart.g - panelStart.r, 100) << "the panel's first place still shows it";
}

// Only the changed parts are drawn again; with shadows, a moving caster redraws where its
// shadow fell and falls now, and the picture must come out the same as well. Multisampled, the
// kept picture is the multisampled target itself.
INSTANTIATE_TEST_SUITE_P(ShadowsAndSamples, RenderGlKeptPictureTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(0, 4)));

// A kept picture drawn straight into the window must notice when the window's buffer is not the
// one it drew last, and draw that frame whole; kept in a target of its own, the window's pixels
// are not its picture at all. Either way the last frame is the whole redraw's, without magenta,
// whether the buffer lost its colour and depth, its colour alone, or holds an older frame's colour.
enum class Loss { ColourAndDepth, ColourAlone, OlderColour };

const char* LossName(Loss loss)
{
    return loss == Loss::ColourAndDepth ? "ColourAndDepth" : loss == Loss::ColourAlone ? "ColourAlone" : "OlderColour";
}

void PrintTo(Loss loss, std::ostream* os)
{
    *os << LossName(loss);
}

// The loss, and whether the window's back buffer is multisampled (and holds the scene itself).
struct LossCase {
    Loss loss;
    bool multisampledWindow;
};

void PrintTo(const LossCase& c, std::ostream* os)
{
    *os << LossName(c.loss) << (c.multisampledWindow ? " multisampled" : "");
}

// Asks every window opened while it lives for a multisampled back buffer, as a GPU's are.
struct MultisampledWindows {
    explicit MultisampledWindows(bool on) : on(on)
    {
        if (on) {
            setenv("CRATE_SORT_MSAA", "1", 1);
        }
    }
    ~MultisampledWindows()
    {
        if (on) {
            unsetenv("CRATE_SORT_MSAA");
        }
    }
    bool on;
};

class RenderGlKeptPictureLossTest : public ::testing::TestWithParam<LossCase> {};

TEST_P(RenderGlKeptPictureLossTest, AWindowThatLostItsPixelsIsDrawnWholeAgain)
{
    constexpr int kFrames = 11; // the last frame is drawn right after a wipe
    const Loss loss = GetParam().loss;
    const MultisampledWindows multisampled(GetParam().multisampledWindow);
    const std::string name = std::string(loss == Loss::ColourAndDepth ? "kept-picture-lost-"
                                         : loss == Loss::ColourAlone  ? "kept-picture-lost-colour-"
                                                                      : "kept-picture-older-colour-") +
                             (multisampled.on ? "multisampled-" : "");
    RgbaImage whole, kept;
    RENDER_OR_SKIP(
        name + "whole", [&] { BuildScene(false, false, 0); }, kFrames, 360, 640, whole);
    RENDER_OR_SKIP(
        name + "kept",
        [&] {
            BuildScene(true, false, 0);
            if (loss == Loss::OlderColour) {
                GameObject::Create("Swapper")->AddComponent<OlderColour>();
            } else {
                GameObject::Create("Wiper")->AddComponent<WindowWiper>()->depthToo = loss == Loss::ColourAndDepth;
            }
        },
        kFrames, 360, 640, kept);
    ASSERT_EQ(whole.width, kept.width);
    ASSERT_EQ(whole.height, kept.height);
    int worst = 0;
    EXPECT_EQ(DifferingPixels(whole, kept, worst), 0) << "worst channel difference " << worst;
}

// A multisampled back buffer cannot be copied into, so the older colour is played on plain ones.
INSTANTIATE_TEST_SUITE_P(Losses, RenderGlKeptPictureLossTest,
                         ::testing::Values(LossCase{Loss::ColourAndDepth, false}, LossCase{Loss::ColourAlone, false},
                                           LossCase{Loss::OlderColour, false}, LossCase{Loss::ColourAndDepth, true},
                                           LossCase{Loss::ColourAlone, true}),
                         [](const ::testing::TestParamInfo<LossCase>& p) {
                             return std::string(LossName(p.param.loss)) +
                                    (p.param.multisampledWindow ? "Multisampled" : "");
                         });

namespace {

// Draws with GL itself after the frame, as the debug panel library does: a green square in the
// lower left corner.
struct NativeSquare : RenderOverlay, Component {
    void OnEnable() override { RenderOverlay::Add(this); }
    void OnDisable() override { RenderOverlay::Remove(this); }
    void DrawOverlay(OverlayDrawList&, int, int) override {}
    bool DrawsNative() const override { return true; }
    void DrawNative(int, int) override
    {
        glEnable(GL_SCISSOR_TEST);
        glScissor(10, 10, 40, 40);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
};

} // namespace

// The screenshot is the frame as shown: what a native overlay drew over it is in it too.
TEST(RenderGlNativeOverlayTest, AScreenshotShowsWhatANativeOverlayDrewOverTheFrame)
{
    RgbaImage shot;
    RENDER_OR_SKIP(
        "native-overlay",
        [&] {
            BuildScene(true, false, 0);
            GameObject::Create("Native")->AddComponent<NativeSquare>();
        },
        3, 360, 640, shot);
    Rgb inside = At(shot, 30, 30);
    EXPECT_GT(inside.g, 240);
    EXPECT_LT(inside.r, 15);
    EXPECT_LT(inside.b, 15);
    Rgb outside = At(shot, 80, 30);
    EXPECT_GT(outside.r, 100) << "the square is where it was drawn, and only there";
}
