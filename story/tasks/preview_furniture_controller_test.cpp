/*
 * Drives the controller with a settable clock against an in-memory world, first directly and then
 * through the Lua bindings. Controller calls queue patches, and a node's style changes only when
 * the frame helper applies them. Times under one second show the immediate change alone, while
 * reaching a full second also replays the waiting lists.
 */
#include "story/tasks/preview_furniture_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/log_console.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"
#include "story/tasks/task_manager_lua.h"
#include "storyworld/testing/memory_world.h"

namespace story {
namespace {

using storyworld::testing::MemoryWorld;

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.AddArea(1, 2, {1, 2});
        c.Init();
        c.SetWorld(&world);
        // Reads the member at each call, so Frame moves time just by assigning it.
        c.Clock = [this] { return now; };
    }
    // One frame of the controller, then the scene applies what it queued.
    void Frame(float at) {
        now = at;
        c.Update();
        world.ApplyPatches();
    }
    MemoryWorld world{2, 3};
    PreviewFurnitureController c;
    float now = 0.0f;
};

TEST_F(PreviewTest, ShowThenHideEndsHiddenAfterTheCheck) {
    const int64_t fid = world.Fid(1, 0, 2);
    c.ShowFurniture(fid);
    c.ShowFurniture(fid);  // waiting already: not queued twice
    // The second request returned early because the id was waiting, so only one patch is queued.
    EXPECT_EQ(world.queue.size(), 1u);
    c.DestroyFurniture(fid);
    Frame(0.5f);  // before the check: only the two requests reach the node
    EXPECT_EQ(world.StyleOf(1, 0), 0);
    EXPECT_EQ(c.WaitShow().size(), 1u);
    // Exactly one second after the initial check time of 0 is enough, since only a shorter gap is
    // skipped. The show is replayed first and the hide after it, so the style stays 0.
    Frame(1.0f);
    EXPECT_TRUE(c.WaitShow().empty());
    EXPECT_TRUE(c.WaitDestroy().empty());
    EXPECT_EQ(world.StyleOf(1, 0), 0);
    c.ShowPreviewFurniture({fid});
    // Only 0.2 seconds after the check, nothing is replayed; the style comes from the patch sent
    // by the request.
    Frame(1.2f);
    EXPECT_EQ(world.StyleOf(1, 0), fid);
}

TEST_F(PreviewTest, AnUnknownFidOnlyWarnsAndIsTriedAgain) {
    engine::ScopedLogCapture log;
    // SetUp adds area 1 only, so the world finds no furniture for an id in area 2.
    const int64_t unknown = world.Fid(2, 0, 1);
    c.ShowFurniture(unknown);
    EXPECT_TRUE(log.Contains("ActivityFurnitureController no furnitureId " + std::to_string(unknown)));
    EXPECT_EQ(c.WaitShow().size(), 1u);
    log.Clear();
    Frame(1.0f);
    // The log was cleared, so this warning can only come from the replay at the check.
    EXPECT_TRUE(log.Contains("no furnitureId"));
    EXPECT_TRUE(world.queue.empty());
}

// The scripts' face: each member reaches the registry's controller once, with what it must do.
TEST(PreviewFurnitureLua, ScriptsShowPreviewAndDestroyFurnitureThroughTheRegistrysController) {
    MemoryWorld world{2, 3};
    world.AddArea(1, 2, {1, 2});
    auto c = Global::Singleton::GetInstance<PreviewFurnitureController>();
    c->SetWorld(&world);
    float now = 0;
    c->Clock = [&now] { return now; };
    auto frame = [&](float at) {
        now = at;
        c->Update();
        world.ApplyPatches();
    };
    Lua::Env lua;
    InstallTaskManagerBindings(lua);
    const int64_t a = world.Fid(1, 0, 2), b = world.Fid(1, 1, 1);
    lua.Global().Set(std::string("a"), a);
    lua.Global().Set(std::string("b"), b);
    // The test never calls Init itself, so the scripts must find the controller already
    // initialised.
    EXPECT_TRUE(lua.DoString("return CS.PreviewFurnitureController.IsInitialized()")[0].AsBool());
    lua.DoString("CS.PreviewFurnitureController.ShowPreviewFurniture({a, b})");
    // Both frames stay below one second, so the styles checked here come from the requests and not
    // from a replay.
    frame(0.2f);
    EXPECT_EQ(world.StyleOf(1, 0), a);
    EXPECT_EQ(world.StyleOf(1, 1), b);
    lua.DoString("CS.PreviewFurnitureController.DestroyPreviewFurniture({a})");
    frame(0.4f);
    EXPECT_EQ(world.StyleOf(1, 0), 0);
    auto holds = [](const std::vector<int64_t>& list, int64_t fid) { return std::find(list.begin(), list.end(), fid) != list.end(); };
    lua.DoString("CS.PreviewFurnitureController.ShowFurniture(a)");
    EXPECT_TRUE(holds(c->WaitShow(), a)) << "waits for its check";
    lua.DoString("CS.PreviewFurnitureController.DestroyFurniture(a)");
    EXPECT_TRUE(holds(c->WaitDestroy(), a));
    // Emptied so that the count below covers only the direct change, which sends one patch and
    // adds nothing to the waiting lists.
    world.queue.clear();
    lua.DoString("CS.PreviewFurnitureController.ChangeFurnitureState(b, false)");
    ASSERT_EQ(world.queue.size(), 1u);
    EXPECT_EQ(world.queue.back().patch.NewValue, 0) << "the node's style taken off";
    // The controller comes from the registry and could outlive this test, while its world and
    // clock refer to locals here. The world is detached and the instance removed before they go
    // out of scope.
    c->SetWorld(nullptr);
    Global::Singleton::RemoveInstance<PreviewFurnitureController>();
}

}  // namespace
}  // namespace story
