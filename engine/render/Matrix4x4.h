#pragma once
// A 4x4 matrix for camera and model transforms, stored column by column as OpenGL reads it.
#include "engine/core/Math.h"

namespace engine {

struct Matrix4x4 {
    // m[column * 4 + row].
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 Identity() { return {}; }
    float& At(int row, int column) { return m[column * 4 + row]; }
    float At(int row, int column) const { return m[column * 4 + row]; }

    // Translation, then rotation, then scale applied to a point: T * R * S.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    // Right-handed view space looking along -z, mapped to clip space with depth in [-1, 1].
    static Matrix4x4 Perspective(float verticalFovDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    // Applies the full matrix with the division by w.
    Vector3 MultiplyPoint(Vector3 p) const;
    // Applies an affine matrix (no projective row) to a point.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    // The inverse; the identity when the matrix cannot be inverted.
    Matrix4x4 Inverse() const;
};

} // namespace engine
