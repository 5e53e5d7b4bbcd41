/*
 * Checks a camera's conversions between world, screen, viewport and clip space by comparing them
 * with each other and with pixels worked out by hand. Screen z is the depth along the camera's
 * Forward axis, which is -z without rotation. Tests that loop over poses or projections destroy
 * each camera and run a frame before making the next. The rest covers how Camera::Main picks among
 * several cameras and whether Matrix4x4::TRS agrees with Transform.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/app/EngineReset.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Camera::Main and Camera::AllCameras look across the whole engine, so a camera left by another
// test would change their results. The resets on both sides prevent that.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { engine::ResetEngine(); }
    void TearDown() override { engine::ResetEngine(); }

    // The camera belongs to the GameObject made here, so callers remove it by destroying
    // cam->gameObject.
    static Camera* MakeCamera(Vector3 position, Vector3 euler, bool ortho = false, const char* name = "cam")
    {
        GameObject* go = GameObject::Create(name);
        go->transform->SetPosition(position);
        go->transform->SetEulerAngles(euler);
        Camera* cam = go->AddComponent<Camera>();
        cam->orthographic = ortho;
        return cam;
    }
};

void ExpectNear(Vector3 a, Vector3 b, float eps, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

std::string Str(Vector3 v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

} // namespace

TEST_F(CameraTest, WorldScreenWorldRoundTripForPointsInView)
{
    // fovOrSize is read by projection: degrees of field of view for perspective, half the view
    // height in world units for orthographic.
    struct Pose {
        Vector3 position;
        Vector3 euler;
        bool ortho;
        float fovOrSize;
    } poses[] = {
        {{0, 0, 0}, {0, 0, 0}, false, 60},      {{0, 10, 8}, {-50, 0, 0}, false, 45},
        {{3, 2, -1}, {20, 130, 15}, false, 90}, {{0, 0, 0}, {0, 0, 0}, true, 5},
        {{0, 12, 0}, {-90, 0, 0}, true, 5.4f},  {{-2, 4, 6}, {30, -70, 40}, true, 3},
    };
    // Offsets in the camera's own frame (right, up, depth), all inside the view.
    Vector3 offsets[] = {{0, 0, 1},        {0.3f, -0.2f, 2},     {-1, 1.5f, 5},
                         {2, -2.5f, 9.5f}, {0.01f, 0.02f, 0.5f}, {-3, 0.5f, 20}};
    for (const Pose& p : poses) {
        Camera* cam = MakeCamera(p.position, p.euler, p.ortho);
        (p.ortho ? cam->orthographicSize : cam->fieldOfView) = p.fovOrSize;
        Transform* t = cam->transform;
        for (Vector3 o : offsets) {
            // Built from the camera's own axes, so o.z is the depth that screen.z must report, in
            // both projections and whatever the rotation.
            Vector3 world = t->Position() + t->Right() * o.x + t->Up() * o.y + t->Forward() * o.z;
            Vector3 screen = cam->WorldToScreenPoint(world);
            std::string what = (p.ortho ? "ortho " : "persp ") + Str(p.euler) + " offset " + Str(o);
            EXPECT_NEAR(screen.z, o.z, 1e-4f) << what;
            ExpectNear(cam->ScreenToWorldPoint(screen), world, 1e-4f, what);
            // And from the screen side: a pixel at a depth comes back to the same pixel.
            Vector3 pixel{float(Screen::width) * (0.5f + o.x * 0.05f), float(Screen::height) * (0.5f + o.y * 0.05f),
                          o.z};
            // The offset is reused as a fraction of the screen: {2, -2.5, 9.5} gives a pixel at
            // 0.6 of the width and 0.375 of the height, at depth 9.5.
            ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(pixel)), pixel, 1e-3f, what + " from pixel");
        }
        World::Get().Destroy(cam->gameObject);
        World::Get().Frame(1.0f / 60);
    }
}

TEST_F(CameraTest, ScreenPlacementFollowsAxesAndProjection)
{
    // A square screen makes the aspect 1, so with a 90 degree view the half width equals the
    // depth: at depth 10, x = 10 lands 500 pixels right of the centre, at 1000. With orthographic
    // size 5 a unit is 100 pixels at every depth, so x = 2.5 lands at 750.
    Screen::SetSize(1000, 1000);
    Camera* persp = MakeCamera({0, 0, 0}, {0, 0, 0});
    persp->fieldOfView = 90;
    Camera* ortho = MakeCamera({0, 0, 0}, {0, 0, 0}, true);
    ortho->orthographicSize = 5;
    // A camera turned by yaw 90 looks along -x; its right is -z.
    Camera* turned = MakeCamera({0, 0, 0}, {0, 90, 0});
    turned->fieldOfView = 90;
    struct Case {
        Camera* cam;
        Vector3 world;
        Vector3 screen;
    } cases[] = {
        {persp, {0, 0, -10}, {500, 500, 10}},   {persp, {10, 0, -10}, {1000, 500, 10}},
        {persp, {0, -5, -10}, {500, 250, 10}},  {persp, {0, 0, 10}, {500, 500, -10}},
        {ortho, {0, 5, -3}, {500, 1000, 3}},    {ortho, {-5, -5, -100}, {0, 0, 100}},
        {ortho, {2.5f, 0, -1}, {750, 500, 1}},  {turned, {-10, 0, 0}, {500, 500, 10}},
        {turned, {-10, 0, -5}, {750, 500, 10}}, {turned, {-4, 2, 0}, {500, 750, 4}},
    };
    for (const Case& c : cases) {
        ExpectNear(c.cam->WorldToScreenPoint(c.world), c.screen, 1e-2f, Str(c.world));
    }
}

TEST_F(CameraTest, AspectAndOffsetComeFromScreenOrPixelRect)
{
    Screen::SetSize(1080, 1920);
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0}, true);
    cam->orthographicSize = 5.4f;
    EXPECT_FLOAT_EQ(cam->Aspect(), 1080.0f / 1920.0f);
    // Half height 5.4 at 1920 px: the right edge of the screen is 5.4 * 1080 / 1920 units across.
    ExpectNear(cam->WorldToScreenPoint({5.4f * 1080 / 1920, 5.4f, -1}), {1080, 1920, 1}, 1e-2f, "screen corner");

    // The rect replaces the screen for the aspect and shifts the result: its centre is 100 + 400 /
    // 2 = 300 across and 200 + 400 / 2 = 400 up. Being square, it makes the half width 5.4 as
    // well, so {5.4, 5.4} meets its far corner at {500, 600}.
    cam->pixelRect = Rect{100, 200, 400, 400};
    EXPECT_FLOAT_EQ(cam->Aspect(), 1.0f);
    ExpectNear(cam->WorldToScreenPoint({0, 0, -1}), {300, 400, 1}, 1e-3f, "rect centre");
    ExpectNear(cam->WorldToScreenPoint({5.4f, 5.4f, -1}), {500, 600, 1}, 1e-3f, "rect corner");
    ExpectNear(cam->ScreenToWorldPoint({100, 200, 2}), {-5.4f, -5.4f, -2}, 1e-4f, "rect origin");
}

TEST_F(CameraTest, RayThroughScreenCentreRunsAlongForwardFromNearPlane)
{
    Vector3 eulers[] = {{0, 0, 0}, {-60, 0, 0}, {0, 135, 0}, {25, -40, 10}, {-90, 0, 0}};
    for (bool ortho : {false, true}) {
        for (Vector3 e : eulers) {
            Camera* cam = MakeCamera({1, 7, 3}, e, ortho);
            cam->nearClipPlane = 0.5f;
            Ray ray = cam->ScreenPointToRay(Vector2{Screen::width * 0.5f, Screen::height * 0.5f});
            std::string what = (ortho ? "ortho " : "persp ") + Str(e);
            ExpectNear(ray.direction, cam->transform->Forward(), 1e-5f, what);
            // The ray starts on the near plane, 0.5 ahead of the camera, and not at the camera's
            // position, in perspective too.
            ExpectNear(ray.origin, cam->transform->Position() + cam->transform->Forward() * 0.5f, 1e-5f, what);
            World::Get().Destroy(cam->gameObject);
            World::Get().Frame(1.0f / 60);
        }
    }
}

TEST_F(CameraTest, RayThroughAPixelMeetsThatPixelAtEveryDepth)
{
    Vector2 pixels[] = {{0, 0}, {1080, 1920}, {100, 1500}, {900, 300}};
    for (bool ortho : {false, true}) {
        Camera* cam = MakeCamera({0, 10, 6}, {-55, 10, 0}, ortho);
        for (Vector2 px : pixels) {
            // The z of 123 must have no effect: the origin is expected at the near plane's depth
            // whatever z is passed.
            Ray ray = cam->ScreenPointToRay(Vector3{px.x, px.y, 123});
            EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-5f);
            ExpectNear(cam->WorldToScreenPoint(ray.origin), {px.x, px.y, cam->nearClipPlane}, 1e-2f, "origin");
            for (float depth : {1.0f, 4.0f, 30.0f}) {
                Vector3 onRay = cam->ScreenToWorldPoint({px.x, px.y, depth});
                Vector3 toPoint = onRay - ray.origin;
                // Away from the centre of a perspective view, depth is shorter than distance along
                // the ray, so the distance is found by projecting onto the direction. That needs
                // the unit length checked above; for a point off the ray, GetPoint(along) would
                // miss it.
                float along = Vector3::Dot(toPoint, ray.direction);
                ExpectNear(ray.GetPoint(along), onRay, 1e-3f, "depth " + std::to_string(depth));
            }
        }
        World::Get().Destroy(cam->gameObject);
        World::Get().Frame(1.0f / 60);
    }
}

TEST_F(CameraTest, MatricesAgreeWithTheProjection)
{
    for (bool ortho : {false, true}) {
        Camera* cam = MakeCamera({2, 3, 4}, {-30, 50, 5}, ortho);
        Matrix4x4 viewProj = cam->ProjectionMatrix() * cam->WorldToCameraMatrix();
        Transform* t = cam->transform;
        for (Vector3 o : {Vector3{0, 0, 1}, Vector3{0.4f, -0.3f, 3}, Vector3{-1, 2, 12}}) {
            Vector3 world = t->Position() + t->Right() * o.x + t->Up() * o.y + t->Forward() * o.z;
            Vector3 ndc = viewProj.MultiplyPoint(world);
            Vector3 vp = cam->WorldToViewportPoint(world);
            // Viewport coordinates run from 0 to 1 and device coordinates from -1 to 1, so the
            // viewport centre 0.5 maps to 0.
            EXPECT_NEAR(ndc.x, vp.x * 2 - 1, 1e-4f);
            EXPECT_NEAR(ndc.y, vp.y * 2 - 1, 1e-4f);
            EXPECT_GT(ndc.z, -1.0f);
            EXPECT_LT(ndc.z, 1.0f);
            ExpectNear(viewProj.Inverse().MultiplyPoint(ndc), world, 1e-3f, "unprojected");
        }
        // Points on the clip planes land on the depth limits.
        Vector3 nearPoint = t->Position() + t->Forward() * cam->nearClipPlane;
        Vector3 farPoint = t->Position() + t->Forward() * cam->farClipPlane;
        EXPECT_NEAR(viewProj.MultiplyPoint(nearPoint).z, -1.0f, 1e-3f);
        EXPECT_NEAR(viewProj.MultiplyPoint(farPoint).z, 1.0f, 1e-3f);
        World::Get().Destroy(cam->gameObject);
        World::Get().Frame(1.0f / 60);
    }
}

TEST_F(CameraTest, MainPrefersTaggedEnabledCamerasInCreationOrder)
{
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* a = MakeCamera({}, {}, false, "a");
    Camera* b = MakeCamera({}, {}, false, "b");
    Camera* c = MakeCamera({}, {}, false, "c");
    EXPECT_EQ(Camera::Main(), a);
    c->gameObject->tag = "MainCamera";
    b->gameObject->tag = "MainCamera";
    // c was tagged first, but b was created first, and creation order decides between tagged
    // cameras.
    EXPECT_EQ(Camera::Main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), c);
    c->gameObject->SetActive(false);
    // Both tagged cameras are out, b by its component and c by its object, so the untagged a is
    // the fallback.
    EXPECT_EQ(Camera::Main(), a);
    b->SetEnabled(true); // re-enabled, still ahead of c by creation
    c->gameObject->SetActive(true);
    EXPECT_EQ(Camera::Main(), b);
    World::Get().Destroy(b->gameObject);
    World::Get().Frame(1.0f / 60);
    EXPECT_EQ(Camera::Main(), c);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{a, c}));
}

TEST(Matrix4x4Test, TrsMatchesTransformAndInverts)
{
    engine::ResetEngine();
    GameObject* go = GameObject::Create("m");
    go->transform->SetPosition({1, -2, 3});
    go->transform->SetEulerAngles({10, 70, -30});
    go->transform->SetLocalScale({2, 0.5f, 3});
    // Mixing world position and rotation with the local scale matches TransformPoint because the
    // object has no parent, which makes its local scale its whole scale.
    Matrix4x4 m = Matrix4x4::TRS(go->transform->Position(), go->transform->Rotation(), go->transform->LocalScale());
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{1, 2, 3}, Vector3{-4, 0.5f, 7}}) {
        ExpectNear(m.MultiplyPoint3x4(p), go->transform->TransformPoint(p), 1e-4f, Str(p));
        ExpectNear(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-4f, Str(p));
    }
    engine::ResetEngine();
}
