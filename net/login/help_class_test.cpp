/*
 * Checks the helpers one group at a time: patterns, text functions, the stored user id and the
 * folder listing. The id tests work through two places, the real preferences and the cached copy
 * in HelpClass, so the fixture empties both before and after each test. The listing test creates
 * real files in a scratch folder and removes them at its end.
 */
#include "net/login/help_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/testing/engine_fixture.h"
#include "engine/testing/scratch_dir.h"
#include "runtime/core/config.h"
#include "runtime/platform/prefs.h"
#include "runtime/pools/byte_builder.h"

namespace {
namespace help_class_test {

class HelpClassTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        // The engine base is set up before the preferences are touched, and TearDown undoes this
        // in reverse.
        EngineTest::SetUp();
        Core::Prefs::DeleteAll();
        // Without this, an id cached by an earlier test would hide the emptied preferences.
        HelpClass::ResetForTests();
    }
    void TearDown() override {
        Core::Prefs::DeleteAll();
        HelpClass::ResetForTests();
        EngineTest::TearDown();
    }
    // Rebuilds the key by hand, so a change to the stored key's format makes these tests fail.
    std::string Key() const { return "ZBUserID" + std::to_string(Config::RuntimeEnv()); }
};

TEST_F(HelpClassTest, PatternsAcceptWhatTheyNameAndNothingElse) {
    struct Case {
        const std::string* pattern;
        std::optional<std::string> text;
        bool match;
    } cases[] = {
        {&HelpClass::ChineseWordPattern, "\xE5\xBC\xA0\xE4\xB8\x89", true},  // two ideographs
        {&HelpClass::ChineseWordPattern, "\xE5\xBC\xA0" "a", false},
        {&HelpClass::ChineseWordPattern, "\xE3\x80\x81", false},  // U+3001 is outside the range
        {&HelpClass::IDCordPattern, "123456789012345", true},
        {&HelpClass::IDCordPattern, "12345678901234567X", true},
        {&HelpClass::IDCordPattern, "12345678901234567x", true},
        {&HelpClass::IDCordPattern, "1234567890123456X", false},
        {&HelpClass::IDCordPattern, "1234567890123456789", false},
        {&HelpClass::PhoneNumberPattern, "13912345678", true},
        {&HelpClass::PhoneNumberPattern, "12912345678", false},
        {&HelpClass::PhoneNumberPattern, "139123456789", false},
        {&HelpClass::PhoneNumberPattern, "", false},
        {&HelpClass::PhoneNumberPattern, std::nullopt, false},
    };
    // The text is printed on failure because the loop's line number is the same for all cases.
    for (const auto& c : cases)
        EXPECT_EQ(HelpClass::IsRegexMatch(c.text, *c.pattern), c.match) << c.text.value_or("<absent>");
    // The empty text is false even for a pattern that matches it.
    EXPECT_FALSE(HelpClass::IsRegexMatch(std::string(), "^$"));
    // Without anchors a match in the middle is enough.
    EXPECT_TRUE(HelpClass::IsRegexMatch(std::string("xaby"), "ab"));
    EXPECT_THROW(HelpClass::IsRegexMatch(std::string("a"), "("), std::invalid_argument);
}

TEST_F(HelpClassTest, TextHelpers) {
    // This is the MD5 of "abc" in hex without its last two digits, 30 characters in place of 32.
    EXPECT_EQ(HelpClass::StringToHash("abc"), "900150983cd24fb0d6963f7d28e17f");
    EXPECT_EQ(HelpClass::PathRemoveEnds("a/b.lua", ".lua"), "a/b");
    EXPECT_EQ(HelpClass::PathRemoveEnds("a/b.lua", ".txt"), "a/b.lua");
    // An empty ending removes nothing.
    EXPECT_EQ(HelpClass::PathRemoveEnds("a/b.lua", ""), "a/b.lua");
    EXPECT_EQ(HelpClass::ArrayToString({1, 2}), "1 \xE3\x80\x81" "2 \xE3\x80\x81");
    EXPECT_EQ(HelpClass::ArrayToString({}), "");
    EXPECT_EQ(HelpClass::StringReplace(std::string("a-b-c"), "-", "+"), "a+b+c");
    EXPECT_EQ(HelpClass::StringReplace(std::nullopt, "-", "+"), std::nullopt);
    EXPECT_THROW(HelpClass::StringReplace(std::string("a"), "", "+"), std::invalid_argument);
    // The byte FF cannot occur in UTF-8, so it turns into the three bytes of U+FFFD.
    EXPECT_EQ(HelpClass::ByteToString(std::string("a\xff")), "a\xEF\xBF\xBD");
    const std::optional<std::string> none, empty = std::string(), one = std::string("x");
    EXPECT_TRUE(HelpClass::SequenceCompareBytes(none, std::nullopt));
    // Absent and empty are different values here.
    EXPECT_FALSE(HelpClass::SequenceCompareBytes(none, empty));
    EXPECT_TRUE(HelpClass::SequenceCompareBytes(one, std::string("x")));
    EXPECT_FALSE(HelpClass::SequenceCompareBytes(one, empty));
    EXPECT_TRUE(HelpClass::IsMaxLong(INT64_MAX));
    EXPECT_FALSE(HelpClass::IsMaxLong(INT64_MAX - 1));
}

TEST_F(HelpClassTest, StoredUserIdSkipsZeroAndTheCachedValue) {
    EXPECT_EQ(HelpClass::ReadHelpUserId(), "");
    // Zero means no id, so not even the key is created.
    HelpClass::WriteHelpUserId(0);
    EXPECT_FALSE(Core::Prefs::HasKey(Key()));
    HelpClass::WriteHelpUserId(42);
    EXPECT_EQ(Core::Prefs::GetString(Key()), "42");
    // The cached id is not written again, so a changed preference stays.
    Core::Prefs::SetString(Key(), "changed");
    // The cache still holds 42, so this call returns before it reaches the preferences.
    HelpClass::WriteHelpUserId(42);
    EXPECT_EQ(Core::Prefs::GetString(Key()), "changed");
    EXPECT_EQ(HelpClass::ReadHelpUserId(), "42");
    // Dropping the cache makes the next read fetch the text stored behind its back.
    HelpClass::ResetForTests();
    EXPECT_EQ(HelpClass::ReadHelpUserId(), "changed");
}

TEST_F(HelpClassTest, LocalDataPathsListOnlyTheFolderFilesAndKeepLongAndNonAsciiNames) {
    const auto top = engine::testing::ScratchDir("tessily_help_");
    // A folder path beyond 1024 bytes.
    auto dir = top;
    // Six names of 200 bytes give more than 1200 bytes in total, while each stays below the usual
    // limit of 255 bytes for one name.
    for (int i = 0; i < 6; ++i) dir /= std::string(200, static_cast<char>('a' + i));
    std::filesystem::create_directories(dir / "sub");
    const std::string longName(200, 'n');
    const std::string wide = "\xE6\xA8\xA1\xE5\x9D\x97.bin";  // two ideographs
    // On a file system that separates with "/", a backslash is an ordinary character of the name.
    const std::string slashes = "a\\b\\c";  // only the last backslash changes
    for (const auto& n : {longName, wide, slashes}) std::ofstream(dir / std::filesystem::path(n)) << "x";
    // This file sits one level down and must be missing from the result, as must the folder "sub"
    // itself.
    std::ofstream(dir / "sub" / "deep.txt") << "x";

    auto paths = HelpClass::GetLocalDataPaths(dir.string());
    ASSERT_TRUE(paths);
    // Directory iteration has no fixed order, so both lists are sorted before they are compared.
    std::sort(paths->begin(), paths->end());
    std::vector<std::string> want = {(dir / longName).string(), (dir / wide).string(),
                                     (dir / "a\\b/c").string()};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(*paths, want);
    // An empty argument and a missing folder both give no list, which differs from an empty list.
    EXPECT_FALSE(HelpClass::GetLocalDataPaths(std::string()));
    EXPECT_FALSE(HelpClass::GetLocalDataPaths((dir / "missing").string()));

    // A path that fits the shared byte builder is composed there.
    const auto shortDir = top / "s";
    std::filesystem::create_directories(shortDir);
    std::ofstream(shortDir / slashes) << "x";
    auto shortPaths = HelpClass::GetLocalDataPaths(shortDir.string());
    ASSERT_TRUE(shortPaths);
    EXPECT_EQ(*shortPaths, std::vector<std::string>{(shortDir / "a\\b/c").string()});
    // The builder still holds the last path composed, which shows that the short path went through
    // it and not through the plain-string fallback.
    EXPECT_EQ(Code::Texts::ByteBuilder::ToString(0), (shortDir / "a\\b/c").string());

    HelpClass::FileInfoMove((dir / "sub" / "deep.txt").string(), (dir / "moved.txt").string());
    EXPECT_TRUE(std::filesystem::exists(dir / "moved.txt"));
    // The source does not exist, so the error comes from the rename itself.
    EXPECT_THROW(HelpClass::FileInfoMove((dir / "missing").string(), (dir / "x").string()),
                 std::filesystem::filesystem_error);
    // An empty path on either side makes the move a silent no-op.
    HelpClass::FileInfoMove(std::string(), (dir / "y").string());  // nothing
    std::filesystem::remove_all(top);
}

}  // namespace help_class_test
}  // namespace
