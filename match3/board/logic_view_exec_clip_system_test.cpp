/*
 * Runs logic view clips on a level of five rows and three columns and reads back what they send.
 * The board tests build a one-clip table, fill a ViewDatabases and call Exec, which runs the
 * handler inside a producer frame; the messages are then taken from the logic and their share data
 * is looked up by instance id. Handlers read the covered cells, own type, row and column from the
 * ViewDatabases, so these must be set before Exec. The last two tests do without Exec and check
 * the swap data, the handler registry and the number parsers.
 */
#include "match3/board/logic_view_exec_clip_system.h"

#include <gtest/gtest.h>

#include "match3/board/view_databases_ext.h"
#include "match3/bridge/testing/table_fixture.h"
#include "match3/config/key_frame_data_config.h"
#include "match3/config/view_config_table_cache.h"
#include "match3/items/special_items.h"
#include "match3/testing/base_data_clips.h"
#include "match3/testing/board_fixture.h"

namespace Core {
namespace {
namespace logic_view_exec_clip_system_test {

using namespace Core::testing;

// One clip in a table of its own (the table keeps the bytes).
struct Clip {
    Clip(ActionClipEnum kind, std::vector<std::string> nodes, std::vector<std::string> params = {}, float start = 0) {
        using namespace LevelDataViewConfig;
        // FlatBuffers are written from the inside out: strings and vectors must be finished before
        // the table that refers to them is started, so clip, track, group and config are created
        // in that order.
        flatbuffers::FlatBufferBuilder b;
        auto c = CreateActionClipTable(b, static_cast<int32_t>(kind), start, 0, b.CreateVectorOfStrings(nodes),
                                       b.CreateVectorOfStrings(params));
        auto track = CreateActionTrackTable(b, b.CreateVector(std::vector{c}));
        auto group = CreateActionGroupTable(b, b.CreateVector(std::vector{track}));
        b.Finish(CreateViewConfigTable(b, 0, b.CreateVector(std::vector{group})));
        table = std::make_unique<ViewConfigTableCache>(test_support::finished(b));
    }
    // The reference points into the table, so the Clip has to outlive every use of it.
    const ActionClipTableCache& get() const { return table->Groups(0).Tracks(0).Clips(0); }
    std::unique_ptr<ViewConfigTableCache> table;
};

// The fixture's member order matters: the level is built from the record, so the record is
// declared first and destroyed last.
class LogicClipTest : public ::testing::Test {
protected:
    LogicClipTest() : record(MakeLevel({"123", "231", "312", "123", "231"})), level(record.get()) {
        // The hook captures this and appends to errors, so the destructor must take it out before
        // the members go away.
        Match3LogBridge::SetLogError([this](std::string_view m) { errors.emplace_back(m); });
    }
    ~LogicClipTest() override {
        Match3LogBridge::SetLogError(nullptr);
        // These maps are static and shared by the whole process; entries left behind by one test
        // would add plays to the next.
        KeyFrameDataConfig::LineForceAnim.clear();
        KeyFrameDataConfig::LineAroundRingForceAnim.clear();
    }
    void Exec(const Clip& clip, ViewDatabases& data) {
        // The handler sends its messages between these two calls, and the tests take them after
        // the frame has ended. The item is null, so the handlers under test have to work from the
        // ViewDatabases alone.
        level.logic->beginProducerFrame(0, 0);
        LogicViewExecClipSystem::ExecLogic(nullptr, clip.get(), &data);
        level.logic->endProducerFrame();
    }
    // Hash code of the first item in the cell that is, or is not, a floor item; 0 when the cell
    // holds none of that sort.
    int32_t Hash(int32_t r, int32_t c, bool floor = false) {
        for (Item* it : level.cell(r, c)->getAllItemList())
            if (it->isMapItem() == floor) return it->GetHashCode();
        return 0;
    }
    template <class T>
    std::shared_ptr<T> Share(uint32_t id) {
        return ReadShareData<T>(*level.logic, id);
    }

    std::unique_ptr<LevelData> record;
    RunningLevel level;
    std::vector<std::string> errors;
};

TEST_F(LogicClipTest, DealClipWalksTheCoveredCellsByRangesLimitsAndParameters) {
    MessageTrace drain(*level.logic);
    // One node short of the nine that spell out three flags and three type ranges, so the handler
    // falls back to its default ranges.
    const std::vector<std::string> eightNodes{"1", "0", "1", "0", "0", "0", "0", "0"};
    struct Case {
        const char* name;
        std::vector<std::string> nodes;
        std::vector<std::string> params;
        ItemType ownType;
        std::vector<RowCol> cells;
        std::vector<int32_t> other;    // hash codes, in order
        std::vector<int32_t> contain;  // hash codes, in order
    };
    // Each cell holds its piece, then two floor items (top layer first).
    auto all = [this](RowCol rc) {
        std::vector<int32_t> out;
        for (Item* it : level.cell(rc.row, rc.col)->getAllItemList()) out.push_back(it->GetHashCode());
        return out;
    };
    // Index 0 is the piece and 1 and 2 are the floors below it, so the expected lists also pin the
    // top-down order within a cell.
    const auto c0 = all({0, 0}), c1 = all({0, 1});
    ASSERT_EQ(c0.size(), 3u);
    const std::vector<RowCol> two{{0, 0}, {0, 1}};
    // An own type above that of the pieces, so the own-type check lets all three layers through.
    const auto big = static_cast<ItemType>(80000);
    // Nodes 3 to 8 are three start and end pairs, and node 9 is a limit counted per cell: limit
    // one yields one item from each of the two cells. In the revisit case, (0,0) first stops at
    // its piece; on the second visit that piece is already seen, so the walk gets past it to the
    // floors, while (0,1), visited once, gives nothing. In the last case the piece lies outside
    // the ranges 1 to 2, yet it is matched by its parameter and does not stop the walk.
    const Case cases[] = {
        {"eight nodes: default ranges, no limit", eightNodes, {}, big, two, {c0[0], c0[1], c0[2], c1[0], c1[1], c1[2]}, {}},
        {"a cell listed again adds nothing", eightNodes, {}, big, {{0, 0}, {0, 1}, {0, 0}},
         {c0[0], c0[1], c0[2], c1[0], c1[1], c1[2]}, {}},
        {"own type and higher are passed over", eightNodes, {}, ItemType::Color, two, {c0[1], c0[2], c1[1], c1[2]}, {}},
        {"an item outside every range stops its cell", {"0", "0", "0", "1", "1", "2", "2", "3", "3"}, {}, big, two, {}, {}},
        {"a stopping item seen before is passed over on a revisit", {"0", "0", "0", "1", "1", "2", "2", "3", "3"}, {},
         big, {{0, 0}, {0, 1}, {0, 0}}, {c0[1], c0[2]}, {}},
        {"limit one", {"0", "0", "0", "-1", "80002", "-1", "-1", "-1", "-1", "1"}, {}, big, two, {c0[0], c1[0]}, {}},
        {"limit zero is no limit", {"0", "0", "0", "-1", "80002", "-1", "-1", "-1", "-1", "0"}, {}, big, two,
         {c0[0], c0[1], c0[2], c1[0], c1[1], c1[2]}, {}},
        {"parameter types go to the contain list", {"0", "0", "0", "1", "2", "1", "2", "1", "2"}, {"40001,a,b"}, big,
         two, {c0[1], c0[2], c1[1], c1[2]}, {c0[0], c1[0]}},
    };
    for (const Case& c : cases) {
        Clip clip(ActionClipEnum::DealOtherViewInCellClip, c.nodes, c.params, 0.25f);
        ViewDatabases data;
        data.itemType = c.ownType;
        data.AddValue(ViewDatabasesKey::ItemRangeCellList, c.cells);
        Exec(clip, data);
        auto sent = TakeMessages<DealClipViewStruct>(*level.logic);
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(sent[0].startTime, 0.25f);
        auto share = Share<DealClipViewShareData>(sent[0].shareDataInstanceId);
        EXPECT_EQ(*share->otherHashCodeArray, c.other) << c.name;
        EXPECT_EQ(*share->containTypeHashCodeArray, c.contain) << c.name;
        if (!c.contain.empty()) {
            // The whole parameter is kept split at its commas, the leading type included.
            EXPECT_EQ(share->containTypeValueArray->at(0), (std::vector<std::string>{"40001", "a", "b"}));
        }
    }
    // Distinct numbers in the range nodes show that each one lands in its own field: 5 is the
    // first start and 10 the third end.
    Clip flags(ActionClipEnum::DealOtherViewInCellClip, {"1", "1", "0", "5", "6", "7", "8", "9", "10"});
    ViewDatabases data;
    // An empty cell list still sends the message, unlike a missing list, which sends nothing.
    data.AddValue(ViewDatabasesKey::ItemRangeCellList, std::vector<RowCol>{});
    Exec(flags, data);
    auto sent = TakeMessages<DealClipViewStruct>(*level.logic);
    ASSERT_EQ(sent.size(), 1u);
    const DealClipInfoStruct& info = sent[0].dealClipInfoStruct;
    EXPECT_TRUE(info.isActiveAll && info.isRevertScale && !info.isAllStopAni);
    EXPECT_EQ(ToInt(info.startItemType_1), 5);
    EXPECT_EQ(ToInt(info.endItemType_3), 10);
}

TEST_F(LogicClipTest, ABadNodeIsLoggedAndTheClipSkippedAndNoCellListMeansNothing) {
    MessageTrace drain(*level.logic);
    ViewDatabases data;
    data.itemType = static_cast<ItemType>(80000);
    Clip deal(ActionClipEnum::DealOtherViewInCellClip, {"0"});
    Exec(deal, data);  // no covered cells: nothing, not even an error
    EXPECT_TRUE(errors.empty());
    data.AddValue(ViewDatabasesKey::ItemRangeCellList, std::vector<RowCol>{{0, 0}});
    // The bad clips hold a range node that is no number, type 5 given by two parameters, a line
    // clip with two nodes where the wave test passes four, and a fraction where an integer is
    // read. The temporaries live until the loop ends.
    for (const Clip& bad : {Clip(ActionClipEnum::DealOtherViewInCellClip, {"0", "0", "0", "1", "x", "1", "1", "1", "1"}),
                            Clip(ActionClipEnum::DealOtherViewInCellClip, {"0", "0", "0"}, {"5,a", "5,b"}),
                            Clip(ActionClipEnum::LineEffectForceAniClip, {"0.1", "2"}),
                            Clip(ActionClipEnum::TriggerRefreshWhereTypeClip, {"1.5"})})
        Exec(bad, data);
    EXPECT_EQ(errors.size(), 4u);
    // The log names the clip by its kind number, 32 for the deal clip that comes first in the
    // list.
    EXPECT_NE(errors[0].find("logic clip 32"), std::string::npos);
    MessageTrace trace(*level.logic);
    EXPECT_EQ(trace.Count<DealClipViewStruct>(), 0);
    // A skipped clip must leave nothing behind, neither a message nor a delayed action.
    EXPECT_FALSE(level.logic->logicRunner.hasPendingAction());
}

TEST_F(LogicClipTest, RevealListsEveryNonFloorItemOnce) {
    MessageTrace drain(*level.logic);
    Clip clip(ActionClipEnum::HiddenBoardShowMapClip, {"1"});
    ViewDatabases data;
    // Cell (1,1) is listed twice to show that its piece is reported once, at its first position.
    data.AddValue(ViewDatabasesKey::ItemRangeCellList, std::vector<RowCol>{{1, 1}, {1, 2}, {1, 1}});
    Exec(clip, data);
    auto sent = TakeMessages<HiddenBoardShowMapStruct>(*level.logic);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].isShowGradually);
    auto infos = Share<HiddenBoardShowShareData>(sent[0].shareDataInstanceId)->infos;
    ASSERT_EQ(infos->size(), 2u);  // the pieces; floors are left out
    EXPECT_EQ((*infos)[0].itemHashCode, Hash(1, 1));
    EXPECT_EQ((*infos)[0].subItemHashCode, -1);
    EXPECT_EQ((*infos)[1].itemHashCode, Hash(1, 2));
}

TEST_F(LogicClipTest, LineWavesRunOutFromTheStartCellWithTheirPositionsAndSideKeys) {
    MessageTrace drain(*level.logic);
    auto up = std::make_shared<KeyFrameArray>();
    auto down = std::make_shared<KeyFrameArray>();
    auto leftSide = std::make_shared<KeyFrameArray>();
    auto rightSide = std::make_shared<KeyFrameArray>();
    KeyFrameDataConfig::LineForceAnim[15] = up;
    KeyFrameDataConfig::LineForceAnim[22] = down;
    KeyFrameDataConfig::LineAroundRingForceAnim[-20001] = leftSide;
    // The side keys fit row offset * 10000 + column offset from the cell the wave starts in, here
    // (2,1): (0,0) is -2 * 10000 - 1 = -20001 and (0,2) is -2 * 10000 + 1 = -19999.
    KeyFrameDataConfig::LineAroundRingForceAnim[-19999] = rightSide;
    ViewDatabases data;
    data.row = 2;
    data.col = 0;
    Clip clip(ActionClipEnum::LineEffectForceAniClip, {"0", "6", "0", "1"});
    Exec(clip, data);
    std::vector<std::pair<int32_t, const KeyFrameArray*>> plays;
    // Each play is reduced to the item's hash code and the address of its key frames, which tells
    // the four empty arrays apart.
    for (const auto& m : TakeMessages<KeyFrameDataStruct>(*level.logic))
        plays.emplace_back(m.hashCode, Share<KeyFrameDataShareData>(m.shareDataInstanceId)->keyFrameData.get());
    // The upward wave runs from row 2 to row 0 and the downward one from row 2 to row 4, so the
    // start cell plays twice. Side cells play only where a ring entry exists: (1,0) would be key
    // -10001, which is not set, and is left out.
    const std::vector<std::pair<int32_t, const KeyFrameArray*>> expected{
        {Hash(2, 1), up.get()},   {Hash(1, 1), up.get()},   {Hash(0, 1), up.get()}, {Hash(0, 2), rightSide.get()},
        {Hash(0, 0), leftSide.get()}, {Hash(2, 1), down.get()}, {Hash(3, 1), down.get()}, {Hash(4, 1), down.get()},
    };
    EXPECT_EQ(plays, expected);

    data.row = 7;  // outside the cells in use
    Exec(clip, data);
    EXPECT_TRUE(TakeMessages<KeyFrameDataStruct>(*level.logic).empty());
}

TEST_F(LogicClipTest, RefreshAroundACornerTouchesOnlyCellsInUse) {
    testing::BaseDataClips clips;
    MessageTrace drain(*level.logic);
    // Every piece on the board is marked as changed, so a piece the refresh does not reach shows
    // up by its absence from the messages.
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < 3; ++c) level.cell(r, c)->item()->SetItemBaseDataNeedChange(true);
    // Row and column keep their defaults, and the refresh is centred on the corner (0,0); of the
    // block around it only rows 0 to 1 and columns 0 to 1 are on the board.
    ViewDatabases data;
    data.itemType = ItemType::Color;
    Clip clip(ActionClipEnum::TriggerRefreshWhereTypeClip, {"1"});
    Exec(clip, data);
    auto changes = TakeMessages<OnItemBaseDataExecClipStruct>(*level.logic);
    std::vector<int32_t> hashes;
    for (const auto& m : changes) hashes.push_back(m.hashCode);
    // Each refreshed piece sends two messages in a row, so each hash code is expected twice, in
    // row order.
    const std::vector<int32_t> expected{Hash(0, 0), Hash(0, 0), Hash(0, 1), Hash(0, 1),
                                        Hash(1, 0), Hash(1, 0), Hash(1, 1), Hash(1, 1)};
    EXPECT_EQ(hashes, expected);
    EXPECT_EQ(level.cell(0, 0)->item()->itemState(), ItemState::None);
}

TEST_F(LogicClipTest, SwapPartnerIsRecordedWithItsLineOrientation) {
    for (LineType lineType : {LineType::Row, LineType::Column}) {
        auto line = LineItem::getItem(lineType, 3, 4, false, false);
        ViewDatabases data;
        ViewDatabasesExt::SwapWithItemProgress(data, line.get());
        // The outputs start at values that differ from the expected ones, so a lookup that writes
        // nothing cannot pass.
        bool has = false, isRow = true;
        int32_t row = 0, col = 0;
        ItemType type = ItemType::None;
        EXPECT_TRUE(data.TryGetValue(ViewDatabasesKey::HasSwapWithItem, has) && has);
        EXPECT_TRUE(data.TryGetValue(ViewDatabasesKey::SwapWithItemType, type));
        EXPECT_EQ(type, ItemType::Line);
        EXPECT_TRUE(data.TryGetValue(ViewDatabasesKey::SwapWithItemRow, row) && row == 3);
        EXPECT_TRUE(data.TryGetValue(ViewDatabasesKey::SwapWithItemCol, col) && col == 4);
        EXPECT_TRUE(data.TryGetValue(ViewDatabasesKey::SwapWithItemLineIsRow, isRow));
        EXPECT_EQ(isRow, lineType == LineType::Row);
        line->destroy();
    }
    auto bomb = BombItem::getItem(1, 1, false, false);
    ViewDatabases data;
    ViewDatabasesExt::SwapWithItemProgress(data, bomb.get());
    // A partner that is not a line still gets the orientation key, with false; starting from true
    // proves that it was written.
    bool isRow = true;
    EXPECT_TRUE(data.TryGetValue(ViewDatabasesKey::SwapWithItemLineIsRow, isRow));
    EXPECT_FALSE(isRow);
    ViewDatabasesExt::SwapWithItemProgress(data, nullptr);
    bomb->destroy();
    // A null partner records nothing, so even the key that says there was a swap is absent.
    ViewDatabases untouched;
    ViewDatabasesExt::SwapWithItemProgress(untouched, nullptr);
    EXPECT_FALSE(untouched.TryGetValue(ViewDatabasesKey::HasSwapWithItem, isRow));
}

TEST(LogicClipKinds, FiveKindsAreLogicClipsAndTheBuiltInFourHaveHandlers) {
    auto& sys = LogicViewExecClipSystem::Instance();
    // Runs past the highest logic kind, 50, to show that the kinds in between are not taken for
    // logic clips.
    for (int32_t k = 0; k < 62; ++k) {
        const auto kind = static_cast<ActionClipEnum>(k);
        const bool logic = k == 14 || k == 17 || k == 18 || k == 32 || k == 50;
        EXPECT_EQ(LogicViewExecClipSystem::IsLogicExecClip(kind), logic) << k;
        // Kind 14's handler comes from the effects, installed with the first level.
        if (k != 14) {
            EXPECT_EQ(sys.Find(kind) != nullptr, logic) << k;
        }
    }
    // Refused because the loop above has just found a handler for this kind. Instance is shared by
    // the process, so replacing it would change later tests.
    EXPECT_FALSE(sys.Add(ActionClipEnum::DealOtherViewInCellClip, std::make_unique<HiddenBoardShowMapExecClip>()));
    EXPECT_FALSE(sys.Add(ActionClipEnum::AroundClip, std::make_unique<HiddenBoardShowMapExecClip>()));
    EXPECT_EQ(ParseClipInt(" +12 "), 12);
    EXPECT_EQ(ParseClipInt("-3"), -3);
    EXPECT_FLOAT_EQ(ParseClipFloat("0.25"), 0.25f);
    // Empty and blank texts have no digits, "1.5" and "12abc" leave characters over, and only one
    // sign is allowed.
    for (const char* bad : {"", "1.5", "12abc", "--1", " "}) EXPECT_THROW(ParseClipInt(bad), std::invalid_argument) << bad;
}

}  // namespace logic_view_exec_clip_system_test
}  // namespace
}  // namespace Core
