#include "story/tasks/preview_furniture_controller.h"

#include <gtest/gtest.h>

#include "engine/log_console.h"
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
    EXPECT_EQ(world.queue.size(), 1u);
    c.DestroyFurniture(fid);
    Frame(0.5f);  // before the check: only the two requests reach the node
    EXPECT_EQ(world.StyleOf(1, 0), 0);
    EXPECT_EQ(c.WaitShow().size(), 1u);
    Frame(1.0f);
    EXPECT_TRUE(c.WaitShow().empty());
    EXPECT_TRUE(c.WaitDestroy().empty());
    EXPECT_EQ(world.StyleOf(1, 0), 0);
    c.ShowPreviewFurniture({fid});
    Frame(1.2f);
    EXPECT_EQ(world.StyleOf(1, 0), fid);
}

TEST_F(PreviewTest, AnUnknownFidOnlyWarnsAndIsTriedAgain) {
    engine::ScopedLogCapture log;
    const int64_t unknown = world.Fid(2, 0, 1);
    c.ShowFurniture(unknown);
    EXPECT_TRUE(log.Contains("ActivityFurnitureController no furnitureId " + std::to_string(unknown)));
    EXPECT_EQ(c.WaitShow().size(), 1u);
    log.Clear();
    Frame(1.0f);
    EXPECT_TRUE(log.Contains("no furnitureId"));
    EXPECT_TRUE(world.queue.empty());
}

}  // namespace
}  // namespace story
