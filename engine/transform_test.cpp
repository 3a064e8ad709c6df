// Transforms in the hierarchy, and the math types beneath them.

#include <cmath>
#include <cstring>

#include "engine/mathf.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "engine/vector.h"

namespace engine::testing {
namespace {
namespace transform_test {

// Compares each component with an absolute tolerance; checks on angles in degrees pass a looser
// 1e-3.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, RotationsAndEulerAngles) {
    // A quarter turn about each axis fixes the direction of positive angles: z takes x to y, y
    // takes z to x, and x takes y to z.
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::up(), Vector3::forward());
    // z applies first, then x, then y.
    Quaternion q = Quaternion::Euler(30, 40, 50);
    Quaternion composed = Quaternion::Euler(0, 40, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 50);
    EXPECT_TRUE(q == composed);

    // The round trip is compared as rotations, not as angles, because different triples can
    // describe the same turn. An x of 89 comes close to 90, where y and z turn about the same
    // axis.
    const Vector3 angles[] = {{30, 40, 50}, {0, 0, 0}, {330, 10, 200}, {89, 0, 45}, {0, 270, 0}};
    for (Vector3 e : angles) {
        Quaternion r = Quaternion::Euler(e);
        EXPECT_TRUE(Quaternion::Euler(r.eulerAngles()) == r) << e;
    }
    ExpectNear(Quaternion::Euler(-30, 0, 0).eulerAngles(), {330, 0, 0}, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 0, 90)), 90.0f, 1e-3f);
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), {1, 2, 3});
}

// Turning an unturned rotation to angles and back gives it bit for bit (views
// rely on this to skip the trip when they are set to no turn).
TEST(Math, TheIdentityComesBackFromItsAnglesBitForBit) {
    const Vector3 e = Quaternion::identity().eulerAngles();
    const Quaternion q = Quaternion::Euler(std::fmod(e.x, 360.0f), std::fmod(e.y, 360.0f), 0.0f);
    const Quaternion id = Quaternion::identity();
    // memcmp tells -0.0 from 0.0, which == treats as equal, so a sign picked up on the way would
    // fail here.
    EXPECT_EQ(std::memcmp(&q, &id, sizeof q), 0) << q.x << " " << q.y << " " << q.z << " " << q.w;
}

TEST(Math, VectorsAndRounding) {
    // 3.000001f is a distinct float, since floats near 3 lie about 2.4e-7 apart; == accepts the
    // difference and Equals does not.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));  // approximate
    EXPECT_FALSE(Vector3(1, 2, 3).Equals(Vector3(1, 2, 3.000001f)));
    EXPECT_EQ(Vector3(0, 0, 0.000001f).normalized(), Vector3::zero());
    ExpectNear(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector2::Lerp({0, 0}, {10, 0}, 2.0f).x, 10.0f);
    // Halves go to the even neighbour: 1.5 and 2.5 both give 2, while 0.5 and -0.5 both give 0.
    const std::pair<float, int> rounding[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {2.6f, 3}};
    for (auto [v, r] : rounding) EXPECT_EQ(Mathf::RoundToInt(v), r) << v;
    // The lower edges belong to a rectangle and the upper ones do not: x = 2 is outside, and
    // rectangles that share only that edge do not overlap.
    EXPECT_TRUE(Rect(0, 0, 2, 2).Contains({0, 0}));
    EXPECT_FALSE(Rect(0, 0, 2, 2).Contains({2, 1}));
    EXPECT_TRUE(Rect(0, 0, 2, 2).Overlaps(Rect(1, 1, 2, 2)));
    EXPECT_FALSE(Rect(0, 0, 2, 2).Overlaps(Rect(2, 0, 2, 2)));
}

class Transforms : public EngineTest {};

TEST_F(Transforms, WorldAndLocalSpaceThroughTheHierarchy) {
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c");
    Transform* pt = p->transform();
    Transform* ct = c->transform();
    pt->SetLocalPosition({10, 0, 0});
    pt->SetLocalEulerAngles({0, 0, 90});
    pt->SetLocalScale({2, 2, 2});
    ct->SetParent(pt, false);
    ct->SetLocalPosition({1, 0, 0});

    // (1, 0, 0) scaled by 2 is (2, 0, 0), turned it is (0, 2, 0), and the parent's offset makes it
    // (10, 2, 0).
    ExpectNear(ct->position(), {10, 2, 0});  // scaled, then turned 90 degrees
    ExpectNear(ct->lossyScale(), {2, 2, 2});
    ExpectNear(ct->rotation().eulerAngles(), {0, 0, 90}, 1e-3f);
    ExpectNear(pt->InverseTransformPoint(ct->position()), {1, 0, 0});

    // The way back: (10, 4, 0) less the offset is (0, 4, 0), turned by -90 degrees (4, 0, 0), and
    // halved (2, 0, 0).
    ct->SetPosition({10, 4, 0});
    ExpectNear(ct->localPosition(), {2, 0, 0});
    // To have no turn in the world the child must undo the parent's 90 degrees; that is -90, read
    // back as 270.
    ct->SetRotation(Quaternion::identity());
    ExpectNear(ct->localEulerAngles(), {0, 0, 270}, 1e-3f);

    // Keeping world values when moving back to the root.
    ct->SetParent(nullptr, true);
    ExpectNear(ct->position(), {10, 4, 0});
    ExpectNear(ct->localScale(), {2, 2, 2});
    EXPECT_TRUE(ct->rotation() == Quaternion::identity());

    // Keeping local values instead.
    ct->SetParent(pt, false);
    ExpectNear(ct->localPosition(), {10, 4, 0});

    ct->SetLocalPosition({0, 0, 0});
    ct->SetLocalRotation(Quaternion::identity());
    ct->Translate({1, 0, 0});  // along its own x, which points along world y
    // One unit up, not two: Translate does not apply the parent's scale of 2.
    ExpectNear(ct->position(), {10, 1, 0});
    ct->Translate({1, 0, 0}, Space::World);
    ExpectNear(ct->position(), {11, 1, 0});
}

TEST_F(Transforms, HierarchyOrderAndCycles) {
    GameObject* p = GameObject::Create("p");
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->transform()->SetParent(p->transform());
    b->transform()->SetParent(p->transform());
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(p->transform()->GetChild(0), b->transform());
    EXPECT_EQ(p->transform()->GetChild(2), nullptr);
    EXPECT_EQ(b->transform()->root(), p->transform());

    // Uses the default worldPositionStays, so this covers the path where SetParent has read the
    // world values and returns on the refusal, with p still a root.
    p->transform()->SetParent(a->transform());  // a is below p
    EXPECT_TRUE(log_.Contains("cannot be placed below itself"));
    EXPECT_EQ(p->transform()->parent(), nullptr);
    EXPECT_TRUE(a->transform()->IsChildOf(p->transform()));
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 1);
}

}  // namespace transform_test
}  // namespace
}  // namespace engine::testing
