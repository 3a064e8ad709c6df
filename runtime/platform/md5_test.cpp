/*
 * Checks the digest text against known values, the nullopt for an absent file, and that hashing a
 * file in chunks equals hashing the same bytes in memory.
 */
#include "runtime/platform/md5.h"

#include <gtest/gtest.h>

#include "engine/testing/scratch_dir.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace md5_test {

TEST(MD5, DigestsAreUppercaseHex) {
    EXPECT_EQ(Core::MD5::FromString(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(Core::MD5::FromString("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(Core::MD5::FromString("The quick brown fox jumps over the lazy dog"),
              "9E107D9D372BB6826BD81D3542A419D6");
    EXPECT_FALSE(Core::MD5::FromFile("/nonexistent/tessily/md5/file").has_value());
}

TEST(MD5, FromFileStreamsLargeFiles) {
    auto dir = engine::testing::ScratchDir("tessily_md5_test_");
    std::filesystem::create_directories(dir);
    auto path = (dir / "big.bin").string();
    std::string content;
    // Since 31 is odd, the bytes run through all 256 values before repeating, zero and line ends
    // included, hence the binary mode below.
    for (int i = 0; i < 200000; ++i) content.push_back(static_cast<char>(i * 31));
    {
        // The inner scope closes the stream, so the content is flushed before FromFile reads it.
        std::ofstream out(path, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    auto digest = Core::MD5::FromFile(path);
    ASSERT_TRUE(digest.has_value());
    EXPECT_EQ(*digest, Core::MD5::FromString(content));
    std::filesystem::remove_all(dir);
}

}  // namespace md5_test
}  // namespace
