/*
 * Exercises a range-tested read buffer over native memory in three situations: a block it owns, a
 * read diverted into a shared byte builder, and a block borrowed through an asset handle. Owned
 * makes the blocks that a buffer takes over, TestBuilder stands in for the shared store, and
 * FakeAsset counts how often its memory is handed back. In the owned and borrowed tests a
 * NativeMemoryCheck, opened before the buffers exist, is asked at the end whether allocations and
 * frees matched.
 */
#include "data/tables/byte_native_read_buffer.h"

#include <gtest/gtest.h>

#include "runtime/pools/byte_builder.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace config {
namespace {
namespace byte_native_read_buffer_test {

// The 1024-byte cache sets the limit the test probes from both sides. The offset starts at -1,
// which Reset does not produce, so an unchanged -1 shows that a read left the store alone.
class TestBuilder : public IByteBuilderTarget {
public:
    uint8_t* Cache() override { return cache.data(); }
    int32_t CacheLength() override { return static_cast<int32_t>(cache.size()); }
    void SetOffset(int32_t o) override { offset = o; }
    void Reset() override {
        offset = 0;
        ++resets;
    }
    std::vector<uint8_t> cache = std::vector<uint8_t>(1024);
    int32_t offset = -1;
    int resets = 0;
};

// The result must go to a buffer told to use the same Persistent allocator, as that buffer frees
// it. For an empty list the copy is skipped, since data() of an empty vector may be null.
uint8_t* Owned(const std::vector<uint8_t>& bytes) {
    auto* p = static_cast<uint8_t*>(engine::NativeMemory::Malloc(static_cast<int64_t>(bytes.size()), 8, engine::Allocator::Persistent));
    if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

TEST(ByteNativeReadBuffer, ScalarReadsAreRangeTested) {
    engine::NativeMemoryCheck check;
    {
        ByteNativeReadBuffer b(Owned({1, 2, 3, 4}), 4, engine::Allocator::Persistent);
        // Values are read little-endian: bytes 1, 2, 3, 4 give 0x04030201, and the two at offset 2
        // give 0x0403.
        EXPECT_EQ(b.GetInt(0), 0x04030201);
        EXPECT_EQ(b.GetUshort(2), 0x0403);
        EXPECT_EQ(b.Get(3), 4);
        // The whole width has to fit, not just the offset: an int at 1 needs bytes 1 to 4, and the
        // last index is 3.
        EXPECT_THROW(b.GetInt(1), std::out_of_range);
        EXPECT_THROW(b.GetShort(3), std::out_of_range);
        EXPECT_THROW(b.Get(4), std::out_of_range);
        EXPECT_THROW(b.GetLong(0), std::out_of_range);
        for (int32_t neg : {-1, -4, INT32_MIN}) EXPECT_THROW(b.Get(neg), std::out_of_range);
        EXPECT_EQ(b.GetStringUTF8(1, 2), "\x02\x03");
        EXPECT_THROW(b.GetStringUTF8(3, 2), std::out_of_range);
        EXPECT_THROW(b.ToArray<int32_t>(1, 1), std::out_of_range);
        EXPECT_THROW(b.ToArray<uint8_t>(0, -1), std::out_of_range);
        // The length counts elements, not bytes: two uint16_t values use up all four bytes.
        EXPECT_EQ(*b.ToArray<uint16_t>(0, 2), (std::vector<uint16_t>{0x0201, 0x0403}));

        ByteNativeReadBuffer empty(Owned({}), 0, engine::Allocator::Persistent);
        EXPECT_THROW(empty.Get(0), std::out_of_range);
        EXPECT_THROW(empty.GetFloat(0), std::out_of_range);
        EXPECT_THROW(empty.GetDouble(0), std::out_of_range);
        empty.Dispose();
        empty.Dispose();  // harmless
        b.Dispose();
        EXPECT_THROW(b.Get(0), std::out_of_range);  // nothing held any more
        // The length outlives the memory, so it cannot tell whether a block is still held.
        EXPECT_EQ(b.Length(), 4);
    }
    EXPECT_TRUE(check.Clean());
}

TEST(ByteNativeReadBuffer, OneShotByteBuilderMode) {
    TestBuilder builder;
    // The installed pointer leads to a local object, so it has to be replaced before the test
    // ends.
    SharedByteBuilder::Install(&builder);
    std::vector<uint8_t> bytes(2048);
    // Neighbouring bytes differ (35 at index 5, 42 at 6), so a copy from the wrong offset shows
    // up.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    ByteNativeReadBuffer b(Owned(bytes), 2048, engine::Allocator::Persistent);

    b.ActiveByteBuilder();
    EXPECT_EQ(builder.resets, 1);
    // A read that exactly fills the cache still goes to the store; the empty result says to look
    // there.
    EXPECT_FALSE(b.ToArray<uint8_t>(5, 1024).has_value());
    EXPECT_EQ(builder.offset, 1024);
    EXPECT_EQ(std::memcmp(builder.cache.data(), bytes.data() + 5, 1024), 0);
    auto again = b.ToArray<uint8_t>(5, 4);  // one shot: a new array again
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ((*again)[0], bytes[5]);

    b.ActiveByteBuilder();
    // Set after arming, because arming resets the store and would put the offset back to 0.
    builder.offset = -1;
    EXPECT_EQ(b.ToArray<uint8_t>(0, 1025)->size(), 1025u);  // too long for the store
    EXPECT_EQ(builder.offset, -1);
    EXPECT_FALSE(b.Reader().ByteBuilderArmed());

    b.ActiveByteBuilder();
    EXPECT_EQ(b.ToArray<int32_t>(0, 3)->size(), 3u);  // not bytes: an array, and disarmed
    EXPECT_FALSE(b.Reader().ByteBuilderArmed());
    SharedByteBuilder::Install(nullptr);  // back to the runtime's text builder
    b.ActiveByteBuilder();
    EXPECT_FALSE(b.ToArray<uint8_t>(5, 4).has_value());
    EXPECT_EQ(Code::Texts::ByteBuilder::Offset(), 4);
    EXPECT_EQ(std::memcmp(Code::Texts::ByteBuilder::Cache().data(), bytes.data() + 5, 4), 0);
    Code::Texts::ByteBuilder::Reset();
    b.Dispose();
}

// Plays both the asset and its load operation. The bytes belong to the vector, so a buffer that
// freed them itself would be caught as an unknown free. Release ends validity for version 1, which
// makes a later handle with that version stale.
class FakeAsset : public NativeBinaryAsset, public INativeBinaryLoadOperation {
public:
    explicit FakeAsset(std::vector<uint8_t> bytes) : data(std::move(bytes)) {}
    NativeBinary GetNativeBinary() const override {
        return NativeBinary{static_cast<int32_t>(data.size()), const_cast<uint8_t*>(data.data()), engine::Allocator::Persistent};
    }
    bool IsAlive(uint32_t v) const override { return alive && v == 1; }
    const NativeBinaryAsset* Result(uint32_t) const override { return this; }
    void Release(uint32_t) override {
        alive = false;
        ++releases;
    }
    std::vector<uint8_t> data;
    bool alive = true;
    int releases = 0;
};

TEST(ByteNativeReadBuffer, BorrowedBlocksAreGivenBackNotFreed) {
    engine::NativeMemoryCheck check;
    auto asset = std::make_shared<FakeAsset>(std::vector<uint8_t>{9, 9, 9, 9, 9});
    {
        ByteNativeReadBuffer b(NativeBinaryAssetHandle{asset, 1, "loc"});
        EXPECT_EQ(b.Length(), 5);
        EXPECT_EQ(b.Get(4), 9);
        b.Dispose();
        b.Dispose();
    }
    EXPECT_EQ(asset->releases, 1);
    EXPECT_TRUE(check.Clean());  // no unknown frees of the asset's memory
    ByteNativeReadBuffer stale(NativeBinaryAssetHandle{asset, 1, "loc"});  // handle no longer valid
    EXPECT_EQ(stale.Length(), 0);
    EXPECT_THROW(stale.Get(0), std::out_of_range);
}

}  // namespace byte_native_read_buffer_test
}  // namespace
}  // namespace config
