#pragma once
// A cubic Bézier curve through four control transforms, read as world positions each time they
// are used; it holds the points a path follower moves along and draws them for debugging.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

class BezierCurve : public engine::Component {
public:
    static constexpr float kGizmoStep = 0.01f;
    static constexpr float kGizmoRadius = 0.1f;

    // Entries 0 to 3 are the curve's control points.
    std::vector<engine::Ref<engine::Transform>> controlPoints;

    // B(t) = (1-t)^3 P0 + 3(1-t)^2 t P1 + 3(1-t) t^2 P2 + t^3 P3; t is not clamped.
    static engine::Vector3 Point(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3,
                                 float t);
    // The curve at t through the control points' current world positions; false (and the origin)
    // while fewer than four of them are set.
    bool Evaluate(float t, engine::Vector3& point) const;

    // The debug drawing: a sphere at every point for t = 0, 0.01, ... up to 1, with t summed in
    // single precision as the drawing has always done it (101 points). The engine has no gizmo
    // pass, so whoever draws hands in the sphere painter.
    using SphereDrawer = std::function<void(engine::Vector3 center, float radius)>;
    void OnDrawGizmos(const SphereDrawer& drawSphere);

    engine::Vector3 GizmosPosition() const { return gizmosPosition; }

private:
    engine::Vector3 gizmosPosition;
};
