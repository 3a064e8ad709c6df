/*
 * Checks the ByteData file form byte by byte against a real file, then the failure results. The
 * first test allocates a block, writes it over a longer file with two different piece sizes and
 * frees it under a native memory check. The second passes inputs that must each be refused with a
 * returned error.
 */
#include "data/native/byte_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"

namespace NativeUtility {
namespace {
namespace byte_data_test {
using engine::Allocator;

std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

int32_t IntAt(const std::vector<uint8_t>& b, size_t off) {
    int32_t v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}

TEST(ByteData, AllocateWriteAndReadBackTheFileForm) {
    engine::ScopedLogCapture cap;
    engine::NativeMemoryCheck check;
    // A folder of its own: the whole-program runs play this test beside its lone run.
    const engine::testing::ScratchFolder scratch("tessily-bytedata-");
    const std::filesystem::path path = std::filesystem::path(scratch.path()) / "data.bin";
    // A longer old file must not leave its tail behind.
    std::ofstream(path, std::ios::binary) << std::string(5000, 'z');

    // 500 int32 values take 500 * 4 = 2000 bytes; with the 32-byte header the file is 2032.
    ByteData* d = ByteData::Allocate<int32_t>(7, 500, Allocator::Persistent);
    EXPECT_EQ(d->size, 2000);
    EXPECT_EQ(d->length, 500);
    EXPECT_EQ(ByteData::GetTypeIndex(d), 7);
    EXPECT_EQ(ByteData::GetSize(d), 2000);
    EXPECT_EQ(ByteData::GetLength(d), 500);
    auto* v = static_cast<int32_t*>(d->dataBuffer);
    for (int i = 0; i < 500; ++i) v[i] = i * 3;

    // A buffer size of 0 falls back to 1024, so the 2032 bytes go out as pieces of 1024 and 1008.
    EXPECT_EQ(ByteData::Wirte(path.string(), d, 0), nullptr);
    EXPECT_TRUE(cap.Contains("size:32"));
    std::vector<uint8_t> file = ReadAll(path);
    ASSERT_EQ(file.size(), 2032u);
    EXPECT_EQ(IntAt(file, 0), 7);
    EXPECT_EQ(IntAt(file, 8), 2000);
    EXPECT_EQ(IntAt(file, 16), 500);
    for (size_t off : {4, 12, 20, 24, 28}) EXPECT_EQ(IntAt(file, off), 0) << off;  // padding and address slot
    // The last value starts at 32 + 1996 = 2028 and fills the final four bytes of the file.
    EXPECT_EQ(IntAt(file, 32 + 4 * 499), 499 * 3);

    // Odd chunk sizes give the same bytes.
    EXPECT_EQ(ByteData::Wirte(path.string(), d, 7), nullptr);
    // 32 is not a multiple of 7, so here one piece spans the border between header and data.
    EXPECT_EQ(ReadAll(path), file);

    ByteData::Deallocate(d, Allocator::Persistent);
    ByteData::Deallocate(nullptr, Allocator::Persistent);
    EXPECT_TRUE(check.Clean());
}

TEST(ByteData, FailuresAreReturnedNotThrown) {
    EXPECT_EQ(ByteData::GetTypeIndex(nullptr), -1);
    EXPECT_EQ(ByteData::GetLength(nullptr), -1);
    auto e = ByteData::Wirte("/tmp/x", nullptr, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_THROW(std::rethrow_exception(e), std::invalid_argument);
    ByteData bad{};
    // -40 + 32 = -8, a total that is refused before the path is opened.
    bad.size = -40;
    EXPECT_NE(ByteData::Wirte("/tmp/x", &bad, 0), nullptr);
    // An empty block passes the argument checks, so the error must come from the missing
    // directory.
    ByteData ok{};
    EXPECT_NE(ByteData::Wirte("/nonexistent-dir/sub/x.bin", &ok, 0), nullptr);
}

}  // namespace byte_data_test
}  // namespace
}  // namespace NativeUtility
