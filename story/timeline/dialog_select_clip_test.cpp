/*
 * Drives the choice clip from its JSON form through a playing cut-scene, and checks the pause, the
 * picked answer, the resume, the failure path and the collected asset keys. The fixture writes a
 * small dialog table, records the lines shown and keeps the stop reasons. The tests play the part
 * of the choice screen: they take the record and the two callbacks from the show event, call a
 * callback, and clear IsPlaying to close the screen. The last two tests cover the script bindings
 * of the choice module and the listing of portrait pictures.
 */
#include "story/timeline/dialog_select_clip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "data/tables/table_asset_loader.h"
#include "services/lua/binding/lua_binding.h"
#include "story/dialogs/dialog_module.h"
#include "story/timeline/dialog_select_module.h"
#include "story/timeline/testing/dialog_line_recorder.h"
#include "story/timeline/testing/page_clips_fixture.h"
#include "story/timeline/timeline_asset_reader.h"
#include "story/timeline/track_modules_lua.h"
#include "storyworld/testing/config_tables.h"

namespace story {
namespace {
namespace dialog_select_clip_test {

using namespace story::testing;
using Ev = Core::Event::GameEventDef;

// The same ids are written out as literals in ChoiceScene and in the fixture's table, so a change
// here must be made there too.
constexpr int32_t kChoice = 1010100201, kLeft = 1010100501, kRight = 1010100601;

// A choice at 2 s (0.5 s long) in a 4 s cut-scene, with its texts; `answers` are the two answers' fields.
std::string ChoiceScene(const std::string& answers = R"("dialogSelectLeft": {"dialogId": 1010100501},
                                                         "dialogSelectRight": {"dialogId": 1010100601})") {
    // The \r\n sequences stay as two-character escapes in the raw string, and the JSON parser
    // turns them into line breaks. The keys q, a and b are what the table rows name in their
    // Language field.
    return R"({"name": "choice", "duration": 4, "tracks": [
        {"type": "LanguageTrack", "clips": [{"type": "LanguageClip", "start": 0, "end": 0.1, "behaviourTemplate": {"items": [
            {"language": 3, "asset": {"name": "choice_lan_3.txt", "text": "3\r\nq##Which first?\r\na##Broom\r\nb##Shutters\r\n"}}]}}]},
        {"type": "DialogTrack", "name": "d", "clips": [
            {"type": "DialogSelectClip", "start": 2, "end": 2.5, "displayName": "pick",
             "template": {"dialogSelectId": 1010100201, )" +
           answers + R"(}}]}]})";
}

class DialogSelectClipTest : public PageClipsTest {
protected:
    void SetUp() override {
        PageClipsTest::SetUp();
        // Rows of type 1, 2 and 3 supply the question, the left answer and the right answer. The
        // type 7 row has no text, speaker or icon, so it shows up only in the row count. The left
        // answer has two lines and the right has one, which lets the recorded lines tell them
        // apart.
        storyworld::testing::PutTable(folder, "DialogDataTable", "DialogData/Dialog_W1A1.bin",
                                      R"({"DialogId": 1010100201, "DialogType": 1, "Language": "q", "SpeakerName": ["Pella/x"]},
                                         {"DialogId": 1010100201, "DialogType": 2, "Language": "a", "AnswerType": 4, "Icon": "Icon_A"},
                                         {"DialogId": 1010100201, "DialogType": 3, "Language": "b", "AnswerType": 5, "SpeakerName": ["Osrik/y"]},
                                         {"DialogId": 1010100201, "DialogType": 7, "Language": "zz"},
                                         {"DialogId": 1010100501, "Language": "l1", "SpeakerName": ["Pella/x"]},
                                         {"DialogId": 1010100501, "Language": "l2", "SpeakerName": ["Osrik/y"]},
                                         {"DialogId": 1010100601, "Language": "r1", "SpeakerName": ["Osrik/y"]})");
        config::FlatbufferObjManager::Instance().SetAssetLoader(
            std::make_shared<config::FolderTableAssetLoader>(folder.root()));
        // The module gets a plain pointer to a fixture member, and the lines it shows end up in
        // view.lines.
        Player().GetTrackModule<DialogModule>().dialogController = &view;
    }
    void TearDown() override {
        PageClipsTest::TearDown();
        // The manager is a singleton that outlives this fixture, while the loader reads from the
        // fixture's folder, so the loader must not stay set.
        config::FlatbufferObjManager::Instance().SetAssetLoader(nullptr);
    }
    void PlayChoice(const std::string& scene = ChoiceScene()) {
        auto tl = TimelineAssetReader::Read(scene);
        Prepare(tl);
        // Each stop appends one entry, so comparing the whole vector also proves that the
        // cut-scene ended exactly once.
        Player().Play(tl, nullptr, [this](engine::PlayableDirector*, bool, TimelineStopReason r) { stops.push_back(r); });
    }
    tables::testing::TableFolder folder;
    DialogLineRecorder view;
    std::vector<TimelineStopReason> stops;
};

TEST_F(DialogSelectClipTest, TheChoiceHoldsAsksAndPlaysOnlyThePickedAnswerBeforeGoingOn) {
    PlayChoice();
    // The clip starts at 2 s. Running to 2.1 s enters it, and the clock then has to stay near 2.0.
    Seconds(2.1);
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_NEAR(Time(), 2.0, 0.05);
    const auto* show = Last(Ev::ShowDialogSelectUI);
    ASSERT_NE(show, nullptr);
    // Argument 0 of the event is the screen's record; arguments 1 and 2 are the left and right
    // callbacks.
    auto info = Arg<std::shared_ptr<DialogSelectInfo>>(*show, 0);
    EXPECT_TRUE(info->IsPlaying);
    // The row's speaker "Pella/x" is shown by the part after the slash.
    EXPECT_EQ(info->QuestionName, "x");
    EXPECT_EQ(info->QuestionLanguageText, "Which first?");
    EXPECT_NE(info->QuestionSprite, nullptr);
    EXPECT_EQ(info->AnswerLeftLanguageText, "Broom");
    EXPECT_EQ(info->AnswerLeftType, 4);
    // The left row has an icon and no speaker, so it gets an icon object and no portrait. The
    // right row is the reverse.
    EXPECT_EQ(info->AnswerLeftSprite, nullptr);
    ASSERT_NE(info->AnswerLeftIconGo, nullptr);
    EXPECT_EQ(info->AnswerLeftIconGo->name(), "Icon_A");
    EXPECT_EQ(info->AnswerRightLanguageText, "Shutters");
    EXPECT_EQ(info->AnswerRightType, 5);
    EXPECT_NE(info->AnswerRightSprite, nullptr);

    // Another second without an answer must not move the clock, which shows that the hold does not
    // time out.
    Seconds(1.0);
    EXPECT_NEAR(Time(), 2.0, 0.05);
    // The answer comes while IsPlaying is still true. The routine therefore finds answerHolding
    // already set when it sees the screen close, and leaves the timeline paused.
    Arg<std::function<void()>>(*show, 1)();
    Arg<std::function<void()>>(*show, 2)();  // a second answer is not played
    info->IsPlaying = false;
    Seconds(0.5);
    // The answer's dialog still holds the cut-scene.
    EXPECT_FALSE(Player().IsPlaying());
    DialogModule& dialogs = Player().GetTrackModule<DialogModule>();
    ASSERT_NE(dialogs.DialogBlockEntry(), nullptr);
    // The block shows its first line by itself, so one click brings up the second. A line's id is
    // the dialog id times ten plus its index: 10101005010, then 10101005011. These exceed 32 bits,
    // hence the casts before multiplying.
    dialogs.OnNextClick();
    EXPECT_EQ(view.lines, (std::vector<int64_t>{int64_t{kLeft} * 10, int64_t{kLeft} * 10 + 1}));
    // Finishing the block clears answerHolding and restarts the timeline without a further frame.
    dialogs.OnFinish();
    EXPECT_TRUE(Player().IsPlaying());
    // The clock is already at the clip's end, 2 + 0.5, so the choice is not entered a second time.
    EXPECT_GE(Time(), 2.5);
    // At most 1.5 s of the 4 s cut-scene remain, so two seconds run it to its natural end.
    Seconds(2.0);
    EXPECT_EQ(stops, std::vector<TimelineStopReason>{TimelineStopReason::Success});
    EXPECT_EQ(Ids().back(), Ev::HideDialogSelectUI);
}

// The right button plays the right answer's block and its line actions, for
// the choice's cut-scene: the actions' clips take the cut-scene's instance id.
TEST_F(DialogSelectClipTest, TheRightAnswerPlaysItsBlockAndItsLineActionsForTheCutscene) {
    auto tl = TimelineAssetReader::Read(ChoiceScene(R"("dialogSelectLeft": {"dialogId": 1010100501},
        "dialogSelectRight": {"dialogId": 1010100601,
        "actions": [{"actions": [{"timelineAsset": {"name": "nod", "tracks": [{"type": "TrackAsset", "clips": []}]}}]}]})"));
    // Output 0 is the language track and output 1 the dialog track, whose first clip is the
    // choice.
    auto* clip = dynamic_cast<DialogSelectClip*>(tl->outputs().at(1)->clips.at(0).asset.get());
    ASSERT_NE(clip, nullptr);
    auto action = std::make_shared<KeyClip>();
    // The JSON leaves the action's track empty, and the test's own clip is added after reading so
    // that the test can inspect it later.
    clip->template_.dialogSelectRight.actions[0].actions[0].timelineAsset->rootTracks[0]->clips.push_back({0, 1, "k", action});
    TimelineAnalyzer::AllocTimelineInstanceId();  // an earlier cut-scene took id 0
    Prepare(tl);
    Player().Play(tl, nullptr, nullptr);
    Seconds(2.1);
    // The event is copied, not pointed to, because more events are recorded before its arguments
    // are used.
    const auto show = *Last(Ev::ShowDialogSelectUI);
    // Overwrites whatever id preparation gave the action clip. If it matches the choice clip's id
    // later, playing the answer must have set it.
    action->SetTimelineInstanceId(nullptr, -7);
    Arg<std::function<void()>>(show, 2)();
    Arg<std::shared_ptr<DialogSelectInfo>>(show, 0)->IsPlaying = false;
    Seconds(0.5);
    EXPECT_EQ(view.lines, (std::vector<int64_t>{int64_t{kRight} * 10}));
    // With id 0 already taken, a non-zero id here rules out a match between two values that were
    // simply left at their default.
    EXPECT_NE(clip->GetTimelineInstanceId(), 0);
    EXPECT_EQ(action->GetTimelineInstanceId(), clip->GetTimelineInstanceId()) << "the first line's action plays for the cut-scene";
}

TEST_F(DialogSelectClipTest, AnAnswerAfterItsCutsceneStoppedChangesNothing) {
    PlayChoice();
    Seconds(2.1);
    const auto show = *Last(Ev::ShowDialogSelectUI);
    // Skipping ends the cut-scene the hold was taken for, while the test still has that screen's
    // callbacks.
    Player().Skip();
    EXPECT_EQ(Ids().back(), Ev::HideDialogSelectUI);
    // A second, unrelated cut-scene is running when the late answer arrives, so an answer wrongly
    // let through would have something to pause or move.
    auto other = TimelineOf({TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 3, "c", std::make_shared<KeyClip>()}})});
    Player().Play(other, nullptr, nullptr);
    Seconds(0.5);
    const double before = Time();
    // The hold is no longer current, so the callback returns before it marks itself answered or
    // starts a dialog.
    Arg<std::function<void()>>(show, 1)();
    Arg<std::shared_ptr<DialogSelectInfo>>(show, 0)->IsPlaying = false;
    Seconds(0.1);
    EXPECT_TRUE(Player().IsPlaying());
    // The new cut-scene advances by just the 0.1 s that was played, with no pause and no jump.
    EXPECT_NEAR(Time(), before + 0.1, 0.01);
    EXPECT_EQ(Player().GetTrackModule<DialogModule>().DialogBlockEntry(), nullptr);
    EXPECT_TRUE(view.lines.empty());
}

TEST_F(DialogSelectClipTest, AChoiceThatCannotOpenKeepsTheHoldUntilTheSkip) {
    // The right answer's portrait is left out of the pack.
    TimelineManager::LoadPack = [](const std::vector<std::string>& keys) {
        std::vector<std::string> kept;
        // "Osrik_y" is the key made from the speaker "Osrik/y". Dropping it from the request makes
        // the right answer's portrait unavailable when the choice opens.
        for (const auto& k : keys)
            if (k != "Osrik_y") kept.push_back(k);
        return AssetBundleMgr::AssetRequestPack::LoadSectionPrefabAsync(kept);
    };
    PlayChoice();
    Seconds(3.0);
    // The hook is static, so it is put back here to keep the filter out of later tests.
    TimelineManager::LoadPack = nullptr;
    // The failure comes before the screen is announced, so the player never sees a half-filled
    // choice.
    EXPECT_EQ(Last(Ev::ShowDialogSelectUI), nullptr);
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_TRUE(log_.Contains("clip \"pick\" at 2 s")) << "the failure names the clip";
    EXPECT_TRUE(log_.Contains("Osrik_y"));
    // The routine has already ended without resuming, and skipping still stops the cut-scene
    // normally.
    Player().Skip();
    EXPECT_EQ(stops, std::vector<TimelineStopReason>{TimelineStopReason::Skip});
}

TEST_F(DialogSelectClipTest, KeysComeFromTheRowsBothAnswersAndEachActionTwice) {
    auto tl = TimelineAssetReader::Read(ChoiceScene(R"("dialogSelectLeft": {"dialogId": 1010100501, "isEndPause": true,
        "actions": [{}, {"actions": [{"timelineAsset": {"name": "wave", "tracks": [{"type": "TrackAsset", "clips": []}]}}]}]},
        "dialogSelectRight": {"dialogId": 1010100601, "isCloseBlackBorder": 2})"));
    auto* clip = dynamic_cast<DialogSelectClip*>(tl->outputs().at(1)->clips.at(0).asset.get());
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->template_.dialogSelectLeft.isEndPause);
    EXPECT_EQ(clip->template_.dialogSelectRight.isCloseBlackBorder, BlackBorder::EndBlackBorder);
    // The empty first action and the right answer add no timeline, so only "wave" is left.
    ASSERT_EQ(clip->GetTimelineAssets({}).size(), 1u);
    // The action's own clip names a key.
    auto action = std::make_shared<KeyClip>();
    action->keys = {"Assets/Cut/A.txt"};
    clip->template_.dialogSelectLeft.actions[1].actions[0].timelineAsset->rootTracks[0]->clips.push_back({0, 1, "k", action});
    std::vector<std::string> keys;
    auto collect = TimelineAnalyzer::CollectAssetsAsync(tl, keys);
    // The collection has to finish without a frame being run, so the keys can be compared straight
    // away.
    ASSERT_TRUE(collect.IsCompleted());
    // The choice rows give Pella_x, Icon_A and Osrik_y. The left answer adds Pella_x and Osrik_y
    // for its two lines, then the action's key. The right answer adds Osrik_y, then the action's
    // key again, because each answer's pass walks the actions of both. That makes eight keys,
    // duplicates included.
    EXPECT_EQ(keys, (std::vector<std::string>{"Pella_x", "Icon_A", "Osrik_y", "Pella_x", "Osrik_y", "Assets/Cut/A.txt",
                                              "Osrik_y", "Assets/Cut/A.txt"}));
    // Collecting also hands the cut-scene's instance id down to clips inside the actions.
    EXPECT_EQ(action->GetTimelineInstanceId(), clip->GetTimelineInstanceId());

    // The first case has all three ids set. The others zero one id at a time, and a single zero is
    // enough to make the clip empty.
    struct Case {
        int32_t select, left, right;
        bool empty;
    } cases[] = {{kChoice, kLeft, kRight, false}, {0, kLeft, kRight, true}, {kChoice, 0, kRight, true}, {kChoice, kLeft, 0, true}};
    for (const Case& c : cases) {
        DialogSelectClip probe;
        probe.template_.dialogSelectId = c.select;
        probe.template_.dialogSelectLeft.dialogId = c.left;
        probe.template_.dialogSelectRight.dialogId = c.right;
        EXPECT_EQ(probe.CheckIsEmptyClip(), c.empty) << c.select << " " << c.left << " " << c.right;
    }
    std::string error;
    // A border value of 5 is refused, and the whole read then yields null with a message that
    // starts from the answer's key.
    EXPECT_EQ(TimelineAssetReader::TryRead(ChoiceScene(R"("dialogSelectLeft": {"isCloseBlackBorder": 5})"), error), nullptr);
    EXPECT_NE(error.find("dialogSelectLeft: isCloseBlackBorder 5"), std::string::npos) << error;
}

// A script calls each member of the choice module once: both row reads, the
// empty synchronous one, the fill of a record it made, the choice's start and
// stop, and its record written and read back.
TEST_F(DialogSelectClipTest, ScriptsReachEveryMemberOfTheChoiceModule) {
    Lua::Env lua;
    InstallTrackModuleBindings(lua);
    auto tl = TimelineAssetReader::Read(ChoiceScene());
    // The cut-scene is prepared but not played, so the choice is started by the script's
    // OnEnterClip call alone.
    Prepare(tl);
    lua.Global().Set("id", Player().ActiveTimelineInstanceId());
    // LoadDialogSelectData is called in two forms: with a dialog id and a callback that receives
    // the rows, and with an instance id, a dialog id and a record to fill.
    lua.DoString(R"(
        local M = CS.DialogSelectModule
        R = {}
        M.LoadDialogSelectData(1010100201, function(rows) R.rows = rows end)
        R.sync = #M.LoadDialogSelectDataSync(1010100201)
        R.mine = CS.DialogSelectInfo.New()
        M.LoadDialogSelectData(id, 1010100201, R.mine)
        M.OnEnterClip(id, 1010100201, function() R.left = true end, function() R.right = true end)
    )");
    // The loads may take several frames, so this waits until the rows, the script's own record and
    // the module's record have all arrived.
    ASSERT_TRUE(FramesUntil([&] {
        return lua.DoString("return R.rows ~= nil and R.mine.QuestionLanguageText ~= '' and "
                            "CS.DialogSelectModule.info.QuestionLanguageText ~= ''")[0].AsBool();
    }));
    // The module is stopped first, then its record is swapped for the script's. The name is
    // changed after the swap, so seeing it through the module proves that both refer to one
    // object.
    lua.DoString("CS.DialogSelectModule.OnStop(); CS.DialogSelectModule.info = R.mine; R.mine.QuestionName = 'mine'");
    struct Case {
        const char* expression;
        std::string value;
    };
    // Script lists count from 1, so R.rows[1] is the question row. The count of 4 includes the
    // type 7 row, and the speaker name is still in its table form, "Pella/x".
    const std::vector<Case> cases = {
        {"#R.rows", "4"},
        {"R.rows[1].DialogId", "1010100201"},
        {"R.rows[1].DialogType", "1"},
        {"R.rows[1].Language", "q"},
        {"R.rows[1].SpeakerName", "Pella/x"},
        {"R.rows[2].AnswerType", "4"},
        {"R.rows[2].Icon", "Icon_A"},
        {"R.sync", "0"},
        {"R.mine.AnswerRightLanguageText", "Shutters"},
        {"CS.DialogSelectModule.info.QuestionName", "mine"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lua.DoString(std::string("return tostring(") + c.expression + ")")[0].AsString(), c.value) << c.expression;
    // The C++ side sees the script's change as well, so the binding stores the record itself and
    // not a copy.
    EXPECT_EQ(Player().GetTrackModule<DialogSelectModule>().info->QuestionName, "mine");
    ASSERT_NE(Last(Ev::ShowDialogSelectUI), nullptr);
    EXPECT_NE(Last(Ev::HideDialogSelectUI), nullptr);
    // The actions the choice screen gets are the script's.
    Arg<std::function<void()>>(*Last(Ev::ShowDialogSelectUI), 1)();
    // Calling the event's left action from C++ runs the script's closure, which sets R.left.
    EXPECT_TRUE(lua.DoString("return R.left")[0].AsBool());
}

// The authoring list: every picture below the portrait folder, as a
// "portrait/..." path, in order; nothing else and nothing without the folder.
TEST(DialogSelectQuestionNames, EveryPortraitPictureBelowTheFolderInOrder) {
    namespace fs = std::filesystem;
    // The process id in the folder name keeps test runs that overlap from sharing files.
    const fs::path project = fs::temp_directory_path() / ("question_names_" + std::to_string(::getpid()));
    const fs::path portrait = project / "Art/System/UISprite/Questionbox/UIMaps/portrait";
    fs::remove_all(project);  // a killed run with this process id may have left it
    fs::create_directories(portrait / "Merin");
    // One picture lies directly in the folder, one in a subfolder, and the text file must be left
    // out.
    for (const fs::path& f : {portrait / "b.png", portrait / "Merin" / "a.png", portrait / "note.txt"}) std::ofstream(f) << "x";
    // The expected order differs from the order of creation: "Merin" comes before "b" because
    // capitals sort ahead of small letters.
    EXPECT_EQ(DialogSelectQuestionInfo::GetQuestionNames(project.string()),
              (std::vector<std::string>{"portrait/Merin/a.png", "portrait/b.png"}));
    fs::remove_all(project);
    // With the folder gone, the listing must come back empty instead of throwing.
    EXPECT_TRUE(DialogSelectQuestionInfo::GetQuestionNames(project.string()).empty());
}

}  // namespace dialog_select_clip_test
}  // namespace
}  // namespace story
