/*
 * Exercises the cell mask, the circle mask, the touch filters and the canvas meshes on a live
 * engine fixture. The tests build small object trees, then run a frame wherever the result depends
 * on deferred work such as destruction, Start or the canvas update. Sprite loading goes through a
 * static hook that the cell mask test replaces with a counting one, so loads and releases can be
 * compared.
 */
#include "match3/guide/masks/game_level_cell_guide_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/camera.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "match3/guide/masks/guide_touch_filters.h"
#include "match3/guide/masks/ui_circle_mask.h"
#include "match3/guide/masks/ui_mesh.h"

namespace Core {
namespace {
namespace game_level_cell_guide_mask_test {

class GuideMaskTest : public engine::testing::EngineTest {
protected:
    // The hook is static and its lambda captures locals of the test by reference, so it must not
    // outlive the test.
    void TearDown() override {
        GuideSprites::loadSpriteSync = nullptr;
        EngineTest::TearDown();
    }
    // Names come in child order, so comparing them also checks the order in which the tiles were
    // created.
    static std::vector<std::string> ChildNames(engine::GameObject* go) {
        std::vector<std::string> out;
        for (int i = 0; i < go->transform()->childCount(); ++i)
            out.push_back(go->transform()->GetChild(i)->gameObject()->name());
        return out;
    }
};

TEST_F(GuideMaskTest, CellMaskRebuildsItsTilesAndKeepsEveryLoad) {
    int loads = 0, released = 0;
    GuideSprites::loadSpriteSync = [&](int resType, const std::string& name) {
        EXPECT_EQ(resType, GuideSprites::GuideAtlas);
        ++loads;
        // Each load carries its own callback, so the released count tells how many loads were
        // given back.
        return GuideSpriteRequest{std::make_shared<engine::Sprite>(name), [&released] { ++released; }};
    };
    engine::GameObject* screen = engine::GameObject::Create("screen");
    engine::GameObject* stencil = engine::GameObject::Create("stencil");
    auto* mask = screen->AddComponent<GameLevelCellGuideMask>();
    mask->maskStencilObject = stencil;
    mask->spritePairs = {{"FilletedTop", "corner_top"}, {"FilletedBottom", "corner_bottom"}};
    // A plain local without a game object is enough here, since DoRender uses nothing but
    // guideMask.
    RenderGameLevelCellGuideMask render;
    render.guideMask = mask;
    // The cells are stacked, so the upper one is named Top and the lower one Bottom. Both names
    // have a sprite pair, which makes two loads.
    render.DoRender({{3, 4}, {4, 4}});
    EXPECT_EQ(ChildNames(stencil), (std::vector<std::string>{"FilletedTop:3x4", "FilletedBottom:4x4"}));
    auto* top = stencil->transform()->GetChild(0)->gameObject();
    EXPECT_FALSE(top->GetComponent<engine::Image>()->raycastTarget);
    EXPECT_EQ(top->GetComponent<engine::Image>()->sprite->name(), "corner_top");
    EXPECT_NEAR(stencil->transform()->GetChild(1)->localEulerAngles().z, 180.0f, 0.01f);
    // The test sets up no scene, so the tile takes the grid fallback and row 3 gives y = -2.4.
    EXPECT_NEAR(top->transform()->localPosition().y, -3 * 0.8f, 1e-5f);
    // A second build replaces the tiles; the earlier loads are still held.
    render.DoRender({{0, 0}, {1, 0}, {1, 1}});
    // The old tiles are destroyed during the rebuild, and the frame lets that finish before the
    // children are listed.
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(ChildNames(stencil), (std::vector<std::string>{"FilletedTop:0x0", "FilletedCornerLeftBottom:1x0",
                                                             "FilletedRight:1x1", "EmptyCornerRightTop:0x1"}));
    auto* empty = stencil->transform()->GetChild(3)->gameObject()->GetComponent<engine::Image>();
    EXPECT_TRUE(empty->raycastTarget);
    EXPECT_EQ(empty->sprite, nullptr);  // no pair for it
    // Two loads from the first build plus one for FilletedTop in the second; the other three names
    // have no pair.
    EXPECT_EQ(loads, 3);
    EXPECT_EQ(mask->heldLoads(), 3u);
    EXPECT_EQ(released, 0);
    // An empty list clears the tiles but gives no load back. That happens when the screen, which
    // owns the mask, is destroyed and OnDestroy calls Release.
    mask->CreateMaskStencil({});
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_TRUE(ChildNames(stencil).empty());
    engine::Object::Destroy(screen);
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(released, 3);
}

TEST_F(GuideMaskTest, CircleIsAFanOfSegments) {
    engine::GameObject* go = engine::GameObject::Create("circle");
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {200, 100};
    auto* circle = go->AddComponent<UICircleMask>();
    circle->fillPercent = 50;
    circle->segments = 4;
    engine::VertexHelper vh;
    circle->OnPopulateMesh(vh);
    // Four segments give five quads, counting the empty first one: 5 * 4 = 20 vertices. By the
    // same count 0 segments leave one quad and -1 leaves none.
    ASSERT_EQ(vh.currentVertCount(), 5 * 4);
    const auto& v = vh.vertices();
    // The first quad is empty; the last outer point is half a turn round, mirrored (radius -100).
    EXPECT_EQ(v[0].position.x, 0.0f);
    EXPECT_NEAR(v[1].position.x, -100.0f, 1e-4f);
    // Index 17 is the second vertex of the fifth quad (4 * 4 + 1). Half of 360 degrees over 4
    // segments is 45 a step, and four steps make the 180 that carry the point from x = -100 to
    // 100.
    EXPECT_NEAR(v[17].position.x, 100.0f, 1e-3f);
    EXPECT_NEAR(v[17].position.y, 0.0f, 1e-3f);
    EXPECT_NEAR(v[4].uv0.x, 0.0f, 1e-4f);  // x / w + 0.5 at x = -100
    circle->segments = 0;
    // The helper is reused on purpose of the count: 4 rather than 24 shows that populating drops
    // the earlier vertices.
    circle->OnPopulateMesh(vh);
    EXPECT_EQ(vh.currentVertCount(), 4);
    circle->segments = -1;
    circle->OnPopulateMesh(vh);
    EXPECT_EQ(vh.currentVertCount(), 0);
    // An oversized thickness is cut when the dimensions change: 300 becomes 100 on this 200 by 100
    // rectangle.
    circle->thickness = 300;
    circle->OnRectTransformDimensionsChange();
    EXPECT_EQ(circle->thickness, 100.0f);
}

// For both filters true means the touch is taken and false means it passes through to what lies
// behind.
TEST_F(GuideMaskTest, TouchFiltersLetTouchesThroughTheHoleOnly) {
    engine::Camera* camera = engine::GameObject::Create("camera")->AddComponent<engine::Camera>();
    engine::GameObject* bg = engine::GameObject::Create("bg");
    auto* gray = bg->AddComponent<GrayBg>();
    // Without a camera GrayBg lets the touch pass; with one, and no hole found yet, it takes it.
    EXPECT_FALSE(gray->IsRaycastLocationValid({0, 0}, nullptr));
    EXPECT_TRUE(gray->IsRaycastLocationValid({0, 0}, camera));
    engine::GameObject* hole = engine::GameObject::Create("CircleMask");
    hole->AddComponent<engine::RectTransform>()->sizeDelta = {10, 10};
    hole->transform()->SetParent(bg->transform(), false);
    hole->transform()->SetLocalPosition({50, 0, 0});
    engine::FrameDriver::RunFrame(0.02f);  // Start finds the hole
    ASSERT_NE(gray->_targetArea, nullptr);
    // The 10 by 10 hole centred on (50, 0) spans x 45 to 55 and y -5 to 5, so (52, 3) is inside
    // and (60, 0) outside.
    EXPECT_FALSE(gray->IsRaycastLocationValid({52, 3}, camera));
    EXPECT_TRUE(gray->IsRaycastLocationValid({60, 0}, camera));

    engine::GameObject* area = engine::GameObject::Create("area");
    auto* rays = area->AddComponent<ShieldingRays>();
    rays->targetArea = area->AddComponent<engine::RectTransform>();
    EXPECT_TRUE(rays->IsRaycastLocationValid({0, 0}, nullptr));  // no children: every touch taken
    engine::GameObject* button = engine::GameObject::Create("button");
    button->AddComponent<engine::RectTransform>()->sizeDelta = {20, 20};
    button->transform()->SetParent(area->transform(), false);
    // The 20 by 20 button sits at the origin and reaches 10 each way, so (5, -5) passes and (15,
    // 0) is taken.
    EXPECT_FALSE(rays->IsRaycastLocationValid({5, -5}, camera));
    EXPECT_TRUE(rays->IsRaycastLocationValid({15, 0}, camera));
}

TEST_F(GuideMaskTest, MeshesNestAndReachTheirCanvas) {
    engine::GameObject* outer = engine::GameObject::Create("outer");
    auto* root = outer->AddComponent<UIMesh>();
    engine::GameObject* inner = engine::GameObject::Create("inner");
    inner->transform()->SetParent(outer->transform(), false);
    auto* renderer = inner->AddComponent<engine::MeshRenderer>();
    auto* child = inner->AddComponent<UIMesh>();
    EXPECT_TRUE(root->isRoot());
    EXPECT_EQ(child->parent(), root);
    // The renderer was added before the UIMesh, which switches it off on its own object.
    EXPECT_FALSE(renderer->enabled());
    // Ignoring the parent makes the nested mesh a root at once, without a frame in between.
    child->ignoreParent(true);
    EXPECT_TRUE(child->isRoot());
    child->ignoreParent(false);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->triangles = {0, 1, 2};
    child->setMesh(mesh);
    // The canvas side is filled during the frame, so canvasMesh and canvasTexture are read only
    // afterwards. No texture was given, hence "white".
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(child->canvasMesh, mesh);
    EXPECT_EQ(child->canvasTexture->name(), "white");
    // Disabling the outer mesh frees the nested one to be a root and leaves it as the single
    // active entry.
    root->SetEnabled(false);
    EXPECT_TRUE(child->isRoot());
    EXPECT_EQ(UIMesh::ActiveParticles().size(), 1u);
    EXPECT_FALSE(child->raycastTarget());
}

// A world torn down whole drops its meshes without their disable: the meshes
// of the next world still reach their canvas.
TEST_F(GuideMaskTest, MeshesOfANewWorldReachTheirCanvasAfterAWholeTeardown) {
    // The second pass is the decisive one: it starts after Reset has dropped the first world, so
    // stale shared state would show there.
    for (int world = 0; world < 2; ++world) {
        SCOPED_TRACE(world);
        auto* mesh = engine::GameObject::Create("mesh")->AddComponent<UIMesh>();
        mesh->setMesh(std::make_shared<engine::Mesh>());
        engine::FrameDriver::RunFrame(0.02f);
        ASSERT_NE(mesh->canvasTexture, nullptr);
        EXPECT_EQ(mesh->canvasTexture->name(), "white");
        engine::FrameDriver::Reset();
    }
}

}  // namespace game_level_cell_guide_mask_test
}  // namespace
}  // namespace Core
