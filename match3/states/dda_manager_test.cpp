// The difficulty answers applied to a running level: what each kind changes
// and records, the answers dropped, the round trip over the bus, the latch on
// colour goals, sequence drops queued on side-by-side producers, and the goal
// progress the scripts read.

#include "match3/states/dda_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>

#include "match3/board/data_id_maps.h"
#include "match3/board/dda_produce_context.h"
#include "match3/bridge/game_logic_bridge.h"
#include "match3/bus/game_message_view_center.h"
#include "match3/bus/message_structs.h"
#include "match3/effects/groups/cat_item_group.h"
#include "match3/effects/groups/cover_item_groups.h"
#include "match3/effects/groups/curtain_item_group.h"
#include "match3/effects/groups/hard_blanket_item_group.h"
#include "match3/effects/groups/linked_item_groups.h"
#include "match3/items/color_keyed_items.h"
#include "match3/items/item_group.h"
#include "match3/items/lamp_items.h"
#include "match3/items/map_items.h"
#include "match3/items/up_down_produce_map_item.h"
#include "match3/states/dda_bridge.h"
#include "match3/states/dda_data.h"
#include "match3/states/game_mode.h"
#include "match3/testing/group_fixture.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace dda_manager_test {

using C = DDAProduceContext;

struct DDALevel : testing::RulesLevel {
    explicit DDALevel(const testing::BoardExtras& extras = {})
        : RulesLevel({"1121", "2332", "3223", "2332"}, 12345, extras) {
        C::Reset();  // what an earlier level left
        DDAManager::Instance().ddaOpen = true;
        DDAManager::Instance().SetDDAOpenLog(false);
    }
    ~DDALevel() {
        DDAManager::Instance().ddaOpen = false;
        DDAManager::Instance().ResetDDA();  // as the level's tear-down does
    }
    GameMode& mode() { return *L().gameMode; }
    void apply(int32_t kind, const DDAData& record) {
        L().beginProducerFrame(0, time);
        DDAManager::Instance().OnDDATrigger(kind, record);
        L().endProducerFrame();
    }
};

template <class T, class F>
std::shared_ptr<T> Make(F&& fill) {
    auto r = std::make_shared<T>();
    fill(*r);
    return r;
}

struct KindCase {
    const char* name;
    int32_t kind;
    std::shared_ptr<DDAData> record;
    std::vector<int32_t> recorded;
};

class DDAAnswer : public ::testing::TestWithParam<KindCase> {};

TEST_P(DDAAnswer, IsAppliedAndRecorded) {
    const KindCase& k = GetParam();
    DDALevel level;
    level.mode().stepMode.setLeftStep(5);
    level.apply(k.kind, *k.record);
    ASSERT_EQ(level.L().operLog.dda.size(), 1u);
    const RobotDDACmd& cmd = level.L().operLog.dda[0];
    EXPECT_EQ(cmd.ddaType, k.kind);
    EXPECT_EQ(cmd.inSwapNum, 3);
    EXPECT_EQ(cmd.values, k.recorded);
    switch (k.kind) {
        case 2: EXPECT_EQ(level.mode().getLeftStep(), 9); break;
        case 3: EXPECT_TRUE(C::ddaRemoveWeight2); EXPECT_EQ(C::removeNum2, 2); break;
        case 4: EXPECT_TRUE(C::ddaRemoveWeight1); EXPECT_EQ(C::removeWeight1StepInterval, 3); break;
        case 5: EXPECT_FALSE(C::ddaSequenceDrop); break;
        case 6: EXPECT_EQ(level.L().preEffects, (std::vector<int32_t>{4, 1})); break;
        case 7:
            EXPECT_TRUE(C::ddaChangeWeight);
            EXPECT_EQ(C::reduceRate3, 100);  // rates are percentages
            EXPECT_EQ(C::reduceRate4, 0);
            break;
    }
    level.L().destroy();
    EXPECT_FALSE(C::ddaRemoveWeight1 || C::ddaRemoveWeight2 || C::ddaChangeWeight);  // the tear-down resets them
}

const KindCase kKinds[] = {
    {"AddStep", 2, Make<AddStepData>([](auto& r) { r.addStep = 4; r.enterSwapNum = 3; }), {4}},
    {"RemovePerMove", 3, Make<RemoveWeightData>([](auto& r) { r.open = true; r.num = 2; r.enterSwapNum = 3; }), {1, 2}},
    {"RemovePeriodic", 4,
     Make<RemoveWeightData>([](auto& r) { r.open = true; r.num = 1; r.step = 3; r.enterSwapNum = 3; }), {1, 3, 1}},
    {"SequenceDropClosed", 5, Make<SequenceDropData>([](auto& r) { r.step = 2; r.enterSwapNum = 3; }), {0}},
    {"PreEffects", 6, Make<PreEffectsData>([](auto& r) { r.data = {4, 1}; r.enterSwapNum = 3; }), {4, 1}},
    {"ChangeWeightClamped", 7, Make<ChangeWeightData>([](auto& r) {
         r.open = true;
         r.reducerate3 = 250;
         r.reducerate4 = -5;
         r.reduceTimes = -1;
         r.enterSwapNum = 3;
     }),
     {1, 100, 0, -1}},
};
INSTANTIATE_TEST_SUITE_P(Table, DDAAnswer, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(DDAAnswerDropped, SeedAnswersUnknownKindsAndAClosedManagerChangeNothing) {
    DDALevel level;
    level.mode().stepMode.setLeftStep(5);
    level.apply(1, ChangeSeedData{});
    level.apply(8, AddStepData{});
    level.apply(3, AddStepData{});  // a record of the wrong class
    DDAManager::Instance().ddaOpen = false;
    AddStepData add;
    add.addStep = 3;
    level.apply(2, add);
    EXPECT_TRUE(level.L().operLog.dda.empty());
    EXPECT_EQ(level.mode().getLeftStep(), 5);
}

TEST(DDABus, AnAnswerFromTheViewSideIsAppliedByTheNextLogicFrameAndReleased) {
    DDALevel level;
    level.mode().stepMode.setLeftStep(5);
    auto add = std::make_shared<AddStepData>();
    add->addStep = 2;
    add->enterSwapNum = 1;
    std::weak_ptr<AddStepData> watch = add;
    DDABridge::Instance().OnDDATrigger(2, std::move(add));
    for (int i = 0; i < 3; ++i) {
        level.L().beginProducerFrame(0, level.time);
        level.L().updateConsumer();
        level.L().endProducerFrame();
        level.L().UpdateGameMessageMode(false, 1.0f / 60.0f);
    }
    EXPECT_EQ(level.mode().getLeftStep(), 7);
    ASSERT_EQ(level.L().operLog.dda.size(), 1u);
    EXPECT_EQ(level.L().operLog.dda[0].inSwapNum, 1);
    EXPECT_TRUE(watch.expired());
}

TEST(DDABus, ScriptAnswersAreDroppedWhileTheRecoveryRobotReplays) {
    DDALevel level;
    level.mode().stepMode.setLeftStep(5);
    GameLogicBridge::Callbacks cb;
    cb.isRobotRecoveryMode = [] { return true; };
    GameLogicBridge::Install(cb);
    auto add = std::make_shared<AddStepData>();
    add->addStep = 2;
    DDABridge::Instance().OnDDATrigger(2, add);
    GameLogicBridge::Reset();
    for (int i = 0; i < 3; ++i) {
        level.L().beginProducerFrame(0, level.time);
        level.L().updateConsumer();
        level.L().endProducerFrame();
    }
    EXPECT_EQ(level.mode().getLeftStep(), 5);
    EXPECT_TRUE(level.L().operLog.dda.empty());
}

TEST(DDAHook, EnteringFallAndMatchChecksProductionOnceAMoveIsUsed) {
    DDALevel level;
    level.mode().targetMode.currTargets = {};
    RemoveWeightData answer;
    answer.open = true;
    answer.num = 2;
    level.apply(3, answer);
    auto enterFallMatch = [&] {
        level.L().beginProducerFrame(0, level.time);
        level.L().fsm.setCurrentState(level.L().fallMatchState);
        level.L().fsm.setCurrentState(level.L().swapState);
        level.L().endProducerFrame();
    };
    enterFallMatch();
    EXPECT_FALSE(C::ddaRemoveWeight);  // no move used yet
    level.mode().stepMode.useStepNum = 1;
    enterFallMatch();
    EXPECT_TRUE(C::ddaRemoveWeight);
    EXPECT_EQ(C::removeNum, 2);
    EXPECT_TRUE(C::ddaWeightCanTrigger);
}

TEST(DDALatch, AnOpenColourGoalHoldsAdjustmentsOffUntilItIsMet) {
    DDALevel level;
    level.mode().targetMode.currTargets = {{2, 10, 0}};
    RemoveWeightData answer;
    answer.open = true;
    answer.num = 1;
    level.apply(3, answer);
    C::DDACheckChangeWeight(1);
    EXPECT_TRUE(C::ddaRemoveWeight);
    EXPECT_FALSE(C::ddaWeightCanTrigger);
    EXPECT_FALSE(C::GetRemoveWeightsByStep({{2, 100}, {3, 100}, {4, 100}}, 0, 0));
    level.mode().targetMode.currTargets = {{2, 10, 10}, {19, 5, 0}};
    C::DDACheckChangeWeight(2);
    EXPECT_TRUE(C::ddaWeightCanTrigger);
    level.mode().targetMode.currTargets = {{2, 10, 10}, {2, 10, 0}};
    C::DDACheckChangeWeight(3);
    EXPECT_TRUE(C::ddaWeightCanTrigger);  // once true, it stays for the level
    // Kind 3 switched off: only the period of kind 4 would take colours now.
    answer.open = false;
    level.apply(3, answer);
    C::DDACheckChangeWeight(4);
    EXPECT_FALSE(C::ddaRemoveWeight);
}

TEST(DDASequenceDrop, ShapesFitTheLongestGroupAndADropQueuesOneColourOnEachRow) {
    testing::BoardExtras extras;
    extras.producers = {{0, 0}, {0, 1}, {0, 2}};
    auto record = testing::MakeRulesLevel({"1121", "2332", "3223", "2332"}, 12345, extras);
    // Only colour id 3 can come from all three producers.
    const std::vector<std::vector<LevelData::IdNumItem>> weights = {
        {{2, 1}, {3, 1}, {4, 1}}, {{2, 1}, {3, 1}, {4, 0}}, {{2, 0}, {3, 1}, {4, 1}}};
    for (size_t i = 0; i < record->produce.size(); ++i) {
        record->produce[i].colorChances = {1};
        record->produce[i].mainDropWeights = weights[i];
    }
    testing::RunningLevel level(record.get());
    GameLogic& l = *level.logic;
    DDAManager::Instance().ddaOpen = true;
    SequenceDropData answer;
    answer.open = true;
    answer.step = 3;
    answer.weights = {1, 1, 1};  // a short list: the last family weighs 0
    l.beginProducerFrame(0, 0);
    DDAManager::Instance().OnDDATrigger(5, answer);
    l.endProducerFrame();
    DDAManager::Instance().ddaOpen = false;
    EXPECT_EQ(l.operLog.dda.back().values, (std::vector<int32_t>{1, 3, 1, 1, 1, 0}));
    ASSERT_EQ(C::linkProduceCells.size(), 3u);  // columns 0..2, 1..2 and 2
    EXPECT_EQ(C::linkProduceCells[0].size(), 3u);
    EXPECT_EQ(C::linkProduceCellSameDropColor[0], std::vector<int32_t>{3});
    EXPECT_EQ(C::linkProduceCellSameDropColor[1], (std::vector<int32_t>{3}));
    EXPECT_EQ(C::linkProduceCellSameDropColor[2], (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(C::ddaDropsDic[0].size(), 4u);   // the square, four times
    EXPECT_EQ(C::ddaDropsDic[1].size(), 2u);   // 1 x 4 only
    EXPECT_EQ(C::ddaDropsDic[2].size(), 12u);  // every L and T
    EXPECT_EQ(C::ddaDropsDic[3].size(), 2u);   // 1 x 5 only

    auto queued = [&] {
        std::vector<std::vector<int32_t>> out;
        for (int32_t col = 0; col < 3; ++col)
            out.push_back(level.cell(0, col)->getItemByType<UpDownProduceMapItem>(ItemType::ProduceMap)->ddaDropList);
        return out;
    };
    l.gameMode->stepMode.useStepNum = 2;
    C::DDAStartDrop();
    for (const auto& q : queued()) EXPECT_TRUE(q.empty());  // not on the interval
    l.gameMode->stepMode.useStepNum = 3;
    C::DDAStartDrop();
    const auto first = queued();
    std::set<int32_t> colours;
    size_t cells = 0;
    for (const auto& q : first)
        for (int32_t id : q) {
            cells += 1;
            if (id != 0) colours.insert(id);
        }
    EXPECT_GE(cells, 4u);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_TRUE(*colours.begin() == 3 || *colours.begin() == 4);
    C::DDAStartDrop();  // the same move again: no second drop
    EXPECT_EQ(queued(), first);
    l.destroy();
    EXPECT_TRUE(C::linkProduceCells.empty());
    GameLogic::Instance = nullptr;
}

TEST(DDAProgress, MeanOfTheGoalsWithTheDefaultMeasure) {
    DDALevel level;
    level.mode().targetMode.currTargets = {};
    DDAManager::Instance().InitDDAProgress();
    EXPECT_FLOAT_EQ(DDAManager::Instance().GetDDATargetsProgress(), 1.0f);
    level.mode().targetMode.currTargets = {{1, 10, 5}, {19, 4, 4}, {33, 0, 0}};
    DDAManager::Instance().InitDDAProgress();
    EXPECT_EQ(DDAManager::Instance().trackerCount(), 3);
    DDAManager::Instance().DDACollectProgress(33, 1);  // no windmill on the board: the default measure stays
    EXPECT_FLOAT_EQ(DDAManager::Instance().GetDDATargetsProgress(), (0.5f + 1.0f + 1.0f) / 3.0f);
}

// Read from another thread while the logic runs on its worker, the progress
// is the logic's measure at its last state entry: the goals the worker goes
// on changing are not read under it.
TEST(DDAProgress, AReadOffTheLogicThreadGivesTheMeasureOfTheLastStateEntry) {
    DDALevel level;
    level.mode().targetMode.currTargets = {{1, 10, 2}};
    DDAManager::Instance().InitDDAProgress();
    EXPECT_FLOAT_EQ(DDAManager::Instance().GetDDATargetsProgress(), 0.2f);
    std::thread worker([&] {
        level.L().BindLogicThread();
        level.mode().targetMode.currTargets = {{1, 10, 5}, {11, 4, 4}};
        level.L().gameEvents.onStateEnter(nullptr);
        level.mode().targetMode.currTargets = {{1, 10, 9}};  // the worker moves on
        EXPECT_FLOAT_EQ(DDAManager::Instance().GetDDATargetsProgress(), 0.9f);  // its own reads are live
    });
    worker.join();
    EXPECT_FLOAT_EQ(DDAManager::Instance().GetDDATargetsProgress(), (0.5f + 1.0f) / 2.0f);
    level.L().BindLogicThread();
    EXPECT_FLOAT_EQ(DDAManager::Instance().GetDDATargetsProgress(), 0.9f);
}

// The level's reels as the item groups give them.
struct ReelGroups : IItemGroups {
    std::vector<ItemGroup*> reels;
    ItemGroup* GetCurDicItemGroup(EItemGroup, int32_t) override { return nullptr; }
    const std::vector<ItemGroup*>* GetItemGroupByGroupType(EItemGroup kind) override {
        return kind == EItemGroup::EIGReel ? &reels : nullptr;
    }
    bool isCropperCollectItem(GameItem*) override { return false; }
    ItemGroup* EnsureItemGroup(EItemGroup) override { return nullptr; }
};

// A reel goal that covers every reel counts their unrolled cells; one that
// does not keeps the collected count.
TEST(DDAProgress, AReelGoalCountsTheUnrolledCellsOfEveryReel) {
    std::vector<std::unique_ptr<ReelItemGroup>> groups;  // outlive the board they lie on
    std::vector<LevelData::ReelItemData> records(3);
    DDALevel level;
    level.L().beginProducerFrame(0, level.time);
    for (int32_t row = 0; row < 3; ++row) {
        records[row].path = std::vector<RowCol>{RowCol(row, 0), RowCol(row, 1), RowCol(row, 2), RowCol(row, 3)};
        ItemGroupInitData data;
        data.record = &records[row];
        groups.push_back(std::make_unique<ReelItemGroup>());
        groups.back()->Init(data);
    }
    groups[1]->releasePath(groups[1]->reel(), 2);
    groups[2]->releasePath(groups[2]->reel(), 0);
    level.L().endProducerFrame();
    ASSERT_EQ(groups[0]->level(), 4);
    ASSERT_EQ(groups[1]->level(), 2);
    ASSERT_EQ(groups[2]->level(), 0);
    ReelGroups reels;
    for (auto& g : groups) reels.reels.push_back(g.get());
    IItemGroups* was = level.L().itemGroups;
    level.L().itemGroups = &reels;
    level.mode().targetMode.currTargets = {{32, 3, 1}};
    DDAManager::Instance().InitDDAProgress();
    EXPECT_FLOAT_EQ(DDAManager::Instance().GetDDATargetsProgress(), (0 + 2 + 4) / 12.0f);
    level.mode().targetMode.currTargets = {{32, 4, 1}};  // more than the board holds
    DDAManager::Instance().InitDDAProgress();
    EXPECT_FLOAT_EQ(DDAManager::Instance().GetDDATargetsProgress(), 0.25f);
    level.L().itemGroups = was;
}

// ---- the finer measure of the other goal kinds ------------------------------------------------

// A level whose item groups the test builds; the groups outlive the board they lie on.
struct ProgressBoard {
    testing::FakeMembers members;  // the blanket's item
    std::vector<std::unique_ptr<ItemGroup>> owned;
    std::vector<std::shared_ptr<Item>> loose;  // lamps the groups count without a cell
    std::vector<std::unique_ptr<itemData>> records;
    std::unique_ptr<testing::ItemLevel> level;

    ProgressBoard(const std::vector<std::string>& rows, const std::function<void(LevelData&)>& configure)
        : level(std::make_unique<testing::ItemLevel>(rows, configure)) {}
    ~ProgressBoard() {
        DDAManager::Instance().ResetDDA();  // as the level's tear-down does
        level.reset();
    }
    template <class G>
    G& add(EItemGroup kind) {
        owned.push_back(std::make_unique<G>());
        auto* g = static_cast<G*>(owned.back().get());
        level->groups.byKind[kind].push_back(g);
        return *g;
    }
    void lamps(StreetLampGroup& group, int32_t lit, int32_t dark) {
        for (int32_t i = 0; i < lit + dark; ++i) {
            auto lamp = StreetLampItem::ObjectPool().getItem();
            lamp->init(0, i, i < lit ? ItemStage::TriggerStage : ItemStage::DefaultStage, false, false);
            group.AddItemToGroup(lamp.get());
            loose.push_back(lamp);
        }
    }
    template <class R = itemData>
    R& record(std::vector<RowCol> path) {
        auto r = std::make_unique<R>();
        r->row = path[0].row;
        r->col = path[0].col;
        r->path = std::move(path);
        R& out = *r;
        records.push_back(std::move(r));
        return out;
    }
};

struct TrackerCase {
    const char* name;
    int32_t id;
    std::vector<std::string> rows;
    std::function<void(LevelData&)> configure;
    std::function<void(ProgressBoard&)> stand;
    int32_t whole;  // the needed count that covers every group on the board
    float finer;    // with 1 collected and, for the windmill, 2 blades reported
    float gone;     // once the groups are gone
};

void WindMillRecord(LevelData& d) { d.windMill.push_back(LevelData::WindMill{}); }

// A windmill of three blades on a 2 x 2 board.
void StandWindMill(ProgressBoard& b) {
    b.level->place(std::static_pointer_cast<WindMillItem>(
                       DataIdMaps::newByDataId(ItemType::WindMill, 90, DataIdSource::Init, 0, 0)),
                   0, 0);
    ASSERT_EQ(b.level->cell(1, 1)->getItemByType(ItemType::WindMill), b.level->cell(0, 0)->item());
}

void PrintTo(const TrackerCase& k, std::ostream* os) { *os << k.name; }

class DDATracker : public ::testing::TestWithParam<TrackerCase> {};

// The goal covering the board takes the finer measure; one less or one more
// than the board holds keeps the collected count, and so does a group that has gone.
TEST_P(DDATracker, TheFinerMeasureOnlyWhenTheGoalCoversTheBoard) {
    const TrackerCase& k = GetParam();
    ProgressBoard board(k.rows, k.configure);
    k.stand(board);
    DDAManager& dda = DDAManager::Instance();
    auto progress = [&](int32_t need) {
        board.level->L().gameMode->targetMode.currTargets = {{k.id, need, 1}};
        dda.InitDDAProgress();
        dda.DDACollectProgress(k.id, 2);  // only the windmill's tracker counts reports
        return dda.GetDDATargetsProgress();
    };
    for (int32_t need : {k.whole - 1, k.whole + 1})
        EXPECT_FLOAT_EQ(progress(need), need == 0 ? 1.0f : 1.0f / static_cast<float>(need)) << need;
    EXPECT_FLOAT_EQ(progress(k.whole), k.finer);
    board.level->groups.byKind.clear();
    EXPECT_FLOAT_EQ(dda.GetDDATargetsProgress(), k.gone);
}

const TrackerCase kTrackers[] = {
    {"StreetLamp", 18, {"#"}, nullptr,
     [](ProgressBoard& b) { b.lamps(b.add<StreetLampGroup>(EItemGroup::EIStreetLamp), 2, 1); }, 3, 2.0f / 3.0f,
     1.0f / 3.0f},
    // The new lamps alone decide; the old group's lamps count in the measure.
    {"StreetLampNew", 45, {"#"}, nullptr,
     [](ProgressBoard& b) {
         b.lamps(b.add<StreetLampGroup>(EItemGroup::EIStreetLampNew), 1, 1);
         b.lamps(b.add<StreetLampGroup>(EItemGroup::EIStreetLamp), 1, 0);
     },
     2, 2.0f / 3.0f, 0.5f},
    // One windmill of three blades, registered in all four of its cells but
    // counted at its root; it reads no group after its set-up.
    {"WindMill", 33, {"##", "##"}, WindMillRecord, StandWindMill, 1, 2.0f / 3.0f, 2.0f / 3.0f},
    // Two blankets of two cells to roll back each; the second has rolled one.
    {"HardBlanket", 79, {"###", "###"}, nullptr,
     [](ProgressBoard& b) {
         for (int32_t row = 0; row < 2; ++row) {
             ItemGroupInitData data;
             data.record = &b.record<LevelData::DirPathItemData>({{row, 0}, {row, 1}, {row, 2}});
             auto& blanket = b.add<HardBlanketItemGroup>(EItemGroup::EIGHardBlanket);
             b.level->inFrame([&] { blanket.Init(data); });
         }
         auto* second = static_cast<HardBlanketItemGroup*>(b.level->groups.byKind[EItemGroup::EIGHardBlanket][1]);
         ASSERT_EQ(second->originLength, 2);
         second->blanket()->setLevel(1);
     },
     2, 0.25f, 0.5f},
    // Two curtains, 1 of 3 and 2 of 2 collected.
    {"Curtain", 36, {"##"}, nullptr,
     [](ProgressBoard& b) {
         LevelData::ItemDataList list;
         for (int32_t col = 0; col < 2; ++col) {
             auto curtain = CurtainMapItem::getItem(0, col, nullptr);
             curtain->index = col + 1;
             curtain->target = Target{2, 3 - col, 1 + col};
             b.level->inFrame([&] { b.level->cell(0, col)->addItem(curtain.get()); });
             b.loose.push_back(curtain);
             auto r = std::make_unique<itemData>();
             r->col = col;
             list.push_back(std::move(r));
         }
         ItemGroupInitData data;
         data.records = &list;
         auto& group = b.add<CurtainItemGroup>(EItemGroup::EIGCurtain);
         b.level->inFrame([&] { group.Init(data); });
     },
     2, 3.0f / 5.0f, 0.5f},
    // A cat two steps along its three-step path; one of a one-step path that has its ball.
    {"Cat", 37, {"####", "####"}, nullptr,
     [](ProgressBoard& b) {
         auto& walking = b.add<CatItemGroup>(EItemGroup::EICat);
         auto& home = b.add<CatItemGroup>(EItemGroup::EICat);
         const std::vector<RowCol> walk{{0, 0}, {0, 1}, {0, 2}, {0, 3}}, step{{1, 0}, {1, 1}};
         b.level->inFrame([&] {
             walking.initPathItems(walk);
             home.initPathItems(step);
         });
         walking.currentPathIndex = 2;
         home.hasGetBall = true;
     },
     2, 3.0f / 4.0f, 0.5f},
};
INSTANTIATE_TEST_SUITE_P(Kinds, DDATracker, ::testing::ValuesIn(kTrackers),
                         [](const ::testing::TestParamInfo<TrackerCase>& info) { return std::string(info.param.name); });

// A cat lights every blade, lit or not, and each is reported: a windmill two
// hits had lit reports five blades of three, yet counts as done, not more.
TEST(DDAProgress, AWindMillReportedPastItsBladesCountsAsDone) {
    ProgressBoard board({"##", "##"}, WindMillRecord);
    StandWindMill(board);
    board.level->L().gameMode->targetMode.currTargets = {{33, 1, 0}};
    DDAManager& dda = DDAManager::Instance();
    dda.InitDDAProgress();
    for (int i = 0; i < 2 + 3; ++i) dda.DDACollectProgress(33, 1);
    EXPECT_FLOAT_EQ(dda.GetDDATargetsProgress(), 1.0f);
}

}  // namespace dda_manager_test
}  // namespace
}  // namespace Core
