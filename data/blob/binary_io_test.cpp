/*
 * Tests the binary readers and writers, blob serialization over them and the archive manager that
 * supplies their bytes. The writer tests compare exact bytes, which pins the file layout, and the
 * blob test damages chosen offsets of that layout and reads it back. File tests share a fixture
 * that clears a scratch folder, and tests that touch the ArchiveManager singleton must undo their
 * changes, since later tests in the same process see it.
 */
#include <gtest/gtest.h>

#include "engine/testing/file_faults.h"
#include "engine/testing/scratch_dir.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "data/blob/binary_reader.h"
#include "data/blob/binary_writer.h"
#include "data/blob/blob_asset_reference.h"
#include "data/storage/archive_manager.h"

namespace NativeUtility {
namespace {
namespace binary_io_test {

struct Root {
    BlobArray<int32_t> A;
    bool Verify(const BlobVerifier& v) const { return v.Array(A); }
};

// The bytes are copied out because the writer that holds them ends with this function.
std::vector<uint8_t> Serialized(const BlobAssetReferenceData& blob) {
    MemoryBinaryWriter w;
    BlobAssetSerializeExtensions::WriteData(w, blob);
    return std::vector<uint8_t>(w.Data(), w.Data() + w.Length());
}

TEST(BinaryWriter, ValuesAreTheirBytesWithNoFraming) {
    MemoryBinaryWriter w;
    BinaryWriterExtensions::Write(w, int32_t{1});
    BinaryWriterExtensions::Write(w, uint64_t{2});
    // 4 + 8 = 12 bytes, little-endian, with no padding to align the 64-bit value.
    EXPECT_EQ(std::vector<uint8_t>(w.Data(), w.Data() + w.Length()), (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
    MemoryBinaryWriter b;
    BinaryWriterExtensions::Write(b, std::vector<uint8_t>{7, 8});
    // An empty vector adds nothing, not even a length, so 9 follows 8 directly.
    BinaryWriterExtensions::Write(b, std::vector<uint8_t>{});
    BinaryWriterExtensions::Write(b, uint8_t{9});
    EXPECT_EQ(std::vector<uint8_t>(b.Data(), b.Data() + b.Length()), (std::vector<uint8_t>{7, 8, 9}));
    NativeArray<int16_t> arr(2, engine::Allocator::Temp);
    arr[0] = 0x0102;
    arr[1] = -1;
    BinaryWriterExtensions::WriteArray(b, arr);
    // Three bytes so far plus two 16-bit elements make 7; 0x0102 starts at index 3 with its low
    // byte, 0x02.
    EXPECT_EQ(b.Length(), 7);
    EXPECT_EQ(b.GetContentAsNativeArray()[3], 0x02);
    arr.Dispose();
}

TEST(BinaryWriter, FixedBufferHoldsExactlyAVersionedFile) {
    engine::NativeMemoryCheck check;
    uint8_t payload[5] = {1, 2, 3, 4, 5};
    auto blob = BlobAssetReference<int32_t>::Create(payload, 5);
    // 4 bytes of version, a 32-byte blob header and 5 bytes of data. Length is the full 41 before
    // anything is written, as it gives the buffer's size and not the position.
    FixedSizeBufBinaryWriter w(36 + 5);
    EXPECT_EQ(w.Length(), 41);
    BinaryWriterExtensions::Write(w, int32_t{3});
    BlobAssetSerializeExtensions::Write(w, blob);
    // The buffer is exactly full, so even one byte more is refused.
    EXPECT_THROW(BinaryWriterExtensions::Write(w, uint8_t{0}), BinaryIOError);
    EXPECT_EQ(w.GetBuffer()[40], 5);
    // The label sits 12 bytes into the header, after the 4-byte version: 4 + 12 = 16.
    EXPECT_EQ(w.GetBuffer()[16], 1);  // Allocator 1 in files
    // Must come before the check below, which would otherwise still find the blob's block.
    blob.Dispose();
    EXPECT_TRUE(check.Clean());
}

class BinaryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = engine::testing::ScratchDir("tessily_binio_");
        // Leaves no folder at all, so the writer has to create it and nothing from an earlier run
        // counts.
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        // The manager outlives the test, and a handler left in it would hold references to the
        // test's dead locals.
        storage::ArchiveManager::Instance().RemoveAllByteContentHandlers();
    }
    std::filesystem::path dir_;
};

TEST_F(BinaryFiles, StreamWriterAndReaderThroughBounceBuffers) {
    std::string path = (dir_ / "sub" / "f.bin").string();
    {
        // The 10 bytes pass through the 3-byte buffer as 3, 3, 3 and 1.
        StreamBinaryWriter w(path, 3);  // creates the folder
        const char text[] = "0123456789";
        w.WriteBytes(text, 10);
        EXPECT_EQ(w.Length(), 10);
        w.Dispose();
    }
    StreamBinaryReader r(path, 4);
    char got[10];
    r.ReadBytes(got, 10);
    EXPECT_EQ(r.StreamReadCount(), 3);  // 4, 4, 2
    EXPECT_EQ(std::string(got, 10), "0123456789");
    EXPECT_EQ(r.RemainingBytes(), 0);
    EXPECT_THROW(r.ReadBytes(got, 1), BinaryIOError);
    EXPECT_THROW(StreamBinaryReader((dir_ / "missing").string()), BinaryIOError);

    // A writer replaces the file whole when disposed; dropped without it, or
    // failing, it leaves the old file.
    {
        StreamBinaryWriter w(path, 16);
        w.WriteBytes("ab", 2);
        // The new bytes are still apart from the target, so its old 10 bytes are what is seen.
        EXPECT_EQ(std::filesystem::file_size(path), 10u);
    }
    EXPECT_EQ(std::filesystem::file_size(path), 10u);
    {
        // Declared before the writer, so the fault is still active when Dispose runs its flush.
        engine::testing::ScopedWriteFault fault(engine::AtomicFileWriter::Step::Flush, ENOSPC);
        StreamBinaryWriter w(path, 16);
        w.WriteBytes("ab", 2);
        EXPECT_THROW(w.Dispose(), BinaryIOError);
    }
    EXPECT_EQ(std::filesystem::file_size(path), 10u);
    {
        StreamBinaryWriter w(path, 16);
        w.WriteBytes("ab", 2);
        w.Dispose();
    }
    EXPECT_EQ(std::filesystem::file_size(path), 2u);
}

TEST_F(BinaryFiles, SerializedBlobReadIgnoresStoredAddressAndLabel) {
    engine::NativeMemoryCheck check;
    uint8_t payload[6] = {9, 8, 7, 6, 5, 4};
    auto blob = BlobAssetReference<int32_t>::Create(payload, 6);
    std::vector<uint8_t> bytes = Serialized(blob.Data);
    // A 32-byte header and 6 bytes of data; this form has no version in front.
    ASSERT_EQ(bytes.size(), 38u);
    uint64_t junk = 0x1234567890ull;
    // Bytes 0 to 7 hold the stored address and bytes 12 to 15 the label. Both get values that a
    // correct read must not take over.
    std::memcpy(bytes.data(), &junk, 8);
    int32_t label = 3;
    std::memcpy(bytes.data() + 12, &label, 4);
    MemoryBinaryReader r(bytes.data(), static_cast<int64_t>(bytes.size()));
    auto back = BlobAssetSerializeExtensions::Read<int32_t>(r);
    // Not the 3 planted above: the label is set on reading.
    EXPECT_EQ(back.Data.Header()->Allocator, 4);
    EXPECT_EQ(back.Data.Header()->Length, 6);
    EXPECT_EQ(back.Data.Header()->Hash, blob.Data.Header()->Hash);
    EXPECT_NO_THROW(back.Data.ValidateNotNull());
    EXPECT_EQ(std::memcmp(back.GetUnsafePtr(), payload, 6), 0);
    back.Dispose();

    // Truncated inside the data: an error and no block left behind, whether the
    // reader knows its length or not.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 2);
    MemoryBinaryReader rc(cut.data(), static_cast<int64_t>(cut.size()));
    EXPECT_THROW(BlobAssetSerializeExtensions::Read<int32_t>(rc), BlobDataError);
    // Keeps the inherited RemainingBytes, which gives -1, so the short data is noticed only when
    // ReadBytes runs out. That is why the error is BinaryIOError here and BlobDataError above.
    struct Blind : IBinaryReader {
        MemoryBinaryReader inner;
        explicit Blind(const std::vector<uint8_t>& b) : inner(b.data(), static_cast<int64_t>(b.size())) {}
        void SetStreamByteSize(int32_t) override {}
        void ReadBytes(void* d, int32_t n) override { inner.ReadBytes(d, n); }
    } blind(cut);
    EXPECT_THROW(BlobAssetSerializeExtensions::Read<int32_t>(blind), BinaryIOError);

    int32_t negative = -1;
    // Bytes 8 to 11 hold the data length.
    std::memcpy(bytes.data() + 8, &negative, 4);
    MemoryBinaryReader rn(bytes.data(), static_cast<int64_t>(bytes.size()));
    EXPECT_THROW(BlobAssetSerializeExtensions::Read<int32_t>(rn), BlobDataError);
    blob.Dispose();
    // Covers the three failed reads as well: none may leave a block behind.
    EXPECT_TRUE(check.Clean());
}

TEST_F(BinaryFiles, FixedBufferReaderGetsItsBytesFromTheArchiveProvider) {
    auto& am = storage::ArchiveManager::Instance();
    FixedSizeBufBinaryReader none("a/b.bin.bak", 0, nullptr);
    EXPECT_FALSE(none.haveBytes());  // no provider: no content
    // With no buffer the reader throws before it touches the null destination.
    EXPECT_THROW(none.ReadBytes(nullptr, 1), BinaryIOError);

    std::string asked;
    std::vector<std::vector<uint8_t>> candidates{{1, 2}, {}, {5, 6, 7, 8}};
    // Acts as a provider with several copies of a file: it returns the first one the check
    // accepts, or an empty array when there is no check or none passes.
    am.AddByteContentHandler([&](const std::string& path, bool decrypt, const storage::ByteCheckFunc* check) {
        asked = path;
        EXPECT_FALSE(decrypt);
        if (check) {
            for (auto& c : candidates)
                if ((*check)(&c)) return std::optional<storage::ByteArray>(c);
        }
        return std::optional<storage::ByteArray>(storage::ByteArray{});
    });
    FixedSizeBufBinaryReader empty("a/b.bin.bak", 0, nullptr);
    EXPECT_EQ(asked, "a/b.bin");
    EXPECT_FALSE(empty.haveBytes());

    int calls = 0;
    FixedSizeBufBinaryReader checked("c.bin", 0, [&](FixedSizeBufBinaryReader& r) {
        ++calls;
        return r.haveBytes() && r.RemainingBytes() == 4;
    });
    // {1, 2} fails on its size, {} fails haveBytes and {5, 6, 7, 8} passes.
    EXPECT_EQ(calls, 3);
    ASSERT_TRUE(checked.haveBytes());
    EXPECT_EQ(BinaryReaderExtensions::ReadByte(checked), 5);
    EXPECT_EQ(checked.RemainingBytes(), 3);
    // Replaces the buffer with 2 new bytes while the position stays at 1, which leaves 2 - 1 = 1.
    checked.SetStreamByteSize(2);
    EXPECT_EQ(checked.RemainingBytes(), 1);  // position kept
}

TEST(ArchiveManager, PathsExistenceAndReadFailures) {
    auto& am = storage::ArchiveManager::Instance();
    EXPECT_EQ(storage::ArchiveManager::GetNoBakPath("x/y.bin.bak"), "x/y.bin");
    EXPECT_EQ(storage::ArchiveManager::GetNoBakPath("x.bak.bin"), "x.bak.bin");
    // Only a suffix is removed, so a ".bak" in the middle stays and a name that is nothing else
    // becomes empty.
    EXPECT_EQ(storage::ArchiveManager::GetNoBakPath(".bak"), "");

    EXPECT_FALSE(am.IsArchiveFileExit("p.bin", false));  // no type function
    std::string seen;
    am.getArchiveTypeByPathFunc = [&](const std::string& p) {
        seen = p;
        return p.find("none") != std::string::npos ? 0 : 7;
    };
    am.archiveExistFunc = [](int32_t type) { return type == 7; };
    EXPECT_TRUE(am.IsArchiveFileExit("p.bin.bak", true));
    // The ".bak" is dropped before ".enc" is added for the lookup.
    EXPECT_EQ(seen, "p.bin.enc");
    EXPECT_FALSE(am.IsArchiveFileExit("none.bin", false));

    // With no callback set, a read failure is recorded; with one set, the callback runs instead
    // and no record is made.
    am.ResetFailRecord();
    am.CallReadFail();
    EXPECT_TRUE(am.IsHaveFailRecord());
    am.ResetFailRecord();
    int called = 0;
    am.readArchiveFailCall = [&] { ++called; };
    am.CallReadFail();
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(am.IsHaveFailRecord());
    // These functions capture locals of this test by reference and must not stay in the singleton.
    am.readArchiveFailCall = nullptr;
    am.getArchiveTypeByPathFunc = nullptr;
    am.archiveExistFunc = nullptr;
}

}  // namespace binary_io_test
}  // namespace
}  // namespace NativeUtility
