#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

#include "RenderGlSupport.h"

#include "engine/app/EngineReset.h"
#include "engine/app/Window.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

// Where the picture is drawn: samples of the window's back buffer and of the scene.
struct Where {
    const char* name;
    int windowSamples;
    int sceneSamples;
};

void PrintTo(const Where& w, std::ostream* os)
{
    *os << w.name;
}

// A window of its own with the GL back end drawing a lit box on the ground, frame by frame, the
// way the program's loop does: a swap only for a frame that presented something.
class RenderGlStillFrameTest : public ::testing::TestWithParam<Where> {
protected:
    void SetUp() override
    {
        ResetEngine();
        RenderSettings::antiAliasing = GetParam().sceneSamples;
        RenderSettings::antiAliasingOnSoftware = GetParam().sceneSamples > 1;
        WindowOptions o;
        o.width = 200;
        o.height = 300;
        o.hidden = true;
        o.vsync = false;
        o.offscreen = !Window::HasDisplay();
        o.samples = GetParam().windowSamples;
        if (!window.Open(o) || !backend.Init()) {
            if (rendertest::GlRequired()) {
                FAIL() << "no window with an OpenGL 3.3 context";
            }
            GTEST_SKIP() << "no window with an OpenGL 3.3 context";
        }
        Screen::SetSize(window.DrawableWidth(), window.DrawableHeight());
        World::Get().AddSystem(&render);
        auto material = std::make_shared<Material>("Box", Color{0.9f, 0.3f, 0.1f});
        for (Vector3 p : {Vector3{-1, 0.5f, 0}, Vector3{1, 0.5f, 0}}) {
            GameObject* go = GameObject::Create("Box");
            go->transform->SetPosition(p);
            go->AddComponent<MeshFilter>(Primitives::Cube());
            go->AddComponent<MeshRenderer>(material);
            box = go;
        }
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform->SetPosition({0, 4, 6});
        cam->transform->SetEulerAngles({-30, 0, 0});
        cam->AddComponent<Camera>();
        GameObject::Create("Sun")->AddComponent<Light>()->shadows = LightShadows::None;
    }
    void TearDown() override
    {
        World::Get().RemoveSystem(&render);
        World::Get().Reset();
        ResetEngine();
    }

    // One frame; true when it presented a new picture.
    bool Frame()
    {
        World::Get().Frame(1.0f / 60);
        bool presented = backend.Presented();
        if (presented) {
            window.SwapBuffers();
        }
        return presented;
    }

    RgbaImage Shot()
    {
        Result<RgbaImage> image = backend.ReadPixels();
        EXPECT_TRUE(image) << image.Message();
        return image.ValueOr({});
    }

    Window window;
    GLRenderBackend backend;
    RenderSystem render{backend};
    GameObject* box = nullptr;
};

} // namespace

// A frame whose picture would not change hands GL nothing and presents nothing, whether the
// picture is kept in the window or in a multisampled target; what the window shows then is
// still the last picture, and the first change is drawn and presented again.
TEST_P(RenderGlStillFrameTest, AStillFrameDrawsAndPresentsNothing)
{
    ASSERT_TRUE(Frame()) << "the first frame is drawn";
    for (int i = 0; i < 3 && Frame(); ++i) {
    }
    const RgbaImage before = Shot();
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(Frame()) << "still frame " << i << " presented a picture";
        EXPECT_EQ(backend.LastDrawStats().draws, 0);
    }
    EXPECT_EQ(Shot().rgba, before.rgba) << "a frame that drew nothing still shows the picture";

    box->transform->SetPosition(box->transform->Position() + Vector3{0, 0.5f, 0});
    EXPECT_TRUE(Frame()) << "a moved box is drawn";
    EXPECT_GT(backend.LastDrawStats().draws, 0);
    EXPECT_NE(Shot().rgba, before.rgba);
    EXPECT_FALSE(Frame());

    backend.RedrawWhole();
    EXPECT_TRUE(Frame()) << "a frame asked for whole is presented though nothing changed";

    // Another picture shown in the window in between (the cheapest frame there is): the scene's
    // next frame is drawn and presented again, though nothing in the scene changed.
    const RgbaImage scene = Shot();
    backend.ClearScreen(Color{0, 1, 0, 1}, window.DrawableWidth(), window.DrawableHeight());
    window.SwapBuffers();
    EXPECT_TRUE(Frame()) << "the scene was not drawn again over the other picture";
    const RgbaImage again = Shot();
    ASSERT_EQ(again.rgba.size(), scene.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < again.rgba.size(); ++i) {
        differing += std::abs(again.rgba[i] - scene.rgba[i]) > 1; // a stamp may sit in the lowest bits
    }
    EXPECT_EQ(differing, 0u);
}

// A multisampled back buffer takes the scene itself: the renderer holds no full-size buffer
// of its own that would be resolved and copied onto the window (a multisampled target is one
// such, of four samples a pixel). Wherever it is drawn, a screenshot reads the picture
// (resolved first) with the box on it.
TEST_P(RenderGlStillFrameTest, AMultisampledWindowHoldsTheSceneItself)
{
    ASSERT_TRUE(Frame());
    const size_t fullSizeBuffer = static_cast<size_t>(window.DrawableWidth()) * window.DrawableHeight() * 4;
    if (GetParam().windowSamples > 1 && backend.Samples() > 1) {
        EXPECT_LT(backend.GpuBytes(), fullSizeBuffer) << "a full-size target of the renderer's own is held";
    } else if (GetParam().sceneSamples > 1 && backend.Samples() > 1) {
        EXPECT_GE(backend.GpuBytes(), fullSizeBuffer * 4);
    }
    const RgbaImage shot = Shot();
    ASSERT_EQ(shot.width, window.DrawableWidth());
    const Vector3 onBox = Camera::Main()->WorldToScreenPoint(box->transform->Position() + Vector3{0, 0.5f, 0});
    const size_t i =
        (static_cast<size_t>(shot.height - 1 - static_cast<int>(onBox.y)) * shot.width + static_cast<size_t>(onBox.x)) *
        4;
    EXPECT_GT(shot.rgba[i], shot.rgba[i + 2] + 60) << "the orange box is not in the screenshot";
}

INSTANTIATE_TEST_SUITE_P(KeptInTheWindowOrInAMultisampledTargetOrWindow, RenderGlStillFrameTest,
                         ::testing::Values(Where{"PlainWindow", 0, 0}, Where{"MultisampledTarget", 0, 4},
                                           Where{"MultisampledWindow", 4, 4}),
                         [](const ::testing::TestParamInfo<Where>& p) { return std::string(p.param.name); });
