/*
 * Pins down the byte layout that BlobBuilder produces and how a finished blob behaves when it is
 * read and changed in place. The layout tests put a root and its pieces into chunks, then compare
 * raw bytes, offsets and lengths with numbers worked out by hand. The array test builds one root
 * with many kinds of record and works on the resulting blob, so its later steps depend on the
 * state left by earlier ones. The last test covers references and batches: identity, validation
 * and release. Where a memory check is used, it is opened first and asked only after the last
 * release.
 */
#include "data/blob/blob_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>
#include <xxhash.h>

#include "data/blob/blob_asset_reference.h"

namespace NativeUtility {
namespace {
namespace blob_builder_test {

// Each record is four int32 fields (offset, capacity, size, element size), so this root takes 32
// bytes and B starts at byte 16.
struct TwoArrays {
    BlobArray<int32_t> A;
    BlobArray<int32_t> B;
};

std::vector<int32_t> Ints(const void* p, int n) {
    std::vector<int32_t> v(static_cast<size_t>(n));
    std::memcpy(v.data(), p, static_cast<size_t>(n) * 4);
    return v;
}

// Fills A from 100 and B from 200, so a value in the raw bytes tells which array it came from. The
// data follows the root in the order of the two Allocate calls; swapping them would change the
// golden bytes.
BlobAssetReference<TwoArrays> BuildTwo(int capA, int capB) {
    BlobBuilder b(Allocator::Temp, 65536);
    TwoArrays& root = b.ConstructRoot<TwoArrays>();
    auto a = b.Allocate(root.A, capA, capA);
    auto c = b.Allocate(root.B, capB, capB);
    for (int i = 0; i < capA; ++i) a[i] = 100 + i;
    for (int i = 0; i < capB; ++i) c[i] = 200 + i;
    return b.CreateBlobAssetReference<TwoArrays>(Allocator::Persistent);
}

TEST(BlobBuilder, GoldenLayoutOfARootWithTwoArrays) {
    engine::NativeMemoryCheck check;
    auto blob = BuildTwo(1, 3);
    const BlobAssetHeader* h = blob.Data.Header();
    EXPECT_EQ(h->Length, 48);
    EXPECT_EQ(h->Allocator, 4);
    EXPECT_EQ(h->Padding, 0u);
    EXPECT_EQ(h->ValidationPtr, reinterpret_cast<uint64_t>(blob.GetUnsafePtr()));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(blob.GetUnsafePtr()) % 16, 0u);
    // An offset counts from the record that holds it. A at byte 0 stores 32; B at byte 16 stores
    // 20, which gives byte 36, right after A's single int.
    EXPECT_EQ(Ints(blob.GetUnsafePtr(), 12), (std::vector<int32_t>{32, 1, 1, 4, 20, 3, 3, 4, 100, 200, 201, 202}));
    // The hash covers the 48 data bytes with seed 0, not the header.
    EXPECT_EQ(h->Hash, XXH32(blob.GetUnsafePtr(), 48, 0));
    EXPECT_EQ(blob.Value().B[2], 202);
    blob.Dispose();

    // 32 bytes of root, 4 for A and 8 for B make 44.
    auto shorter = BuildTwo(1, 2);
    EXPECT_EQ(shorter.Data.Header()->Length, 44);  // the last chunk is not rounded
    shorter.Dispose();
    EXPECT_TRUE(check.Clean());
}

TEST(BlobBuilder, LargePiecesChunksAndPadding) {
    engine::NativeMemoryCheck check;
    {
        BlobBuilder b(Allocator::Temp, 65536);
        b.ConstructRoot<TwoArrays>();
        // One byte more than a chunk holds. 65537 rounds up to 4097 * 16 = 65552, and the root's
        // chunk stays current, so small pieces can still go there.
        b.Allocate(65537, 4);
        EXPECT_EQ(b.AllocationCount(), 2);
        EXPECT_EQ(b.AllocationAt(1).Size, 65552);  // a block of its own, rounded to 16
        EXPECT_EQ(b.CurrentChunkIndex(), 0);
        // The root already occupies 32 bytes of chunk 0, so this piece cannot fit there. It opens
        // allocation 2, which becomes the current chunk.
        b.Allocate(65536, 4);  // exactly a chunk: a new chunk, full
        EXPECT_EQ(b.AllocationCount(), 3);
        EXPECT_EQ(b.CurrentChunkIndex(), 2);
        EXPECT_EQ(b.AllocationAt(2).Size, 65536);
        EXPECT_EQ(b.AllocationAt(0).Size, 32);
        b.Dispose();
    }
    {
        // A chunk left behind is rounded to 16 with zeroed padding, so blobs
        // carry no stale bytes.
        BlobBuilder b(Allocator::Temp, 40);
        auto& root = b.ConstructRoot<int32_t>();
        root = -1;
        // The root has used 4 of 40 bytes, and 4 + 40 does not fit. Chunk 0 is closed at 16 bytes
        // and the piece goes into chunk 1, which makes the blob 16 + 40 = 56 bytes long.
        auto r = b.Allocate(40, 4);
        EXPECT_EQ(r.AllocIndex, 1);
        EXPECT_EQ(b.AllocationAt(0).Size, 16);
        auto blob = b.CreateBlobAssetReference<int32_t>(Allocator::Persistent);
        EXPECT_EQ(blob.Data.Header()->Length, 56);
        EXPECT_EQ(Ints(blob.GetUnsafePtr(), 4), (std::vector<int32_t>{-1, 0, 0, 0}));
        blob.Dispose();
    }
    EXPECT_TRUE(check.Clean());
}

TEST(BlobBuilder, AlignmentAndValidation) {
    BlobBuilder b(Allocator::Temp);
    b.ConstructRoot<TwoArrays>();
    try {
        b.Allocate(4, 3);
        FAIL();
    } catch (const std::invalid_argument& e) {
        // The braces are literal text in the message; the requested alignment is not substituted.
        EXPECT_STREQ(e.what(), "Alignment requested: {value} is not a non-zero, positive power of two.");
    }
    auto r1 = b.Allocate(3, 1);
    auto r2 = b.Allocate(4, 0);  // no alignment: straight after
    EXPECT_EQ(r2.Offset, r1.Offset + 3);
    // The previous piece ends 7 bytes after r1 starts, so an aligned offset here shows that the
    // builder skips bytes when asked to.
    auto r3 = b.Allocate(8, 8);
    EXPECT_EQ(r3.Offset % 8, 0);

    // Offsets are relative to the record's own address, so a record on the stack, outside the
    // builder's memory, cannot be given one.
    BlobArray<int32_t> outside{};
    EXPECT_THROW(b.Allocate(outside, 2, 2), std::logic_error);
    BlobPtr<int32_t> outsidePtr{};
    EXPECT_THROW(b.Allocate(outsidePtr), std::logic_error);
    EXPECT_EQ(BlobHelper::Align(5, 0), 5);
    EXPECT_EQ(BlobHelper::Align(5, 4), 8);
    EXPECT_TRUE(BlobHelper::IsAligned(uint64_t{32}, 16));
    EXPECT_FALSE(BlobHelper::IsAligned(uint64_t{36}, 16));
}

TEST(BlobArray, OperationsOnABuiltBlob) {
    engine::NativeMemoryCheck check;
    struct Root {
        BlobArray<int32_t> None;
        BlobArray<int32_t> Bad;
        BlobArray<int32_t> Five;
        BlobArray<int32_t> Four;
        BlobArray<int32_t> Three;
        BlobArray<int64_t> Wide;
        BlobArray<int64_t> Wider;  // built with 12-byte elements below
        BlobPtr<int32_t> NullPtr;
        BlobPtr<int32_t> Ptr;
        BlobString Text;
        BlobString Short;
    };
    BlobBuilder b(Allocator::Temp);
    Root& root = b.ConstructRoot<Root>();
    EXPECT_EQ(b.Allocate(root.None, 0, 0).GetUnsafePtr(), nullptr);
    // A size above the capacity is refused: null comes back and the record keeps capacity 0.
    EXPECT_EQ(b.Allocate(root.Bad, 2, 3).GetUnsafePtr(), nullptr);
    // Only two of the five elements are written. The checks below expect zeros in the other three,
    // and ToArray returns the full capacity rather than the size.
    auto five = b.Allocate(root.Five, 5, 2);
    five[0] = 1;
    five[1] = 2;
    b.Construct(root.Four, std::span<const int32_t>(std::vector<int32_t>{1, 2, 3, 4}));
    auto three = b.Allocate(root.Three, 3, 3);
    for (int i = 0; i < 3; ++i) three[i] = 10 + i;
    auto wide = b.Allocate(root.Wide, 2, 2);
    wide[0] = 0x1111111122222222;
    wide[1] = 0x3333333344444444;
    // Three 8-byte elements reserve 24 bytes, exactly enough for the two 12-byte elements this
    // storage is treated as later.
    b.Allocate(root.Wider, 3, 2);
    b.Allocate(root.Ptr) = 77;
    BlobStringExtensions::AllocateString(b, root.Text, u"hello", 8);
    // Seven characters do not fit a capacity of 3. Nothing is stored, not even a shortened text,
    // and the capacity reads 0 afterwards.
    BlobStringExtensions::AllocateString(b, root.Short, u"toolong", 3);
    auto blob = b.CreateBlobAssetReference<Root>(Allocator::Persistent);
    // The blob has its own memory, so the builder can go before the blob is read.
    b.Dispose();
    Root& r = blob.Value();

    EXPECT_EQ((std::vector<int32_t>{r.None.OffsetPtr, r.None.MCapacity, r.None.MSize, r.None.MTypeSize}), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(r.Bad.MCapacity, 0);
    EXPECT_TRUE(r.None.ToArray().empty());
    EXPECT_EQ(r.Five.ToArray(), (std::vector<int32_t>{1, 2, 0, 0, 0}));

    // Three is full at 3 of 3, so the add fails and changes nothing; Five has room and grows from
    // 2 to 3.
    EXPECT_FALSE(r.Three.TryAdd(9));
    EXPECT_EQ(r.Three.Size(), 3);
    EXPECT_TRUE(r.Five.TryAdd(3));
    EXPECT_EQ(r.Five.Size(), 3);

    // The last element fills the gap, so order is not kept: {10, 11, 12} becomes {12, 11}.
    r.Three.RemoveRangeSwapBack(0);
    EXPECT_EQ(r.Three.Size(), 2);
    EXPECT_EQ(r.Three[0], 12);
    EXPECT_EQ(r.Three[1], 11);
    r.Three.MSize = 3;
    r.Three[0] = 10, r.Three[1] = 11, r.Three[2] = 12;
    // Removing the last element moves nothing; only the size drops.
    r.Three.RemoveRangeSwapBack(2);
    EXPECT_EQ(r.Three.Size(), 2);
    EXPECT_EQ(r.Three[1], 11);

    // Copy from a size-4 array into a capacity-3 array.
    r.Three.MSize = 1;
    // With false the size stays 1, yet three values are copied, because the target's capacity
    // limits the copy. With true the size becomes 3, not the source's 4.
    r.Three.Copy(r.Four, false);
    EXPECT_EQ(r.Three.Size(), 1);
    EXPECT_EQ(r.Three.ToArray(), (std::vector<int32_t>{1, 2, 3}));
    r.Three.Copy(r.Four, true);
    EXPECT_EQ(r.Three.Size(), 3);
    EXPECT_EQ(r.Five[4], 0);  // never more than the target holds

    // Element by element into wider elements: the tail of each target element stays.
    r.Wider.MTypeSize = 12;
    auto* wbytes = reinterpret_cast<uint8_t*>(r.Wider.GetUnsafePtr());
    std::memset(wbytes, 0xEE, 24);
    // Source elements are 8 bytes apart and target elements 12. Bytes 0-7 and 12-19 are
    // overwritten, while 8-11 keep the 0xEE fill.
    r.Wider.CopyOneByOne(r.Wide, true);
    int64_t first;
    std::memcpy(&first, wbytes, 8);
    EXPECT_EQ(first, 0x1111111122222222);
    EXPECT_EQ(wbytes[8], 0xEE);
    EXPECT_EQ(wbytes[11], 0xEE);
    // Byte 12 is not aligned for an int64_t, hence the memcpy instead of a typed read.
    int64_t second;
    std::memcpy(&second, wbytes + 12, 8);
    EXPECT_EQ(second, 0x3333333344444444);
    EXPECT_EQ(r.Wider.Size(), 2);

    // Reset zeroes the storage up to the capacity and keeps the size; Clear sets the size to 0.
    r.Five.Reset();
    EXPECT_EQ(r.Five.ToArray(), (std::vector<int32_t>(5, 0)));
    EXPECT_EQ(r.Five.Size(), 3);
    r.Five.Clear();
    EXPECT_EQ(r.Five.Size(), 0);

    EXPECT_EQ(r.NullPtr.GetUnsafePtr(), nullptr);
    r.NullPtr.Copy(r.Ptr);  // nothing
    EXPECT_EQ(r.Ptr.Value(), 77);
    EXPECT_EQ(r.Ptr.TypeSize(), 4);

    EXPECT_EQ(r.Text.ToString(), u"hello");
    EXPECT_EQ(r.Text.Capacity(), 8);
    // Thirteen characters exceed the capacity of 8, so the old text stays whole.
    r.Text.ChangeValue(u"much too long");
    EXPECT_EQ(r.Text.ToString(), u"hello");
    r.Text.ChangeValue(u"hi");
    EXPECT_EQ(r.Text.ToString(), u"hi");
    EXPECT_EQ(r.Short.Capacity(), 0);
    EXPECT_EQ(r.Short.ToString(), u"");
    r.Short.Copy(r.Text);  // no room: stays empty
    EXPECT_EQ(r.Short.Size(), 0);

    blob.Dispose();
    EXPECT_TRUE(check.Clean());
}

TEST(BlobAssetReference, IdentityCreationAndValidation) {
    engine::NativeMemoryCheck check;
    uint8_t bytes[5] = {1, 2, 3, 4, 5};
    auto blob = BlobAssetReference<int32_t>::Create(bytes, 5);
    auto same = blob;
    EXPECT_TRUE(blob == same);
    EXPECT_TRUE(blob.Equals(&same));
    EXPECT_FALSE(blob.Equals(nullptr));
    EXPECT_EQ(blob.GetHashCode(), same.GetHashCode());
    EXPECT_EQ(blob.Data.Header()->Length, 5);
    EXPECT_EQ(blob.Data.Header()->Hash, XXH32(bytes, 5, 0));
    EXPECT_EQ(std::memcmp(blob.GetUnsafePtr(), bytes, 5), 0);
    EXPECT_NO_THROW(blob.Data.ValidateNotNull());

    // Once the header is invalidated, a non-null reference fails even the check that accepts null.
    // This is how a stale reference is told apart from an empty one.
    blob.Data.Header()->Invalidate();
    try {
        blob.Data.ValidateAllowNull();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "The BlobAssetReference is not valid. Likely it has already been unloaded or released.");
    }
    // Dispose also sets this reference to null, so validation now reports null instead of released
    // data.
    blob.Dispose();
    EXPECT_TRUE(blob == BlobAssetReference<int32_t>::Null());
    EXPECT_FALSE(blob.IsCreated());
    EXPECT_NO_THROW(blob.Data.ValidateAllowNull());
    try {
        blob.Data.ValidateNotNull();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "The BlobAssetReference is null.");
    }

    auto fromValue = BlobAssetReference<int64_t>::Create(int64_t{42});
    EXPECT_EQ(fromValue.Value(), 42);
    EXPECT_EQ(fromValue.Data.Header()->Length, 8);
    // Wraps the same data without copying it, so one Dispose serves both references.
    auto wrapped = BlobAssetReference<int64_t>::Create(fromValue.Data);
    EXPECT_TRUE(wrapped == fromValue);
    fromValue.Dispose();

    auto* batchBlock = engine::NativeMemory::Malloc(64, 16, Allocator::Persistent);
    auto* batch = BlobAssetBatch::CreateFromMemory(batchBlock, 64);
    *batch = BlobAssetBatch::CreateForSerialize(2, 48);
    // The count starts at 1, so this makes it 2. The first Release leaves the block live and the
    // second frees it.
    BlobAssetBatch::Retain(batch);
    EXPECT_EQ(batch->RefCount, 2);
    BlobAssetBatch::Release(batch);
    EXPECT_TRUE(engine::NativeMemory::IsLive(batchBlock));
    BlobAssetBatch::Release(batch);
    EXPECT_FALSE(engine::NativeMemory::IsLive(batchBlock));
    EXPECT_TRUE(check.Clean());
}

}  // namespace blob_builder_test
}  // namespace
}  // namespace NativeUtility
