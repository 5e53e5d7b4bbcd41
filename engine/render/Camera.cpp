/*
 * Keeps a sorted list of enabled cameras for lookups and converts points between world, view,
 * viewport and screen. Screen conversions go through viewport space, which rests on HalfExtent for
 * the view size and on the transform's pose for view space. PixelRect and Aspect feed both, so the
 * chosen rectangle shapes points, rays and projection alike. Nothing is cached: each call reads
 * the current pose, fields and screen size.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Cameras between OnEnable and OnDisable; looking them up must not walk the whole scene.
std::vector<Camera*>& Enabled()
{
    static std::vector<Camera*> cameras;
    return cameras;
}
} // namespace

void Camera::OnEnable()
{
    auto& cams = Enabled();
    // Inserting by instance id keeps the order independent of when cameras are enabled: with 3 and
    // 9 listed, enabling 5 puts it between them. Main and AllCameras rely on this order.
    auto at = std::lower_bound(cams.begin(), cams.end(), this,
                               [](const Camera* a, const Camera* b) { return a->InstanceId() < b->InstanceId(); });
    cams.insert(at, this);
}

void Camera::OnDisable()
{
    auto& cams = Enabled();
    cams.erase(std::remove(cams.begin(), cams.end(), this), cams.end());
}

Camera* Camera::Main()
{
    Camera* first = nullptr;
    for (Camera* c : Enabled()) {
        // A listed camera can still be awaiting destruction or be inactive, so being in the list
        // is not enough.
        if (c->IsDestroyPending() || !c->IsActiveAndEnabled()) {
            continue;
        }
        if (c->gameObject->CompareTag("MainCamera")) {
            return c;
        }
        // Only remembered, not returned, because a tagged camera may still follow.
        if (!first) {
            first = c;
        }
    }
    return first;
}

std::vector<Camera*> Camera::AllCameras()
{
    std::vector<Camera*> out;
    for (Camera* c : Enabled()) {
        if (!c->IsDestroyPending() && c->IsActiveAndEnabled()) {
            out.push_back(c);
        }
    }
    return out;
}

Rect Camera::PixelRect() const
{
    // Both sides must be positive; a rectangle with just one of them set falls back to the whole
    // screen.
    if (pixelRect.width > 0 && pixelRect.height > 0) {
        return pixelRect;
    }
    return Rect{0, 0, float(Screen::width), float(Screen::height)};
}

float Camera::Aspect() const
{
    Rect r = PixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Vector2 Camera::HalfExtent() const
{
    // In perspective this is the size at depth 1: 60 degrees gives tan(30) = 0.577 high and, at
    // aspect 2, 1.155 wide. Callers must scale it by depth, but not in orthographic mode.
    float halfHeight = orthographic ? orthographicSize : std::tan(fieldOfView * kDeg2Rad * 0.5f);
    return {halfHeight * Aspect(), halfHeight};
}

Vector3 Camera::WorldToView(Vector3 world) const
{
    return transform->Rotation().Inverse() * (world - transform->Position());
}

Vector3 Camera::ViewToWorld(Vector3 view) const
{
    return transform->Position() + transform->Rotation() * view;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const
{
    Vector3 v = WorldToView(world);
    // View space looks along -z, so negating makes depth positive in front. The true depth is
    // returned; only the divisor below is kept away from zero.
    float depth = -v.z;
    Vector2 half = HalfExtent();
    float sx = half.x, sy = half.y;
    if (!orthographic) {
        // On the camera plane itself the projection is undefined; a tiny depth keeps it finite.
        float d = std::fabs(depth) < 1e-7f ? (depth < 0 ? -1e-7f : 1e-7f) : depth;
        sx *= d;
        sy *= d;
    }
    return {0.5f + 0.5f * v.x / sx, 0.5f + 0.5f * v.y / sy, depth};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const
{
    Vector2 half = HalfExtent();
    float depth = viewport.z;
    // The inverse of the perspective divide: x and y spread with depth, so at depth 0 every
    // viewport point lands on the camera's position.
    float scale = orthographic ? 1.0f : depth;
    Vector3 view{(viewport.x * 2 - 1) * half.x * scale, (viewport.y * 2 - 1) * half.y * scale, -depth};
    return ViewToWorld(view);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const
{
    Vector3 vp = WorldToViewportPoint(world);
    Rect r = PixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const
{
    Rect r = PixelRect();
    // An empty screen would divide by zero; 1 keeps the result finite. With r.x = 100 and width
    // 800, pixel 500 maps to 0.5.
    float w = r.width > 0 ? r.width : 1.0f;
    float h = r.height > 0 ? r.height : 1.0f;
    return ViewportToWorldPoint({(screen.x - r.x) / w, (screen.y - r.y) / h, screen.z});
}

Ray Camera::ViewportPointToRay(Vector2 viewport) const
{
    Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    if (orthographic) {
        return Ray{origin, transform->Forward()};
    }
    Vector2 half = HalfExtent();
    // The direction is built at depth 1 rather than from the origin, so it stays defined even with
    // a near plane of 0. Distances along the ray count from the near plane, not from the camera.
    Vector3 view{(viewport.x * 2 - 1) * half.x, (viewport.y * 2 - 1) * half.y, -1};
    return Ray{origin, (transform->Rotation() * view).Normalized()};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const
{
    Rect r = PixelRect();
    float w = r.width > 0 ? r.width : 1.0f;
    float h = r.height > 0 ? r.height : 1.0f;
    return ViewportPointToRay({(screen.x - r.x) / w, (screen.y - r.y) / h});
}

Matrix4x4 Camera::WorldToCameraMatrix() const
{
    // Unit scale keeps the object's own scale out of the view, matching WorldToView.
    return Matrix4x4::TRS(transform->Position(), transform->Rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const
{
    if (orthographic) {
        Vector2 half = HalfExtent();
        return Matrix4x4::Orthographic(-half.x, half.x, -half.y, half.y, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, Aspect(), nearClipPlane, farClipPlane);
}

} // namespace engine
