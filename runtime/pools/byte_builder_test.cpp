/*
 * Tests the shared ByteBuilder: composing paths, fixed-width digits, booleans and raw bytes,
 * refusal when the buffer is full, and direct use of the buffer and cursor. Since the builder's
 * state is process-wide, the fixture restores a fresh 1024-byte buffer around each test. The exact
 * sizes used at the buffer's edge depend on that length.
 */
#include "runtime/pools/byte_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log_console.h"

using Code::Texts::ByteBuilder;
using Code::Texts::ByteBuilderOverflow;

namespace {
namespace byte_builder_test {

// Resizing also after a test matters because one of them leaves a 4-byte buffer with the overflow
// mark set, which other users in the process would inherit.
class ByteBuilderTest : public ::testing::Test {
protected:
    void SetUp() override { ByteBuilder::Resize(1024); }
    void TearDown() override { ByteBuilder::Resize(1024); }
};

TEST_F(ByteBuilderTest, ComposesAPath) {
    ByteBuilder::Reset();
    ByteBuilder::Append("/data/user");
    ByteBuilder::Append('/');
    ByteBuilder::Append(7, 2);
    ByteBuilder::Append(std::string("/UserInfo.bin"));
    EXPECT_EQ(ByteBuilder::ToString(0), "/data/user/07/UserInfo.bin");
    // "/data/user" takes 10 bytes and the slash one more, so index 11 is where "07" begins. The
    // second call also shows that ToString does not consume the content.
    EXPECT_EQ(ByteBuilder::ToString(11), "07/UserInfo.bin");
}

TEST_F(ByteBuilderTest, Digits) {
    struct Case {
        int number, count;
        bool ok;
        const char* text;
    };
    // The rows cover padding, dropped higher digits, zero, a refused negative number, a count of 0
    // that writes nothing even for a negative number, and a refused negative count.
    for (const Case& c : {Case{7, 2, true, "07"}, Case{345, 2, true, "45"}, Case{0, 3, true, "000"},
                          Case{-4, 2, false, ""}, Case{5, 0, true, ""}, Case{-4, 0, true, ""},
                          Case{3, -1, false, ""}}) {
        ByteBuilder::Reset();
        EXPECT_EQ(ByteBuilder::Append(c.number, c.count), c.ok) << c.number << "/" << c.count;
        // A refused append must leave the cursor where it was.
        EXPECT_EQ(ByteBuilder::Offset(), c.ok ? c.count : 0);
        // After a refusal ToString would throw, so the text is compared only for accepted rows.
        if (c.ok) {
            EXPECT_EQ(ByteBuilder::ToString(0), c.text);
        }
    }
}

TEST_F(ByteBuilderTest, BoolsAndBytes) {
    ByteBuilder::Reset();
    ByteBuilder::Append(true);
    ByteBuilder::Append(false);
    // The explicit uint8_t picks the byte overload; a plain '!' would go to the char one.
    ByteBuilder::Append(uint8_t{'!'});
    EXPECT_EQ(ByteBuilder::ToString(0), "TrueFalse!");
    ByteBuilder::Reset();
    std::string utf8 = "中文";
    ByteBuilder::Append(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()));
    ByteBuilder::Append("路径");  // text keeps its UTF-8 bytes
    EXPECT_EQ(ByteBuilder::ToString(0), "中文路径");
}

TEST_F(ByteBuilderTest, FullBufferRefusesAndTheResultFailsVisibly) {
    engine::ScopedLogCapture capture;
    ByteBuilder::Reset();
    // Exactly 1024 bytes still fit, so the first refusal comes with the next single byte.
    EXPECT_TRUE(ByteBuilder::Append(std::string(1024, 'a')));
    EXPECT_EQ(ByteBuilder::Offset(), 1024);
    EXPECT_FALSE(ByteBuilder::Append('b'));
    EXPECT_EQ(ByteBuilder::Offset(), 1024);
    EXPECT_TRUE(ByteBuilder::Overflowed());
    EXPECT_THROW(ByteBuilder::ToString(0), ByteBuilderOverflow);
    // The refused append logs nothing itself; the one error line comes from ToString just before
    // it throws.
    EXPECT_EQ(capture.Count(engine::LogType::Error), 1u);
    ByteBuilder::Reset();
    EXPECT_FALSE(ByteBuilder::Overflowed());
    EXPECT_EQ(ByteBuilder::ToString(0), "");
}

TEST_F(ByteBuilderTest, DigitsAtTheEdgeOfTheBuffer) {
    ByteBuilder::Reset();
    ByteBuilder::Append(std::string(1023, 'a'));
    // 1023 + 2 is one more than 1024, so the number is refused whole and not even its first digit
    // moves the cursor.
    EXPECT_FALSE(ByteBuilder::Append(5, 2));
    EXPECT_EQ(ByteBuilder::Offset(), 1023);
    ByteBuilder::Reset();
    ByteBuilder::Append(std::string(1022, 'a'));
    // 1022 + 2 fills the buffer exactly and is accepted.
    EXPECT_TRUE(ByteBuilder::Append(5, 2));
    EXPECT_EQ(ByteBuilder::ToString(1022), "05");
}

TEST_F(ByteBuilderTest, HandOverThroughCacheAndOffset) {
    // The table reader copies bytes to the front and sets the cursor.
    std::string field = "Furniture/Chair";
    std::copy(field.begin(), field.end(), ByteBuilder::Cache().begin());
    // Setting the cursor to 15 turns the copied bytes into content, and the next append continues
    // right after them.
    ByteBuilder::Offset(static_cast<int32_t>(field.size()));
    ByteBuilder::Append(".prefab");
    EXPECT_EQ(ByteBuilder::ToString(0), "Furniture/Chair.prefab");
    EXPECT_THROW(ByteBuilder::Offset(2000), std::out_of_range);
    // 500 lies inside the buffer but past the cursor, which is at 22 after ".prefab"; the rejected
    // Offset call before it did not move it.
    EXPECT_THROW(ByteBuilder::ToString(500), std::out_of_range);

    ByteBuilder::Resize(4);
    EXPECT_EQ(ByteBuilder::Cache().size(), 4u);
    EXPECT_EQ(ByteBuilder::Offset(), 0);
    // "False" needs 5 bytes and only 4 exist, so nothing is written and the mark is set.
    EXPECT_FALSE(ByteBuilder::Append(false));
    EXPECT_TRUE(ByteBuilder::Overflowed());
}

}  // namespace byte_builder_test
}  // namespace
