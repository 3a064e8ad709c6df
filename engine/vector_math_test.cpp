/*
 * Checks the rotation conventions of vector_math.h: turning direction, order of the Euler axes and
 * the way back from quaternion to angles.
 */
#include "engine/vector_math.h"

#include <gtest/gtest.h>

namespace {

using engine::Quaternion;
using engine::Vector3;

// The tolerance applies to each component separately.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Quaternion, AxisRotationsFollowTheRightHandRule) {
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3(1, 0, 0), {0, 1, 0});
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3(0, 1, 0), {0, 0, 1});
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3(0, 0, 1), {1, 0, 0});
}

TEST(Quaternion, EulerOrderIsZThenXThenY) {
    Quaternion q = Quaternion::Euler(30, 40, 50);
    // Written out by hand with z rightmost, so a changed order inside Euler shows up as a
    // difference.
    Quaternion composed = Quaternion::AngleAxis(40, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right()) *
                          Quaternion::AngleAxis(50, Vector3::forward());
    ExpectNear(q * Vector3(1, 2, 3), composed * Vector3(1, 2, 3));
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{10, 20, 30}, {-30, 0, 0}, {0, 270, 0}, {45, 100, 200}, {0, 0, -90}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        // Compares rotated vectors instead of angles, because different angle triples can describe
        // one rotation.
        ExpectNear(q * Vector3(1, 2, 3), back * Vector3(1, 2, 3), 1e-3f);
    }
    // Shows the wrap into [0, 360): -90 comes back as 270.
    ExpectNear(Quaternion::Euler(0, 0, -90).eulerAngles(), {0, 0, 270});
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
}

}  // namespace
