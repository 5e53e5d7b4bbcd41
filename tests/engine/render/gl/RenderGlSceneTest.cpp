#include <gtest/gtest.h>

#include "RenderGlSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"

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

TEST(RenderGlTest, LitSceneWithInstancedBoxesAndShadow)
{
    // Three boxes sharing one mesh and one material (one instanced draw) on a ground slab;
    // the light comes from the front right, so each box throws its shadow back to the left.
    Vector3 boxes[] = {{-2, 0.5f, 0}, {0, 0.5f, 0}, {2, 0.5f, 0}};
    auto red = std::make_shared<Material>("Red", Color{0.9f, 0.15f, 0.1f});
    auto ground = std::make_shared<Material>("Ground", Color{0.85f, 0.85f, 0.8f});
    auto build = [&] {
        Box("Ground", {0, -0.05f, 0}, {12, 0.1f, 12}, ground);
        for (Vector3 p : boxes) {
            Box("Crate", p, {1, 1, 1}, red);
        }
        LookDownCamera();
        Sun({-50, 30, 0});
    };
    RgbaImage img;
    RENDER_OR_SKIP("lit-scene", build, 3, 360, 640, img);

    // Re-make the camera for the maths (the scene is gone after the run).
    World::Get().Reset();
    Screen::SetSize(360, 640);
    Camera* cam = LookDownCamera();
    for (Vector3 p : boxes) {
        Vector3 top = cam->WorldToScreenPoint(p + Vector3{0, 0.5f, 0});
        Rgb c = At(img, top.x, top.y);
        EXPECT_GT(c.r, 2 * c.g) << "box top at " << top.x << "," << top.y;
        EXPECT_GT(c.r, 2 * c.b);
    }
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
    World::Get().Reset();
}
