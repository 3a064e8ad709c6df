// The scripts read and change the current world's render grid performance;
// without a world they read nil and change nothing.

#include "storyworld/render_grid/render_grid_performance4_lua.h"

#include <gtest/gtest.h>

#include "engine/log_console.h"
#include "services/lua/binding/lua_binding.h"
#include "storyworld/render_grid/render_grid_performance.h"

namespace storyworld {
namespace {
namespace render_grid_performance4_lua_test {

TEST(RenderGridPerformanceBridge, ReadsAndChangesTheCurrentPerformance) {
    engine::ScopedLogCapture log;
    RenderGridPerformance perf;
    RenderGridPerformance* current = nullptr;
    Lua::Env env;
    InstallRenderGridPerformanceBindings(env, [&] { return current; });
    const char* script = R"(
        local P = CS.RenderGridPerformance
        local before = P.GetLevel()
        P.SetLevel(2)
        local changed = P.ChangeCurLevelParam(5, 3, 16, 2, 9)
        local refused = P.ChangeCurLevelParam(-1, 3, 1, 1, 1)
        return before, P.GetLevel(), changed, refused, P.GetUnloadOffset(), P.GetLoadOffset(), P.GetStreamBatchCount(),
               P.GetAsyncInstanceCount(), P.GetAsyncReleaseCount()
    )";
    auto r = env.DoString(script);
    ASSERT_EQ(r.size(), 9u);
    for (size_t i : {0u, 1u, 4u, 8u}) EXPECT_TRUE(r[i].IsNil()) << i;
    EXPECT_FALSE(r[2].AsBool());

    current = &perf;
    perf.SetLevel(1);
    r = env.DoString(script);
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(r[0].AsInteger(), 1);
    EXPECT_EQ(r[1].AsInteger(), 2);
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_FALSE(r[3].AsBool());  // a negative margin changes nothing
    EXPECT_TRUE(log.Contains("are not cell counts"));
    const std::vector<int64_t> want{5, 3, 16, 2, 9};
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(r[4 + i].AsInteger(), want[i]) << i;
    EXPECT_EQ(perf.GetParam().StreamBatchCount, 16);
    // The properties and the parameter table read the same values.
    r = env.DoString(R"(
        local P = CS.RenderGridPerformance
        local t = P.GetParam()
        return P.UnloadOffset, P.LoadOffset, P.StreamBatchCount, P.AsyncInstanceCount, P.AsyncReleaseCount,
               t.UnloadOffset, t.LoadOffset, t.StreamBatchCount, t.AsyncInstanceCount, t.AsyncReleaseCount
    )");
    ASSERT_EQ(r.size(), 10u);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(r[i].AsInteger(), want[i % 5]) << i;
    // Levels outside 0..2 from a script are ignored like any other.
    env.DoString("CS.RenderGridPerformance.SetLevel(3)");
    EXPECT_EQ(perf.GetLevel(), 2);
}

}  // namespace render_grid_performance4_lua_test
}  // namespace
}  // namespace storyworld
