// Scripts drive the cut-scene player: hold and resume, the stop reason, the
// skip button's callbacks and the enumerations.

#include "story/timeline/timeline_manager_lua.h"

#include <gtest/gtest.h>

#include "services/lua/binding/lua_binding.h"
#include "story/timeline/testing/cutscene_fixture.h"

namespace story {
namespace {
namespace timeline_manager_lua_test {

using namespace story::testing;

class TimelineLuaTest : public CutsceneTest {
protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        InstallTimelineBindings(lua);
    }
    Lua::Env lua;
};

TEST_F(TimelineLuaTest, ScriptsHoldSkipAndReadTheReason) {
    std::vector<TimelineStopReason> reasons;
    Player().Play(TimelineOf({TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 3, "c", std::make_shared<KeyClip>()}})}),
                  nullptr, [&](engine::PlayableDirector*, bool, TimelineStopReason r) { reasons.push_back(r); });
    auto r = lua.DoString(R"(
        local TM = CS.TimelineManager
        local was = TM.IsPlaying
        TM.IsPlaying = false
        local held = TM.IsPlaying
        local hidden = 0
        TM.timelineSkip.hideTimelineSkipUiAction = function() hidden = hidden + 1 end
        TM.timelineSkip:HideTimelineSkipUi()
        TM.stopReason = CS.TimelineStopReason.Cancel
        TM.Skip()
        return was, held, hidden, TM.stopReason, TM.IsFinished, CS.TimelineStopMode.Manual
    )");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_FALSE(r[1].AsBool());
    EXPECT_EQ(r[2].AsInteger(), 1);
    EXPECT_EQ(r[3].AsInteger(), 2);
    EXPECT_TRUE(r[4].AsBool());
    EXPECT_EQ(r[5].AsInteger(), 1);
    EXPECT_EQ(reasons, std::vector<TimelineStopReason>{TimelineStopReason::Cancel});
}

}  // namespace timeline_manager_lua_test
}  // namespace
}  // namespace story
