/*
 * Builds small hit tables in memory, loads them through HitManager and checks the rows it answers
 * with and the hits it passes to a board. The byte builders fill the fixture's table map, load()
 * runs LoadTable and then ReadTable, and the lookups or the execHit calls follow. HitManager's
 * tables, board pointer and guid counter are process-wide, so tests reset them to keep one test's
 * state out of the next. RecordingBoard stands in for the board and keeps the received hits in
 * call order. The last test takes the same load path through a table manager instead of the
 * fixture's map.
 */
#include "match3/board/hit_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <tuple>

#include "match3/config/hit_infos_table_generated.h"
#include "match3/config/item_hit_datas_table_generated.h"
#include "match3/bridge/testing/table_fixture.h"

namespace {
namespace hit_manager_test {

using namespace Core;
using namespace Core::HitSystem;

// Just the two columns the tests vary. hitInfos gives the other columns fixed values, so rows
// differ by id and range alone.
struct HitRow {
    int id;
    int hitBoard;
};

// Rows are written in the given order and duplicate ids are kept, which lets a test build a table
// the reader must refuse.
std::vector<uint8_t> hitInfos(const std::vector<HitRow>& rows) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<::HitSystem::HitInfos>> offs;
    for (const auto& r : rows) {
        // FlatBuffers cannot nest one object inside another under construction, so the vector is
        // finished before CreateHitInfos starts its table.
        auto prot = fbb.CreateVector(std::vector<int32_t>{2});
        offs.push_back(::HitSystem::CreateHitInfos(fbb, r.id, 10, r.hitBoard, 1, 5, false, 1, prot));
    }
    fbb.Finish(::HitSystem::CreateHitInfosTable(fbb, fbb.CreateVector(offs)));
    return Core::test_support::finished(fbb);
}

// The key of a row is type plus stage. dead lists the hit ids fired on destruction, and downRating
// is a marker that tells which table a row came from.
struct ItemRow {
    int type;
    int stage;
    std::vector<int32_t> dead;
    int downRating = 0;
};

// Each row accepts hits 1005 and 2001 and has zero for its three protection fields. The 0 offsets
// leave two vector fields out of the row altogether, while an empty dead list is still written as
// a vector of length zero.
std::vector<uint8_t> itemHitDatas(const std::vector<ItemRow>& rows) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<::HitSystem::ItemHitDatas>> offs;
    for (const auto& r : rows) {
        auto in = fbb.CreateVector(std::vector<int32_t>{1005, 2001});
        auto dead = fbb.CreateVector(r.dead);
        offs.push_back(::HitSystem::CreateItemHitDatas(fbb, r.type, 4, r.stage, true, true, r.downRating, false, 0, 0,
                                                       0, in, 0, 0, dead));
    }
    fbb.Finish(::HitSystem::CreateItemHitDatasTable(fbb, fbb.CreateVector(offs)));
    return Core::test_support::finished(fbb);
}

// Records every hit the manager hands to the board.
class RecordingBoard : public IHitBoard {
public:
    using Hit = std::tuple<int, int, int, int>;  // row, col, guid, hit-info id
    // The board is 9 rows by 12 columns, counted from zero: (8, 11) is a cell, while (-1, 0) and
    // (20, 0) are not. Tests use such positions to show that a hit without a cell is dropped.
    bool hasHitCell(const RowCol& p) const override { return p.row >= 0 && p.row < 9 && p.col >= 0 && p.col < 12; }
    void hitCell(const RowCol& p, int32_t guid, const HitInfo& info, const HitProperty&) override {
        cells.emplace_back(p.row, p.col, guid, info.id);
    }
    // The direction is kept apart from the tuple, so only the value of the latest border hit can
    // be checked.
    void hitCellBorders(const RowCol& p, int32_t guid, const HitInfo& info, const HitProperty&, int32_t dir) override {
        borders.emplace_back(p.row, p.col, guid, info.id);
        lastDir = dir;
    }
    // This hit has no position; the zeros only fill the row and column of the shared tuple type.
    void hitAllBorders(int32_t guid, const HitInfo& info, const HitProperty&) override {
        allBorders.emplace_back(0, 0, guid, info.id);
    }
    std::vector<Hit> cells, borders, allBorders;
    int lastDir = 0;
};

// The fixture owns the tables and the board, and HitManager is pointed at them for the length of
// one test.
class HitManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first because a type loaded by an earlier test would otherwise make
        // LoadTable skip the read of this test's tables.
        HitManager::ResetForTest();
        HitManager::SetBoard(&board);
        // Range 1 reads back as SelfCell and 2 as AroundCell, so 1005 strikes the item's own cell
        // and the other two strike around it.
        fx.tables["HitSystem/HitInfos"] = hitInfos({{1005, 1}, {1006, 2}, {2002, 2}});
        // The gaps are deliberate: 40001 lacks stage 2 but has stage 1 to fall back to, 40030 has
        // no stage 1 at all, and 40050 lists a death hit, 4242, that has no hit info.
        fx.tables["HitSystem/ItemHitDatas"] =
            itemHitDatas({{40001, 1, {1005, 1006}}, {40001, 3, {}}, {40030, 2, {}}, {40050, 1, {1005, 4242, 2002}}});
    }
    void TearDown() override {
        // The board is a member of the fixture and dies with it, so the process-wide pointer must
        // be dropped here.
        HitManager::SetBoard(nullptr);
        HitManager::ResetForTest();
    }
    void load(const std::optional<std::string>& variant = std::nullopt) {
        HitManager::LoadTable(variant);
        // ASSERT_TRUE leaves only load() when it fails; the calling test goes on, so its later
        // checks can fail as a consequence.
        ASSERT_TRUE(HitManager::ReadTable());
    }
    Core::test_support::TableFixture fx;
    RecordingBoard board;
    HitProperty prop{HitSource::Match, ColorType::Color1, HitSource::None, -1};
};

TEST_F(HitManagerTest, VariantFallsBackToDefaultTablesAndLoadsOnce) {
    // Only the hit infos get a variant table. The fallback is chosen per table, so one load mixes
    // HitInfos_Super with the plain ItemHitDatas.
    fx.tables["HitSystem/HitInfos_Super"] = hitInfos({{7777, 1}});
    // Nothing is loaded yet, whatever the type ("None" included).
    EXPECT_TRUE(HitManager::IsNeedLoad(std::nullopt));
    EXPECT_TRUE(HitManager::IsNeedLoad(std::string("None")));

    load(std::string("Super"));
    EXPECT_NE(HitManager::getHitInfo(7777), nullptr);              // the variant's own hit infos
    EXPECT_NE(HitManager::getItemHitData(40001, 1), nullptr);      // default item hit datas
    // The variant table replaces the default one instead of extending it, so an id found only in
    // the default table is unknown.
    EXPECT_EQ(HitManager::getHitInfo(1005), nullptr);

    // The read count is taken after the first load; a repeated LoadTable with the same type must
    // leave it unchanged.
    size_t reads = fx.reads.size();
    EXPECT_FALSE(HitManager::IsNeedLoad(std::string("Super")));
    // "None" names another type than the loaded "Super", so it asks for a load.
    EXPECT_TRUE(HitManager::IsNeedLoad(std::string("None")));
    HitManager::LoadTable(std::string("Super"));
    EXPECT_EQ(fx.reads.size(), reads);
}

TEST_F(HitManagerTest, ANextLevelWithAnotherTypeSeesOnlyItsOwnTables) {
    fx.tables["HitSystem/HitInfos_Super"] = hitInfos({{7777, 1}});
    fx.tables["HitSystem/ItemHitDatas_Super"] = itemHitDatas({{40099, 1, {}}});
    load(std::string("Super"));
    ASSERT_NE(HitManager::getHitInfo(7777), nullptr);
    ASSERT_NE(HitManager::getItemHitData(40099, 1), nullptr);
    // 40001 exists in the plain table only. Its absence shows that the variant rows are really in
    // use before the switch back.
    ASSERT_EQ(HitManager::getItemHitData(40001, 1), nullptr);

    load(std::nullopt);  // the next level has no type: the plain tables only
    EXPECT_EQ(HitManager::getHitInfo(7777), nullptr);
    EXPECT_EQ(HitManager::getItemHitData(40099, 1), nullptr);
    EXPECT_NE(HitManager::getHitInfo(1005), nullptr);
    EXPECT_NE(HitManager::getItemHitData(40001, 1), nullptr);
}

TEST_F(HitManagerTest, AFailedLoadIsTriedAgainByTheNextLevel) {
    // ItemHitDatas is still present, so this shows that one missing table is enough for ReadTable
    // to report failure.
    fx.tables.erase("HitSystem/HitInfos");
    HitManager::LoadTable(std::nullopt);
    EXPECT_FALSE(HitManager::ReadTable());
    // A failed load must not count as loaded, or the next level would skip its load and run with
    // empty tables.
    EXPECT_TRUE(HitManager::IsNeedLoad(std::nullopt));
    EXPECT_EQ(HitManager::getHitInfo(1005), nullptr);

    fx.tables["HitSystem/HitInfos"] = hitInfos({{1005, 1}});
    load(std::nullopt);
    EXPECT_NE(HitManager::getHitInfo(1005), nullptr);
    EXPECT_FALSE(HitManager::IsNeedLoad(std::nullopt));
}

TEST_F(HitManagerTest, VariantNameWithPathCharactersIsRefused) {
    // The table is planted under the very key the bad name would form. If the name were passed on,
    // 7777 would be found below.
    fx.tables["HitSystem/HitInfos_../x"] = hitInfos({{7777, 1}});
    // A refused name is no load failure: the default tables are read, so the ASSERT inside load()
    // still holds.
    load(std::string("../x"));
    EXPECT_TRUE(fx.logged("invalid variant name"));
    EXPECT_EQ(HitManager::getHitInfo(7777), nullptr);
    EXPECT_NE(HitManager::getHitInfo(1005), nullptr);
    // Letters, digits and the underscore are accepted; a slash is not.
    EXPECT_TRUE(HitManager::IsValidVariantName("Super_Pinwheel2"));
    EXPECT_FALSE(HitManager::IsValidVariantName("a/b"));
}

TEST_F(HitManagerTest, StageFallsBackToDefaultStage) {
    load();
    EXPECT_EQ(HitManager::getItemHitData(40001, 2)->itemStage, 1);  // no own row
    // A row for the exact stage wins over stage 1.
    EXPECT_EQ(HitManager::getItemHitData(40001, 3)->itemStage, 3);
    EXPECT_EQ(HitManager::getItemHitData(40030, 3), nullptr);       // no stage 1 either
    EXPECT_EQ(HitManager::getItemHitData(99999, 1), nullptr);
    const HitInfo* h = HitManager::getHitInfo(1006);
    ASSERT_NE(h, nullptr);
    // The builder wrote range 2 and damage type 1, which must arrive as these enum values.
    EXPECT_EQ(h->hitBoard, HitRange::AroundCell);
    EXPECT_EQ(h->damageType, DamageType::Normal);
    EXPECT_EQ(h->ignoreProtection, std::vector<int32_t>{2});
}

// Rows are remembered between lookups: every change of the table must show.
TEST_F(HitManagerTest, RowsFollowEveryTableChange) {
    load();
    const auto type = [](int t) { return static_cast<ItemType>(t); };
    const auto stage = [](int s) { return static_cast<ItemStage>(s); };
    // These first lookups matter for what follows: they make the manager remember a fallback row,
    // a found row and two misses, which the changes below must all override.
    EXPECT_EQ(HitManager::getItemHitData(40001, 2)->itemStage, 1);
    EXPECT_EQ(HitManager::getItemHitData(40030, 3), nullptr);
    EXPECT_EQ(HitManager::getHitInfo(1006)->hitBoard, HitRange::AroundCell);
    EXPECT_EQ(HitManager::getHitInfo(3004), nullptr);

    HitInfo info;
    info.id = 1006;
    info.hitBoard = HitRange::SelfCell;
    // One call replaces the existing row 1006 and the next adds 3004, which was remembered as
    // missing.
    HitManager::SetHitInfo(info);
    info.id = 3004;
    HitManager::SetHitInfo(info);
    EXPECT_EQ(HitManager::getHitInfo(1006)->hitBoard, HitRange::SelfCell);
    ASSERT_NE(HitManager::getHitInfo(3004), nullptr);

    ItemHitData row;
    row.downRating = 7;
    // The row's own itemStage is left unset; the 2 expected below comes from the stage argument.
    // Stage 2 now has its own row and no longer falls back to stage 1.
    HitManager::SetItemHitData(type(40001), stage(2), row);
    // A new stage 1 row changes the answer for another key: stage 3 of 40030 was a miss and now
    // falls back to this row, with downRating 7.
    HitManager::SetItemHitData(type(40030), stage(1), row);
    EXPECT_EQ(HitManager::getItemHitData(40001, 2)->itemStage, 2);
    ASSERT_NE(HitManager::getItemHitData(40030, 3), nullptr);
    EXPECT_EQ(HitManager::getItemHitData(40030, 3)->downRating, 7);

    // Clearing must drop the remembered answers too, since a kept pointer would lead to a row that
    // no longer exists.
    HitManager::ClearTables();
    EXPECT_EQ(HitManager::getItemHitData(40001, 2), nullptr);
    EXPECT_EQ(HitManager::getHitInfo(1006), nullptr);

    // The new table has a single row marked with downRating 5. Asking for stage 2 returns it only
    // if the stage 2 row set by hand is gone and the fallback works again.
    fx.tables["HitSystem/ItemHitDatas"] = itemHitDatas({{40001, 1, {}, 5}});
    load();
    ASSERT_NE(HitManager::getItemHitData(40001, 2), nullptr);
    EXPECT_EQ(HitManager::getItemHitData(40001, 2)->downRating, 5);
    EXPECT_EQ(HitManager::getItemHitData(40050, 1), nullptr);
    // Both values set by hand are gone: 1006 has the file's range again and 3004 is unknown.
    EXPECT_EQ(HitManager::getHitInfo(1006)->hitBoard, HitRange::AroundCell);
    EXPECT_EQ(HitManager::getHitInfo(3004), nullptr);

    // Another thread answers from the same rows.
    const ItemHitData* seen = nullptr;
    const HitInfo* seenInfo = nullptr;
    // The join comes before the comparison, so the thread's writes to both pointers are complete
    // and visible when they are read.
    std::thread([&] {
        seen = HitManager::getItemHitData(40001, 2);
        seenInfo = HitManager::getHitInfo(1006);
    }).join();
    // Addresses are compared, not contents: both threads must get the same stored row, not equal
    // copies.
    EXPECT_EQ(seen, HitManager::getItemHitData(40001, 2));
    EXPECT_EQ(seenInfo, HitManager::getHitInfo(1006));

    HitManager::ResetForTest();
    EXPECT_EQ(HitManager::getItemHitData(40001, 2), nullptr);
    EXPECT_EQ(HitManager::getHitInfo(1006), nullptr);
}

TEST_F(HitManagerTest, UnknownIdIsLoggedAndHitsNothing) {
    load();
    HitManager::execHitInfo(4242, RowCol(1, 1), prop);
    // Two cells but one unknown id: the id is looked up once per call, so this adds one error and
    // not two.
    HitManager::execHitInfo(4242, std::vector<RowCol>{{1, 1}, {2, 2}}, prop);
    HitManager::execHitInfoToBorder(4242, RowCol(1, 1), prop, 2);
    HitManager::execHitInfoToAllBorder(4242, prop);
    EXPECT_TRUE(board.cells.empty());
    EXPECT_TRUE(board.borders.empty());
    EXPECT_TRUE(board.allBorders.empty());
    // Four calls, one error from each.
    EXPECT_EQ(fx.errors.size(), 4u);
    EXPECT_EQ(fx.errors[0], "执行execHitInfo失败  id不存在：4242");
}

TEST_F(HitManagerTest, GuidsPerCellOrShared) {
    load();
    // Takes one guid from the counter to learn its position; the next one handed out is before +
    // 1.
    int before = HitManager::GenHashCode();
    HitManager::execHitInfo(1005, RowCol(-1, 0), prop);  // no cell: no guid used
    // (20, 0) lies off the board and uses up no guid. With the dropped hit above, the two real
    // cells therefore get before + 1 and before + 2.
    HitManager::execHitInfo(1005, std::vector<RowCol>{{0, 0}, {20, 0}, {0, 1}}, prop);
    ASSERT_EQ(board.cells.size(), 2u);
    EXPECT_EQ(std::get<2>(board.cells[0]), before + 1);
    EXPECT_EQ(std::get<2>(board.cells[1]), before + 2);

    board.cells.clear();
    // A guid passed by the caller is used for all cells of the call instead of a new one per cell.
    HitManager::execHitInfo(1006, std::vector<RowCol>{{3, 3}, {3, 4}}, prop, 77);
    EXPECT_EQ(std::get<2>(board.cells[0]), 77);
    EXPECT_EQ(std::get<2>(board.cells[1]), 77);

    // The direction bits reach the board unchanged: 2 | 16 is 18.
    HitManager::execHitInfoToBorder(1005, RowCol(2, 2), prop, 2 | 16);
    ASSERT_EQ(board.borders.size(), 1u);
    EXPECT_EQ(board.lastDir, 18);
    HitManager::execHitInfoToAllBorder(2002, prop);
    EXPECT_EQ(board.allBorders.size(), 1u);
}

TEST_F(HitManagerTest, DeathHitsShareOneGuidAndPickTheirRange) {
    load();
    // One own cell and two range cells make the two targets tell apart by count: 1005 gives one
    // hit and 2002 gives two, three in total.
    std::vector<RowCol> own{{4, 4}};
    std::vector<RowCol> range{{3, 4}, {5, 4}};
    HitManager::execDestroyHitInfo(40050, 1, own, range, prop);
    // 1005 lands on the own cell (SelfCell), 4242 is unknown and skipped, 2002 on the range.
    ASSERT_EQ(board.cells.size(), 3u);
    // The guid is taken from the record itself, so this line checks row, column and id only. The
    // shared guid is checked two lines further down by comparing the first and last hit.
    EXPECT_EQ(board.cells[0], RecordingBoard::Hit(4, 4, std::get<2>(board.cells[0]), 1005));
    EXPECT_EQ(std::get<3>(board.cells[1]), 2002);
    EXPECT_EQ(std::get<2>(board.cells[0]), std::get<2>(board.cells[2]));
    EXPECT_TRUE(fx.logged("4242"));

    board.cells.clear();
    // This row exists but its death list is empty, unlike the next call, where the type has no
    // row; both must end without a hit.
    HitManager::execDestroyHitInfo(40001, 3, own, range, prop);  // no death hits
    HitManager::execDestroyHitInfo(12345, 1, own, range, prop);  // no hit data
    EXPECT_TRUE(board.cells.empty());
}

TEST_F(HitManagerTest, MissingOrBadTablesLeaveEmptyMaps) {
    fx.tables.clear();
    HitManager::LoadTable(std::nullopt);
    EXPECT_FALSE(HitManager::ReadTable());
    // Both messages are expected from one load, so a missing first table does not stop the attempt
    // on the other.
    EXPECT_TRUE(fx.logged("FlatbufferObjManager.GetObject Error: itemHitDatasTable "));
    EXPECT_TRUE(fx.logged("FlatbufferObjManager.GetObject Error: hitInfosTable"));

    HitManager::ResetForTest();
    // A duplicate id spoils the whole table: neither of the two rows is kept, and the lookup of
    // 1005 gives null.
    fx.tables["HitSystem/HitInfos"] = hitInfos({{1005, 1}, {1005, 2}});                  // duplicate id
    fx.tables["HitSystem/ItemHitDatas"] = std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8};  // not a table
    HitManager::LoadTable(std::nullopt);
    EXPECT_FALSE(HitManager::ReadTable());
    EXPECT_EQ(HitManager::getHitInfo(1005), nullptr);
    EXPECT_TRUE(fx.logged("malformed hitInfosTable"));
    EXPECT_TRUE(fx.logged("malformed itemHitDatasTable"));
}

TEST_F(HitManagerTest, RowsReadEveryFieldAndAbsentFieldsReadAsNothing) {
    flatbuffers::FlatBufferBuilder fbb;
    auto v = [&](std::vector<int32_t> x) { return fbb.CreateVector(x); };
    // The first row gives its fields distinct values so that swapped columns would show. The
    // second is finished without setting a field, so its vectors are absent rather than empty.
    std::vector<flatbuffers::Offset<::HitSystem::ItemHitDatas>> rows{
        ::HitSystem::CreateItemHitDatas(fbb, 40004, 7, 2, true, true, 3, true, 11, 12, 13, v({2002, 2004}), v({1005}),
                                        v({9}), v({2001, 3004})),
        ::HitSystem::ItemHitDatasBuilder(fbb).Finish()};
    auto data = fbb.CreateVector(rows);
    fbb.Finish(::HitSystem::CreateItemHitDatasTable(fbb, data));
    fx.tables["HitSystem/ItemHitDatas"] = test_support::finished(fbb);

    flatbuffers::FlatBufferBuilder hb;
    std::vector<flatbuffers::Offset<::HitSystem::HitInfos>> infos{
        ::HitSystem::CreateHitInfos(hb, 2002, 1200, 1, 3, 6, true, 4, hb.CreateVector(std::vector<int32_t>{1, 3})),
        ::HitSystem::HitInfosBuilder(hb).Finish()};
    auto hv = hb.CreateVector(infos);
    hb.Finish(::HitSystem::CreateHitInfosTable(hb, hv));
    fx.tables["HitSystem/HitInfos"] = test_support::finished(hb);
    load();

    const ItemHitData* full = HitManager::getItemHitData(40004, 2);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->itemStage, 2);
    EXPECT_TRUE(full->needReceiveDamage);
    EXPECT_TRUE(full->needSubLevel);
    EXPECT_EQ(full->downRating, 3);
    EXPECT_TRUE(full->canDamageMore);
    EXPECT_EQ(full->generateProtection, 11);
    EXPECT_EQ(full->destructionProtection, 12);
    EXPECT_EQ(full->hitProtection, 13);
    EXPECT_EQ(full->damageInTypes, (std::vector<int32_t>{2002, 2004}));
    EXPECT_EQ(full->topItemDamageIgnore, std::vector<int32_t>{1005});
    EXPECT_EQ(full->damageOutTypes, std::vector<int32_t>{9});
    EXPECT_EQ(full->damageDeadTypes, (std::vector<int32_t>{2001, 3004}));
    // The row without fields: item type 0, stage 0, takes no hits.
    const ItemHitData* bare = HitManager::getItemHitData(0, 0);
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->needReceiveDamage);
    EXPECT_FALSE(bare->needSubLevel);
    EXPECT_FALSE(bare->canDamageMore);
    EXPECT_EQ(bare->hitProtection, 0);
    EXPECT_TRUE(bare->damageInTypes.empty());
    EXPECT_TRUE(bare->damageDeadTypes.empty());
    // With no list of accepted hits, every id is turned down.
    EXPECT_FALSE(bare->acceptsHit(1005));

    const HitInfo* hit = HitManager::getHitInfo(2002);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->damageLevel, 1200);
    EXPECT_EQ(hit->hitBoard, HitRange::SelfCell);
    EXPECT_EQ(hit->damageType, DamageType::CalculateDamage);
    EXPECT_EQ(hit->downRating, 6);
    EXPECT_TRUE(hit->ignoreColor);
    EXPECT_EQ(hit->damageMete, 4);
    EXPECT_EQ(hit->ignoreProtection, (std::vector<int32_t>{1, 3}));
    // The same holds here: the missing id is read as 0 and the row is stored under it.
    const HitInfo* none = HitManager::getHitInfo(0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->damageType, DamageType::None);
    EXPECT_EQ(none->hitBoard, HitRange::None);
    EXPECT_EQ(none->damageMete, 0);
    EXPECT_TRUE(none->ignoreProtection.empty());
}

TEST_F(HitManagerTest, TruncatedTablesFailCleanly) {
    // Copies are taken because the loop overwrites both entries with shortened versions.
    const auto infos = fx.tables["HitSystem/HitInfos"];
    const auto datas = fx.tables["HitSystem/ItemHitDatas"];
    // Every cut is read safely; one that takes more than the tail's alignment
    // padding (under 8 bytes) fails, and the table reads as empty.
    const size_t longest = std::max(infos.size(), datas.size());
    for (size_t n = 0; n < longest; ++n) {
        HitManager::ResetForTest();
        // Once n passes the shorter table's size, min keeps that table whole while the longer one
        // is still being cut.
        fx.tables["HitSystem/HitInfos"] = std::vector<uint8_t>(infos.begin(), infos.begin() + std::min(n, infos.size()));
        fx.tables["HitSystem/ItemHitDatas"] =
            std::vector<uint8_t>(datas.begin(), datas.begin() + std::min(n, datas.size()));
        HitManager::LoadTable(std::nullopt);
        const bool ok = HitManager::ReadTable();
        // For a table of 96 bytes, lengths 0 to 88 must fail. Lengths 89 to 95 may have lost
        // padding only, so nothing is asserted about them.
        if (n + 8 <= infos.size()) {
            EXPECT_FALSE(ok) << n;
            EXPECT_TRUE(HitManager::IsNeedLoad(std::nullopt));
            EXPECT_EQ(HitManager::getHitInfo(1005), nullptr) << n;
        }
        if (n + 8 <= datas.size()) {
            EXPECT_FALSE(ok) << n;
            EXPECT_EQ(HitManager::getItemHitData(40001, 1), nullptr) << n;
        }
    }
}

// The stored row answers from its low-bit index: ids sharing their low bits,
// repeated ids and ids off the list must answer as the plain walk does.
TEST(ItemHitDataIndexTest, StoredRowsAcceptExactlyTheirListedHits) {
    // Numbers that differ by a multiple of 64 share their low six bits: 1005 and 1069, or -1, 63
    // and -65. The negative ids also cover the sign.
    const std::vector<std::vector<int32_t>> lists = {
        {},
        {1005},
        {1005, 1005 + 64, 2002},
        {1005 + 128, 1005, 1005, 7},
        {-1, 63, -65, 0, 64},
    };
    for (size_t n = 0; n < lists.size(); ++n) {
        ItemHitData row;
        row.damageInTypes = lists[n];
        // Type and stage stay the same, so each pass replaces the row of the pass before.
        HitManager::SetItemHitData(static_cast<ItemType>(40001), static_cast<ItemStage>(1), row);
        const ItemHitData* stored = HitManager::getItemHitData(40001, 1);
        ASSERT_NE(stored, nullptr);
        std::vector<int32_t> probes = {0, 1, -1, 63, 64, -64, -65, 7, 2002};
        // Adds near misses around each listed id. For 1005 these are 1069, 941 and 1133 with the
        // same low bits, and 1006 with different ones.
        for (int32_t id : lists[n])
            for (int32_t d : {0, 64, -64, 128, 1})
                probes.push_back(id + d);
        for (int32_t id : probes) {
            EXPECT_EQ(stored->takesHit(id), stored->acceptsHit(id)) << "list " << n << " id " << id;
            // The local row was never looked up from the store, so takesHit must also agree with
            // acceptsHit without an index.
            EXPECT_EQ(row.takesHit(id), row.acceptsHit(id)) << "unindexed list " << n << " id " << id;
        }
    }
    // This is a plain TEST without the fixture's TearDown, so the stored row has to be removed by
    // hand.
    HitManager::ResetForTest();
}

}  // namespace hit_manager_test
}  // namespace

#include "data/tables/flatbuffer_obj_manager.h"

namespace {
namespace hit_manager_test {

// The hit tables read through the configuration-table manager.
class MapLoader : public config::ITableAssetLoader {
public:
    // A key without an asset gives nullopt, which is how the fallback from a variant to the plain
    // table gets its miss. A hit returns a copy, so the map keeps its bytes.
    std::optional<std::vector<uint8_t>> LoadTextAssetsSync(const std::string& key) override {
        auto it = assets.find(key);
        if (it == assets.end()) return std::nullopt;
        return it->second;
    }
    bool IsDownloaded(const std::string& key) override { return assets.count(key) != 0; }
    std::map<std::string, std::vector<uint8_t>> assets;
};

TEST(HitManagerTableManagerTest, LoadsThroughTheTableManager) {
    auto loader = std::make_shared<MapLoader>();
    // Keys go through transKey so that they match what the manager asks the loader for. Only the
    // hit infos have a Super version; the item hit datas must be found by fallback.
    loader->assets[config::FlatbufferObjManager::transKey("HitSystem/HitInfos_Super")] = hitInfos({{3004, 1}});
    loader->assets[config::FlatbufferObjManager::transKey("HitSystem/ItemHitDatas")] = itemHitDatas({{40001, 1, {}}});
    config::FlatbufferObjManager manager;
    manager.SetAssetLoader(loader);
    Match3ConfigBridge::UseTableManager(manager);
    // Reset before loading, so that a "Super" left loaded earlier cannot turn LoadTable into a
    // no-op.
    HitManager::ResetForTest();
    HitManager::LoadTable(std::string("Super"));
    EXPECT_TRUE(HitManager::ReadTable());
    EXPECT_NE(HitManager::getHitInfo(3004), nullptr);
    EXPECT_NE(HitManager::getItemHitData(40001, 1), nullptr);
    // The bridge's hooks are process-wide while the manager is local to this test, so both are
    // cleared before it goes out of scope.
    Match3ConfigBridge::SetReadConfig(nullptr);
    Match3ConfigBridge::SetExistEntryAddress(nullptr);
    HitManager::ResetForTest();
}

}  // namespace hit_manager_test
}  // namespace
