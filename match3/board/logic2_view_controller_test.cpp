/*
 * Feeds small clip tables built in memory to the logic side's data-change entry and checks what
 * reaches the logic-to-view channel. The tests install item or effect groups for one piece, hand
 * over a change inside a frame and then drain the channel. Deal messages show which logic clips
 * ran, and share-data records show which groups travelled to the view. Delayed effects appear only
 * after further frames have been run.
 */
#include "match3/board/logic2_view_controller.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "match3/bridge/match3_log_bridge.h"
#include "match3/bus/message_share_data.h"
#include "match3/config/level_data_view_config_generated.h"
#include "match3/config/view_data_config.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace logic2_view_controller_test {

using testing::ItemLevel;

struct ClipSpec {
    ActionClipEnum kind;
    float start = 0;
    std::vector<std::string> nodes;
};
struct GroupSpec {
    std::vector<int32_t> key;  // sub keys; -1 matches anything
    std::vector<ClipSpec> clips;
};

// Keys and groups are parallel vectors: the key at index i selects the group at index i, so a test
// can name the expected group by its place in the spec. Each group gets a single track, which
// keeps its clips in the order given.
std::shared_ptr<const ViewConfigTableCache> Table(const std::vector<GroupSpec>& groups) {
    using namespace LevelDataViewConfig;
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<ActionKey>> keys;
    std::vector<flatbuffers::Offset<ActionGroupTable>> gs;
    for (const GroupSpec& g : groups) {
        // Flatbuffers forbids starting a vector or string while a table is open; as arguments they
        // are finished before the table begins.
        keys.push_back(CreateActionKey(b, b.CreateVector(g.key)));
        std::vector<flatbuffers::Offset<ActionClipTable>> clips;
        for (const ClipSpec& c : g.clips)
            clips.push_back(CreateActionClipTable(b, static_cast<int32_t>(c.kind), c.start, 0,
                                                  b.CreateVectorOfStrings(c.nodes)));
        gs.push_back(CreateActionGroupTable(b, b.CreateVector(std::vector{CreateActionTrackTable(b, b.CreateVector(clips))})));
    }
    auto k = b.CreateVector(keys);
    auto g = b.CreateVector(gs);
    b.Finish(CreateViewConfigTable(b, k, g));
    // Copied out, because the builder frees its buffer on return.
    return std::make_shared<const ViewConfigTableCache>(
        std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()));
}

// A deal clip always sends one message of its own, stamped with its start time:
// it shows that a logic clip ran and when.
ClipSpec Deal(float start = 0) { return {ActionClipEnum::DealOtherViewInCellClip, start, {"0", "0", "0"}}; }
// A kind without a logic handler: any group holding one has to travel to the view.
ClipSpec ViewOnly() { return {ActionClipEnum::DelayClip, 0, {}}; }

class DataChangeClips : public ::testing::Test {
protected:
    void SetUp() override {
        // The callback captures this fixture, so TearDown must remove it before errors is
        // destroyed.
        Match3LogBridge::SetLogError([this](std::string_view m) { errors.emplace_back(m); });
        piece = level.piece(0, 0);
        // Messages from setting up the level would otherwise be counted by the first drain of a
        // test.
        level.drain();
    }
    void TearDown() override { Match3LogBridge::SetLogError(nullptr); }

    void itemClips(std::vector<GroupSpec> groups) {
        // The config is stored under the piece's item type, and a later call for the same type
        // takes the place of the earlier one, which is how the case loops switch tables.
        auto config = std::make_shared<ViewConfig<ItemType>>(0, 0, "");
        config->viewConfigInfosLod[0] = Table(groups);
        ViewDataConfig::ItemViewConfigDic.set(piece->itemType, std::move(config));
    }
    void effectClips(int32_t id, std::vector<GroupSpec> groups) {
        auto config = std::make_shared<ViewConfig<int32_t>>(0, 0, "");
        config->viewConfigInfosLod[0] = Table(groups);
        ViewDataConfig::EffectViewConfigDic.set(id, std::move(config));
    }
    // The change of the piece's current values, as the item hands it over.
    void change() {
        // The open frame matters: without one OnItemBaseDataChange still runs the logic clips but
        // returns before it makes a record for the view.
        level.inFrame([&] {
            piece->GetViewData();
            Logic2ViewController::OnItemBaseDataChange(piece, piece->BaseValues(), piece->viewDatabases);
        });
    }
    struct Sent {
        std::vector<float> deals;  // start times of the deal clips run
        std::vector<std::shared_ptr<OnItemBaseDataExecClipShareData>> records;
    };
    Sent drain() {
        Sent s;
        testing::DrainChannel(testing::LogicToView(level.L()),
                              [&](const FrameMessage&, const MessageLocation& loc, MessagePoolObjectHandle& h) {
                                  DealClipViewStruct deal;
                                  OnItemBaseDataExecClipStruct m;
                                  // The start time is the one written in the clip, carried by the
                                  // message; it does not say when the message was sent.
                                  if (h.Get(loc, deal)) s.deals.push_back(deal.startTime);
                                  if (!h.Get(loc, m)) return;
                                  EXPECT_EQ(m.hashCode, piece->GetHashCode());
                                  s.records.push_back(testing::ReadShareData<OnItemBaseDataExecClipShareData>(
                                      level.L(), m.shareDataInstanceId));
                              });
        return s;
    }

    // Declared before level, so it is constructed first and destroyed after it.
    testing::ViewParams params;  // empties the view tables around the test
    ItemLevel level{{"1"}};
    GameItem* piece = nullptr;
    std::vector<std::string> errors;
};

TEST_F(DataChangeClips, OnlyAGroupWithAViewClipTravelsAndItsLogicClipsRunFirst) {
    const int32_t state = static_cast<int32_t>(piece->itemState());
    struct Case {
        const char* name;
        std::vector<GroupSpec> groups;
        size_t deals;
        bool sent;
    };
    // The piece's state is the first value of the vector, so a key of state + 1 can't match it,
    // and a one-element key leaves the other values open.
    const std::vector<Case> cases{
        {"no group for the values", {{{state + 1}, {ViewOnly()}}}, 0, false},
        {"logic clips only", {{{state}, {Deal(), Deal()}}}, 2, false},
        {"a view clip beside a logic clip", {{{state}, {Deal(), ViewOnly()}}}, 1, true},
        // The closer key wins over the wildcard one.
        {"the best key", {{{-1}, {Deal()}}, {{state}, {ViewOnly()}}}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        itemClips(c.groups);
        change();
        const Sent s = drain();
        EXPECT_EQ(s.deals.size(), c.deals);
        ASSERT_EQ(s.records.size(), c.sent ? 1u : 0u);
        if (!c.sent) continue;
        ASSERT_NE(s.records[0], nullptr);
        const auto& table = *(*ViewDataConfig::ItemViewConfigDic.find(piece->itemType))->viewConfigInfosLod.at(0);
        // In both cases that send a record the matching group is the last in the list, hence
        // size() - 1.
        EXPECT_EQ(s.records[0]->actionGroupTable, &table.Groups(c.groups.size() - 1));
        // The view gets a copy of the item's view data, not the logic's store.
        ASSERT_NE(s.records[0]->userData, nullptr);
        EXPECT_NE(s.records[0]->userData.get(), &piece->viewDatabases);
        EXPECT_EQ(s.records[0]->userData->itemHashCode, piece->GetHashCode());
        // Written after the record was made: a record sharing storage with the item would now read
        // 42 as well.
        piece->viewDatabases.row = 42;
        EXPECT_NE(s.records[0]->userData->row, 42);
    }
}

TEST_F(DataChangeClips, AReleasedInitFallsBackToTheInitKeyForTheLookupOnly) {
    constexpr int32_t kInit = ViewDataConfig::ItemStateInit;
    constexpr int32_t kReleased = ViewDataConfig::ItemStateOnReleaseInit;
    // The effect answers only to the released state: it runs when the clips
    // see the values as the item gave them.
    effectClips(77, {{{kReleased}, {Deal()}}});
    const ClipSpec trigger{ActionClipEnum::TriggerEffectClip, 0, {"77"}};
    struct Case {
        const char* name;
        std::vector<GroupSpec> groups;
        int32_t group;  // the index of the group sent, -1 for none
        size_t deals;
    };
    // Each case tells the candidates apart by index and by deals. In the second one, for example,
    // wrongly choosing the init group would give index 0 and two deals instead of index 1 and
    // none.
    const std::vector<Case> cases{
        {"the init key", {{{kInit + 1}, {ViewOnly()}}, {{kInit}, {trigger, ViewOnly()}}}, 1, 1},
        {"its own key before the init one", {{{kInit}, {Deal(), Deal()}}, {{kReleased}, {ViewOnly()}}}, 1, 0},
        {"no init key", {{{kInit + 1}, {ViewOnly()}}}, -1, 0},
        {"a table of one key for all values", {{{-1}, {trigger, ViewOnly()}}}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        itemClips(c.groups);
        level.inFrame([&] {
            piece->GetViewData();
            std::array<int32_t, 8> values = piece->BaseValues();
            // Only this copy of the values carries the released state; the piece keeps its own.
            values[0] = kReleased;
            Logic2ViewController::OnItemBaseDataChange(piece, values, piece->viewDatabases);
        });
        const Sent s = drain();
        EXPECT_EQ(s.deals.size(), c.deals);
        ASSERT_EQ(s.records.size(), c.group >= 0 ? 1u : 0u);
        if (c.group < 0) continue;
        const auto& table = *(*ViewDataConfig::ItemViewConfigDic.find(piece->itemType))->viewConfigInfosLod.at(0);
        EXPECT_EQ(s.records[0]->actionGroupTable, &table.Groups(c.group));
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(DataChangeClips, ATriggeredEffectRunsItsLogicClipsLaterWithTheValuesOfTheChange) {
    const int32_t state = static_cast<int32_t>(piece->itemState());
    // The effect's group answers only to the state of the change.
    effectClips(77, {{{state}, {Deal(0.5f)}}});
    itemClips({{{state}, {{ActionClipEnum::TriggerEffectClip, 0.25f, {"77"}}}}});
    change();
    // The trigger clip has no logic handler: the group also travels to the view.
    Sent s = drain();
    // The trigger only schedules the effect, so nothing of it has run yet.
    EXPECT_TRUE(s.deals.empty());
    EXPECT_EQ(s.records.size(), 1u);
    // By the time the effect runs the piece is in another state. Its group is keyed to the old
    // one, so it is found only if the values were copied when the change happened.
    level.inFrame([&] { piece->setItemState(ItemState::OnHit); });
    level.drain();

    // A frame is 16 ms: 15 frames make 240 ms, short of the 0.25 s start, and the sixteenth
    // reaches 256 ms.
    level.frames(15);  // 240 ms of logic time
    EXPECT_TRUE(drain().deals.empty());
    level.frames(1);
    s = drain();
    EXPECT_EQ(s.deals, std::vector<float>{0.5f});
    // Nothing of the effect group goes to the view.
    EXPECT_TRUE(s.records.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(DataChangeClips, AnEffectAtTimeZeroRunsAtOnceAndAnEffectIdThatIsNoNumberIsAFaultOfTheTable) {
    effectClips(5, {{{-1}, {Deal(0.5f)}}});
    itemClips({{{-1}, {{ActionClipEnum::TriggerEffectClip, 0, {"5"}}}}});
    change();
    // No further frame was run: with a start time of 0 the deal is already in the channel when the
    // change returns.
    EXPECT_EQ(drain().deals, std::vector<float>{0.5f});

    itemClips({{{-1}, {{ActionClipEnum::TriggerEffectClip, 0, {"five"}}}}});
    change();
    EXPECT_TRUE(drain().deals.empty());
    // The extra frames rule out an effect that was merely postponed. The single error must quote
    // the bad node, so that the table entry can be found.
    level.frames(2);
    EXPECT_TRUE(drain().deals.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("five"), std::string::npos);
}

TEST_F(DataChangeClips, TheEffectOfAnItemThatLeftTheBoardDoesNotRun) {
    effectClips(5, {{{-1}, {Deal(0.5f)}}});
    itemClips({{{-1}, {{ActionClipEnum::TriggerEffectClip, 0.1f, {"5"}}}}});
    change();
    level.drain();
    // Holds the object in memory after its removal, so that the silence below comes from the
    // cancelled effect and not from the item having been freed.
    const std::shared_ptr<Item> keep = piece->self();
    level.inFrame([&] {
        level.cell(0, 0)->removeItem(piece, false);
        piece->SetCurItemStatus(GameItemStatus::Destroy, true);
        piece->destroy();
    });
    // Ten frames are 160 ms, well past the 0.1 s at which the effect was due.
    level.frames(10);
    EXPECT_TRUE(drain().deals.empty());
}

}  // namespace logic2_view_controller_test
}  // namespace
}  // namespace Core
