#include <gtest/gtest.h>

#include "RenderGlSupport.h"

#include "engine/app/EngineReset.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderOverlay.h"

using namespace engine;
using rendertest::At;
using rendertest::Brightness;
using rendertest::Rgb;

namespace {

MeshRenderer* Box(const char* name, Vector3 position, Vector3 scale, std::shared_ptr<Material> material,
                  std::shared_ptr<Mesh> mesh = Primitives::Cube())
{
    GameObject* go = GameObject::Create(name);
    go->transform->SetPosition(position);
    go->transform->SetLocalScale(scale);
    go->AddComponent<MeshFilter>(mesh);
    return go->AddComponent<MeshRenderer>(material);
}

Camera* LookDownCamera()
{
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform->SetPosition({0, 9, 7});
    cam->transform->SetEulerAngles({-52, 0, 0});
    Camera* c = cam->AddComponent<Camera>();
    c->fieldOfView = 50;
    return c;
}

Light* Sun(Vector3 euler)
{
    GameObject* sun = GameObject::Create("Sun");
    sun->transform->SetEulerAngles(euler);
    return sun->AddComponent<Light>();
}

} // namespace

class RenderGlAaTest : public ::testing::TestWithParam<int> {};

TEST_P(RenderGlAaTest, LitSceneWithInstancedBoxesAndShadow)
{
    const int samples = GetParam();
    // Three boxes sharing one mesh and one material (one instanced draw) on a ground slab;
    // the light comes from the front right, so each box throws its shadow back to the left.
    Vector3 boxes[] = {{-2, 0.5f, 0}, {0, 0.5f, 0}, {2, 0.5f, 0}};
    auto red = std::make_shared<Material>("Red", Color{0.9f, 0.15f, 0.1f});
    auto ground = std::make_shared<Material>("Ground", Color{0.85f, 0.85f, 0.8f});
    auto build = [&] {
        RenderSettings::antiAliasing = samples;
        RenderSettings::antiAliasingOnSoftware = true;
        Box("Ground", {0, -0.05f, 0}, {12, 0.1f, 12}, ground);
        for (Vector3 p : boxes) {
            // The last one is mirrored: it must not turn inside out.
            Box("Crate", p, p.x > 1 ? Vector3{-1, 1, 1} : Vector3{1, 1, 1}, red);
        }
        LookDownCamera();
        Sun({-50, 30, 0});
    };
    RgbaImage img;
    RENDER_OR_SKIP("lit-scene-" + std::to_string(samples), build, 3, 360, 640, img);

    // Re-make the camera for the maths (the scene is gone after the run).
    engine::ResetEngine();
    Screen::SetSize(360, 640);
    Camera* cam = LookDownCamera();
    std::vector<int> tops;
    for (Vector3 p : boxes) {
        Vector3 top = cam->WorldToScreenPoint(p + Vector3{0, 0.5f, 0});
        Rgb c = At(img, top.x, top.y);
        EXPECT_GT(c.r, 2 * c.g) << "box top at " << top.x << "," << top.y;
        EXPECT_GT(c.r, 2 * c.b);
        tops.push_back(c.r);
    }
    // Lit alike from above, mirrored or not (an inside-out box shows its dark underside).
    EXPECT_NEAR(tops[2], tops[1], 12);
    // Ground in the open versus ground just beside a box on the side away from the light.
    Light* sun = Sun({-50, 30, 0});
    Vector3 away = Vector3{sun->Direction().x, 0, sun->Direction().z}.Normalized();
    Vector3 shadowed = cam->WorldToScreenPoint(Vector3{0, 0, 0} + away * 0.9f);
    Vector3 open = cam->WorldToScreenPoint({0, 0, 3.2f});
    int dark = Brightness(At(img, shadowed.x, shadowed.y));
    int lit = Brightness(At(img, open.x, open.y));
    EXPECT_LT(dark, lit * 3 / 4) << "shadowed " << dark << " open " << lit;
    // Nothing covers the top corner of the view but the background colour.
    Rgb corner = At(img, 2, 638);
    Color bg = RenderSettings::backgroundColor;
    EXPECT_NEAR(corner.r, bg.r * 255, 2);
    EXPECT_NEAR(corner.g, bg.g * 255, 2);
    EXPECT_NEAR(corner.b, bg.b * 255, 2);
    engine::ResetEngine();
}

// Multisampled and resolved, or drawn straight into the window: the same picture.
INSTANTIATE_TEST_SUITE_P(Samples, RenderGlAaTest, ::testing::Values(0, 4));

TEST(RenderGlTest, ParticlesOverlayAndEdgesAreDrawnWhereExpected)
{
    // Black background; a white unlit quad whose slanted edges show the anti-aliasing, a burst
    // of orange particles at a known point, and a green overlay bar along the bottom.
    struct Bar : RenderOverlay {
        void DrawOverlay(OverlayDrawList& list, int w, int) override
        {
            list.AddQuad({0, 0, float(w), 40}, Color{0, 1, 0, 1});
        }
    };
    auto bar = std::make_unique<Bar>();
    auto white = std::make_shared<Material>("White");
    white->unlit = true;
    auto build = [&] {
        RenderSettings::antiAliasingOnSoftware = true;
        RenderSettings::backgroundColor = Color::Black();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->transform->SetPosition({0, 0, 10});
        Camera* c = cam->AddComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = 5;
        MeshRenderer* card = Box("Card", {0, 1, 0}, {3, 3, 1}, white, Primitives::Quad());
        card->transform->SetEulerAngles({0, 0, 20});
        GameObject* fx = GameObject::Create("Sparks");
        fx->transform->SetPosition({0, -2.5f, 0});
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->main.startSpeed = 0;
        ps->main.startSize = 0.8f;
        ps->main.startLifetime = 5;
        ps->main.startColor = ps->main.startColor2 = Color{1, 0.5f, 0, 1};
        ps->shape.radius = 0.01f;
        ps->emission.rateOverTime = 0;
        ps->emission.bursts = {{0, 5}};
        RenderOverlay::Add(bar.get());
    };
    RgbaImage img;
    RENDER_OR_SKIP("particles-overlay", build, 4, 300, 600, img);
    bar.reset();

    // The card's centre is white; the particles' centre is orange; the bar at the bottom is green.
    Rgb card = At(img, 150, 300 + 60);
    EXPECT_GT(card.r, 240);
    EXPECT_GT(card.b, 240);
    Rgb spark = At(img, 150, 300 - 150);
    EXPECT_GT(spark.r, 150);
    EXPECT_GT(spark.r, spark.g + 40);
    EXPECT_LT(spark.b, 40);
    Rgb barPixel = At(img, 20, 10);
    EXPECT_EQ(barPixel.g, 255);
    EXPECT_EQ(barPixel.r, 0);
    EXPECT_LT(Brightness(At(img, 20, 500)), 10); // background stays black

    // Along the card's row through its centre, the slanted edge passes through grey levels.
    int inBetween = 0;
    for (int y = 250; y < 470; ++y) {
        for (int x = 0; x < 300; ++x) {
            int v = At(img, float(x), float(y)).r;
            inBetween += v > 30 && v < 225;
        }
    }
    EXPECT_GT(inBetween, 100) << "no anti-aliased edge pixels";
}

TEST(RenderGlTest, SwappedMaterialShowsOnlyOnItsRenderer)
{
    auto plain = std::make_shared<Material>("Plain", Color{0.2f, 0.2f, 0.9f});
    auto highlight = std::make_shared<Material>("Highlight", Color{0.1f, 0.9f, 0.1f});
    plain->unlit = highlight->unlit = true;
    struct Swapper : Component {
        std::shared_ptr<Material> to;
        int frames = 0;
        void Update() override
        {
            if (++frames == 2) {
                GetComponent<MeshRenderer>()->SetSharedMaterials({to});
            }
        }
    };
    auto build = [&] {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->transform->SetPosition({0, 0, 10});
        cam->AddComponent<Camera>()->orthographic = true;
        Box("Left", {-2, 0, 0}, {2, 2, 2}, plain);
        MeshRenderer* right = Box("Right", {2, 0, 0}, {2, 2, 2}, plain);
        right->gameObject->AddComponent<Swapper>()->to = highlight;
    };
    RgbaImage img;
    RENDER_OR_SKIP("material-swap", build, 3, 400, 400, img);
    Rgb left = At(img, 200 - 80, 200);
    Rgb right = At(img, 200 + 80, 200);
    EXPECT_GT(left.b, 200);
    EXPECT_LT(left.g, 80);
    EXPECT_GT(right.g, 200);
    EXPECT_LT(right.b, 80);
}

TEST(RenderGlTest, ResolutionRequestResizesWhatIsDrawn)
{
    auto build = [] { Screen::SetResolution(200, 360); };
    RgbaImage img;
    RENDER_OR_SKIP("resolution", build, 3, 300, 600, img);
    Screen::SetResolution(0, 0);
    EXPECT_EQ(img.width, 200);
    EXPECT_EQ(img.height, 360);
}
