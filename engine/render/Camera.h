#pragma once
// A view into the scene: perspective or orthographic projection from the object's pose, and the
// conversions between world points, screen pixels and rays. Pure maths, so it works headless.
//
// The camera looks along its transform's Forward() (-z local) with Up() as screen up; its scale
// is ignored. Screen points are pixels from the bottom-left of the screen; their z is the depth
// in world units along the view direction (negative behind the camera).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Matrix4x4.h"

namespace engine {

class Camera : public Component {
public:
    // Vertical field of view in degrees (perspective).
    float fieldOfView = 60;
    bool orthographic = false;
    // Half the view height in world units (orthographic).
    float orthographicSize = 5;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // The part of the screen drawn into, in pixels; an empty rectangle means the whole screen.
    Rect pixelRect{};

    // The first enabled camera whose object is tagged "MainCamera", else the first enabled camera;
    // null when there is none. "First" is creation order.
    static Camera* Main();
    // Every enabled camera on an active object, in creation order.
    static std::vector<Camera*> AllCameras();

    // The rectangle actually used: pixelRect, or the screen when that is empty.
    Rect PixelRect() const;
    float Aspect() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    // x, y in pixels, z the depth in world units in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // Viewport points run from (0, 0) at the bottom-left of the pixel rectangle to (1, 1); z as above.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // The ray through a pixel, starting on the near plane; z of a Vector3 point is ignored.
    Ray ScreenPointToRay(Vector2 screen) const;
    Ray ScreenPointToRay(Vector3 screen) const { return ScreenPointToRay(Vector2{screen.x, screen.y}); }
    Ray ViewportPointToRay(Vector2 viewport) const;

    // World to view space (right-handed, looking along -z), for the renderer.
    Matrix4x4 WorldToCameraMatrix() const;
    // View to clip space, OpenGL conventions (depth in [-1, 1]).
    Matrix4x4 ProjectionMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // Half extents of the view at unit depth (perspective) or in world units (orthographic).
    Vector2 HalfExtent() const;
    Vector3 ViewToWorld(Vector3 view) const;
    Vector3 WorldToView(Vector3 world) const;
};

} // namespace engine
