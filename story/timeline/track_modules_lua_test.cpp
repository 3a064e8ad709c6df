// The sample page screens (assets/story/Lua/PageScreens.lua) over the
// modules' Lua side: they read the records the events bring and close them
// after their frames, and the cut-scene goes on.

#include "story/timeline/track_modules_lua.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "services/lua/binding/lua_binding.h"
#include "story/timeline/testing/page_clips_fixture.h"
#include "story/timeline/timeline_asset_reader.h"

namespace story {
namespace {
namespace track_modules_lua_test {

using namespace story::testing;

std::string PageScreensScript() {
    const char* root = std::getenv("TESSILY_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/assets/story/Lua/PageScreens.lua");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TrackModulesLuaTest : public PageClipsTest {
protected:
    void SetUp() override {
        PageClipsTest::SetUp();
        InstallTrackModuleBindings(lua);
        const std::string script = PageScreensScript();
        ASSERT_FALSE(script.empty()) << "assets/story/Lua/PageScreens.lua";
        lua.Global().Set("Heard", std::function<void(std::string, std::string)>(
                                      [this](std::string step, std::string what) { heard.push_back(step + ": " + what); }));
        lua.DoString(script, "PageScreens.lua");
        lua.DoString("PageScreens.Line = Heard; PageScreens.Open()");
    }
    void TearDown() override {
        lua.DoString("PageScreens.Close()");
        PageClipsTest::TearDown();
    }
    // Frames with the screens' own frame after each.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Seconds(1.0 / 30);
            lua.DoString("PageScreens.Frame()");
        }
    }
    Lua::Env lua;
    std::vector<std::string> heard;
};

TEST_F(TrackModulesLuaTest, TheSampleScreensCloseThePageAndTheIllustrationAfterTheirFrames) {
    auto tl = TimelineAssetReader::Read(R"({"name": "screens", "duration": 4, "tracks": [
        {"type": "OpenUIViewTrack", "clips": [{"type": "OpenUIViewClip", "start": 1, "end": 1.5,
                                               "template": {"type": 2, "spriteName": "Page_Picture"}}]},
        {"type": "IllustrationTrack", "clips": [{"type": "IllustrationClip", "start": 2, "end": 2.5,
            "template": {"illustrationName": "Ill_Garden", "isPhone": true, "phoneInfo": {"phoneNpcName": "Pella", "phoneImage": "Phone_Picture"}}}]}]})");
    Prepare(tl);
    Player().Play(tl, nullptr, nullptr);
    Frames(37);  // the page opens 0.2 s into its clip
    EXPECT_EQ(heard, std::vector<std::string>{"page shown: page 2 (Page_Picture)"});
    Frames(29);
    EXPECT_FALSE(Player().IsPlaying());
    Frames(2);
    EXPECT_EQ(heard.back(), "page closed: page 2 (Page_Picture)");
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_NEAR(Time(), 1.5, 0.05);
    Frames(16);
    EXPECT_EQ(heard.back(), "illustration shown: Ill_Garden, phone of Pella");
    EXPECT_FALSE(Player().IsPlaying());
    Frames(21);
    EXPECT_EQ(heard.back(), "illustration closed: Ill_Garden, phone of Pella");
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_GT(Time(), 2.5 - 1e-6) << "past the clip";
    EXPECT_LT(Time(), 2.7);
}

}  // namespace track_modules_lua_test
}  // namespace
}  // namespace story
