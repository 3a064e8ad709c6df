/*
 * Runs the depth quad through whole engine frames and the bone record through direct calls, on
 * small hierarchies made by the fixture. The quad tests read the corners and the box after each
 * frame, with and without a main camera. The bone test changes the hierarchy between recording and
 * binding to see which names still resolve.
 */
#include "match3/view/clear_depth_by_bounds.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace clear_depth_by_bounds_test {

using view_testing::ComponentTest;

class DepthQuad : public ComponentTest {};

TEST_F(DepthQuad, QuadCoversTheModelAtTheFarPlaneAndNeverShrinks) {
    auto* camGo = engine::GameObject::Create("camera");
    // The component finds the camera by way of this tag, and does so once in Start, so the camera
    // must exist before the first frame.
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->farClipPlane = 100;
    camGo->transform()->SetPosition({0, 0, -10});
    auto* model = Obj("model");
    auto* body = Obj("body", model)->AddComponent<engine::MeshRenderer>();
    body->bounds = {{0, 0, 0}, {1, 1.5f, 0}};
    auto* quadGo = Obj("quad", model);
    quadGo->AddComponent<engine::MeshRenderer>();
    quadGo->AddComponent<engine::MeshFilter>();
    auto* c = quadGo->AddComponent<ClearDepthByBounds>();
    engine::FrameDriver::RunFrame(0.02f);
    ASSERT_NE(quadGo->GetComponent<engine::MeshFilter>()->mesh, nullptr);
    EXPECT_EQ(c->mesh->triangles, (std::vector<int>{0, 1, 2, 1, 3, 2}));
    EXPECT_FLOAT_EQ(c->vertices[0].x, -1.0f);
    EXPECT_FLOAT_EQ(c->vertices[0].y, 1.5f);
    EXPECT_FLOAT_EQ(c->vertices[3].x, 1.0f);
    EXPECT_FLOAT_EQ(c->vertices[3].y, -1.5f);
    // -10 + 100 - 0.1; the quad sits at the origin, so its local z equals the world z.
    EXPECT_NEAR(c->vertices[0].z, 89.9f, 1e-4f);
    // Moving away and back keeps the largest box until the next enable.
    body->bounds = {{3, 0, 0}, {1, 1.5f, 0}};
    engine::FrameDriver::RunFrame(0.02f);
    body->bounds = {{0, 0, 0}, {1, 1.5f, 0}};
    engine::FrameDriver::RunFrame(0.02f);
    // With the body at x = 3 the box spans -1 to 4, extents 2.5. Back at the origin those extents
    // are kept around the quad's position.
    EXPECT_GT(c->bounds.extents.x, 1.0f);
    // Switching the object off and on runs OnEnable, which resets the box.
    quadGo->SetActive(false);
    quadGo->SetActive(true);
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(c->bounds.extents.x, 1.0f);
}

TEST_F(DepthQuad, WithoutACameraTheBoundsFollowButTheQuadStays) {
    auto* model = Obj("model");
    Obj("body", model)->AddComponent<engine::MeshRenderer>()->bounds = {{0, 0, 0}, {2, 2, 0}};
    // There is no mesh filter either, so Start must also cope without one.
    auto* c = Obj("quad", model)->AddComponent<ClearDepthByBounds>();
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(c->bounds.extents.x, 2.0f);
    EXPECT_FLOAT_EQ(c->vertices[0].x, 0.0f);
}

TEST_F(DepthQuad, BonesAreRecordedByPathAndRebound) {
    auto* model = Obj("model");
    auto* skeleton = Obj("Skeleton", model);
    auto* hip = Obj("Hip", skeleton);
    auto* arm = Obj("Arm", hip);
    auto* skinGo = Obj("skin", model);
    auto* skin = skinGo->AddComponent<engine::SkinnedMeshRenderer>();
    skin->rootBone = skeleton->transform();
    skin->bones = {hip->transform(), arm->transform()};
    auto* c = skinGo->AddComponent<GetSkinMeshBones>();
    c->getSkinMeshBones();
    EXPECT_EQ(c->rootBoneReltiveParentPath, "Skeleton");
    EXPECT_EQ(c->bonesReltiveParentPath, (std::vector<std::string>{"Skeleton/Hip", "Skeleton/Hip/Arm"}));
    // Renaming breaks the recorded path "Skeleton/Hip/Arm", so that bone comes back as null while
    // the list keeps its length of two.
    arm->SetName("Arm2");
    skin->bones.clear();
    skinGo->SetName("renamed");
    c->bindSkinMeshBones();
    EXPECT_EQ(skinGo->name(), "skin");
    ASSERT_EQ(skin->bones.size(), 2u);
    EXPECT_EQ(skin->bones[0], hip->transform());
    EXPECT_EQ(skin->bones[1], nullptr);
}

}  // namespace clear_depth_by_bounds_test
}  // namespace
}  // namespace Core
