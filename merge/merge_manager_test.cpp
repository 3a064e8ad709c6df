// The board model and its manager: groups, pools, saved records, layouts,
// lookups, saves per frame, sales and the weighted draw.

#include "merge/merge_manager.h"

#include <gtest/gtest.h>

#include "merge/testing/merge_test_board.h"
#include "services/lua/binding/lua_call.h"

namespace merge {
namespace {

using testing::MergeBoardTest;

// A layout cell holding this value becomes the merge box itself; it is not split into a kind and a
// cover like the other values.
constexpr int32_t kManagerBox = MergeConst::layoutBoxValue;

class MergeManagerTest : public MergeBoardTest {};

TEST_F(MergeManagerTest, LayoutValuesPlaceKindsCoversAndTheBox) {
    // A layout value is kind * 10 + cover: 1013 is kind 101 under cover 3, 2010 is kind 201 with
    // no cover, and 0 leaves the cell empty.
    Start({{1011, 0, 1013, 1014, 2010}, {}, {}, {}, {}, {}, {kManagerBox}});
    EXPECT_EQ(Kind(0, 0), 101);
    EXPECT_EQ(At(0, 0)->GetCom<CoverCom>()->coverId, 1);
    EXPECT_EQ(At(0, 1), nullptr);
    EXPECT_EQ(At(0, 2)->GetCom<CoverCom>()->coverType(), CoverType::paperBox);
    EXPECT_EQ(At(0, 3)->GetCom<CoverCom>()->cdEndTimestamp, 0);  // a layout bubble never expires
    EXPECT_TRUE(At(0, 4)->HasCom<ProduceCom>());
    EXPECT_EQ(At(0, 4)->GetCom<ProduceCom>()->residueNum, 3);
    MergeItem* box = At(6, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->itemId, MergeConst::mergeBoxId);
    // The whole mask is compared, so a merge, cover or produce component added to the box by
    // mistake fails here too.
    EXPECT_EQ(box->mask(), Bit(ComType::PosCom) | Bit(ComType::StackCom));
    // 103 ends its series: no merge component.
    Start({{1030, 1020}});
    EXPECT_FALSE(At(0, 0)->HasCom<MergeCom>());
    EXPECT_TRUE(At(0, 1)->HasCom<MergeCom>());
}

TEST_F(MergeManagerTest, GroupsFollowComponentChanges) {
    Start({{1010, 1010}});
    MergeItem* a = At(0, 0);
    BaseGroup& canMerge = manager.GetGroup(GroupId::CanMergeGroup);
    BaseGroup& noCover = manager.GetGroup(GroupId::NoCoverGroup);
    Frame();
    // Cleared by hand so that the next check sees only what the two AddCom calls below do to the
    // flag.
    manager.IsNeedRecord = false;
    a->AddCom<ToolCom>();
    a->AddCom<ProduceCMDCom>();
    EXPECT_FALSE(manager.IsNeedRecord) << "tool and produce commands change no group";
    // A moving item leaves the merge candidates, and that change of membership is what asks for a
    // save; removing the command puts the item back.
    a->AddCom<MoveCMDCom>();
    EXPECT_FALSE(canMerge.Contains(a));
    EXPECT_TRUE(manager.IsNeedRecord);
    a->RemoveCom<MoveCMDCom>();
    EXPECT_TRUE(canMerge.Contains(a));
    a->AddCom<DeleteCMDCom>();
    EXPECT_FALSE(noCover.Contains(a));
    EXPECT_TRUE(manager.GetGroup(GroupId::DeleteCMDGroup).Contains(a));
    // The item still carries its delete command here, so CoverGroup must accept covered items
    // whether or not they are marked for deletion.
    a->AddCom<CoverCom>();
    EXPECT_TRUE(manager.GetGroup(GroupId::CoverGroup).Contains(a));
}

TEST_F(MergeManagerTest, SnapshotStaysUntilAChangeAndHeldCopiesKeepTheirItems) {
    Start({{1010, 1020}});
    BaseGroup& g = manager.GetGroup(GroupId::NoCoverGroup);
    ItemSnapshot first = g.GetItems();
    uint64_t v = g.version();
    // With no change of membership in between, a second call gives an equal snapshot and the
    // version stands still, so callers can use either to detect changes.
    EXPECT_EQ(g.GetItems(), first);
    EXPECT_EQ(g.version(), v);
    // The cover takes this item out of NoCoverGroup. The next GetItems builds a new list of one
    // item, while the held one keeps its two, so a loop over a held snapshot is not disturbed.
    At(0, 0)->AddCom<CoverCom>();
    ItemSnapshot second = g.GetItems();
    EXPECT_NE(second, first) << "a snapshot still held is not rebuilt under its holder";
    EXPECT_EQ(first->size(), 2u);
    EXPECT_EQ(second->size(), 1u);
}

TEST_F(MergeManagerTest, PooledComponentsComeBackReset) {
    Start({{2010}});
    MergeItem* gen = At(0, 0);
    // Leaves data in the component before it goes back to the pool; without a reset, the next
    // generator would start with these requirements and products.
    gen->GetCom<ProduceCom>()->hasRequires = {1, 2};
    gen->GetCom<ProduceCom>()->AddProduced(101);
    manager.RemoveMergeItem(gen);
    // The spare components are reused by the next item.
    MergeItem* again = manager.CreateMergeItem(201, 0);
    manager.PlaceItem(again, 2, 3);
    EXPECT_TRUE(again->GetCom<ProduceCom>()->hasRequires.empty());
    EXPECT_TRUE(again->GetCom<ProduceCom>()->hasProduces.empty());
    // PlaceItem set the row to 2, so reading 0 after removing and adding the component shows that
    // the reset also works when one item takes it back.
    again->RemoveCom<PosCom>();
    EXPECT_EQ(again->AddCom<PosCom>()->row, 0);
}

TEST(MergeCoverTest, CoverIdsMapToKinds) {
    // Id 0 and the unknown id 5 both fall back to cobweb, so an unexpected cover id still gives a
    // usable kind.
    const std::pair<int32_t, CoverType> cases[] = {{0, CoverType::cobweb}, {1, CoverType::cobweb},
                                                   {2, CoverType::paperBox}, {3, CoverType::paperBox},
                                                   {4, CoverType::bubble}, {5, CoverType::cobweb}};
    for (auto [id, type] : cases) EXPECT_EQ(CoverTypeOf(id), type) << id;
}

TEST_F(MergeManagerTest, CoversDecideDragAndTap) {
    Start({{1011, 1013, 1014, 1010, kManagerBox}});
    At(0, 4)->GetCom<CoverCom>();  // the box has no cover
    struct Case {
        int32_t col;
        // Columns 0 to 3 hold a cobweb, a paper box, a bubble and a bare item. A cobweb can be
        // selected but not dragged, a paper box neither, and a bubble behaves like a bare item in
        // both.
        bool drag, tapSelects;
    } cases[] = {{0, false, true}, {1, false, false}, {2, true, true}, {3, true, true}};
    for (const Case& c : cases) {
        MergeItem* item = At(0, c.col);
        EXPECT_EQ(item->isCanDrag(), c.drag) << c.col;
        item->OnTap();
        EXPECT_EQ(item->HasCom<SelectCMDCom>(), c.tapSelects) << c.col;
    }
    EXPECT_FALSE(At(0, 4)->isCanDrag());
    // A cover id 5 from a save acts as a cobweb.
    At(0, 3)->AddCom<CoverCom>()->coverId = 5;
    EXPECT_FALSE(At(0, 3)->isCanDrag());
}

TEST_F(MergeManagerTest, RowColOfWorldPoints) {
    Start({{}});
    // The offsets are the centre of cell (0, 0), not its corner, so a cell reaches half a width to
    // each side and the point just past x0 + w / 2 already belongs to column 1.
    const float w = MergeConst::CellWidth, h = MergeConst::CellHeight, x0 = MergeConst::OffSetX, y0 = MergeConst::OffSetY;
    struct Case {
        float x, y;
        int32_t row, col;
        bool on;
    } cases[] = {
        {x0, y0, 0, 0, true},
        {x0 - w, y0, 0, -1, false},
        {x0 + w * 0.5f + 1e-4f, y0, 0, 1, true},
        {x0 + 8 * w, y0 + 6 * h, 6, 8, true},
        {x0, y0 + 7 * h, 7, 0, false},
    };
    for (const Case& c : cases) {
        // Starts from values no case expects, so the checks prove that row and column are written
        // even when the point is off the board and the call returns false.
        int32_t r = 99, col = 99;
        // GetRowCol takes y before x; swapping them compiles without complaint.
        EXPECT_EQ(MergeManager::GetRowCol(c.y, c.x, r, col), c.on) << c.x << "," << c.y;
        EXPECT_EQ(r, c.row);
        EXPECT_EQ(col, c.col);
    }
}

TEST_F(MergeManagerTest, OneSavePerFrameAndNoneBeforeTheBoardRuns) {
    Start({{1010}});
    Frame();
    // Drops the calls logged so far, so the counts below start from zero.
    Take();
    // Three placements and one removal make four changes within one frame, which must end in a
    // single save.
    for (int i = 0; i < 3; ++i) manager.PlaceItem(manager.CreateMergeItem(101, 0), 1, i);
    manager.RemoveMergeItem(At(0, 0));
    Frame();
    EXPECT_EQ(Count("SetMergeGameData"), 1);
    Frame();
    EXPECT_EQ(Count("SetMergeGameData"), 1) << "an unchanged frame saves nothing";
    // With Inited off the board still takes the new item, but the frame must not write it out, so
    // the count stays at 1.
    manager.Inited = false;
    manager.PlaceItem(manager.CreateMergeItem(101, 0), 2, 0);
    Frame();
    EXPECT_EQ(Count("SetMergeGameData"), 1);
}

TEST_F(MergeManagerTest, IdsContinueAcrossBoards) {
    Start({{1010, 1020}});
    // The counter holds the next id to hand out. It must outlive Destroy, or items of a new board
    // would reuse ids already given.
    int32_t next = manager.mergeItemNum;
    main->Destroy();
    manager.level = "test";
    // Without saved data the board is filled from the layout again: its two items take next and
    // next + 1, which leaves the counter at next + 2.
    ASSERT_TRUE(main->Init(nullptr, 1, false));
    EXPECT_EQ(At(0, 0)->id, next);
    EXPECT_EQ(manager.mergeItemNum, next + 2);
}

TEST_F(MergeManagerTest, SoldItemsGoOnTheNextTapOrComeBack) {
    Start({{1010, 1020, 1030}});
    const int32_t sold = At(0, 0)->id;
    // A sale first only marks the item: it keeps its cell but loses its view and its groups, so it
    // can still be brought back until the next tap.
    manager.DeleteMergeItem(sold);
    EXPECT_EQ(At(0, 0)->transform, nullptr);
    EXPECT_FALSE(manager.GetGroup(GroupId::NoCoverGroup).Contains(At(0, 0)));
    manager.RevokeDeleteMergeItem();
    ASSERT_NE(At(0, 0), nullptr);
    EXPECT_TRUE(At(0, 0)->HasCom<MergeCom>());
    EXPECT_EQ(View(At(0, 0))->steps.back(), "ShowRevokeSale");
    // Sold while moving: restored, it can be dragged again.
    Drag(0, 0, 3, 3);
    Frame();
    // Makes sure the item still carries its move command when it is sold; otherwise the restore
    // below would prove nothing about moving items.
    ASSERT_TRUE(At(3, 3)->HasCom<MoveCMDCom>());
    manager.DeleteMergeItem(sold);
    manager.RevokeDeleteMergeItem();
    EXPECT_TRUE(At(3, 3)->isCanDrag());
    Take();
    manager.DeleteMergeItem(sold);
    // Tapping another cell makes the sale final: the cell empties and Lua gets exactly one
    // message, with the kind and the item id.
    Tap(0, 1);
    EXPECT_EQ(At(3, 3), nullptr);
    EXPECT_EQ(Take(), std::vector<std::string>{"RemoveOneMergeItem 101 " + std::to_string(sold)});
}

TEST_F(MergeManagerTest, TargetsStayLitUntilTheirLastOrderGoes) {
    Start({{1010}});
    manager.AddTargetId({101});
    // The same kind is added twice on purpose. Each order counts separately, so the first removal
    // takes one away and the cell stays lit for the other.
    manager.AddTargetId({101});
    Grid* g = manager.GetGrid(0, 0);
    EXPECT_TRUE(g->isHighLight);
    manager.RemoveTargetId(101);
    EXPECT_TRUE(g->isHighLight);
    manager.RemoveTargetId(101);
    EXPECT_FALSE(g->isHighLight);
}

TEST(MergeUtilityTest, RandomByWeight) {
    testing::ScriptedRandom r;
    using W = std::vector<std::pair<int32_t, int32_t>>;
    // The weights add up to 5, so 0 and 4 are the lowest and highest rolls; neither may pick the
    // entry of weight 0.
    for (int roll : {0, 4}) {
        r.ints = {roll};
        EXPECT_EQ(MergeUtility::RandomByWeight(W{{11, 0}, {12, 5}}, r), 12);
    }
    // When the total weight is zero the draw still returns an entry, while an empty list gives 0.
    EXPECT_EQ(MergeUtility::RandomByWeight(W{{11, 0}}, r), 11);
    EXPECT_EQ(MergeUtility::RandomByWeight(W{}, r), 0);
    // Rolls 0 to 2 belong to the first entry of weight 3, so 3 is the first roll that must pick
    // the second.
    r.ints = {3};
    EXPECT_EQ(MergeUtility::RandomByWeight(W{{1, 3}, {2, 3}}, r), 2);
}

TEST(MergeUtilityTest, BezierPathRunsFromStartToEnd) {
    testing::ScriptedRandom r;
    auto path = MergeUtility::getBazierPath({0, 0, 0}, {3, 4, 0}, false, r);
    // Forty steps plus the starting point. The ends are compared exactly, so an item following the
    // path lands right on its target.
    ASSERT_EQ(path.size(), 41u);
    EXPECT_EQ(path.front().x, 0.0f);
    EXPECT_EQ(path.back().x, 3.0f);
    EXPECT_EQ(path.back().y, 4.0f);
}

// --- saved records ---

class MemoryStack final : public IStackCom {
public:
    std::vector<int32_t> items;
    std::vector<int32_t> GetItems() const override { return items; }
};

TEST(MergeRecordTest, BoxStackSavesTopFirstAndReadsBack) {
    Lua::Env env;
    const int32_t A = 1, B = 2, C = 3, D = 4;
    StackCom s;
    // Both lists run from bottom to top and the cache lies above the items, so the stack reads A,
    // B, C, D upwards and is saved as D, C, B, A.
    s.items = {A, B};
    s.cache = {C, D};
    Lua::LuaTable t = s.Serialize(env.NewTable());
    auto saved = t.Get<std::vector<int32_t>>("itemStack");
    EXPECT_EQ(saved, (std::vector<int32_t>{D, C, B, A}));
    MemoryStack record;
    record.items = saved;
    StackCom back;
    // Reading reverses the saved order and puts everything into items; the split between items and
    // cache is not kept.
    back.DeSerialize(record);
    EXPECT_EQ(back.items, (std::vector<int32_t>{A, B, C, D}));  // D on top
    EXPECT_TRUE(back.cache.empty());
}

TEST(MergeRecordTest, ProduceRecordRoundTripsThroughLua) {
    Lua::Env env;
    ProduceCom p;
    p.residueNum = 2;
    p.times = 1;
    p.cdEndTimestamp = 77;
    p.hasRequires = {102};
    p.AddProduced(101);
    p.AddProduced(101);
    Lua::LuaTable t = p.Serialize(env.NewTable());
    env.Global().Set("rec", t);
    // Serialize writes plain fields, but saved records are read through getter methods, so the
    // script adds getters to the same table. GetProduce ignores its id, hence the 0 passed below.
    env.DoString(R"(
        rec.GetResidueNum = function(s) return s.residueNum end
        rec.GetTimes = function(s) return s.times end
        rec.GetCdStartTimestamp = function(s) return s.cdStartTimestamp end
        rec.GetCdEndTimestamp = function(s) return s.cdEndTimestamp end
        rec.GetAutoRecoveryStartTimestamp = function(s) return s.autoRecoveryStartTimestamp end
        rec.GetHasRequires = function(s) return s.hasRequires end
        rec.GetHasProduces = function(s) return s.hasProduces end
        data = { GetProduce = function(s, id) return rec end }
    )");
    auto game = LuaMergeGameData(env.Global().Get<Lua::LuaTable>("data"));
    auto record = game->GetProduce(0);
    ProduceCom back;
    back.DeSerialize(*record);
    EXPECT_EQ(back.residueNum, 2);
    EXPECT_EQ(back.times, 1);
    EXPECT_EQ(back.cdEndTimestamp, 77);
    EXPECT_EQ(back.hasRequires, std::vector<int32_t>{102});
    // The product was added twice, so its count has to survive the trip and not just its presence.
    EXPECT_EQ(back.Produced(101), 2);
}

// A save kept in native maps, as the Lua side would return it.
class MemoryGame final : public IMergeGameData {
public:
    struct Item final : IMergeItem {
        int32_t id, kind;
        bool broken = false;
        int32_t GetId() const override { return id; }
        int32_t GetItemId() const override {
            // Stands for a Lua value of the wrong type: the exception comes up in the middle of
            // reading an item, and the loader has to contain it to that cell.
            if (broken) throw Lua::LuaException("GetItemId returned a string");
            return kind;
        }
    };
    std::map<std::pair<int, int>, std::shared_ptr<Item>> cells;
    int32_t num = 0;
    std::string GetLevel() const override { return ""; }
    int32_t GetMergeItemNum() const override { return num; }
    std::shared_ptr<IMergeItem> GetItem(int32_t r, int32_t c) const override {
        auto it = cells.find({r, c});
        // Null means an empty cell.
        return it == cells.end() ? nullptr : it->second;
    }
    // With no component records at all, items must still load with the components of their kind.
    std::shared_ptr<IProduceCom> GetProduce(int32_t) const override { return nullptr; }
    std::shared_ptr<ICoverCom> GetCover(int32_t) const override { return nullptr; }
    std::shared_ptr<IStackCom> GetStack(int32_t) const override { return nullptr; }
    void Put(int r, int c, int32_t id, int32_t kind, bool broken = false) {
        auto i = std::make_shared<Item>();
        i->id = id;
        i->kind = kind;
        i->broken = broken;
        cells[{r, c}] = i;
    }
};

TEST_F(MergeManagerTest, BadSavedItemsAreSkippedAndIdsStayUnique) {
    Start({{}});
    main->Destroy();
    MemoryGame game;
    game.Put(0, 0, 40, 101);
    game.Put(0, 1, 41, 999);         // unknown kind
    game.Put(0, 2, 42, 101, true);   // wrong shape
    game.Put(0, 3, 43, 301);
    game.num = 5;                    // below the live ids
    ASSERT_TRUE(main->Init(&game, 1, false));
    EXPECT_EQ(Kind(0, 0), 101);
    EXPECT_EQ(At(0, 1), nullptr);
    EXPECT_EQ(At(0, 2), nullptr);
    EXPECT_TRUE(At(0, 3)->HasCom<ToolCom>());
    // Each bad cell leaves a line in the log and loading goes on, which is why the tool at (0, 3)
    // is still there.
    EXPECT_TRUE(log.Contains("item 41 of unknown kind 999"));
    EXPECT_TRUE(log.Contains("(0, 2) skipped"));
    // The saved counter of 5 would hand out ids already on the board sooner or later, so it is
    // raised to one above the highest loaded id, 43.
    EXPECT_EQ(manager.mergeItemNum, 44);
    MergeItem* fresh = manager.CreateMergeItem(101, 0);
    EXPECT_EQ(fresh->id, 44);
    Frame();
    EXPECT_EQ(Count("SetMergeGameData"), 1) << "reading a save asks for one save";
}

}  // namespace
}  // namespace merge
