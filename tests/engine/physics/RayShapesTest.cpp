/*
 * Calls the ray functions for a box and a sphere directly, with no world, objects or frames, so a
 * failure here points at the geometry rather than at the scene queries. One table drives both
 * shapes: a row picks the function, and its result is checked first for hit or miss, then for
 * distance and normal. Rays that start inside a shape are expected to miss it.
 */
#include "engine/physics/RayShapes.h"

#include <gtest/gtest.h>

#include "PhysicsFixture.h"

using namespace engine;

// Exact ray tests against a unit box (half extents 0.5) and a sphere of radius 1, both at
// (0, 0, 0) and upright unless the row says otherwise.
TEST(RayShapesTest, BoxAndSphereHitsAndMisses)
{
    struct Case {
        const char* label;
        bool sphere;
        Ray ray;
        // Only box rows use this; the sphere call takes no rotation.
        Quaternion rotation;
        bool hits;
        // The sphere off centre is met at height sqrt(1 - 0.6 * 0.6) = 0.8, so the distance is 5 -
        // 0.8 = 4.2. The slanted ray covers 2.5 along x to reach the face at x = -0.5, which is
        // 2.5 * sqrt(2) along the ray.
        float distance;
        Vector3 normal;
    } cases[] = {
        {"box from above", false, {{0, 5, 0}, {0, -1, 0}}, {}, true, 4.5f, {0, 1, 0}},
        {"box from the side", false, {{-3, 0.2f, 0.1f}, {1, 0, 0}}, {}, true, 2.5f, {-1, 0, 0}},
        {"box from behind", false, {{0, 0, -4}, {0, 0, 1}}, {}, true, 3.5f, {0, 0, -1}},
        {"box missed beside", false, {{0.6f, 5, 0}, {0, -1, 0}}, {}, false, 0, {}},
        {"box behind the ray", false, {{0, 5, 0}, {0, 1, 0}}, {}, false, 0, {}},
        {"box around the origin", false, {{0, 0, 0}, {0, -1, 0}}, {}, false, 0, {}},
        {"box parallel outside", false, {{-3, 0.7f, 0}, {1, 0, 0}}, {}, false, 0, {}},
        {"box turned 45 degrees",
         false,
         {{-3, 0, 0}, {1, 0, 0}},
         Quaternion::Euler(0, 45, 0),
         true,
         3 - 0.70711f,
         Vector3{-1, 0, 1}.Normalized()},
        {"box on a slant",
         false,
         {{-3, -2.5f, 0}, Vector3{1, 1, 0}.Normalized()},
         {},
         true,
         2.5f * 1.41421f,
         {-1, 0, 0}},
        {"sphere from above", true, {{0, 5, 0}, {0, -1, 0}}, {}, true, 4, {0, 1, 0}},
        {"sphere off centre", true, {{0.6f, 5, 0}, {0, -1, 0}}, {}, true, 4.2f, {0.6f, 0.8f, 0}},
        {"sphere missed", true, {{1.1f, 5, 0}, {0, -1, 0}}, {}, false, 0, {}},
        {"sphere around the origin", true, {{0, 0.5f, 0}, {0, -1, 0}}, {}, false, 0, {}},
        {"sphere behind the ray", true, {{0, 5, 0}, {0, 1, 0}}, {}, false, 0, {}},
    };
    for (const Case& c : cases) {
        RayShapeHit hit;
        bool found = c.sphere ? RaySphere(c.ray, {0, 0, 0}, 1, hit)
                              : RayBox(c.ray, {0, 0, 0}, c.rotation, {0.5f, 0.5f, 0.5f}, hit);
        EXPECT_EQ(found, c.hits) << c.label;
        // Distance and normal mean something only when a hit was both expected and found; a
        // mismatch has already been reported above.
        if (found && c.hits) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.label;
            EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f) << c.label;
            EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f) << c.label;
            EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-4f) << c.label;
        }
    }
}
