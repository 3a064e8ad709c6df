/*
 * Exercises the pool registry on its own, then the frame pool together with it. The registry tests
 * store records of several types, follow the locations they get back, and free and sweep until
 * chunks disappear. The frame tests put such locations into frames and release the frames, which
 * must free the records in the registry. Freed slots are detected from outside: a later store
 * reuses them, or a second free throws.
 */
#include "match3/bus/message_pool_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "match3/bus/frame_message.h"
#include "match3/bus/message_structs.h"
#include "match3/bus/object_pool.h"

namespace Core {
namespace {
namespace message_pool_manager_test {

TEST(MessagePoolManager, TypesAreNumberedInFirstUseOrderPerRegistry) {
    // Two registries show that numbering is not shared: EditStepStruct gets index 0 in its own
    // registry although the other one has already given out 0 and 1.
    MessagePoolManager logicToView, viewToLogic;
    EXPECT_EQ(logicToView.Count(), 0);
    MessageLocation a, b, a2, v;
    ASSERT_TRUE(logicToView.Set(RemoveItemViewStruct{5}, a));
    ASSERT_TRUE(logicToView.Set(PlaySoundEffectViewStruct{9}, b));
    ASSERT_TRUE(logicToView.Set(RemoveItemViewStruct{6}, a2));
    ASSERT_TRUE(viewToLogic.Set(EditStepStruct{3}, v));
    EXPECT_EQ(a.ArchetypeIndex, 0);
    EXPECT_EQ(b.ArchetypeIndex, 1);
    EXPECT_EQ(a2.ArchetypeIndex, 0);
    EXPECT_EQ(v.ArchetypeIndex, 0);
    EXPECT_EQ(logicToView.Count(), 2);

    MessagePoolObjectHandle* h = logicToView.GetHandle(a);
    EXPECT_EQ(h->MessageType(), RecordType::Of<RemoveItemViewStruct>());
    RemoveItemViewStruct remove;
    EXPECT_TRUE(h->Get(a2, remove));
    EXPECT_EQ(remove.hashCode, 6);
    // Another type: false and the all-zero record, whichever name is used.
    ItemMoveToBoundaryViewStruct other{7, MoveDirection::Top};
    // The location is good, but its handle pools RemoveItemViewStruct. The read is refused by
    // type, and the 7 set beforehand shows that the output is overwritten rather than left alone.
    EXPECT_FALSE(h->Get(a, other));
    EXPECT_EQ(other.hashCode, 0);
    EXPECT_EQ(static_cast<int32_t>(other.direction), 0);
    // Made nonzero again, or the zero left by the previous read would hide a TryGet that writes
    // nothing.
    other.hashCode = 7;
    EXPECT_FALSE(h->TryGet(a, other));
    EXPECT_EQ(other.hashCode, 0);
    EXPECT_TRUE(h->TryGet(a, remove));
    EXPECT_EQ(remove.hashCode, 5);
    // Storing a type the handle does not pool stores nothing.
    MessageLocation where{1, 2, 3};
    EXPECT_FALSE(h->Set(PlaySoundEffectViewStruct{1}, where));
    EXPECT_EQ(where, MessagePoolObjectHandle::InvalidLocation);
    EXPECT_TRUE(logicToView.Free(a));
}

TEST(MessagePoolManager, LocationsOutsideTheRegistryAreOutOfRange) {
    MessagePoolManager registry;
    MessageLocation a;
    registry.Set(RemoveItemViewStruct{5}, a);
    // Index -1 is rejected by the same look-up that rejects 1, the first index past a registry
    // holding one type.
    EXPECT_THROW(registry.GetHandle(MessagePoolObjectHandle::InvalidLocation), std::out_of_range);
    EXPECT_THROW(registry.GetHandle(MessageLocation{1, 0, 0}), std::out_of_range);
    EXPECT_THROW(registry.Free(MessageLocation{1, 0, 0}), std::out_of_range);
    RemoveItemViewStruct r;
    EXPECT_TRUE(registry.Get(a, r));  // still there
    // Disposing forgets the types as well as the records, so numbering starts over: the sound
    // record, a second type before, now gets archetype 0, chunk 0, slot 0.
    registry.Dispose();
    EXPECT_EQ(registry.Count(), 0);
    EXPECT_THROW(registry.GetHandle(a), std::out_of_range);
    MessageLocation next;
    registry.Set(PlaySoundEffectViewStruct{1}, next);
    EXPECT_EQ(next, (MessageLocation{0, 0, 0}));
}

TEST(MessagePoolManager, TheSweepRunsEveryPool) {
    MessagePoolManager registry;
    registry.AutoReleaseUpdateAll();  // nothing to do
    MessageLocation a, b, c;
    registry.Set(RemoveItemViewStruct{1}, a);
    registry.Set(PlaySoundEffectViewStruct{2}, b);
    registry.Set(OnFailStruct{}, c);
    for (const auto& at : {a, b, c}) registry.Free(at);
    // An emptied chunk outlives ten sweeps and goes on the eleventh, so eleven is the smallest
    // count that works here.
    for (int k = 0; k < 11; ++k) registry.AutoReleaseUpdateAll();
    for (const auto& at : {a, b, c}) {
        auto* h = registry.GetHandle(at);
        EXPECT_THROW(h->Free(at), std::out_of_range);  // every pool gave its chunk back
    }
}

// A pool without chunks is dropped from the sweep list. Its next store has to put it back, or the
// new chunk would never be swept away.
TEST(MessagePoolManager, APoolSweptBareIsSweptAgainOnceItStoresAgain) {
    MessagePoolManager registry;
    MessageLocation a, b, keep;
    registry.Set(RemoveItemViewStruct{1}, a);
    registry.Set(PlaySoundEffectViewStruct{2}, keep);
    // Stays usable through the sweeps: they drop chunks, while the handle keeps owning the pool.
    auto* pool = registry.GetHandle<RemoveItemViewStruct>()->poolOf<RemoveItemViewStruct>();
    registry.Free(a);
    for (int k = 0; k < 11; ++k) registry.AutoReleaseUpdateAll();
    ASSERT_EQ(pool->ChunkCount(), 0);
    registry.Set(RemoveItemViewStruct{3}, b);
    EXPECT_EQ(b, (MessageLocation{0, 0, 0}));
    registry.Free(b);
    // The countdown starts afresh for the new chunk: ten sweeps keep it and the next one removes
    // it, just as for the first chunk.
    for (int k = 0; k < 10; ++k) registry.AutoReleaseUpdateAll();
    EXPECT_EQ(pool->ChunkCount(), 1);
    registry.AutoReleaseUpdateAll();
    EXPECT_EQ(pool->ChunkCount(), 0);
    // The pool still in use kept its chunk all along.
    PlaySoundEffectViewStruct sound;
    EXPECT_TRUE(registry.Get(keep, sound));
    EXPECT_EQ(registry.GetHandle<PlaySoundEffectViewStruct>()->poolOf<PlaySoundEffectViewStruct>()->ChunkCount(), 1);
}

// A default-made handle has a null type tag, which matches no record type, so Set and Get are
// refused before a pool is touched. Free, the sweep and Dispose test the pool pointer themselves.
TEST(MessagePoolManager, AHandleWithoutAPoolAnswersFalse) {
    MessagePoolObjectHandle handle;
    MessageLocation at;
    RemoveItemViewStruct r;
    EXPECT_FALSE(handle.Set(RemoveItemViewStruct{1}, at));
    EXPECT_FALSE(handle.Get(at, r));
    EXPECT_FALSE(handle.Free(at));
    handle.AutoReleaseUpdate();
    handle.Dispose();
    EXPECT_FALSE(handle.MessageType().valid());
}

// ---- the frame pool ------------------------------------------------------------------

struct Pooled : Message::IObjectPoolReset {
    void OnReset4EnterObjectPool() override { ++resets; }
    void Dispose() { ++*disposed; }
    int resets = 0;
    // Points at the object's own counter until a test redirects it to a local, which can still be
    // read after the object is gone.
    int* disposed = &sink;
    int sink = 0;
};

TEST(MessageObjectPool, CountsQueueOrderAndDispose) {
    Message::ObjectPool<Pooled> pool(16);
    Pooled* a = pool.Get();
    EXPECT_EQ(pool.CountAll, 1);
    EXPECT_EQ(pool.CountActive(), 1);
    EXPECT_EQ(pool.CountInactive(), 0);
    Pooled* b = pool.Get();
    pool.Release(a);
    EXPECT_EQ(a->resets, 1);
    EXPECT_EQ(pool.CountActive(), 1);
    EXPECT_TRUE(pool.Has(a));
    EXPECT_FALSE(pool.Has(b));
    // Releasing null is ignored: the inactive count stays at 1, from a.
    pool.Release(nullptr);
    EXPECT_EQ(pool.CountInactive(), 1);
    pool.Release(b);
    // Released objects are handed out first in, first out: a went back before b. Both requests are
    // met from the queue, so CountAll stays at 2.
    EXPECT_EQ(pool.Get(), a);  // the one that waited longest
    EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(pool.CountAll, 2);

    int disposedA = 0, disposedB = 0;
    a->disposed = &disposedA;
    b->disposed = &disposedB;
    pool.Release(a);
    pool.Dispose();
    EXPECT_EQ(pool.CountAll, 0);
    EXPECT_EQ(disposedA, 1);
    EXPECT_EQ(disposedB, 0);  // still handed out: its owner's
    // Disposing the pool did not reach b, so the test has to dispose and delete it itself.
    b->Dispose();
    delete b;
}

TEST(MessageObjectPool, AFrameFreesItsMessagesWhenItComesBack) {
    MessagePoolManager registry;
    Message::ObjectPool<FrameMessage> frames(16);
    FrameMessage* empty = frames.Get();
    // The second argument is the delay and the third the produce frame, as the getters below
    // confirm with 5 and 32.
    empty->Init(&registry, 0, 16);
    frames.Release(empty);  // nothing to free
    FrameMessage* frame = frames.Get();
    // The same object comes back from the pool, so it needs a new Init before it takes messages.
    EXPECT_EQ(frame, empty);
    frame->Init(&registry, 5, 32);
    MessageLocation a, b;
    registry.Set(RemoveItemViewStruct{1}, a);
    registry.Set(RemoveItemViewStruct{2}, b);
    frame->AddMessage(a);
    frame->AddMessage(b);
    EXPECT_EQ(frame->Length(), 2);
    EXPECT_EQ(frame->ProduceFrame(), 32);
    EXPECT_EQ(frame->Delay(), 5);
    // With two messages the valid indices are 0 and 1, so 2 is the first one out of range.
    EXPECT_THROW(frame->GetMessage(2), std::out_of_range);
    frames.Release(frame);
    EXPECT_EQ(frame->Length(), 0);
    EXPECT_EQ(frame->Delay(), 0);
    // Both slots came back: the next two stores reuse them, last freed first.
    MessageLocation c, d;
    registry.Set(RemoveItemViewStruct{3}, c);
    registry.Set(RemoveItemViewStruct{4}, d);
    EXPECT_EQ(c, b);
    EXPECT_EQ(d, a);
    // Going back to the pool leaves the frame valid; Dispose is what ends that.
    EXPECT_TRUE(frame->IsValid());
    frame->Dispose();
    EXPECT_FALSE(frame->IsValid());
}

// A recycled frame frees up to its last location whatever its length: a
// frame just full before its storage grows, one just past it, and one that
// grew twice, each with runs of two record types.
TEST(MessageObjectPool, ARecycledFrameFreesEveryLocationAtAnyLength) {
    for (const int length : {15, 16, 40}) {
        // Names the length in a failure message, since the three rounds share the same lines.
        SCOPED_TRACE(length);
        MessagePoolManager registry;
        Message::ObjectPool<FrameMessage> frames(16);
        FrameMessage* frame = frames.Get();
        frame->Init(&registry, 0, 16);
        std::vector<MessageLocation> stored;
        for (int i = 0; i < length; ++i) {
            MessageLocation at;
            // Changes type every three records: 0 to 2 are removals, 3 to 5 sounds, 6 to 8
            // removals again. Length 15 therefore ends on a full run, while 16 and 40 end on a run
            // of one.
            if ((i / 3) % 2 == 0) {
                registry.Set(RemoveItemViewStruct{i}, at);
            } else {
                registry.Set(PlaySoundEffectViewStruct{i}, at);
            }
            frame->AddMessage(at);
            // Kept apart from the frame, whose length drops to 0 on release, so that every
            // location can be tried again afterwards.
            stored.push_back(at);
        }
        ASSERT_EQ(frame->Length(), length);
        frames.Release(frame);
        // Each slot is free once, so freeing it again is refused.
        for (const MessageLocation& at : stored) EXPECT_THROW(registry.Free(at), std::out_of_range);
    }
}

}  // namespace message_pool_manager_test
}  // namespace
}  // namespace Core
