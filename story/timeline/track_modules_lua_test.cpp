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
#include "story/timeline/illustration_module.h"
#include "story/timeline/timeline_asset_reader.h"

namespace story {
namespace {
namespace track_modules_lua_test {

using namespace story::testing;

// Looks under TESSILY_SOURCE_DIR, or under the working directory when that is not set. A file that
// can't be opened gives an empty string, which SetUp turns into a failure naming the path.
std::string PageScreensScript() {
    const char* root = std::getenv("TESSILY_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/assets/story/Lua/PageScreens.lua");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the sample screens in a Lua environment of their own on top of the page clip fixture. What
// the screens report through their Line function is collected in heard as "step: what", and the
// tests compare those strings.
class TrackModulesLuaTest : public PageClipsTest {
protected:
    void SetUp() override {
        PageClipsTest::SetUp();
        // The bindings have to be in place before the script opens its screens, as these listen
        // through them. Heard likewise has to be set before it is assigned to PageScreens.Line.
        InstallTrackModuleBindings(lua);
        const std::string script = PageScreensScript();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // script.
        ASSERT_FALSE(script.empty()) << "assets/story/Lua/PageScreens.lua";
        lua.Global().Set("Heard", std::function<void(std::string, std::string)>(
                                      [this](std::string step, std::string what) { heard.push_back(step + ": " + what); }));
        lua.DoString(script, "PageScreens.lua");
        lua.DoString("PageScreens.Line = Heard; PageScreens.Open()");
    }
    void TearDown() override {
        // The screens are closed while the base fixture is still up, and before the Lua
        // environment is destroyed with this object.
        lua.DoString("PageScreens.Close()");
        PageClipsTest::TearDown();
    }
    // Frames with the screens' own frame after each.
    void Frames(int n) {
        // Thirty rounds make one second: the cut-scene steps first, then the script counts its
        // frame, so a screen sees what that step raised.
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
    // The page is due at 1.2 s, which is 36 frames; the 37th leaves room for rounding.
    Frames(37);  // the page opens 0.2 s into its clip
    // The whole list is compared, so this also shows that nothing else was reported before the
    // page.
    EXPECT_EQ(heard, std::vector<std::string>{"page shown: page 2 (Page_Picture)"});
    Frames(29);
    // The page is still up after 66 frames and closed after 68, which pins down how long the
    // screen keeps it.
    EXPECT_FALSE(Player().IsPlaying());
    Frames(2);
    EXPECT_EQ(heard.back(), "page closed: page 2 (Page_Picture)");
    EXPECT_TRUE(Player().IsPlaying());
    // The 68 frames so far add up to about 2.27 s, yet the cut-scene is only at the clip's end: it
    // stood still while the page was up.
    EXPECT_NEAR(Time(), 1.5, 0.05);
    // From about 1.5 s, 16 frames lead to about 2.03 s, just past the start of the illustration
    // clip at 2 s.
    Frames(16);
    EXPECT_EQ(heard.back(), "illustration shown: Ill_Garden, phone of Pella");
    EXPECT_FALSE(Player().IsPlaying());
    Frames(21);
    EXPECT_EQ(heard.back(), "illustration closed: Ill_Garden, phone of Pella");
    EXPECT_TRUE(Player().IsPlaying());
    // The small slack allows for rounding when the time lands exactly on the clip's end.
    EXPECT_GT(Time(), 2.5 - 1e-6) << "past the clip";
    // Had the cut-scene run through all 21 frames from about 2.03 s, it would be at about 2.73 s,
    // so this bound shows that it waited for the illustration.
    EXPECT_LT(Time(), 2.7);
}

// Each member of the page and illustration modules' faces and of the records
// they hand out called once from a script, over a prepared cut-scene whose
// pack holds the pictures and templates named.
TEST_F(TrackModulesLuaTest, EveryMemberOfThePageAndIllustrationFacesAnswersAScript) {
    auto tl = TimelineAssetReader::Read(R"({"name": "faces", "duration": 4, "tracks": [
        {"type": "OpenUIViewTrack", "clips": [{"type": "OpenUIViewClip", "start": 1, "end": 1.5,
                                               "template": {"type": 2, "spriteName": "Page_Picture"}}]},
        {"type": "IllustrationTrack", "clips": [{"type": "IllustrationClip", "start": 2, "end": 2.5,
            "template": {"illustrationName": "Ill_Garden", "isPhone": true, "isLetter": true,
                         "phoneInfo": {"phoneNpcName": "Pella", "phoneImage": "Phone_Picture"}}}]}]})");
    // Prepared but not played, so the modules change through the script's calls and not through
    // clips being entered.
    Prepare(tl);
    lua.Global().Set("id", Player().ActiveTimelineInstanceId());
    // O, I, Phone and Letter are globals on purpose: each DoString is a chunk of its own, and a
    // local would be gone by the next one.
    lua.DoString(R"(
        O = CS.OpenUIModule
        I = CS.IllustrationModule
        Phone = CS.PhoneInfo.New(); Phone.phoneNpcName = 'Pella'; Phone.phoneImage = 'Phone_Picture'
        Letter = CS.LetterInfo.New(); Letter.envelopeContent = 1; Letter.paperTitle = 2; Letter.paperContent = 3; Letter.paperSignature = 4
    )");
    // step is run as a chunk, then check is evaluated as an expression and its text compared with
    // value. An empty step just checks the state that earlier rows left.
    struct Case {
        const char* step;
        const char* check;
        const char* value;
    };
    // The rows share one state and depend on their order. The second row, for instance, carries
    // the sprite over into its new OpenUIInfo, and a later row takes it from there for I.sprite
    // after OnStop has cleared that. Phone and Letter are changed and then assigned again because
    // the module keeps copies.
    const std::vector<Case> cases = {
        {"O.OnEnterClip(id, false, 0, 2, 'Page_Picture', 1)",
         "O.info.type .. ' ' .. tostring(O.info.isPlaying) .. ' ' .. O.info.sprite.name .. ' ' .. O.info.systemType",
         "2 true Page_Picture 1"},
        {"local i = CS.OpenUIInfo.New(); i.type = 3; i.isPlaying = false; i.systemType = 2; i.sprite = O.info.sprite; O.info = i",
         "O.info.type .. ' ' .. tostring(O.info.isPlaying) .. ' ' .. O.info.systemType .. ' ' .. O.info.sprite.name",
         "3 false 2 Page_Picture"},
        {"I.OnEnterClip(id, 'Ill_Garden', true, true, Phone, true, Letter, true, 9)",
         "I.illustrationPrefab.name .. ' ' .. I.letterPrefab.name .. ' ' .. tostring(I.sprite ~= nil) .. ' ' .. "
         "tostring(I.info.isPlaying)",
         "Ill_Garden Letter_Template.prefab true true"},
        {"", "tostring(I.isDialog) .. tostring(I.isPhone) .. tostring(I.isLetter) .. tostring(I.IsComics) .. I.SkipNameId",
         "truetruetruetrue9"},
        {"", "I.phoneInfo.phoneNpcName .. ' ' .. I.phoneInfo.phoneImage", "Pella Phone_Picture"},
        {"", "I.letterInfo.envelopeContent .. I.letterInfo.paperTitle .. I.letterInfo.paperContent .. I.letterInfo.paperSignature",
         "1234"},
        {"I.isDialog = false; I.isPhone = false; I.isLetter = false; I.IsComics = false; I.SkipNameId = 3",
         "tostring(I.isDialog) .. tostring(I.isPhone) .. tostring(I.isLetter) .. tostring(I.IsComics) .. I.SkipNameId",
         "falsefalsefalsefalse3"},
        {"Phone.phoneNpcName = 'Osrik'; I.phoneInfo = Phone; Letter.paperTitle = 8; I.letterInfo = Letter",
         "I.phoneInfo.phoneNpcName .. I.letterInfo.paperTitle", "Osrik8"},
        {"local i = CS.IllustrationInfo.New(); i.isPlaying = false; I.info = i", "I.info.isPlaying", "false"},
        {"I.illustrationPrefab = I.letterPrefab", "I.illustrationPrefab.name", "Letter_Template.prefab"},
        {"I.OnStop()", "tostring(I.sprite) .. ' ' .. tostring(I.illustrationPrefab) .. ' ' .. tostring(I.letterPrefab)",
         "nil nil nil"},
        {"I.sprite = O.info.sprite; I.letterPrefab = nil", "I.sprite.name", "Page_Picture"},
        {"Q = CS.DialogSelectQuestionInfo.New(); Q.speakName = 'Pella/x'; Q.languageId = 'q'",
         "Q.speakName .. ' ' .. Q.languageId .. ' ' .. #CS.DialogSelectQuestionInfo.GetQuestionNames()", "Pella/x q 0"},
    };
    for (const auto& c : cases) {
        lua.DoString(c.step);
        // tostring lets a check yield a boolean or a number as well: I.info.isPlaying comes back
        // as the text "false".
        EXPECT_EQ(lua.DoString(std::string("return tostring(") + c.check + ")")[0].AsString(), c.value)
            << c.step << " / " << c.check;
    }
    // Read from C++ to show that the script wrote to the player's own module. The seventh row set
    // 3, and neither the later rows nor OnStop changed it.
    EXPECT_EQ(Player().GetTrackModule<IllustrationModule>().SkipNameId, 3);
}

}  // namespace track_modules_lua_test
}  // namespace
}  // namespace story
