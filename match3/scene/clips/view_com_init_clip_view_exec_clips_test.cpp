/*
 * Runs the component clip executors through the registry and checks which calls reach the
 * components of a view. Recorder subclasses append one text line per call to a journal owned by
 * the fixture, so a test compares an ordered list of calls, not visual state. The fixture installs
 * the executors, builds views whose child "Node" carries recorders, wraps a single clip in a small
 * table and executes it with the given view data. A clip with a delay reaches the journal after
 * frames are stepped, so tests run, step and then compare. Two tests use components without clips:
 * one checks values set before the first frame, the other the order bonuses of cells.
 */
#include <gtest/gtest.h>

#include "match3/bridge/testing/table_fixture.h"
#include "match3/config/view_config_table_cache.h"
#include "match3/core/view_databases.h"
#include "match3/view/dir_path_view_com.h"
#include "match3/view/init_view_com.h"
#include "match3/view/set_view_order_com.h"
#include "match3/view/testing/view_fixture.h"
#include "match3/view/view_exec_clip_system.h"
#include "match3/scene/clips/view_exec_clip_types.h"
#include "match3/view/iron_chain_view_com.h"
#include "match3/view/view_clip_action.h"

namespace Core {
namespace {
namespace view_com_init_clip_view_exec_clips_test {

using view_testing::ViewTest;

// The recorders keep plain pointers to this, so it has to outlive the objects that carry them.
// Line order is call order, and the comparisons depend on it.
struct Journal {
    std::vector<std::string> lines;
};

// Overrides the hook SetDir, while the tests call Set, so a line appears when a value is applied
// and not when it is handed over. The direction is logged as its number: Dir::Left gives "dir 8".
class RecordingDir : public DirPathViewCom {
public:
    explicit RecordingDir(Journal* j) : j_(j) {}
    void SetDir(Dir dir) override { j_->lines.push_back("dir " + std::to_string(static_cast<int32_t>(dir))); }
    Journal* j_;
};

// The separators tell the two hooks apart: progress 1 of 2 becomes "progress 1/2", target 5 with
// amount 3 becomes "target 5x3".
class RecordingProgress : public ProgressCom {
public:
    explicit RecordingProgress(Journal* j) : j_(j) {}
    void SetProgressCom(int32_t c, int32_t t) override {
        j_->lines.push_back("progress " + std::to_string(c) + "/" + std::to_string(t));
    }
    void SetTargetCom(int32_t id, int32_t n) override {
        j_->lines.push_back("target " + std::to_string(id) + "x" + std::to_string(n));
    }
    Journal* j_;
};

// Logs the row found in the data at the moment InitCom runs, which reveals whether the component
// held a copy or still looks at the caller's object.
class RecordingSplit : public SplitInitViewCom {
public:
    explicit RecordingSplit(Journal* j) : j_(j) {}
    void InitCom(const ViewDatabases& d, int32_t index) override {
        j_->lines.push_back("split " + std::to_string(d.row) + " #" + std::to_string(index));
    }
    Journal* j_;
};

// Writes both arguments as integers so that they can be compared directly with the numbers stored
// under AroundUsedCells and BoardSideDir.
class RecordingAround : public AroundViewCom {
public:
    explicit RecordingAround(Journal* j) : j_(j) {}
    void initView(AroundDir a, AroundDir b) override {
        j_->lines.push_back("around " + std::to_string(static_cast<int32_t>(a)) + " " +
                            std::to_string(static_cast<int32_t>(b)));
    }
    Journal* j_;
};

// The colour argument of the tip and glow calls is dropped; for those two the tests check just
// show or hide and their place after the colour.
class RecordingColor : public ChangeColorCom {
public:
    explicit RecordingColor(Journal* j) : j_(j) {}
    void setColor(int32_t c) override { j_->lines.push_back("color " + std::to_string(c)); }
    void showSwapTip(int32_t) override { j_->lines.push_back("showTip"); }
    void hideSwapTip() override { j_->lines.push_back("hideTip"); }
    void showGlow(int32_t) override { j_->lines.push_back("showGlow"); }
    void hideGlow() override { j_->lines.push_back("hideGlow"); }
    Journal* j_;
};

class RecordingSubItem : public SetSubItemViewCom {
public:
    explicit RecordingSubItem(Journal* j) : j_(j) {}
    void SetSubItem(ItemType t) override { j_->lines.push_back("sub " + std::to_string(ToInt(t))); }
    Journal* j_;
};

// Level comes before direction in both lines, so "level 1 4" means level 1, direction 4.
class RecordingAxle : public FourAxleCom {
public:
    explicit RecordingAxle(Journal* j) : j_(j) {}
    void SetLevel(int32_t l, int32_t d) override { j_->lines.push_back("level " + std::to_string(l) + " " + std::to_string(d)); }
    void PlayClick(int32_t l, int32_t d) override { j_->lines.push_back("click " + std::to_string(l) + " " + std::to_string(d)); }
    Journal* j_;
};

class RecordingInitCom : public InitViewCom {
public:
    explicit RecordingInitCom(Journal* j) : j_(j) {}
    void initView(const ViewDatabases& d) override { j_->lines.push_back("init row " + std::to_string(d.row)); }
    Journal* j_;
};

// Gives the tests a view with recorders below it and a one-line way to execute a single clip on
// it.
class ItemViewComponents : public ViewTest {
protected:
    // The base fixture is set up first; the executors must be installed before any Run, since Exec
    // finds them through the registry.
    void SetUp() override {
        ViewTest::SetUp();
        ViewExecClipTypes::Install();
    }
    // A child "Node" under the view's object carries the components.
    std::shared_ptr<View> WithNode() {
        // Registers the object built for id 700. The lambda captures this fixture, so the
        // recorders it adds write to the journal of the running test.
        factory.templates[700] = [this](engine::GameObject* go) {
            auto* node = engine::GameObject::Create("Node");
            node->transform()->SetParent(go->transform());
            node->AddComponent<RecordingAround>(&journal);
            node->AddComponent<RecordingColor>(&journal);
            node->AddComponent<RecordingSubItem>(&journal);
            node->AddComponent<RecordingAxle>(&journal);
            node->AddComponent<RecordingInitCom>(&journal);
        };
        return Bound(700);
    }
    // Builds a table with one group, one track and one clip whose path list names "Node", the
    // child that WithNode creates.
    static std::unique_ptr<ViewConfigTableCache> Clip(ActionClipEnum kind, float start,
                                                      std::vector<std::string> params) {
        using namespace LevelDataViewConfig;
        flatbuffers::FlatBufferBuilder b;
        // The strings and vectors are created as arguments, before the clip table itself is
        // started, because a FlatBuffers builder cannot nest the creation of one object inside
        // another.
        auto c = CreateActionClipTable(b, static_cast<int32_t>(kind), start, 0, b.CreateVectorOfStrings({"Node"}),
                                       b.CreateVectorOfStrings(params));
        auto track = CreateActionTrackTable(b, b.CreateVector(std::vector{c}));
        b.Finish(CreateViewConfigTable(b, 0, b.CreateVector(std::vector{CreateActionGroupTable(b, b.CreateVector(std::vector{track}))})));
        return std::make_unique<ViewConfigTableCache>(test_support::finished(b));
    }
    void Run(View* v, ActionClipEnum kind, float start, std::vector<std::string> params, const ViewDatabases& d) {
        // The table dies when Run returns. A delayed clip must therefore take what it needs from
        // it during Exec and may not read its parameters later.
        auto table = Clip(kind, start, std::move(params));
        ViewExecClipSystem::Instance().Exec(v, table->Groups(0).Tracks(0).Clips(0), d);
    }
    Journal journal;
};

// Covers components used directly. Values given before the first frame wait, and a later value
// replaces an earlier one: Top then Left yields a single "dir 8".
TEST_F(ItemViewComponents, ValuesSetBeforeStartAreAppliedAtStartTheLastOnesOnce) {
    auto* go = engine::GameObject::Create("pooled");
    auto* dir = go->AddComponent<RecordingDir>(&journal);
    auto* progress = go->AddComponent<RecordingProgress>(&journal);
    auto* split = go->AddComponent<RecordingSplit>(&journal);
    dir->Set(Dir::Top);
    dir->Set(Dir::Left);
    progress->SetTarget(5, 3);
    ViewDatabases d;
    d.row = 4;
    split->Init(d, 1);
    d.row = 9;  // the component keeps its own copy
    EXPECT_TRUE(journal.lines.empty());
    // The first frame starts the components, and that is when the stored values are applied.
    // Nothing may be logged before it, as the check above demands.
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"dir 8", "target 5x3", "split 4 #1"}));
    // Started (also after a trip through a pool): every setter applies at once.
    journal.lines.clear();
    // Toggling the object imitates a return from a pool. Were the stored values applied again on
    // activation, extra lines would show up in the last comparison.
    go->SetActive(false);
    go->SetActive(true);
    dir->Set(Dir::Bottom);
    progress->SetProgress(1, 2);
    // The row is 9 by now, so this call logs "split 9 #0" while the earlier one kept 4.
    split->Init(d, 0);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"dir 4", "progress 1/2", "split 9 #0"}));
}

// Table-driven: each case names a clip, its start and parameters, a function that fills the view
// data, and the exact calls expected. An empty call list means the clip must leave the components
// alone.
TEST_F(ItemViewComponents, ClipPathsReadTheViewDataAndSkipWhatIsMissing) {
    auto v = WithNode();
    struct Case {
        const char* name;
        ActionClipEnum kind;
        float start;
        std::vector<std::string> params;
        std::function<void(ViewDatabases&)> data;
        std::vector<std::string> calls;
    };
    using K = ViewDatabasesKey;
    const Case cases[] = {
        {"around without its cells: nothing", ActionClipEnum::AroundClip, 0, {}, [](ViewDatabases&) {}, {}},
        {"around without a board side: 0", ActionClipEnum::AroundClip, 0, {},
         [](ViewDatabases& d) { d.AddValue(K::AroundUsedCells, 30); }, {"around 30 0"}},
        {"around with both", ActionClipEnum::AroundClip, 0, {},
         [](ViewDatabases& d) {
             d.AddValue(K::AroundUsedCells, 6);
             d.AddValue(K::BoardSideDir, 8);
         },
         {"around 6 8"}},
        {"colour set, glow and tip hidden", ActionClipEnum::ChangeColorClip, 0, {"1", "0", "0"},
         [](ViewDatabases& d) { d.AddValue(K::Color, 3); }, {"color 3", "hideGlow", "hideTip"}},
        {"colour kept, glow and tip shown", ActionClipEnum::ChangeColorClip, 0, {"0", "1", "1"},
         [](ViewDatabases& d) { d.AddValue(K::Color, 3); }, {"showGlow", "showTip"}},
        {"colour clip without a colour: nothing", ActionClipEnum::ChangeColorClip, 0, {"1", "1", "1"},
         [](ViewDatabases&) {}, {}},
        {"sub item absent: -1", ActionClipEnum::TriggerSetSubItemViewClip, 0, {}, [](ViewDatabases&) {}, {"sub -1"}},
        {"a start within 0.01 s runs at once", ActionClipEnum::TriggerSetSubItemViewClip, 0.005f, {},
         [](ViewDatabases& d) { d.AddValue(K::SubItemType, 40001); }, {"sub 40001"}},
        {"axle shows the previous state", ActionClipEnum::FourAxleComClip, 0, {"1", "1", "1"},
         [](ViewDatabases& d) {
             // With three flags set, the Pre values 1 and 4 win over the current 3 and 2, and a
             // click follows the level. The next case sets just the first flag: level 2 is shown,
             // the absent direction reads as 0 and no click comes.
             d.AddValue(K::Level, 3);
             d.AddValue(K::Dir, 2);
             d.AddValue(K::PreLevel, 1);
             d.AddValue(K::PreDir, 4);
         },
         {"level 1 4", "click 1 4"}},
        {"axle level only, missing values 0", ActionClipEnum::FourAxleComClip, 0, {"1", "0", "0"},
         [](ViewDatabases& d) { d.AddValue(K::Level, 2); }, {"level 2 0"}},
        {"init com shifts then initialises", ActionClipEnum::InitComClip, 0, {"0.4", "-0.4"},
         [](ViewDatabases& d) { d.row = 5; }, {"init row 5"}},
        {"a malformed shift is skipped", ActionClipEnum::InitComClip, 0, {"0,4", "0"}, [](ViewDatabases&) {}, {}},
        {"too few flags is skipped", ActionClipEnum::ChangeColorClip, 0, {"1"},
         [](ViewDatabases& d) { d.AddValue(K::Color, 3); }, {}},
    };
    // Remembered before the loop because all cases share this view. One case carries a well-formed
    // shift of 0.4 and -0.4, so the total at the end must be exactly that; the malformed "0,4" may
    // not move the view.
    const float x = v->x(), y = v->y();
    for (const Case& c : cases) {
        journal.lines.clear();
        // Fresh data per case, so that a key set by one case cannot satisfy the next.
        ViewDatabases d;
        c.data(d);
        Run(v.get(), c.kind, c.start, c.params, d);
        EXPECT_EQ(journal.lines, c.calls) << c.name;
    }
    EXPECT_FLOAT_EQ(v->x(), x + 0.4f);
    EXPECT_FLOAT_EQ(v->y(), y - 0.4f);
    // Each fault was logged once with the kind and the bad text.
    ASSERT_EQ(errors.size(), 2u);
    // Four cases expect no calls, but two of them log. Missing view data is accepted silently,
    // whereas bad parameters are reported, in case order: first kind 35 with the text "0,4", then
    // kind 34 with too few flags.
    EXPECT_NE(errors[0].find("view clip 35 of item"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("0,4"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("view clip 34"), std::string::npos) << errors[1];
    v->remove();
}

// The axle clip differs from the sub-item clip below: removing the view before the start does not
// cancel it.
TEST_F(ItemViewComponents, AxleStateIsShownEvenAfterItsViewWentAndIsRecorded) {
    auto v = WithNode();
    ViewDatabases d;
    // This hash is the key under which the waiting action is recorded and looked up again.
    d.itemHashCode = 77;
    d.AddValue(ViewDatabasesKey::Level, 2);
    Run(v.get(), ActionClipEnum::FourAxleComClip, 0.3f, {"1", "0", "0"}, d);
    // Recorded, so the item's stop finds it; the object outlives the view in its pool.
    EXPECT_EQ(ViewExecClipSystem::Instance().GetItemAniCacheData(77).viewClipActionCache->size(), 1u);
    // Removal comes before the 0.3 second start, and the three steps then reach it. The level line
    // must still appear, with 0 for the missing direction.
    v->remove();
    Step(3);
    EXPECT_EQ(journal.lines, std::vector<std::string>{"level 2 0"});
}

// Shows that a waiting sub-item clip belongs to its view and is dropped together with it.
TEST_F(ItemViewComponents, DelayedClipsWaitForTheirStartAndGoWithTheView) {
    auto v = WithNode();
    ViewDatabases d;
    d.AddValue(ViewDatabasesKey::SubItemType, 7);
    Run(v.get(), ActionClipEnum::TriggerSetSubItemViewClip, 0.3f, {}, d);
    // Two steps stay short of the 0.3 second start; the third one reaches it.
    Step(2);
    EXPECT_TRUE(journal.lines.empty());
    Step();
    EXPECT_EQ(journal.lines, std::vector<std::string>{"sub 7"});
    Run(v.get(), ActionClipEnum::TriggerSetSubItemViewClip, 0.3f, {}, d);
    // Removed while the second clip is still waiting. The journal stays at one line and the
    // manager holds no action, so nothing is left behind to fire later.
    v->remove();
    Step(5);
    EXPECT_EQ(journal.lines.size(), 1u);
    EXPECT_EQ(ViewClipActionManager::Instance().ActionCount(), 0u);
    // A view that skips timed clips ignores one with a start.
    auto w = WithNode();
    // With this flag set, the 0.3 second clip is not postponed but ignored, which is why five
    // further steps add no line.
    w->StopPlayLineOrNoFirstTimeClip = true;
    Run(w.get(), ActionClipEnum::TriggerSetSubItemViewClip, 0.3f, {}, d);
    Run(w.get(), ActionClipEnum::AroundClip, 0, {}, d);  // lacks its cells anyway
    Step(5);
    EXPECT_EQ(journal.lines.size(), 1u);
    w->remove();
}

// The first run proves that the delayed clip works while its component exists, so the silence of
// the second run can only come from the removal.
TEST_F(ItemViewComponents, ADelayedColourChangeMissesAComponentGoneBeforeItsStart) {
    auto v = WithNode();
    ViewDatabases d;
    d.AddValue(ViewDatabasesKey::Color, 5);
    Run(v.get(), ActionClipEnum::ChangeColorClip, 0.3f, {"1", "0", "0"}, d);
    Step(3);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"color 5", "hideGlow", "hideTip"}));
    journal.lines.clear();
    Run(v.get(), ActionClipEnum::ChangeColorClip, 0.3f, {"1", "0", "0"}, d);
    engine::Transform* node = ClipViewUtility::FindNode(v->getSceneObject(), "Node");
    ASSERT_NE(node, nullptr);
    // Destroyed at once and not at the end of a frame, so the component is already gone when the
    // waiting clip becomes due.
    engine::Object::DestroyImmediate(node->gameObject()->GetComponent<RecordingColor>());
    Step(3);
    EXPECT_TRUE(journal.lines.empty());
    v->remove();
}

// The expected numbers fit 3 per row or column away from the far edge: Top at row 0 gives 8 * 3 =
// 24, Bottom at row 5 gives 15, Right at column 11 gives 33. A corner adds both parts, 24 + 33 =
// 57, and None gives 0.
TEST_F(ItemViewComponents, CellOrderBonusesByBoardEdge) {
    struct Case {
        ControlViewOrderType type;
        int32_t row, col, bonus;
    };
    const Case cases[] = {
        {ControlViewOrderType::Top, 0, 0, 24},        {ControlViewOrderType::Top, 8, 3, 0},
        {ControlViewOrderType::Bottom, 5, 0, 15},     {ControlViewOrderType::Left, 0, 11, 0},
        {ControlViewOrderType::Right, 0, 11, 33},     {ControlViewOrderType::TopLeft, 0, 0, 57},
        {ControlViewOrderType::TopRight, 0, 11, 57},  {ControlViewOrderType::BottomLeft, 8, 0, 57},
        {ControlViewOrderType::BottomRight, 8, 11, 57}, {ControlViewOrderType::None, 4, 4, 0},
    };
    auto* go = engine::GameObject::Create("order");
    auto* com = go->AddComponent<SetViewOrderCom>();
    for (const Case& c : cases) {
        com->controlViewOrderType = c.type;
        EXPECT_EQ(com->GetOrder(c.row, c.col), c.bonus) << static_cast<int>(c.type);
    }
    com->controlViewOrderType = ControlViewOrderType::Top;
    // With triggerOnce and a count of 0, the first call earns the full 24 and later ones earn 0.
    // The last call asks for row 1, worth 21 by the same pattern, to show that the limit is not
    // tied to one cell.
    com->triggerOnce = true;
    com->count = 0;
    EXPECT_EQ(com->GetOrder(0, 0), 24);
    EXPECT_EQ(com->GetOrder(0, 0), 0);
    EXPECT_EQ(com->GetOrder(1, 0), 0);
}

}  // namespace view_com_init_clip_view_exec_clips_test
}  // namespace
}  // namespace Core
