#include "story/timeline/dialog_clip.h"

#include <gtest/gtest.h>

#include "data/tables/table_asset_loader.h"
#include "runtime/core/event_manager.h"
#include "story/dialogs/dialog_module.h"
#include "story/timeline/testing/cutscene_fixture.h"
#include "story/timeline/timeline_asset_reader.h"
#include "storyworld/testing/config_tables.h"

namespace story {
namespace {
namespace dialog_clip_test {

using namespace story::testing;
using Ev = Core::Event::GameEventDef;

class QuietDialogController : public IDialogController {
public:
    bool HasNextText() const override { return false; }
    std::string& nextText() override { return next; }
    void DoSayAsync(DialogEntry& e, const std::vector<DialogViewNpcPosition>&, const std::string&, DialogPositionNpcMap&,
                    DialogPositionNpcMap&) override {
        lines.push_back(e.index);
    }
    void PlayEnterAnim(DialogBlock&) override {}
    void PlayLeaveAnim(DialogBlock&) override {}
    std::string next;
    std::vector<int32_t> lines;
};

class DialogClipTest : public CutsceneTest {
protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        Core::Event::EventManager::Instance(&bus);
        bus.RegisterObserver(Ev::ShowDialog, [this](Core::Event::GameEvent&) { ++shows; });
        storyworld::testing::PutTable(folder, "DialogDataTable", "DialogData/Dialog_W1A1.bin",
                                      R"({"DialogId": 1010100501, "Language": "a", "SpeakerName": ["A/x"]},
                                         {"DialogId": 1010100501, "Language": "b", "SpeakerName": ["B/x"]})");
        config::FlatbufferObjManager::Instance().SetAssetLoader(
            std::make_shared<config::FolderTableAssetLoader>(folder.root()));
    }
    void TearDown() override {
        CutsceneTest::TearDown();
        config::FlatbufferObjManager::Instance().SetAssetLoader(nullptr);
        Core::Event::EventManager::Instance(nullptr);
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 30 + 0.5); ++i) Tick(1.0f / 30);
    }
    Core::Event::EventManager bus;
    tables::testing::TableFolder folder;
    int shows = 0;
};

TEST_F(DialogClipTest, TheClipHoldsTheSceneUntilTheDialogFinishes) {
    auto tl = TimelineAssetReader::Read(R"({"name": "talk", "duration": 3, "tracks": [
        {"type": "DialogTrack", "name": "d", "clips": [
            {"type": "DialogClip", "start": 0.5, "end": 1.0,
             "template": {"dialogId": 1010100501, "blackBorder": 1}}]},
        {"type": "TrackAsset", "name": "t"}]})");
    DialogModule& module = Player().GetTrackModule<DialogModule>();
    ASSERT_EQ(module.GetEntitiesAsync(1010100501).size(), 2u);
    QuietDialogController view;
    module.dialogController = &view;
    std::vector<int32_t> stops;
    Player().Play(tl, nullptr, [&](engine::PlayableDirector*, bool real, TimelineStopReason) { stops.push_back(real); });
    Seconds(0.7);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(view.lines, std::vector<int32_t>{0});
    EXPECT_EQ(module.blackBorder, BlackBorder::StartBlackBorder);
    EXPECT_FALSE(Player().IsPlaying());
    const double held = Player().Director()->time;
    Seconds(1.0);
    EXPECT_EQ(Player().Director()->time, held);
    module.OnNextClick();
    module.OnNextClick();
    EXPECT_EQ(view.lines, (std::vector<int32_t>{0, 1}));
    module.OnFinish();
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_GE(Player().Director()->time, 1.0);
    Seconds(2.2);
    EXPECT_EQ(stops, std::vector<int32_t>{1});
    EXPECT_EQ(module.DialogBlockEntry(), nullptr);
}

TEST_F(DialogClipTest, TheReaderTakesTheClipFieldsAndRefusesAnUnknownBorder) {
    auto tl = TimelineAssetReader::Read(R"({"name": "talk", "tracks": [{"type": "DialogTrack", "clips": [
        {"type": "DialogClip", "start": 0, "end": 1, "template": {"dialogId": 7, "isEndPause": true, "blackBorder": 2,
         "actions": [{"lineIndex": 1, "repeatInterval": 2, "timeline": {"name": "wave", "tracks": []}}]}}]}]})");
    auto* clip = dynamic_cast<DialogClip*>(tl->outputs().at(0)->clips.at(0).asset.get());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->template_.dialogId, 7);
    EXPECT_TRUE(clip->isEndPause());
    EXPECT_EQ(clip->template_.blackBorder, BlackBorder::EndBlackBorder);
    ASSERT_EQ(clip->template_.actions.size(), 1u);
    EXPECT_EQ(clip->template_.actions[0].lineIndex, 1);
    EXPECT_EQ(clip->template_.actions[0].repeatInterval, 2.0f);
    ASSERT_NE(clip->template_.actions[0].timeline, nullptr);
    std::string error;
    EXPECT_EQ(TimelineAssetReader::TryRead(R"({"name": "x", "tracks": [{"type": "DialogTrack", "name": "d", "clips": [
        {"type": "DialogClip", "start": 0, "end": 1, "template": {"blackBorder": 9}}]}]})", error), nullptr);
    EXPECT_NE(error.find("blackBorder 9"), std::string::npos) << error;
}

}  // namespace dialog_clip_test
}  // namespace
}  // namespace story
