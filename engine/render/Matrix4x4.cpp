/*
 * Builds transform and projection matrices and applies them to column vectors, so in A * B the B
 * part acts on the point first. A new matrix holds the identity, and each builder overwrites the
 * entries it needs and relies on the rest. The Multiply methods differ in what they keep: the full
 * projective result, the affine part, or a direction without translation.
 */
#include "engine/render/Matrix4x4.h"

namespace engine {

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale)
{
    Quaternion q = rotation.Normalized();
    Vector3 x = q * Vector3::Right() * scale.x;
    Vector3 y = q * Vector3::Up() * scale.y;
    Vector3 z = q * Vector3::Back() * scale.z;
    Matrix4x4 r;
    // Each scaled, rotated axis fills one column and the position fills the last. The bottom row,
    // m[3], m[7], m[11] and m[15], is left at the identity's 0, 0, 0, 1, which keeps the matrix
    // affine.
    r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z;
    r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z;
    r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z;
    r.m[12] = position.x, r.m[13] = position.y, r.m[14] = position.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float verticalFovDegrees, float aspect, float zNear, float zFar)
{
    float f = 1.0f / std::tan(verticalFovDegrees * kDeg2Rad * 0.5f);
    Matrix4x4 r;
    r.At(0, 0) = f / aspect;
    r.At(1, 1) = f;
    // With zNear 1 and zFar 3 this is -2 and the next entry is -3. A point at z = -1 gets depth -1
    // and w 1, one at z = -3 gets depth 3 and w 3, so after the division they land on -1 and 1.
    r.At(2, 2) = (zFar + zNear) / (zNear - zFar);
    r.At(2, 3) = 2 * zFar * zNear / (zNear - zFar);
    r.At(3, 2) = -1;
    // The identity left a 1 here, which has to go so that w is exactly -z.
    r.At(3, 3) = 0;
    return r;
}

Matrix4x4 Matrix4x4::Orthographic(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4 r;
    // Each axis is scaled to a length of 2 and then shifted to centre on 0. With left 0 and right
    // 4 the scale is 0.5 and the offset -1, so x = 0 maps to -1 and x = 4 to 1.
    r.At(0, 0) = 2 / (right - left);
    r.At(1, 1) = 2 / (top - bottom);
    r.At(2, 2) = -2 / (zFar - zNear);
    r.At(0, 3) = -(right + left) / (right - left);
    r.At(1, 3) = -(top + bottom) / (top - bottom);
    r.At(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const
{
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) {
                s += At(row, k) * o.At(k, col);
            }
            r.At(row, col) = s;
        }
    }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const
{
    float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
    float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
    float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
    float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
    // No division is possible here, so the undivided coordinates are returned.
    if (w == 0) {
        return {x, y, z};
    }
    return {x / w, y / w, z / w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const
{
    return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
            At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
            At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const
{
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z, At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::Inverse() const
{
    // Gauss-Jordan elimination with partial pivoting, in double for well-conditioned results.
    double a[4][8];
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            a[row][col] = At(row, col);
            a[row][col + 4] = row == col ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row) {
            // Taking the largest remaining entry of the column as pivot avoids dividing by a tiny
            // or zero one.
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) {
                pivot = row;
            }
        }
        if (std::fabs(a[pivot][col]) < 1e-12) {
            return Identity();
        }
        if (pivot != col) {
            for (int k = 0; k < 8; ++k) {
                std::swap(a[pivot][k], a[col][k]);
            }
        }
        // Taken before the loop, because the loop itself turns a[col][col] into 1.
        double inv = 1.0 / a[col][col];
        for (int k = 0; k < 8; ++k) {
            a[col][k] *= inv;
        }
        for (int row = 0; row < 4; ++row) {
            if (row != col && a[row][col] != 0) {
                // Copied first, since a[row][col] becomes 0 during the loop while later columns
                // still need the factor.
                double f = a[row][col];
                for (int k = 0; k < 8; ++k) {
                    a[row][k] -= f * a[col][k];
                }
            }
        }
    }
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            r.At(row, col) = static_cast<float>(a[row][col + 4]);
        }
    }
    return r;
}

} // namespace engine
