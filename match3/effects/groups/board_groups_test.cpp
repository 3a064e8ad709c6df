// The groups that drive items on the board: fixture boards for what each
// does during a move and between moves.

#include <gtest/gtest.h>

#include "match3/config/view_data_config.h"
#include "match3/effects/groups/candy_cane_item_group.h"
#include "match3/effects/groups/color_palette_item_group.h"
#include "match3/effects/groups/curtain_item_group.h"
#include "match3/effects/groups/field_item_group.h"
#include "match3/effects/groups/jam_item_group.h"
#include "match3/effects/groups/map_item_groups.h"
#include "match3/effects/item_group_manager.h"
#include "match3/items/chain_items.h"
#include "match3/items/group_member_interfaces.h"
#include "match3/items/map_items.h"
#include "match3/level/item_data.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace board_groups_test {

using testing::BoardRows;
using testing::HitTables;
using testing::ItemLevel;
using testing::ViewParams;

// The one hit number these tests send. It works on an item only where a fixture lists it in that
// type's row: Cane does so for CandyCane, Palettes for Color.
constexpr int32_t kHit = 2001;

// A group reads its cells from one of two lists, so the flag has to match the group under test:
// the candy cane tests use path, the others dynamicPath.
itemData Record(std::vector<RowCol> cells, bool dynamic) {
    itemData d;
    if (dynamic)
        d.dynamicPath = std::move(cells);
    else
        d.path = std::move(cells);
    return d;
}

// Stores the record's address, so the record must stay alive while the data is in use. The
// fixtures keep theirs as a member for this reason.
ItemGroupInitData With(const itemData& record) {
    ItemGroupInitData data;
    data.record = &record;
    return data;
}

// A map item added to a cell, as set-up lays it.
template <class T>
T* AddMap(ItemLevel& level, std::shared_ptr<T> item, int32_t r, int32_t c) {
    // The item goes into its cell first and is initialised there, both inside one frame.
    level.inFrame([&] {
        level.cell(r, c)->addItem(item.get());
        item->initData();
    });
    // The pointer returned does not own the item. Callers that keep no shared pointer, as the
    // field and net tests do, rely on the board to keep the item alive.
    return item.get();
}

// An item of any type as the game item of a cell (the kinds the groups drive by type).
GameItem* PlaceTyped(ItemLevel& level, ItemType type, int32_t r, int32_t c, int32_t lvl = 1) {
    // A plain GameItem with only its type set, so none of the behaviour of a jam or palette class
    // runs; it serves groups that go by itemType.
    auto item = std::make_shared<GameItem>();
    item->initItemData(r, c, 1, 1, lvl, type, false);
    item->GenGUID();
    return level.place(item, r, c);
}

// ---- candy cane --------------------------------------------------------------------------

struct Cane {
    // Builds a board two columns wide with one row per part and lays the cane down column 0, so
    // part r sits at (r, 0) and the tests can name a part by its row.
    explicit Cane(int32_t parts) : level(std::vector<std::string>(static_cast<std::size_t>(parts), "##")) {
        tables.hit(kHit);
        tables.row(ItemType::CandyCane, {kHit});
        tables.apply();
        std::vector<RowCol> path;
        for (int32_t r = 0; r < parts; ++r) {
            level.place(CandyCaneItem::getItem(r, 0, 1), r, 0);
            // The order of the path is the order of the chain: the part at the first cell becomes
            // the head, the last one the tail.
            path.push_back(RowCol(r, 0));
        }
        record = Record(path, false);
        level.inFrame([&] { group.Init(With(record)); });
    }
    // The cast gives null for an empty cell as well as for another kind of item, so both count as
    // a part that is gone.
    bool alive(int32_t r) { return dynamic_cast<CandyCaneItem*>(level.piece(r, 0)) != nullptr; }
    // Members are destroyed from the last to the first, so the group goes before the record and
    // level it was set up with, and the hit tables go last.
    HitTables tables;
    ItemLevel level;
    itemData record;
    CandyCaneItemGroup group;
};

TEST(CandyCaneGroup, APartGoingBreaksTheChainTowardsTheTailOneFuseStepApart) {
    Cane cane(5);
    auto* head = static_cast<CandyCaneItem*>(cane.level.piece(0, 0));
    EXPECT_TRUE(head->isHead);
    EXPECT_EQ(head->firstCustomData(), 1);
    EXPECT_EQ(cane.group.getGroupLevel(), 5);
    cane.level.hit(kHit, 2, 0);
    EXPECT_FALSE(cane.alive(2));
    // Of five parts, 0 and 1 lie on the head's side of the break and can still be hit; that leaves
    // three for the list, parts 2, 3 and 4.
    EXPECT_EQ(cane.group.getCantHitList().size(), 3u);
    // The parts after it ignore hits now.
    EXPECT_FALSE(cane.group.canHitItem(static_cast<CandyCaneItem*>(cane.level.piece(4, 0))));
    EXPECT_TRUE(cane.group.canHitItem(head));
    // A fuse step is 8 frames: part 3 outlasts 7 and goes in the eighth, and part 4 goes 8 frames
    // after that, 16 after the hit.
    cane.level.frames(7);
    EXPECT_TRUE(cane.alive(3));
    cane.level.frame();
    EXPECT_FALSE(cane.alive(3));
    EXPECT_TRUE(cane.alive(4));
    cane.level.frames(8);
    EXPECT_FALSE(cane.alive(4));
    EXPECT_TRUE(cane.alive(0));
    EXPECT_TRUE(cane.alive(1));
    EXPECT_EQ(cane.group.getGroupItem().size(), 2u);
}

TEST(CandyCaneGroup, TheTailSchedulesNothingAndAPartGoneBeforeItsTurnIsSkipped) {
    Cane cane(4);
    cane.level.hit(kHit, 3, 0);
    // Twenty frames cover two fuse steps of 8, enough to show that nothing travels from the tail
    // back towards the head.
    cane.level.frames(20);
    for (int32_t r = 0; r < 3; ++r) EXPECT_TRUE(cane.alive(r)) << r;
    // Part 2 goes by force before part 1's fuse reaches it: the fuse ends there.
    Cane other(4);
    other.level.hit(kHit, 1, 0);
    auto* part = static_cast<CandyCaneItem*>(other.level.piece(2, 0));
    // Part 2 comes after the broken part 1 and so ignores hits by now; it has to be destroyed
    // directly.
    other.level.inFrame([&] { part->RunDestroy(HitProperty(), false, true); });
    other.level.frames(20);
    EXPECT_TRUE(other.alive(0));
    // Only the head is left of the four, so part 3 has gone too, although part 2 went before its
    // turn.
    EXPECT_TRUE(other.group.getGroupItem().size() == 1u);
}

TEST(CandyCaneGroup, AnEmptyPathOrAPathWithoutAHeadPart) {
    ItemLevel level({"##", "##"});
    itemData none = Record({}, false);
    CandyCaneItemGroup empty;
    // An empty path is valid input: the group ends up without parts and reports null as its path
    // data.
    level.inFrame([&] { empty.Init(With(none)); });
    EXPECT_TRUE(empty.getGroupItem().empty());
    EXPECT_EQ(empty.GetPathData(), nullptr);
    level.place(CandyCaneItem::getItem(1, 0, 1), 1, 0);
    // The path starts at (0, 0), where no part lies. The part at (1, 0) is second on the path and
    // must not be made head in its place.
    itemData path = Record({RowCol(0, 0), RowCol(1, 0)}, false);
    CandyCaneItemGroup headless;
    level.inFrame([&] { headless.Init(With(path)); });
    ASSERT_EQ(headless.getGroupItem().size(), 1u);
    EXPECT_FALSE(headless.getGroupItem()[0]->isHead);
}

// ---- jam -----------------------------------------------------------------------------------

TEST(JamGroup, KeepsItsJamsAndRedrawsOnlyTheJamsAroundANewOneInsideTheBoard) {
    ItemLevel level({"123", "231", "312"});
    // The board's limits are rows 0 to 2 and columns 0 to 2. The neighbours of the corner (0, 0)
    // lie partly outside them, which is the case the refresh below has to cope with.
    level.L().setMatchRect(0, 2, 0, 2);
    GameItem* corner = PlaceTyped(level, ItemType::Jam, 0, 1);
    GameItem* far = PlaceTyped(level, ItemType::Jam, 2, 2);
    itemData record = Record({RowCol(0, 1), RowCol(2, 2)}, true);
    JamItemGroup group;
    level.inFrame([&] { group.Init(With(record)); });
    EXPECT_EQ(group.indexID, JamItemGroup::kIndexId);
    EXPECT_EQ(group.items().size(), 2u);
    EXPECT_EQ(corner->m_itemGroup(), &group);
    // This jam already joined through Init, so adding it again must not list it twice.
    group.AddItemToGroup(corner);
    EXPECT_EQ(group.items().size(), 2u);
    level.watchBaseData();
    // Clears what set-up has sent, so that the checks below see only data caused by the refreshes.
    level.drain();
    level.inFrame([&] { group.refreshAroundItems(0, 0); });
    EXPECT_EQ(level.baseData(corner->GetHashCode()).size(), 2u);
    level.inFrame([&] { group.refreshAroundItems(0, 0); });
    // The jam at (2, 2) does not touch (0, 0), so even a second refresh there sends nothing for
    // it.
    EXPECT_TRUE(level.baseData(far->GetHashCode()).empty());
    group.ItemNoticeGroup(corner, StableExeState::ESESExeEnd);
    // A repeated end notice for a jam that has already left must change nothing; the other jam
    // stays listed.
    group.ItemNoticeGroup(corner, StableExeState::ESESExeEnd);
    ASSERT_EQ(group.items().size(), 1u);
    EXPECT_EQ(group.items()[0], far);
    EXPECT_FALSE(group.isNeedRun);
    // The flag is off until a used step is announced, and the group learns of that through the
    // level's event, not by a direct call.
    level.inFrame([&] { level.L().gameEvents.onUseStep(); });
    EXPECT_TRUE(group.isNeedRun);
    // A group made during play has no record.
    JamItemGroup made;
    level.inFrame([&] { made.Init(ItemGroupInitData()); });
    EXPECT_TRUE(made.items().empty());
}

// ---- field -----------------------------------------------------------------------------------

struct Fields {
    // The three fields lie along row 0. Cells (0, 0) and (0, 2) hold pieces and (0, 1) is empty,
    // so the first carrot has one preferred place.
    Fields() : level({"1#2", "231", "312"}) {
        std::vector<RowCol> cells = {RowCol(0, 0), RowCol(0, 1), RowCol(0, 2)};
        for (RowCol rc : cells) AddMap(level, FieldItem::getItem(rc.row, rc.col), rc.row, rc.col);
        record = Record(cells, true);
        level.inFrame([&] { group.Init(With(record)); });
    }
    // The swap state is entered, the player moves, the board settles: the queue asks the group.
    bool move(bool useStep = true) {
        level.inFrame([&] {
            // The refresh opens the new move and must come before the step event, which belongs to
            // that move.
            group.RefreshStatus();
            if (useStep) level.L().gameEvents.onUseStep();
        });
        // A false result means that the group declined the move and StableEffect was not run.
        if (!group.CanExeStableEffect()) return false;
        level.inFrame([&] { group.StableEffect(); });
        return true;
    }
    // Looks at row 0 only, where the fields are; an empty cell adds nothing.
    int carrots() {
        int n = 0;
        for (int32_t c = 0; c < 3; ++c)
            n += level.piece(0, c) != nullptr && level.piece(0, c)->itemType == ItemType::Carrot;
        return n;
    }
    ItemLevel level;
    itemData record;
    FieldItemGroup group;
};

TEST(FieldGroup, GrowsOneCarrotPerMovePreferringAnEmptyField) {
    Fields f;
    EXPECT_EQ(f.group.fields().size(), 3u);
    EXPECT_EQ(f.group.GetIndex(), 6);
    EXPECT_TRUE(f.group.isOneTime());
    // Before any move the group waits.
    EXPECT_FALSE(f.group.CanExeStableEffect());
    ASSERT_TRUE(f.move());
    // Cell (0, 1) is the one field without a piece. Later carrots have to take the place of the
    // pieces at (0, 0) and (0, 2).
    EXPECT_EQ(f.level.piece(0, 1)->itemType, ItemType::Carrot);
    EXPECT_EQ(f.carrots(), 1);
    // Once per move: the queue does not start it again in the same stable phase.
    EXPECT_FALSE(f.group.CanExeStableEffect());
    ASSERT_TRUE(f.move());
    EXPECT_EQ(f.carrots(), 2);
    // A move without a step used grows nothing, and the next move waits for a used one before it.
    EXPECT_FALSE(f.move(false));
    EXPECT_FALSE(f.move());
    ASSERT_TRUE(f.move());
    EXPECT_EQ(f.carrots(), 3);
    // Every field holds a carrot: nothing more grows, and the group has finished the move.
    ASSERT_TRUE(f.move());
    EXPECT_EQ(f.carrots(), 3);
    EXPECT_EQ(f.group.CurExecuteState(), StableExeState::ESESExeEnd);
}

TEST(FieldGroup, ACollectedCarrotOrALostFieldStopsTheMovesCarrot) {
    Fields f;
    // This is the first half of move() done by hand, so that a notice can arrive between the used
    // step and the question whether to run.
    f.level.inFrame([&] {
        f.group.RefreshStatus();
        f.level.L().gameEvents.onUseStep();
    });
    // A notice with no item and state ESESNull reports the collected carrot. It cancels the growth
    // of this move only; the move further down grows one again.
    f.group.ItemNoticeGroup(nullptr, StableExeState::ESESNull);
    EXPECT_FALSE(f.group.CanExeStableEffect());
    Item* field = f.group.fields()[0];
    // The same call with a field and the end state means something else: that field leaves the
    // list.
    f.group.ItemNoticeGroup(field, StableExeState::ESESExeEnd);
    EXPECT_EQ(f.group.fields().size(), 2u);
    ASSERT_TRUE(f.move());
    EXPECT_EQ(f.carrots(), 1);
}

// ---- iron net and picnic blanket -------------------------------------------------------------

TEST(MapItemGroups, ANetGoingRedrawsEveryOtherNetAndBlanketsJoinOnlyDuringPlay) {
    ItemLevel level({"123", "231", "312"});
    std::vector<RowCol> cells = {RowCol(0, 0), RowCol(1, 2), RowCol(2, 1)};
    std::vector<Item*> nets;
    for (RowCol rc : cells) nets.push_back(AddMap(level, IronNetworkMapItem::getItem(5, rc.row, rc.col), rc.row, rc.col));
    itemData record = Record(cells, true);
    IronNetworkGroup group;
    level.inFrame([&] { group.Init(With(record)); });
    ASSERT_EQ(group.nets().size(), 3u);
    // Marks every net as changed beforehand, so what the test measures is which nets the group
    // redraws when one goes.
    for (Item* net : nets) net->SetItemBaseDataNeedChange(true);
    level.watchBaseData();
    level.drain();
    level.inFrame([&] { group.ItemNoticeGroup(nets[0], StableExeState::ESESExeEnd); });
    EXPECT_EQ(group.nets().size(), 2u);
    // The net that goes has left the list before the others are redrawn, so nothing is sent for
    // it.
    EXPECT_TRUE(level.baseData(nets[0]->GetHashCode()).empty());
    level.inFrame([&] { group.ItemNoticeGroup(nets[2], StableExeState::ESESExeEnd); });
    EXPECT_EQ(level.baseData(nets[1]->GetHashCode()).size(), 2u);

    Item* laid = AddMap(level, PicnicBlanketMapItem::getItem(0, 0), 0, 0);
    itemData blankets = Record({RowCol(0, 0)}, true);
    PicnicBlanketMapGroup picnic;
    level.inFrame([&] { picnic.Init(With(blankets)); });
    // The record names the blanket's cell, yet Init takes no member from it; blankets come in only
    // through AddItemToGroup.
    EXPECT_TRUE(picnic.members().empty());
    // An end notice for a blanket that has not joined must do no harm.
    picnic.ItemNoticeGroup(laid, StableExeState::ESESExeEnd);
    picnic.AddItemToGroup(laid);
    picnic.AddItemToViewGroup(laid);
    picnic.AddItemToGroup(laid);
    EXPECT_EQ(picnic.members().size(), 1u);
    // One end notice takes the blanket out of both lists, the members and the view members.
    picnic.ItemNoticeGroup(laid, StableExeState::ESESExeEnd);
    EXPECT_TRUE(picnic.members().empty());
    EXPECT_TRUE(picnic.viewMembers().empty());
}

// ---- colour palette -----------------------------------------------------------------------

struct Palettes {
    // A board of plain pieces with palettes at the listed cells.
    explicit Palettes(std::vector<std::string> rows, std::vector<RowCol> at,
                      std::vector<std::pair<std::string, float>> view = {{"flyIntervalTime", 0.1f},
                                                                         {"FlyColorTime", 0.05f},
                                                                         {"DelayDestroyTime", 0.2f}})
        : ready(HitRows(tables)), level(rows) {
        // The times have to be in place before the group runs its effect; a test passes its own
        // list to change them.
        params.set(ItemType::ColorPalette, view);
        level.L().setMatchRect(0, level.L().rows - 1, 0, level.L().cols - 1);
        for (RowCol rc : at) palettes.push_back(PlaceTyped(level, ItemType::ColorPalette, rc.row, rc.col));
        record = Record(at, true);
        level.inFrame([&] { group.Init(With(record)); });
    }
    // A notice with state ESESNull is how a palette tells the group that it was triggered.
    void trigger(int k) { group.ItemNoticeGroup(palettes[static_cast<std::size_t>(k)], StableExeState::ESESNull); }
    int count(char colour) {
        int n = 0;
        for (const std::string& row : BoardRows(level.L())) n += static_cast<int>(std::count(row.begin(), row.end(), colour));
        return n;
    }
    // Returns a value only so that it can run inside the initialiser list, ahead of the level's
    // construction.
    static bool HitRows(HitTables& t) {
        t.hit(kHit);
        t.row(ItemType::Color, {kHit});
        t.apply();
        return true;
    }
    ViewParams params;
    HitTables tables;
    // Its position matters: members are initialised in the order of declaration, so the hit tables
    // are filled after tables exists and before level is built.
    bool ready;
    ItemLevel level;
    itemData record;
    ColorPaletteItemGroup group;
    std::vector<GameItem*> palettes;
};

TEST(ColorPaletteGroup, ATriggeredPaletteRepaintsTheOtherLargestColourBetweenMoves) {
    // Colours 2 and 3 tie with seven pieces each (4 + 3 and 3 + 4), while colour 4 has three.
    // Either of the two may be chosen, so the checks below accept both outcomes.
    Palettes p({"2222333", "2223333", "444####"}, {RowCol(2, 4)});
    EXPECT_EQ(p.group.GetAllItems().size(), 1u);
    EXPECT_FALSE(p.group.CanExeStableEffect());
    p.trigger(0);
    // Triggering the same palette twice counts once.
    p.trigger(0);
    EXPECT_EQ(p.group.GetTriggerItems().size(), 1u);
    ASSERT_TRUE(p.group.CanExeStableEffect());
    p.level.inFrame([&] { p.group.StableEffect(); });
    // Done at once for the queue; once per stable phase.
    EXPECT_EQ(p.group.CurExecuteState(), StableExeState::ESESExeEnd);
    EXPECT_FALSE(p.group.CanExeStableEffect());
    const int red = p.count('2'), blue = p.count('3');
    EXPECT_EQ(red + blue, 14);
    // Fly interval + delay = 300 ms: the cells are held, then repainted 50 ms later.
    p.level.frames(19);
    EXPECT_EQ(p.count('2') + p.count('3'), 14);
    // The cells (0, 0) and (0, 6) hold one piece of each tied colour, so whichever colour is
    // chosen, one of them shows the hold.
    EXPECT_TRUE(p.level.cell(0, 0)->isSplitCell || p.level.cell(0, 6)->isSplitCell);
    p.level.frames(4);
    EXPECT_TRUE(p.count('2') == 14 || p.count('3') == 14);
    // The smaller colour is left alone, and the palette has used itself up.
    EXPECT_EQ(p.count('4'), 3);
    EXPECT_EQ(p.level.piece(2, 4), nullptr);
    p.group.RefreshStatus();
    EXPECT_EQ(p.group.CurExecuteState(), StableExeState::ESESNull);
}

TEST(ColorPaletteGroup, ExtraPalettesRepaintNothingAndANegativeDelayRunsAtOnce) {
    // Only colour 1 pieces, which are never counted: no target, no cells.
    Palettes p({"1111", "11##"}, {RowCol(1, 2), RowCol(1, 3)},
               {{"flyIntervalTime", 0.1f}, {"FlyColorTime", 0.05f}, {"DelayDestroyTime", -1.0f}});
    p.trigger(0);
    p.trigger(1);
    // The delay adds up to 0.1 - 1.0 = -0.9 s. A negative delay must not be scheduled, so both
    // palettes are gone without another frame.
    p.level.inFrame([&] { p.group.StableEffect(); });
    EXPECT_EQ(p.level.piece(1, 2), nullptr);
    EXPECT_EQ(p.level.piece(1, 3), nullptr);
    EXPECT_EQ(p.count('1'), 6);
}

// ---- curtain --------------------------------------------------------------------------------

struct TestCurtain : MapItem, ICurtainItem {
    // A curtain whose goal and progress the tests set directly, and which counts the calls it
    // receives instead of acting on them.
    int32_t index = 0, target = 0, collected = 0, needed = 0, finished = 0, hitActions = 0;
    int32_t curtainIndex() const override { return index; }
    int32_t curtainTargetId() const override { return target; }
    int32_t collectedNum() const override { return collected; }
    void setCollectedNum(int32_t value) override { collected = value; }
    int32_t needNum() const override { return needed; }
    // In these tests a target of 110 is the special-piece goal, and a Four is the one item that
    // meets it.
    bool isEffectTarget(const Item* item) const override { return item->itemType == ItemType::Four && target == 110; }
    void runHitAction() override { ++hitActions; }
    void CollectFinish() override { ++finished; }
};

TEST(CurtainGroup, CreditsEachItemToTheFirstIncompleteCurtainByIndex) {
    ItemLevel level({"2222", "2222"});
    std::vector<std::shared_ptr<TestCurtain>> curtains;
    LevelData::ItemDataList records;
    for (int k = 0; k < 3; ++k) {
        auto c = std::make_shared<TestCurtain>();
        c->init(1, k, 1, ItemType::CurtainMap);
        // The index runs against the column: the curtains in columns 0, 1 and 2 get the indexes 2,
        // 1 and 0. A group that kept the order of the records would fail the check on the list.
        c->index = 2 - k;
        c->target = k == 2 ? 110 : 2;
        c->needed = 2;
        AddMap(level, c, 1, k);
        curtains.push_back(c);
        auto rec = std::make_unique<itemData>();
        rec->row = 1;
        rec->col = k;
        records.push_back(std::move(rec));
    }
    ItemGroupInitData data;
    // The records carry only cells, so the curtains must already lie there when Init looks them
    // up.
    data.records = &records;
    CurtainItemGroup group;
    level.inFrame([&] { group.Init(data); });
    ASSERT_EQ(group.getCurtainList().size(), 3u);
    EXPECT_EQ(group.getCurtainList()[0], curtains[2].get());
    // The list of curtains is sorted by index, but the targets are not: by index they would read
    // 110, 2, 2.
    EXPECT_EQ(group.targetIds(), (std::vector<int32_t>{2, 2, 110}));
    // Plain pieces of colour 1 (target 2) go to the curtain of index 1 until it is full, then to index 2.
    for (int k = 0; k < 4; ++k) level.inFrame([&] { level.L().gameEvents.onItemDestroy(level.piece(0, k)); });
    // Index 0 wants a special piece and is passed over. The first two pieces fill index 1 and the
    // next two index 2, and each curtain is told once that it is finished.
    EXPECT_EQ(curtains[1]->collected, 2);
    EXPECT_EQ(curtains[1]->finished, 1);
    EXPECT_EQ(curtains[0]->collected, 2);
    EXPECT_EQ(curtains[0]->finished, 1);
    // Every curtain with this goal is full by now, so a further matching item is credited to none.
    level.inFrame([&] { level.L().gameEvents.onItemHit(level.piece(0, 0)); });
    EXPECT_EQ(curtains[0]->collected, 2);
    // A map item never counts for a special-piece goal.
    level.inFrame([&] { level.L().gameEvents.onItemHit(curtains[1].get()); });
    EXPECT_EQ(curtains[2]->collected, 0);
    // Starts at -1, which is no curtain's index, so the check also proves that the event was
    // raised.
    int dead = -1;
    level.L().gameEvents.GameCurtainItemDead += [&](int32_t i) { dead = i; };
    group.ItemNoticeGroup(curtains[1].get(), StableExeState::ESESExeEnd);
    EXPECT_EQ(dead, 1);
}

TEST(CurtainGroup, AFinishedCurtainOutlivesItsCellsAndIsSkipped) {
    ItemLevel level({"2222", "2222"});
    auto c = std::make_shared<TestCurtain>();
    c->init(1, 0, 1, ItemType::CurtainMap);
    c->index = 1;
    c->target = 2;
    c->needed = 1;
    // Watches the curtain without keeping it alive, which a second shared pointer would do.
    std::weak_ptr<TestCurtain> watch = c;
    AddMap(level, c, 1, 0);
    LevelData::ItemDataList records;
    records.push_back(std::make_unique<itemData>());
    records.back()->row = 1;
    records.back()->col = 0;
    ItemGroupInitData data;
    data.records = &records;
    CurtainItemGroup group;
    level.inFrame([&] { group.Init(data); });
    level.inFrame([&] { level.L().gameEvents.onItemDestroy(level.piece(0, 0)); });
    ASSERT_EQ(c->finished, 1);
    // The opened curtain leaves its cell; only the group still holds it.
    level.inFrame([&] { level.cell(1, 0)->removeItem(c.get(), false); });
    // Drops the test's own share; with the curtain out of its cell as well, it can only survive
    // through the group.
    c.reset();
    ASSERT_FALSE(watch.expired());
    level.inFrame([&] { level.L().gameEvents.onItemDestroy(level.piece(0, 1)); });
    // Reached through the group's list because c is null from here on. The second matching piece
    // must leave both numbers at 1.
    const auto* kept = static_cast<const TestCurtain*>(group.getCurtainList()[0]);
    EXPECT_EQ(kept->collected, 1);
    EXPECT_EQ(kept->finished, 1);
}

// The group manager's question whether some curtain still wants an item, over the
// level's real curtain group: the first curtain whose goal answers decides.
TEST(CurtainGroup, TheManagerAnswersWhetherACurtainStillWantsAnItem) {
    ItemLevel level({"2222", "2fb3"});
    ItemGroupManager& manager = ItemGroupManager::GetInstance();
    std::vector<std::shared_ptr<TestCurtain>> curtains;
    LevelData::ItemDataList records;
    // Index 1 wants a Four (goal 110), index 2 two plain pieces of colour 1 (goal 2).
    for (int k = 0; k < 2; ++k) {
        auto c = std::make_shared<TestCurtain>();
        c->init(0, k, 1, ItemType::CurtainMap);
        c->index = k + 1;
        c->target = k == 0 ? 110 : 2;
        c->needed = k == 0 ? 1 : 2;
        AddMap(level, c, 0, k);
        curtains.push_back(c);
        auto rec = std::make_unique<itemData>();
        rec->row = 0;
        rec->col = k;
        records.push_back(std::move(rec));
    }
    EXPECT_FALSE(manager.isCurtainCollectItem(level.piece(0, 0)));  // no curtain group yet
    // The cast also checks that the manager made the class registered for this kind.
    auto* group = dynamic_cast<CurtainItemGroup*>(manager.CreateItemGroup(EItemGroup::EIGCurtain));
    ASSERT_NE(group, nullptr);
    ItemGroupInitData data;
    data.records = &records;
    level.inFrame([&] { group->Init(data); });
    GameItem* plain = level.piece(0, 0);
    GameItem* four = level.piece(1, 1);
    GameItem* bomb = level.piece(1, 2);
    ASSERT_EQ(four->itemType, ItemType::Four);
    ASSERT_EQ(bomb->itemType, ItemType::Bomb);
    EXPECT_TRUE(manager.isCurtainCollectItem(plain));  // passes the Four's curtain by
    EXPECT_TRUE(manager.isCurtainCollectItem(four));
    EXPECT_FALSE(manager.isCurtainCollectItem(bomb));  // the special-piece goal names another piece
    EXPECT_FALSE(manager.isCurtainCollectItem(level.piece(1, 3)));  // a piece of another colour
    // The collected number now equals the needed two, so the goal no longer asks for anything.
    curtains[1]->collected = 2;
    EXPECT_FALSE(manager.isCurtainCollectItem(plain));  // that goal is complete
    curtains[0]->collected = 1;
    EXPECT_FALSE(manager.isCurtainCollectItem(four));
    EXPECT_FALSE(manager.isCurtainCollectItem(nullptr));
    // The manager is a singleton and outlives the test, so the group built over this level and
    // these records must not stay in it.
    manager.OnDestroy();
}

}  // namespace board_groups_test
}  // namespace
}  // namespace Core
