// The UI camera's view box, taken once, against rectangles; renderers below a transform.

#include "story/npc/ui_visible_check.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/renderer.h"
#include "engine/screen.h"
#include "engine/testing/ui_fixture.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "runtime/core/singleton.h"
#include "services/lua/lua_manager.h"
#include "ui/framework/testing/memory_ui_assets.h"
#include "ui/framework/ui_lua_bindings.h"
#include "ui/framework/ui_manager.h"

namespace {
namespace ui_visible_check_test {

// Starts each test with no view box, no singletons, a new Lua environment and a 1000 x 500 screen.
// The box is static, so without the reset one test's camera would decide the next test's answers.
class UIVisibleCheckTest : public engine::testing::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        engine::Screen::SetResolution(1000, 500);
        UIVisibleCheck::ResetForTests();
        Global::Singleton::ResetForTests();
        LuaManager::ResetForTests();
        // The environment has to exist before the UI bindings are installed into it.
        LuaManager::Instance()->lua = std::make_unique<Lua::Env>();
        ui::InstallUIBindings(*LuaManager::Instance()->lua);
        ui::UIHooks::SetAssetLoader(std::make_shared<ui::testing::MemoryUIAssets>());
    }
    void TearDown() override {
        UIVisibleCheck::ResetForTests();
        ui::UIHooks::Reset();
        Global::Singleton::ResetForTests();
        LuaManager::ResetForTests();
        UITest::TearDown();
    }
    // The edges lie one unit either side of the given point: at (11, 0) the rectangle spans 10 to
    // 12 in x.
    engine::RectTransform* Rect2x2At(float x, float y) {
        auto* r = engine::GameObject::Create("r")->AddComponent<engine::RectTransform>();
        r->sizeDelta = {2, 2};
        r->SetLocalPosition({x, y, 0});
        return r;
    }
};

TEST_F(UIVisibleCheckTest, BoxOfTheUiCameraIsTakenOnceAndEdgesCountAsInside) {
    engine::RectTransform* far = Rect2x2At(50, 0);
    EXPECT_TRUE(UIVisibleCheck::Check(*far)) << "no UI manager yet";

    // The check above left the box unset, so the first case below is the one that takes it, from
    // this camera.
    auto* cam = engine::GameObject::Create("ui")->AddComponent<engine::Camera>();
    cam->orthographicSize = 5;  // with 1000 x 500 pixels: x in [-10, 10], y in [-5, 5]
    auto& lua = *LuaManager::Instance()->lua;
    lua.Global().Set("uiCam", cam);
    lua.DoString("UIManagerCSWrapper = { GetUiCamera = function(self) return uiCam end }");
    Global::Singleton::GetInstance<UIManager>();
    Global::Singleton::Update();

    // At (0, 6) the bottom edge is at 5, on the box's top. At (0, -6.5) the top edge is at -5.5,
    // below the box. At (-11, 0) the rectangle starts left of the box and passes because the box's
    // left edge, -10, is also its right edge.
    struct Case {
        float x, y;
        bool visible;
    } cases[] = {
        {0, 0, true}, {50, 0, false}, {11, 0, true} /* left edge on the box's right edge */,
        {11.5f, 0, false}, {0, 6, true}, {0, -6.5f, false}, {-11, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIVisibleCheck::Check(*Rect2x2At(c.x, c.y)), c.visible) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(UIVisibleCheck::_screenAabb[2], 10);

    // A box taken now would run from -1 to 1 and miss the rectangle below, which spans 8 to 10.
    cam->orthographicSize = 1;
    engine::Screen::SetResolution(100, 100);
    EXPECT_TRUE(UIVisibleCheck::Check(*Rect2x2At(9, 0))) << "the box stays as first taken";
}

TEST_F(UIVisibleCheckTest, TransformIsSeenThroughItsOwnOrAChildRenderer) {
    auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    EXPECT_FALSE(UIVisibleCheck::CheckTransform(nullptr));
    auto* parent = engine::GameObject::Create("p");
    EXPECT_FALSE(UIVisibleCheck::CheckTransform(parent->transform()));
    auto* child = engine::GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    // The parent still has no renderer of its own, so the answers from here on come through the
    // child.
    auto* r = child->AddComponent<engine::SpriteRenderer>();
    r->bounds = {{0, 0, 0}, {1, 1, 0}};
    EXPECT_TRUE(UIVisibleCheck::CheckTransform(parent->transform()));
    r->bounds.center = {100, 0, 0};
    EXPECT_FALSE(UIVisibleCheck::CheckTransform(parent->transform()));
    cam->cullingMask = 0;
    // Back in view, so only the empty culling mask can make the answer false.
    r->bounds.center = {0, 0, 0};
    EXPECT_FALSE(UIVisibleCheck::CheckTransform(parent->transform())) << "no camera draws its layer";
}

}  // namespace ui_visible_check_test
}  // namespace
