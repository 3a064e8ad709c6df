/*
 * Exercises ViewDatabases from outside, through its public writers, readers, copies and moves. The
 * tests first settle what a read returns for present and absent keys, then how arrays are owned,
 * and then how entries are freed and reused. The later ones aim at the shortcuts of the store: the
 * inline path for a one-cell list, the copy that writes over existing entries, and the bits that
 * let a copy skip tables. Many preload the target or the out variable with a different value, so
 * that a write that did not happen would show.
 */
#include "match3/core/view_databases.h"

#include <gtest/gtest.h>

namespace Core {
namespace {
namespace view_databases_test {

using K = ViewDatabasesKey;

TEST(ViewDatabases, BoolsAndEnumsLiveAmongTheIntegers) {
    ViewDatabases d;
    d.AddValue(K::HasSwapWithItem, true);
    int32_t i = 0;
    EXPECT_TRUE(d.TryGetValue(K::HasSwapWithItem, i));
    EXPECT_EQ(i, 1);
    // An int written under a key that is then read as a bool. Only a stored 1 counts as true, so 5
    // gives false while the key is still found.
    d.AddValue(K::IsLastOne, 5);
    bool b = true;
    EXPECT_TRUE(d.TryGetValue(K::IsLastOne, b));
    EXPECT_FALSE(b);
    d.AddValue(K::Color, ColorType::Color4);
    ColorType c = ColorType::None;
    EXPECT_TRUE(d.TryGetValue(K::Color, c));
    EXPECT_EQ(c, ColorType::Color4);
    EXPECT_TRUE(d.TryGetValue(K::Color, i));
    EXPECT_EQ(i, 4);
    // Starts as Cat so that the miss has to overwrite it. The enum reader casts the int reader's
    // 0, which here is a value other than None.
    ItemType absent = ItemType::Cat;
    EXPECT_FALSE(d.TryGetValue(K::SubItemType, absent));
    EXPECT_EQ(ToInt(absent), 0);  // the zero value, not None (-1)
    // One key may hold a value in several tables at once.
    d.AddValue(K::Color, 2.5f);
    float f = 0;
    EXPECT_TRUE(d.TryGetValue(K::Color, f));
    EXPECT_EQ(f, 2.5f);
    // The float went to its own table, so the colour stored among the ints under the same key is
    // still there.
    EXPECT_TRUE(d.TryGetValue(K::Color, c));
}

// Each out variable starts with something other than the absent value, which proves that a failed
// read writes to it instead of leaving it alone. The array pointer likewise starts at a real
// vector and must come back null.
TEST(ViewDatabases, AbsentKeysReadAsZeroOrNull) {
    ViewDatabases d;
    RowCol rc(3, 3);
    EXPECT_FALSE(d.TryGetValue(K::TargetRow, rc));
    EXPECT_EQ(rc, RowCol(0, 0));
    Point p(1, 1);
    EXPECT_FALSE(d.TryGetValue(K::X, p));
    EXPECT_EQ(p, Point(0, 0));
    std::vector<RowCol> dummy;
    const std::vector<RowCol>* cells = &dummy;
    EXPECT_FALSE(d.TryGetValue(K::ItemRangeCellList, cells));
    EXPECT_EQ(cells, nullptr);
    int32_t i = 9;
    EXPECT_FALSE(d.TryGetValue(K::Level, i));
    EXPECT_EQ(i, 0);
}

TEST(ViewDatabases, ArraysAreCopiedAtTheCallAndNullKeepsTheOldOne) {
    ViewDatabases d;
    std::vector<RowCol> mine{{1, 2}, {3, 4}};
    d.AddValue(K::ItemRangeCellList, &mine);
    // Changing the caller's vector after the call must not reach the store, which made its own
    // copy.
    mine[0] = RowCol(9, 9);
    const std::vector<RowCol>* stored = nullptr;
    ASSERT_TRUE(d.TryGetValue(K::ItemRangeCellList, stored));
    EXPECT_EQ((*stored)[0], RowCol(1, 2));
    // The cast picks one overload; a bare nullptr would fit all four that take a vector pointer.
    // Null means no write at all, so the two cells stored earlier remain.
    d.AddValue(K::ItemRangeCellList, static_cast<const std::vector<RowCol>*>(nullptr));
    ASSERT_TRUE(d.TryGetValue(K::ItemRangeCellList, stored));
    EXPECT_EQ(stored->size(), 2u);
}

// The same key is placed in the int, cell list and point tables, and a single RemoveValue has to
// free all three entries.
TEST(ViewDatabases, RemoveClearsTheKeyFromEveryTable) {
    ViewDatabases d;
    d.AddValue(K::EffectRange, 3);
    d.AddValue(K::EffectRange, std::vector<RowCol>{{0, 0}});
    d.AddValue(K::EffectRange, Point(1, 2));
    d.RemoveValue(K::EffectRange);
    int32_t i = 0;
    const std::vector<RowCol>* cells = nullptr;
    Point p;
    EXPECT_FALSE(d.TryGetValue(K::EffectRange, i));
    EXPECT_FALSE(d.TryGetValue(K::EffectRange, cells));
    EXPECT_FALSE(d.TryGetValue(K::EffectRange, p));
}

// The source is filled in six of the eight tables and in its header fields, then changed after
// cloning. Values in the clone must be those from before the change.
TEST(ViewDatabases, AClonePartsFromItsSource) {
    ViewDatabases d;
    d.row = 2;
    d.col = 5;
    d.itemHashCode = 77;
    d.itemType = ItemType::Cat;
    d.isTopItem = true;
    d.hitProperty = HitProperty(HitSource::Bomb, ColorType::Color2, HitSource::Line, 9);
    d.AddValue(K::Level, 3);
    d.AddValue(K::MatX, 0.5f);
    d.AddValue(K::Colors, std::vector<ColorType>{ColorType::Color1, ColorType::Color2});
    d.AddValue(K::ItemSplitPointArray, std::vector<Point>{{0.5f, 0.5f}});
    d.AddValue(K::Count, std::vector<int32_t>{1, 2});
    d.AddValue(K::TargetRow, RowCol(4, 4));
    auto c = d.Clone();
    d.AddValue(K::Level, 4);
    const std::vector<ColorType>* sourceColors = nullptr;
    ASSERT_TRUE(d.TryGetValue(K::Colors, sourceColors));
    // Edits the source's array in place, past the const pointer the reader returns. If the clone
    // shared that array, its first colour would read Color6 below. Replacing the array through
    // AddValue could hide such sharing.
    const_cast<std::vector<ColorType>*>(sourceColors)->at(0) = ColorType::Color6;

    EXPECT_EQ(c->row, 2);
    EXPECT_EQ(c->col, 5);
    EXPECT_EQ(c->itemHashCode, 77);
    EXPECT_EQ(c->itemType, ItemType::Cat);
    EXPECT_TRUE(c->isTopItem);
    // One field of the hit property stands for the block of header fields that is copied together.
    EXPECT_EQ(c->hitProperty.guid, 9);
    int32_t level = 0;
    EXPECT_TRUE(c->TryGetValue(K::Level, level));
    EXPECT_EQ(level, 3);
    const std::vector<ColorType>* colors = nullptr;
    ASSERT_TRUE(c->TryGetValue(K::Colors, colors));
    EXPECT_EQ((*colors)[0], ColorType::Color1);
    const std::vector<Point>* points = nullptr;
    const std::vector<int32_t>* ints = nullptr;
    RowCol rc;
    float f = 0;
    EXPECT_TRUE(c->TryGetValue(K::ItemSplitPointArray, points));
    EXPECT_TRUE(c->TryGetValue(K::Count, ints));
    EXPECT_TRUE(c->TryGetValue(K::TargetRow, rc));
    EXPECT_TRUE(c->TryGetValue(K::MatX, f));
    EXPECT_EQ(rc, RowCol(4, 4));
}

// A reset frees the entries but leaves them in their tables. What follows checks that neither the
// old keys nor the old contents can be read again once those entries are taken by new writes.
TEST(ViewDatabases, AResetStoreFilledAgainHoldsOnlyTheNewValues) {
    ViewDatabases d;
    d.AddValue(K::Level, 3);
    d.AddValue(K::Colors, std::vector<ColorType>{ColorType::Color1, ColorType::Color2});
    d.AddSingleRowCol(K::AroundUsedCells, RowCol(1, 1));
    d.Reset();
    int32_t i = 0;
    const std::vector<ColorType>* colors = nullptr;
    EXPECT_FALSE(d.TryGetValue(K::Level, i));
    EXPECT_FALSE(d.TryGetValue(K::Colors, colors));
    // A freed entry taken by another key starts empty.
    d.AddSingleRowCol(K::ItemRangeCellList, RowCol(2, 3));
    // The new key took the entry that AroundUsedCells had left. Its list was cleared on reset, so
    // the inline path did not apply and the slow path set the length to one.
    const std::vector<RowCol>* cells = nullptr;
    ASSERT_TRUE(d.TryGetValue(K::ItemRangeCellList, cells));
    EXPECT_EQ(*cells, std::vector<RowCol>{RowCol(2, 3)});
    // The entry now carries another key, so the old one must not be found through it.
    EXPECT_FALSE(d.TryGetValue(K::AroundUsedCells, cells));
    // Two colours were stored before the reset and one now, so a leftover element would make the
    // lists differ.
    d.AddValue(K::Colors, std::vector<ColorType>{ColorType::Color5});
    ASSERT_TRUE(d.TryGetValue(K::Colors, colors));
    EXPECT_EQ(*colors, std::vector<ColorType>{ColorType::Color5});
}

TEST(ViewDatabases, ASingleCellListIsWrittenWhereverItsKeySitsAndWhateverItsLength) {
    // The key first or behind another, its list empty, of one cell or longer.
    struct Case {
        // When true, another key is written first and holds the first entry, which keeps firstIf
        // from finding the list.
        bool behind;
        std::vector<RowCol> before;
    };
    // Of the six cases, only the one with the key in front and a single cell takes the inline
    // path. The same list behind another key is overwritten by the slow path, and the other
    // lengths are reassigned there to one cell. An empty list still counts as a stored key.
    const Case cases[] = {{false, {}}, {false, {{4, 4}}}, {false, {{4, 4}, {5, 5}}},
                          {true, {}},  {true, {{4, 4}}},  {true, {{4, 4}, {5, 5}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.behind << " " << c.before.size());
        ViewDatabases d;
        if (c.behind) d.AddValue(K::EffectRange, std::vector<RowCol>{{9, 9}});
        d.AddValue(K::ItemRangeCellList, c.before);
        d.AddSingleRowCol(K::ItemRangeCellList, RowCol(2, 3));
        const std::vector<RowCol>* cells = nullptr;
        ASSERT_TRUE(d.TryGetValue(K::ItemRangeCellList, cells));
        EXPECT_EQ(*cells, std::vector<RowCol>{RowCol(2, 3)});
        // The neighbouring key must be neither lost nor invented. A miss also sets cells to null,
        // so the pointer is fetched anew before its next use.
        EXPECT_EQ(d.TryGetValue(K::EffectRange, cells), c.behind);
        // A copy sees the table as written.
        ViewDatabases copy;
        // The target has no entries yet, so the one-element shortcut declines and the general
        // table copy runs.
        copy = d;
        ASSERT_TRUE(copy.TryGetValue(K::ItemRangeCellList, cells));
        EXPECT_EQ(*cells, std::vector<RowCol>{RowCol(2, 3)});
    }
}

// The source pointer lies inside the table being written. ViewDatabasesTable::assign recognises it
// by address and copies the array before at() can add an entry; without that copy, growth would
// leave the reference pointing at moved storage.
TEST(ViewDatabases, AnArrayCopiedFromTheStoreItselfSurvivesTheTableGrowing) {
    ViewDatabases d;
    d.AddValue(K::Count, std::vector<int32_t>{1, 2, 3});
    const std::vector<int32_t>* own = nullptr;
    ASSERT_TRUE(d.TryGetValue(K::Count, own));
    // Each new key may move the table; the source must be read before that.
    for (int32_t k = 1; k <= 20; ++k) {
        // Keys 1 to 20 are all new and differ from Count, which is 43, so each call adds an entry
        // to the int array table.
        d.AddValue(static_cast<K>(k), own);
        // Fetched again each time, because the write just made may have moved the entry that own
        // pointed to.
        ASSERT_TRUE(d.TryGetValue(K::Count, own));
    }
    const std::vector<int32_t>* copy = nullptr;
    ASSERT_TRUE(d.TryGetValue(static_cast<K>(20), copy));
    EXPECT_EQ(*copy, (std::vector<int32_t>{1, 2, 3}));
    // Source and destination are the same entry here, so assign returns early and own stays valid
    // for the check below.
    d.AddValue(K::Count, own);  // onto itself
    EXPECT_EQ(*own, (std::vector<int32_t>{1, 2, 3}));
}

// The target starts with two ints and one cell list under keys the source lacks. After the copy
// none of those may be found, which needs surplus entries freed and reused ones given the source's
// keys.
TEST(ViewDatabases, CopyingOverAStoreReplacesAllItsEntries) {
    ViewDatabases from, to;
    from.row = 4;
    from.AddValue(K::Level, 7);
    from.AddValue(K::EffectRange, std::vector<RowCol>{{1, 1}, {2, 2}});
    to.AddValue(K::Dir, 2);
    to.AddValue(K::Count, 3);  // more entries than the source has
    to.AddValue(K::ItemRangeCellList, std::vector<RowCol>{{5, 5}});
    // Frees an entry in the source. PreLevel then takes that same place, so the table holds one
    // live int, and Level must not reappear in the copy.
    from.RemoveValue(K::Level);
    from.AddValue(K::PreLevel, 6);
    to = from;
    int32_t i = 0;
    const std::vector<RowCol>* cells = nullptr;
    EXPECT_EQ(to.row, 4);
    EXPECT_FALSE(to.TryGetValue(K::Dir, i));
    EXPECT_FALSE(to.TryGetValue(K::Count, i));
    EXPECT_FALSE(to.TryGetValue(K::Level, i));
    // Both stores have one cell list but under different keys, so the one-element shortcut has to
    // decline and let the general copy replace the key.
    EXPECT_FALSE(to.TryGetValue(K::ItemRangeCellList, cells));
    EXPECT_TRUE(to.TryGetValue(K::PreLevel, i));
    EXPECT_EQ(i, 6);
    ASSERT_TRUE(to.TryGetValue(K::EffectRange, cells));
    EXPECT_EQ(cells->size(), 2u);
}

// Entries are matched by position, not by key. The source has lists of one and two cells, and so
// has the target, in the same order but under partly different keys.
TEST(ViewDatabases, CopyingOverArraysOfTheSameLengthWritesTheSourceCells) {
    // The target's arrays have the source's lengths but other keys and cells;
    // the second copy goes over the first one's arrays.
    ViewDatabases from, to;
    from.AddSingleRowCol(K::ItemRangeCellList, RowCol(1, 2));
    from.AddValue(K::EffectRange, std::vector<RowCol>{{3, 4}, {5, 6}});
    to.AddValue(K::AroundUsedCells, std::vector<RowCol>{{9, 9}});
    to.AddValue(K::ItemRangeCellList, std::vector<RowCol>{{8, 8}, {7, 7}});
    const std::vector<RowCol>* cells = nullptr;
    to = from;
    EXPECT_FALSE(to.TryGetValue(K::AroundUsedCells, cells));
    // In the target this key held two cells in the second entry; after the copy it sits in the
    // first with one cell.
    ASSERT_TRUE(to.TryGetValue(K::ItemRangeCellList, cells));
    EXPECT_EQ(*cells, std::vector<RowCol>{RowCol(1, 2)});
    ASSERT_TRUE(to.TryGetValue(K::EffectRange, cells));
    EXPECT_EQ(*cells, (std::vector<RowCol>{{3, 4}, {5, 6}}));
    // Same keys and lengths as before with new cells. A copy that took equal lengths to mean equal
    // contents would keep the earlier values.
    from.AddSingleRowCol(K::ItemRangeCellList, RowCol(2, 3));
    from.AddValue(K::EffectRange, std::vector<RowCol>{{6, 5}, {4, 3}});
    to = from;
    ASSERT_TRUE(to.TryGetValue(K::ItemRangeCellList, cells));
    EXPECT_EQ(*cells, std::vector<RowCol>{RowCol(2, 3)});
    ASSERT_TRUE(to.TryGetValue(K::EffectRange, cells));
    EXPECT_EQ(*cells, (std::vector<RowCol>{{6, 5}, {4, 3}}));
}

// Goes through a move assignment onto a store that already has entries, then a move construction.
// Both tables written here have to arrive whole each time.
TEST(ViewDatabases, AMovedStoreCarriesItsEntriesWhetherTheyFitInPlaceOrNot) {
    // One key per table fits in the store itself; five spill to the heap.
    for (int32_t keys : {1, 5}) {
        SCOPED_TRACE(keys);
        ViewDatabases from;
        for (int32_t k = 1; k <= keys; ++k) {
            // The number and the list both depend on the key: key 3 holds 30 and three copies of
            // the cell (3, 3). Entries mixed up during a move would therefore show.
            from.AddValue(static_cast<K>(k), k * 10);
            from.AddValue(static_cast<K>(k), std::vector<RowCol>(static_cast<size_t>(k), RowCol(k, k)));
        }
        ViewDatabases to;
        // Fills the same two tables in the target, so the move has old entries to drop.
        to.AddValue(K::IsLastOne, 1);
        to.AddValue(K::IsLastOne, std::vector<RowCol>{{9, 9}});
        to = std::move(from);
        ViewDatabases moved(std::move(to));
        int32_t v = 0;
        const std::vector<RowCol>* cells = nullptr;
        EXPECT_FALSE(moved.TryGetValue(K::IsLastOne, v));
        for (int32_t k = 1; k <= keys; ++k) {
            ASSERT_TRUE(moved.TryGetValue(static_cast<K>(k), v));
            EXPECT_EQ(v, k * 10);
            ASSERT_TRUE(moved.TryGetValue(static_cast<K>(k), cells));
            EXPECT_EQ(*cells, std::vector<RowCol>(static_cast<size_t>(k), RowCol(k, k)));
        }
        // A store moved from is empty and takes new keys.
        from.AddValue(K::Dir, 3);
        // Key 1 was in the source in both rounds, while Dir is outside the range used, so finding
        // 1 here would mean that an entry had stayed behind.
        EXPECT_FALSE(from.TryGetValue(static_cast<K>(1), v));
        ASSERT_TRUE(from.TryGetValue(K::Dir, v));
        EXPECT_EQ(v, 3);
    }
}

TEST(ViewDatabases, CopiesBetweenStoresOfAnySizeLeaveExactlyTheSourceEntries) {
    // Sources and targets with no key, one, a table's in-place room and more
    // than it, each with a key freed in the middle; every pair, twice over
    // the same target so that the second copy reuses the first one's room.
    auto fill = [](ViewDatabases& d, int32_t keys, int32_t base) {
        for (int32_t k = 1; k <= keys; ++k) {
            // The base tells the stores apart: key 3 is 103 in the source and 203 in the target.
            d.AddValue(static_cast<K>(k), base + k);
            d.AddValue(static_cast<K>(k), std::vector<RowCol>(static_cast<size_t>(k), RowCol(base, k)));
        }
        // With three or more keys, the second is freed, which leaves a gap between live entries
        // that a copy has to skip.
        if (keys >= 3) d.RemoveValue(static_cast<K>(2));
    };
    // Mirrors fill: keys up to the count exist, except 2 once the gap is made. For a count of 3
    // that leaves 1 and 3.
    auto live = [](int32_t keys, int32_t k) { return k <= keys && !(keys >= 3 && k == 2); };
    // Plain values have room for two entries in place and arrays for one, so a count of 2 still
    // fits for the ints but already spills for the cell lists.
    const int32_t sizes[] = {0, 1, 2, 3, 6};
    for (int32_t fromKeys : sizes) {
        for (int32_t toKeys : sizes) {
            SCOPED_TRACE(testing::Message() << fromKeys << " over " << toKeys);
            // Fresh stores for each of the 25 pairs, so no pair inherits entries from the one
            // before. With one key on both sides, the cell list is a single cell under key 1,
            // which is the shape the one-element shortcut accepts.
            ViewDatabases from, to;
            fill(from, fromKeys, 100);
            fill(to, toKeys, 200);
            for (int pass = 0; pass < 2; ++pass) {
                to = from;
                // Runs past the largest count, 6, so that keys neither store ever had are checked
                // as well.
                for (int32_t k = 1; k <= 8; ++k) {
                    int32_t v = 0;
                    const std::vector<RowCol>* cells = nullptr;
                    const bool there = live(fromKeys, k);
                    ASSERT_EQ(to.TryGetValue(static_cast<K>(k), v), there) << k;
                    ASSERT_EQ(to.TryGetValue(static_cast<K>(k), cells), there) << k;
                    // The value checks apply to live keys; on a miss cells is null and must not be
                    // read.
                    if (!there) continue;
                    EXPECT_EQ(v, 100 + k);
                    EXPECT_EQ(*cells, std::vector<RowCol>(static_cast<size_t>(k), RowCol(100, k)));
                }
            }
            // The copy takes new keys like any store.
            to.AddValue(K::IsLastOne, 5);
            // IsLastOne is outside the keys that fill uses, so finding it shows that the write
            // after the copies took effect.
            int32_t v = 0;
            ASSERT_TRUE(to.TryGetValue(K::IsLastOne, v));
            EXPECT_EQ(v, 5);
        }
    }
}

// The arrays the writers below store, and read back.
const std::vector<int32_t> kInts{1, 2};
// Inside this namespace kInts, kCells and kPoints are vectors; the private table bits of the same
// names belong to ViewDatabases and are not visible here.
const std::vector<RowCol> kCells{{1, 2}};
const std::vector<Point> kPoints{{1, 2}};
const std::vector<ColorType> kColors{ColorType::Color1};

// The type of want selects the TryGetValue overload and with it the table that is read. Both a
// missing key and a different value give false.
template <class T>
bool Holds(const ViewDatabases& d, K key, const T& want) {
    T v{};
    return d.TryGetValue(key, v) && v == want;
}
// The order matters: v is null after a miss, and the short circuit keeps it from being
// dereferenced.
template <class T>
bool HoldsArray(const ViewDatabases& d, K key, const std::vector<T>& want) {
    const std::vector<T>* v = nullptr;
    return d.TryGetValue(key, v) && *v == want;
}

TEST(ViewDatabases, EveryWriterMarksItsTableForTheCopiesThatPassUnwrittenTablesBy) {
    // Each writer must count as a write through copies and moves, and a copy
    // must still empty the target's table when the source has none there.
    struct Way {
        const char* name;
        // Plain function pointers suffice because the lambdas capture nothing; the arrays they use
        // have namespace scope.
        void (*write)(ViewDatabases&);
        bool (*there)(const ViewDatabases&);
    };
    // One row per way of writing, not per table. Bool, enum and int share a table but are separate
    // overloads, as are an array by value and by pointer, and each must mark the table on its own.
    const Way ways[] = {
        {"int", [](ViewDatabases& d) { d.AddValue(K::Dir, 3); },
         [](const ViewDatabases& d) { return Holds(d, K::Dir, int32_t{3}); }},
        {"bool", [](ViewDatabases& d) { d.AddValue(K::IsInit, true); },
         [](const ViewDatabases& d) { return Holds(d, K::IsInit, true); }},
        {"enum", [](ViewDatabases& d) { d.AddValue(K::Color, ColorType::Color2); },
         [](const ViewDatabases& d) { return Holds(d, K::Color, ColorType::Color2); }},
        {"float", [](ViewDatabases& d) { d.AddValue(K::X, 1.5f); },
         [](const ViewDatabases& d) { return Holds(d, K::X, 1.5f); }},
        {"cell", [](ViewDatabases& d) { d.AddValue(K::TargetRow, RowCol(3, 4)); },
         [](const ViewDatabases& d) { return Holds(d, K::TargetRow, RowCol(3, 4)); }},
        {"point", [](ViewDatabases& d) { d.AddValue(K::Y, Point(3, 4)); },
         [](const ViewDatabases& d) { return Holds(d, K::Y, Point(3, 4)); }},
        {"single cell", [](ViewDatabases& d) { d.AddSingleRowCol(K::ItemRangeCellList, RowCol(1, 2)); },
         [](const ViewDatabases& d) { return HoldsArray(d, K::ItemRangeCellList, kCells); }},
        {"ints", [](ViewDatabases& d) { d.AddValue(K::NumInfo, kInts); },
         [](const ViewDatabases& d) { return HoldsArray(d, K::NumInfo, kInts); }},
        {"ints by pointer", [](ViewDatabases& d) { d.AddValue(K::NumInfo, &kInts); },
         [](const ViewDatabases& d) { return HoldsArray(d, K::NumInfo, kInts); }},
        {"cells", [](ViewDatabases& d) { d.AddValue(K::EffectRange, kCells); },
         [](const ViewDatabases& d) { return HoldsArray(d, K::EffectRange, kCells); }},
        {"cells by pointer", [](ViewDatabases& d) { d.AddValue(K::EffectRange, &kCells); },
         [](const ViewDatabases& d) { return HoldsArray(d, K::EffectRange, kCells); }},
        {"points", [](ViewDatabases& d) { d.AddValue(K::ItemSplitPointArray, kPoints); },
         [](const ViewDatabases& d) { return HoldsArray(d, K::ItemSplitPointArray, kPoints); }},
        {"points by pointer", [](ViewDatabases& d) { d.AddValue(K::ItemSplitPointArray, &kPoints); },
         [](const ViewDatabases& d) { return HoldsArray(d, K::ItemSplitPointArray, kPoints); }},
        {"colours", [](ViewDatabases& d) { d.AddValue(K::Colors, kColors); },
         [](const ViewDatabases& d) { return HoldsArray(d, K::Colors, kColors); }},
        {"colours by pointer", [](ViewDatabases& d) { d.AddValue(K::Colors, &kColors); },
         [](const ViewDatabases& d) { return HoldsArray(d, K::Colors, kColors); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ViewDatabases from;
        way.write(from);
        // A target never written has no bits set, so the copy visits a table only if the source's
        // writer marked it. A writer that forgot to would lose its value here.
        ViewDatabases to;
        to = from;
        EXPECT_TRUE(way.there(to));
        // Built as a copy, moved, then copied on.
        ViewDatabases built(from);
        // Copy and move construction do not consult the bits but have to carry them along. The
        // assignment to last is where a lost bit would make the table be skipped.
        ViewDatabases moved(std::move(built));
        ViewDatabases last;
        last = moved;
        EXPECT_TRUE(way.there(last));
        // Over a written target: a reset source, and one never written.
        from.Reset();
        to = from;
        // The source's table has a freed entry and no live one, so the target's old value has to
        // go.
        EXPECT_FALSE(way.there(to));
        // With no bits in the source, it is the target's own bit that gets its table visited and
        // emptied.
        const ViewDatabases blank;
        last = blank;
        EXPECT_FALSE(way.there(last));
    }
}

// Covers three routes: an absent key gets a new entry, a list of one is overwritten inline, and a
// list of three is cut down to one by the slow path.
TEST(ViewDatabases, ASingleCellListReplacesAListOfAnyLength) {
    for (size_t before : {0u, 1u, 3u}) {
        SCOPED_TRACE(before);
        ViewDatabases d;
        // Zero means that the key is not stored at all, which differs from a key stored with an
        // empty list.
        if (before > 0) d.AddValue(K::ItemRangeCellList, std::vector<RowCol>(before, RowCol(9, 9)));
        d.AddSingleRowCol(K::ItemRangeCellList, RowCol(1, 2));
        const std::vector<RowCol>* cells = nullptr;
        ASSERT_TRUE(d.TryGetValue(K::ItemRangeCellList, cells));
        EXPECT_EQ(*cells, std::vector<RowCol>{RowCol(1, 2)});
    }
}

}  // namespace view_databases_test
}  // namespace
}  // namespace Core
