/*
 * Blends four control positions into points on a curve. Evaluate collects the positions and hands
 * them to Point, and the debug drawing steps through Evaluate.
 */
#include "game/Hud/BezierCurve.h"

#include "engine/core/Transform.h"

using engine::Vector3;

Vector3 BezierCurve::Point(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t)
{
    float u = 1 - t;
    // The weights sum to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

bool BezierCurve::Evaluate(float t, Vector3& point) const
{
    // Set first, so that both failure exits leave the origin.
    point = Vector3::Zero();
    if (controlPoints.size() < 4) {
        return false;
    }
    Vector3 p[4];
    for (size_t i = 0; i < 4; ++i) {
        engine::Transform* control = controlPoints[i].Get();
        if (!control) {
            return false;
        }
        p[i] = control->Position();
    }
    point = Point(p[0], p[1], p[2], p[3], t);
    return true;
}

void BezierCurve::OnDrawGizmos(const SphereDrawer& drawSphere)
{
    for (float t = 0; t <= 1; t += kGizmoStep) {
        // The position is updated even without a painter.
        if (!Evaluate(t, gizmosPosition)) {
            return;
        }
        if (drawSphere) {
            drawSphere(gizmosPosition, kGizmoRadius);
        }
    }
}
