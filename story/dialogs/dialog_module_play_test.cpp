/*
 * Plays dialogs from hand-written table rows through DialogModule and checks what it asks of the
 * screen and which events it raises. Play stores the rows, builds the block, puts a recording
 * controller in place and enters the clip, which says the first line at once; the tests then
 * click, skip or stop. The controller keeps each say request, while the fixture keeps events,
 * analytics names and started lines in lists of their own. A stop can raise an event too, so a
 * test that reuses the module clears the lists after stopping it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/testing/engine_fixture.h"
#include "runtime/core/event_manager.h"
#include "services/analytics/user_data_manager.h"
#include "story/dialogs/dialog_module.h"
#include "story/tasks/task_top_tips_data.h"
#include "storyworld/testing/config_tables.h"

namespace story {
namespace {

using Pos = DialogViewNpcPosition;
using Ev = Core::Event::GameEventDef;

// A dialog screen that records what it is asked to say; pages lists the
// further pages the current text has.
class RecordingDialogController : public IDialogController {
public:
    // While this is true, a click shows the next page of the same line instead of moving to the
    // next line.
    bool HasNextText() const override { return !pending.empty(); }
    // Handed out by reference, so the module can empty the remaining text as well as read it.
    std::string& nextText() override { return pending; }
    void DoSayAsync(DialogEntry& e, const std::vector<Pos>& speakers, const std::string& text, DialogPositionNpcMap&,
                    DialogPositionNpcMap& curr) override {
        // The ids at the two front positions are copied now, because the map belongs to the caller
        // and may change with the next line.
        said.push_back({e.index, speakers, text, curr.Get(Pos::Left1), curr.Get(Pos::Right1)});
        // Each request replaces the pending page. With no pages queued it becomes empty, so a page
        // that a test sets by hand is shown once and the click after it moves on.
        pending = pages.empty() ? std::string() : pages.front();
        if (!pages.empty()) pages.erase(pages.begin());
    }
    void PlayEnterAnim(DialogBlock&) override {}
    void PlayLeaveAnim(DialogBlock&) override {}
    struct Said {
        int32_t index;
        std::vector<Pos> speakers;
        std::string text;
        int32_t left1, right1;
    };
    std::vector<Said> said;
    std::vector<std::string> pages;
    std::string pending;
};

class DialogModulePlayTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Core::Event::EventManager::Instance(&bus);
        UserDataManager::Instance().ResetForTests();
        // Only these five events are recorded, as copies, since the bus passes each one by
        // reference just for the call.
        for (uint32_t id : {Ev::ShowDialog, Ev::HideDialog, Ev::DialogClickSkip, Ev::ShowTaskTopTips, Ev::StartGamePreload})
            bus.RegisterObserver(id, [this](Core::Event::GameEvent& e) { events.push_back(e); });
        // An NPC's id is the code of its name's first letter, so 'A' can be expected directly, and
        // "MERIN" and "Merin" get the same id. An empty name gives 0.
        module.SetNpcIdByName([](const std::string& n) { return n.empty() ? 0 : static_cast<int32_t>(n[0]); });
        module.services.sendFtue = [this](const std::string& name) { ftue.push_back(name); };
        // The prefix shows that a text went through the language lookup and is not the raw key.
        module.services.languageText = [](int32_t, const std::string& key) { return "text " + key; };
        module.services.currentChapterId = [] { return 7; };
        // Only task 1 has an icon, which lets the tests see tasks without one being left out of
        // the tips.
        module.services.popTaskIcon = [](int32_t task) {
            return task == 1 ? std::optional<std::string>("icon1") : std::nullopt;
        };
        module.onSay = [this](int32_t i) { says.push_back(i); };
    }
    // Stops the module while the bus is still installed, because the stop may raise the hide event
    // on it.
    void TearDown() override {
        module.OnStop();
        Core::Event::EventManager::Instance(nullptr);
    }
    // Plays dialog `id` of W1A1 from rows, with the controller in place.
    void Play(int32_t id, const std::string& rows) {
        storyworld::testing::PutTable(folder, "DialogDataTable", "DialogData/Dialog_W1A1.bin", rows);
        module.GetEntitiesAsync(id);
        module.CreateDialogBlock(1, id);
        module.dialogController = &view;
        module.blackBorder = BlackBorder::EndBlackBorder;
        module.OnEnterClip();
    }
    std::vector<uint32_t> EventIds() const {
        std::vector<uint32_t> ids;
        for (const auto& e : events) ids.push_back(e.ID());
        return ids;
    }
    Core::Event::EventManager bus;
    tables::testing::TableFolder folder;
    DialogModule module{folder.manager};
    RecordingDialogController view;
    std::vector<Core::Event::GameEvent> events;
    std::vector<std::string> ftue;
    std::vector<int32_t> says;
};

TEST_F(DialogModulePlayTest, TwoPersonLinesKeepTheirSidesAndTheProtagonistStandsLeft) {
    struct Case {
        std::string rows;
        std::vector<Pos> speakers;  // per line
        int32_t left1, right1;      // the NPC ids at the two front positions, every line
    };
    const Case cases[] = {
        // A and B alternate, no protagonist: A stays Left1.
        {R"({"DialogId": 1010100501, "Language": "a", "SpeakerName": ["A/x"], "ListenerName": ["B/x"]},
            {"DialogId": 1010100501, "Language": "b", "SpeakerName": ["B/x"], "ListenerName": ["A/x"]},
            {"DialogId": 1010100501, "Language": "c", "SpeakerName": ["A/x"], "ListenerName": ["B/x"]})",
         {Pos::Left1, Pos::Right1, Pos::Left1}, 'A', 'B'},
        // The listener is the protagonist: it stands Left1 from the first line.
        {R"({"DialogId": 1010100501, "Language": "a", "SpeakerName": ["Cid/x"], "ListenerName": ["MERIN/x"]},
            {"DialogId": 1010100501, "Language": "b", "SpeakerName": ["Merin/x"], "ListenerName": ["Cid/x"]})",
         {Pos::Right1, Pos::Left1}, 'M', 'C'},
    };
    for (const Case& c : cases) {
        // This raises a hide for the case before, so the events are cleared after it.
        module.OnStop();
        view.said.clear();
        events.clear();
        Play(1010100501, c.rows);
        for (size_t i = 1; i < c.speakers.size(); ++i) module.OnNextClick();
        ASSERT_EQ(view.said.size(), c.speakers.size());
        for (size_t i = 0; i < c.speakers.size(); ++i) {
            EXPECT_EQ(view.said[i].speakers, std::vector<Pos>{c.speakers[i]}) << i;
            EXPECT_EQ(view.said[i].left1, c.left1) << i;
            EXPECT_EQ(view.said[i].right1, c.right1) << i;
        }
        EXPECT_EQ(EventIds().back(), Ev::ShowDialog);
        // One click past the last line closes the screen with the border that Play set.
        module.OnNextClick();
        EXPECT_EQ(EventIds().back(), Ev::HideDialog);
        EXPECT_EQ(std::any_cast<BlackBorder>(events.back().Data().at(0)), BlackBorder::EndBlackBorder);
    }
}

TEST_F(DialogModulePlayTest, HighlightsPagesTipsAndNames) {
    UserDataManager::Instance().SetUserName(std::string("<b>Al"));
    // Highlighted gives the speaking positions directly, 1 for Left1, 4 for Right1 and 5 for
    // Right2, and wins over the sides worked out from the names: on the second line A speaks from
    // Right1.
    Play(1010100101, R"(
        {"DialogId": 1010100101, "Language": "<Playername>", "SpeakerName": ["A/x", "B/x"],
         "ListenerName": ["C/x", "D/x"], "Highlighted": [1, 5], "PopTasks": [1, 2]},
        {"DialogId": 1010100101, "Language": "b", "SpeakerName": ["A/x"], "ListenerName": ["C/x"], "Highlighted": [4]})");
    ASSERT_EQ(view.said.size(), 1u);
    EXPECT_EQ(view.said[0].speakers, (std::vector<Pos>{Pos::Left1, Pos::Right2}));
    // The name is filled in and opens no tag.
    EXPECT_EQ(view.said[0].text, "text <\xE2\x80\x8B" "b>Al");
    ASSERT_EQ(EventIds().back(), Ev::ShowTaskTopTips);
    const auto tips = std::any_cast<TaskTopTipsData>(events.back().Data().at(0));
    // The tips take the first of the two highlighted positions.
    EXPECT_EQ(tips.position, static_cast<int32_t>(Pos::Left1));
    // Task 2 has no icon, so it is dropped and the two lists stay matched by index.
    EXPECT_EQ(tips.taskIds, std::vector<int32_t>{1});
    EXPECT_EQ(tips.icons, std::vector<std::string>{"icon1"});
    // A further page of the same line: same index, no onSay, no tips.
    view.pending = "page two";
    events.clear();
    module.OnNextClick();
    ASSERT_EQ(view.said.size(), 2u);
    EXPECT_EQ(view.said[1].index, 0);
    EXPECT_EQ(view.said[1].text, "page two");
    EXPECT_EQ(says, std::vector<int32_t>{0});
    EXPECT_TRUE(events.empty());
    module.OnNextClick();
    EXPECT_EQ(view.said.back().index, 1);
    EXPECT_EQ(view.said.back().speakers, std::vector<Pos>{Pos::Right1});
    EXPECT_EQ(says, (std::vector<int32_t>{0, 1}));
}

// A line whose pop tasks have no icon still raises its tips, with none in them.
TEST_F(DialogModulePlayTest, ALineWhoseTasksHaveNoIconRaisesEmptyTips) {
    Play(1010100101, R"({"DialogId": 1010100101, "Language": "a", "SpeakerName": ["A/x"], "Highlighted": [1], "PopTasks": [2, 3]})");
    ASSERT_EQ(view.said.size(), 1u);
    EXPECT_EQ(says, std::vector<int32_t>{0});
    // Kept in a variable because EventIds builds a new vector on each call, and begin and end must
    // come from the same one.
    const std::vector<uint32_t> ids = EventIds();
    ASSERT_EQ(std::count(ids.begin(), ids.end(), Ev::ShowTaskTopTips), 1);
    ASSERT_EQ(EventIds().back(), Ev::ShowTaskTopTips);
    const auto tips = std::any_cast<TaskTopTipsData>(events.back().Data().at(0));
    EXPECT_TRUE(tips.taskIds.empty());
    EXPECT_TRUE(tips.icons.empty());
}

TEST_F(DialogModulePlayTest, SkipGoesToTheLastLineAndReportsTheSkip) {
    std::string rows;
    for (int i = 0; i < 5; ++i)
        rows += std::string(i ? "," : "") + R"({"DialogId": 1010100501, "Language": "l", "SpeakerName": ["A/x"]})";
    Play(1010100501, rows);
    module.OnNextClick();
    EXPECT_EQ(module.DialogBlockEntry()->currentIndex(), 1);
    events.clear();
    module.OnSkipClick();
    EXPECT_EQ(module.DialogBlockEntry()->currentIndex(), 4);
    ASSERT_EQ(EventIds(), (std::vector<uint32_t>{Ev::DialogClickSkip, Ev::HideDialog}));
    // The dialog id without its last two digits: 1010100501 / 100 = 10101005. The second value is
    // the chapter from the stub.
    EXPECT_EQ(std::any_cast<int32_t>(events[0].Data().at(0)), 10101005);
    EXPECT_EQ(std::any_cast<int32_t>(events[0].Data().at(1)), 7);
    EXPECT_EQ(std::any_cast<BlackBorder>(events[1].Data().at(0)), BlackBorder::EndBlackBorder);
    // The finish resumes the cut-scene once.
    int finished = 0;
    module.onDialogFinish = [&] { ++finished; };
    module.OnFinish();
    module.OnFinish();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(module.index, 2);
}

TEST_F(DialogModulePlayTest, OpeningLinesReportTheirAnalyticsNames) {
    Play(1010100101, R"({"DialogId": 1010100101, "Language": "a", "SpeakerName": ["A/x"]},
                        {"DialogId": 1010100101, "Language": "b", "SpeakerName": ["A/x"]},
                        {"DialogId": 1010100101, "Language": "c", "SpeakerName": ["A/x"]})");
    module.OnNextClick();
    view.pending = "more";
    // Sent over the bus, as the module listens for it while the dialog plays. It drops the rest of
    // the text but stays on the line, which is why the skip click after it still reports "1_2".
    bus.DispatchEvent(Ev::UITaskSkip);
    EXPECT_EQ(view.pending, "");
    module.OnSkipClick();
    EXPECT_EQ(ftue, (std::vector<std::string>{"ftue_taskDialg1_1", "ftue_taskDialg1_2", "ftue_taskDialg1_2_skip_all",
                                              "ftue_taskDialg1_2_skip"}));
    int preloads = 0;
    for (uint32_t id : EventIds()) preloads += id == Ev::StartGamePreload;
    EXPECT_EQ(preloads, 3);
}

TEST_F(DialogModulePlayTest, StopClosesTheViewAndForgetsTheModuleOnlyWithABlock) {
    Play(1010100101, R"({"DialogId": 1010100101, "Language": "a", "SpeakerName": ["A/x"]})");
    module.OnStop();
    EXPECT_EQ(EventIds().back(), Ev::HideDialog);
    // This hide carries no border, unlike the one at the end of a dialog, which is how a listener
    // can tell a stop from a finish.
    EXPECT_TRUE(events.back().Data().empty());
    EXPECT_EQ(module.currentModule(), "");
    EXPECT_EQ(module.DialogBlockEntry(), nullptr);
    events.clear();
    // Loading the rows sets the current module but makes no block, so the stop below raises
    // nothing and leaves "W1A1" in place.
    module.GetEntitiesAsync(1010100101);
    module.OnStop();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(module.currentModule(), "W1A1");
}

}  // namespace
}  // namespace story
