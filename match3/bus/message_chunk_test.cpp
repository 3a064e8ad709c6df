/*
 * Checks how message slots are handed out, freed and reused, first in a single chunk and then in a
 * pool that grows and shrinks by whole chunks. The chunk tests follow slot numbers exactly, since
 * the free stack and the mark of never-used slots together fix the order of reuse. The pool tests
 * build on that order and add the release sweep, which ages empty chunks from the end of the list
 * and drops them on the 11th sweep. Refused slots are expected to throw without losing the frees
 * made before them.
 */
#include "match3/bus/message_chunk.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "match3/bus/message_pool_object.h"
#include "match3/bus/message_structs.h"

namespace Core {
namespace {
namespace message_chunk_test {

// The hash is what tells records apart in these tests; the other fields are the same in each
// record.
CreateItemViewStruct Create(int32_t hash) {
    CreateItemViewStruct m;
    m.hashCode = hash;
    m.itemType = ItemType::Color;
    m.row = 3;
    return m;
}

TEST(MessageChunk, FillsFromSlotZeroAndCarriesItsIndexes) {
    MessageChunk<CreateItemViewStruct> chunk(7, 2);
    // The record takes 24 bytes, and 4096 / 24 rounds down to 170, leaving 16 bytes unused.
    EXPECT_EQ(chunk.Capacity(), 170);
    EXPECT_EQ(chunk.FreeLength(), 170);
    for (int32_t i = 0; i < 3; ++i) {
        const MessageLocation at = chunk.Set(Create(i));
        // The chunk stamps its own type and chunk index, 7 and 2, on each location and adds the
        // slot number.
        EXPECT_EQ(at, (MessageLocation{7, 2, i}));
    }
    EXPECT_EQ(chunk.FreeLength(), 167);
    EXPECT_EQ(chunk.Get({7, 2, 1}).hashCode, 1);
    for (int32_t i = 3; i < 170; ++i) chunk.Set(Create(i));
    EXPECT_EQ(chunk.FreeLength(), 0);
    // A full chunk stores nothing and never writes past its slots.
    EXPECT_EQ(chunk.Set(Create(999)).Index, -1);
    EXPECT_EQ(chunk.FreeLength(), 0);
    // The last slot still holds its own record, so the refused store did not overwrite it.
    EXPECT_EQ(chunk.Get({7, 2, 169}).hashCode, 169);
}

TEST(MessageChunk, FreedSlotsAreReusedLastInFirstOutAndReadStale) {
    MessageChunk<CreateItemViewStruct> chunk(0, 0);
    for (int32_t i = 0; i < 12; ++i) chunk.Set(Create(100 + i));
    chunk.Free({0, 0, 1});
    EXPECT_EQ(chunk.Set(Create(1)).Index, 1);
    chunk.Free({0, 0, 5});
    chunk.Free({0, 0, 9});
    // Free clears the slot's flag and pushes its number but leaves the record's bytes alone, so
    // 100 + 9 can still be read.
    EXPECT_EQ(chunk.Get({0, 0, 9}).hashCode, 109);  // freed, not reused: unchanged
    // Slots 5 and 9 were pushed in that order, so 9 comes off the stack first.
    EXPECT_EQ(chunk.Set(Create(2)).Index, 9);
    EXPECT_EQ(chunk.Set(Create(3)).Index, 5);
    // A slot never used reads as all zero, whatever the record's defaults.
    const CreateItemViewStruct never = chunk.Get({0, 0, 100});
    // The slot array starts as zero bytes and a read does not ask whether the slot is in use.
    EXPECT_EQ(never.hashCode, 0);
    EXPECT_EQ(static_cast<int32_t>(never.itemType), 0);
}

TEST(MessageChunk, FreedSlotsGoFirstThenTheUnusedOnesAndARenewStartsAfresh) {
    MessageChunk<CreateItemViewStruct> chunk(4, 0);
    for (int32_t i = 0; i < 3; ++i) chunk.Set(Create(10 + i));
    chunk.Free({4, 0, 0});
    const MessageLocation run[] = {{4, 0, 2}, {4, 0, 1}};
    chunk.FreeRun(run, 2);
    // Three slots on the stack plus 167 never handed out. The stack holds 0, 2, 1 from the bottom,
    // so the next stores take 1, 2 and 0 before the first unused slot, 3.
    EXPECT_EQ(chunk.FreeLength(), 170);
    EXPECT_EQ(chunk.Set(Create(20)).Index, 1);
    EXPECT_EQ(chunk.Set(Create(21)).Index, 2);
    EXPECT_EQ(chunk.Set(Create(22)).Index, 0);
    EXPECT_EQ(chunk.Set(Create(23)).Index, 3);
    const MessageLocation all[] = {{4, 0, 3}, {4, 0, 0}, {4, 0, 2}, {4, 0, 1}};
    // All four locations carry type 4 and chunk 0; the call would stop at the first one with
    // another owner.
    EXPECT_EQ(chunk.FreeLeading(all, 4), 4);
    // Made new at another index: the old stack and records are gone.
    chunk.Dispose();
    // Four slots were ever handed out. Dispose keeps that number before it moves the fresh mark to
    // the capacity, so Renew clears just those four records and flags.
    chunk.Renew(5);
    EXPECT_EQ(chunk.FreeLength(), 170);
    // Slot 2 last held hash 21; zero shows that the old record was wiped.
    EXPECT_EQ(chunk.Get({4, 5, 2}).hashCode, 0);
    for (int32_t i = 0; i < 170; ++i) ASSERT_EQ(chunk.Set(Create(i)), (MessageLocation{4, 5, i}));
    EXPECT_EQ(chunk.Set(Create(999)).Index, -1);
    EXPECT_THROW(chunk.Free({4, 5, 170}), std::out_of_range);
    chunk.Free({4, 5, 169});
    // The first free cleared the in-use flag, so the second is refused before it can push the slot
    // twice and have it handed out to two messages.
    EXPECT_THROW(chunk.Free({4, 5, 169}), std::out_of_range);
}

TEST(MessageChunk, SlotIndexesAreChecked) {
    MessageChunk<CreateItemViewStruct> chunk(0, 0);
    chunk.Set(Create(1));
    // As an unsigned number -1 is larger than the capacity, so one comparison refuses both
    // negative and too large indexes.
    EXPECT_THROW(chunk.Get({0, 0, -1}), std::out_of_range);
    EXPECT_THROW(chunk.Get({0, 0, 170}), std::out_of_range);
    EXPECT_THROW(chunk.Free({0, 0, 170}), std::out_of_range);
    EXPECT_THROW(chunk.Free({0, 0, 3}), std::out_of_range);  // never handed out
    chunk.Free({0, 0, 0});
    EXPECT_THROW(chunk.Free({0, 0, 0}), std::out_of_range);  // twice
    // The refused frees pushed nothing: one slot on the stack plus 169 never handed out.
    EXPECT_EQ(chunk.FreeLength(), 170);
}

TEST(MessageChunk, ARefusedSlotInARunKeepsTheSlotsFreedBeforeIt) {
    MessageChunk<CreateItemViewStruct> chunk(0, 0);
    for (int32_t i = 0; i < 4; ++i) chunk.Set(Create(i));
    const MessageLocation outside[] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 170}};
    EXPECT_THROW(chunk.FreeRun(outside, 3), std::out_of_range);
    // The run counts the slots it has already pushed before it throws: 166 never handed out plus 2
    // freed.
    EXPECT_EQ(chunk.FreeLength(), 168);  // slots 0 and 1 are back on the free stack
    EXPECT_EQ(chunk.Set(Create(7)).Index, 1);
    EXPECT_EQ(chunk.Set(Create(8)).Index, 0);
    const MessageLocation twice[] = {{0, 0, 2}, {0, 0, 2}};
    // The first entry frees slot 2 and the repeat finds its flag cleared, so slot 2 is on the
    // stack once.
    EXPECT_THROW(chunk.FreeRun(twice, 2), std::out_of_range);
    EXPECT_EQ(chunk.Set(Create(9)).Index, 2);
}

TEST(MessageChunk, CapacitiesFollowTheRecordSize) {
    MessageChunk<SwapFailStruct> empty(3, 0);
    // An empty record still has a size of 1 byte, which gives 4096 slots; nothing is copied for
    // it, and each message still gets a slot of its own.
    EXPECT_EQ(empty.Capacity(), 4096);
    const MessageLocation a = empty.Set({});
    const MessageLocation b = empty.Set({});
    EXPECT_EQ(a.ArchetypeIndex, b.ArchetypeIndex);
    EXPECT_EQ(a.ChunkIndex, b.ChunkIndex);
    EXPECT_EQ(b.Index, a.Index + 1);
    EXPECT_EQ(MessageChunk<OnTargetChangeStruct>::kCapacity, 53);
    // 4096 / 44 is 93.09, rounded down.
    EXPECT_EQ(MessageChunk<PlusFiveStruct>::kCapacity, 93);
}

TEST(MessageChunk, DisposeTwiceReleasesOnce) {
    MessageChunk<CreateItemViewStruct> chunk(0, 0);
    chunk.Set(Create(1));
    chunk.Dispose();
    // The second call returns at once. Run in full, it would replace the kept count of written
    // slots, 1, with the capacity.
    chunk.Dispose();
    EXPECT_THROW(chunk.Get({0, 0, 0}), std::out_of_range);
    EXPECT_EQ(chunk.Set(Create(2)).Index, -1);
    // Nothing is stacked and the fresh mark sits at 170, so stores are refused by the same test
    // that refuses them for a full chunk.
    EXPECT_EQ(chunk.FreeLength(), 0);
    EXPECT_FALSE(chunk.HasRoom());
}

// ---- the pool of one type --------------------------------------------------------

using Pool = MessagePoolObject<CreateItemViewStruct>;

TEST(MessagePoolObject, GrowsByWholeChunksAndPicksTheFirstWithRoom) {
    Pool pool(4);
    EXPECT_EQ(pool.ChunkCount(), 0);
    EXPECT_EQ(pool.Set(Create(0)), (MessageLocation{4, 0, 0}));
    EXPECT_EQ(pool.Set(Create(1)), (MessageLocation{4, 0, 1}));
    for (int32_t i = 2; i < 170; ++i) pool.Set(Create(i));
    // Messages 0 to 169 filled chunk 0, so number 170 makes chunk 1 and takes its slot 0.
    EXPECT_EQ(pool.Set(Create(170)), (MessageLocation{4, 1, 0}));
    pool.Set(Create(171));
    // A free slot in chunk 0 comes before chunk 1's room.
    pool.Free({4, 0, 33});
    EXPECT_EQ(pool.Set(Create(5)), (MessageLocation{4, 0, 33}));
    EXPECT_EQ(pool.Get({4, 1, 1}).hashCode, 171);
}

TEST(MessagePoolObject, TheSweepAgesEmptyChunksAtTheEndAndReleasesThemOnThe11th) {
    Pool pool(0);
    std::vector<MessageLocation> second;
    for (int32_t i = 0; i < 170; ++i) pool.Set(Create(i));
    // Chunk 0 is full by now, so these five all land in chunk 1 and freeing them leaves it empty.
    for (int32_t i = 0; i < 5; ++i) second.push_back(pool.Set(Create(i)));
    pool.AutoReleaseUpdate();  // chunk 1 holds messages: nothing changes
    EXPECT_EQ(pool.Chunk(1).ReleaseTime(), 0);
    for (const auto& at : second) pool.Free(at);
    // Ten sweeps raise the age to 10 and keep the chunk; the sweep after them releases it.
    for (int k = 1; k <= 10; ++k) {
        pool.AutoReleaseUpdate();
        ASSERT_EQ(pool.ChunkCount(), 2);
        EXPECT_EQ(pool.Chunk(1).ReleaseTime(), k);
        EXPECT_EQ(pool.Chunk(0).ReleaseTime(), 0);  // it holds messages: the sweep stops there
    }
    pool.AutoReleaseUpdate();
    EXPECT_EQ(pool.ChunkCount(), 1);
    // The next chunk made takes the freed index.
    EXPECT_EQ(pool.Set(Create(1)).ChunkIndex, 1);
}

TEST(MessagePoolObject, ChoosingAChunkStartsItsAgeAgain) {
    Pool pool(0);
    const MessageLocation a = pool.Set(Create(1));
    pool.Free(a);
    for (int k = 0; k < 5; ++k) pool.AutoReleaseUpdate();
    EXPECT_EQ(pool.Chunk(0).ReleaseTime(), 5);
    // The free sets the age back from 5 to 0. Without that, the chunk would go on the sixth of the
    // sweeps below instead of the eleventh.
    pool.Free(pool.Set(Create(2)));
    EXPECT_EQ(pool.Chunk(0).ReleaseTime(), 0);
    for (int k = 0; k < 10; ++k) pool.AutoReleaseUpdate();
    EXPECT_EQ(pool.ChunkCount(), 1);
    pool.AutoReleaseUpdate();
    EXPECT_EQ(pool.ChunkCount(), 0);
}

// A chunk aged almost to its release and then used again, its message kept
// over sweeps and given back by a recycled frame's run, starts its age again
// whichever way the run is freed.
TEST(MessagePoolObject, AMessageKeptOverSweepsRestartsTheAgeOnceFreed) {
    for (const bool leading : {false, true}) {
        SCOPED_TRACE(leading ? "FreeLeading" : "FreeRun");
        Pool pool(0);
        pool.Free(pool.Set(Create(0)));
        for (int k = 0; k < 10; ++k) pool.AutoReleaseUpdate();
        ASSERT_EQ(pool.Chunk(0).ReleaseTime(), 10);
        // At age 10 the next sweep would release the chunk. These two stores make it live, so the
        // three sweeps that follow have to leave it in place.
        const MessageLocation run[] = {pool.Set(Create(1)), pool.Set(Create(2))};
        for (int k = 0; k < 3; ++k) pool.AutoReleaseUpdate();
        ASSERT_EQ(pool.ChunkCount(), 1);
        if (leading) {
            EXPECT_EQ(pool.FreeLeading(run, 2), 2);
        } else {
            pool.FreeRun(run, 2);
        }
        // Both ways of freeing a run end in the same bookkeeping, which sets the age to 0 once any
        // slot was given back.
        EXPECT_EQ(pool.Chunk(0).ReleaseTime(), 0);
        for (int k = 0; k < 10; ++k) pool.AutoReleaseUpdate();
        EXPECT_EQ(pool.ChunkCount(), 1);
        pool.AutoReleaseUpdate();
        EXPECT_EQ(pool.ChunkCount(), 0);
    }
}

TEST(MessagePoolObject, EmptyChunksAtTheEndGoInOneSweepButNotBehindALiveOne) {
    Pool pool(0);
    std::vector<MessageLocation> all;
    for (int32_t i = 0; i < 170 * 3; ++i) all.push_back(pool.Set(Create(i)));
    ASSERT_EQ(pool.ChunkCount(), 3);
    // Empty the first and last chunks: the first is behind a live chunk and never ages.
    for (int32_t i = 0; i < 170; ++i) pool.Free(all[i]);
    // Messages 340 to 509 are the whole of chunk 2; chunk 1 stays live between the two empty ones.
    for (int32_t i = 340; i < 510; ++i) pool.Free(all[i]);
    for (int k = 0; k < 11; ++k) pool.AutoReleaseUpdate();
    ASSERT_EQ(pool.ChunkCount(), 2);
    // The sweep goes from the end and stops at live chunk 1, so chunk 0 has not aged although it
    // is empty. Removing it would shift the indexes that live locations refer to.
    EXPECT_EQ(pool.Chunk(0).ReleaseTime(), 0);
    // Now the middle one empties too: both remaining go, the last first, in the same sweep.
    for (int32_t i = 170; i < 340; ++i) pool.Free(all[i]);
    // Both chunks are now empty and at age 0, so they age together and reach the limit in the same
    // sweep.
    for (int k = 0; k < 10; ++k) pool.AutoReleaseUpdate();
    EXPECT_EQ(pool.ChunkCount(), 2);
    pool.AutoReleaseUpdate();
    EXPECT_EQ(pool.ChunkCount(), 0);
    EXPECT_EQ(pool.Set(Create(1)), (MessageLocation{0, 0, 0}));
}

TEST(MessagePoolObject, ChunkIndexesAreCheckedAndDisposeForgetsEverything) {
    Pool pool(0);
    const MessageLocation a = pool.Set(Create(1));
    // The one chunk holds a message, so this sweep must leave it and its record readable.
    pool.AutoReleaseUpdate();
    // The pool has one chunk, so index 1 is the first one past the end; -1 covers the other side.
    EXPECT_THROW(pool.Get({0, 1, 0}), std::out_of_range);
    EXPECT_THROW(pool.Get({0, -1, 0}), std::out_of_range);
    EXPECT_THROW(pool.Free({0, 1, 0}), std::out_of_range);
    EXPECT_EQ(pool.Get(a).hashCode, 1);
    Pool empty(0);
    empty.AutoReleaseUpdate();
    EXPECT_EQ(empty.ChunkCount(), 0);
    pool.Dispose();
    EXPECT_EQ(pool.ChunkCount(), 0);
    // The location was valid before, but with the chunks gone its chunk index is out of range.
    EXPECT_THROW(pool.Get(a), std::out_of_range);
}

}  // namespace message_chunk_test
}  // namespace
}  // namespace Core
