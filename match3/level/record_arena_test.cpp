#include "match3/level/record_arena.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>

#include "match3/level/level_test_fixture.h"

namespace {

TEST(RecordArena, ListsMadeDuringALoadTakeItsRoomAndCopiesMadeAfterItUseTheHeap) {
    RecordArena arena(1024);
    ArenaVector<int32_t> list;
    {
        const RecordArena::Scope scope(&arena);
        ArenaVector<int32_t> read(100, 7);
        EXPECT_EQ(read.get_allocator().arena(), &arena);
        EXPECT_GE(arena.Used(), 100 * sizeof(int32_t));
        // A move keeps the room it was read into.
        list = std::move(read);
    }
    EXPECT_EQ(list.get_allocator().arena(), &arena);
    const ArenaVector<int32_t> copy = list;
    EXPECT_EQ(copy.get_allocator().arena(), nullptr);
    EXPECT_EQ(copy, std::vector<int32_t>(100, 7));
    EXPECT_EQ(ArenaVector<int32_t>().get_allocator().arena(), nullptr);
}

TEST(RecordArena, ASealedArenaGrowsItsListsOnTheHeap) {
    RecordArena arena(256);
    ArenaVector<int32_t> list;
    {
        const RecordArena::Scope scope(&arena);
        list.assign(8, 1);
        // Past the first chunk: a list still grows inside the arena.
        list.resize(1000, 2);
    }
    const size_t used = arena.Used();
    arena.Seal();
    list.resize(100000, 3);
    EXPECT_EQ(arena.Used(), used);
    EXPECT_EQ(list[7], 1);
    EXPECT_EQ(list[999], 2);
    EXPECT_EQ(list[99999], 3);
}

// The record's copies outlive it: a level's producer copied out of the
// record, and the record released on another thread than the one that read it.
TEST(RecordArena, CopiesOutOfALoadedLevelOutliveIt) {
    auto level = level_fixture::Read(level_fixture::Level({
        {"Produce", R"([{"Row": 0, "Col": 1, "ColorChances": [], "ProduceItems": [2, 3, 4],
                        "FixedSequences": [{"Items": [{"Id": 11, "Num": 1}]}]}])"},
        {"Cat", R"([{"Id": 1, "Row": 2, "Col": 3, "Path": [{"Row": 2, "Col": 3}, {"Row": 2, "Col": 4}]}])"},
    }));
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->produce.size(), 1u);
    const LevelData::Produce producer = level->produce[0];
    const LevelData::BasePathItemData cat = level->cats.at(0);
    std::thread([record = std::move(level)]() mutable {
        record->produce[0].produceItems.push_back(5);
        record.reset();
    }).join();
    EXPECT_EQ(producer.produceItems, std::vector<int32_t>({2, 3, 4}));
    ASSERT_EQ(producer.fixedSequences.size(), 1u);
    EXPECT_EQ(producer.fixedSequences[0].items.at(0).id, 11);
    EXPECT_EQ(producer.fixedSequences[0].items.get_allocator().arena(), nullptr);
    EXPECT_EQ(level_fixture::Cells(cat.path), "(2,3)(2,4)");
}

}  // namespace
