/*
 * Exercises masking, file refusal, pattern cleaning, tree matching and the threaded parse on the
 * one process-wide tool. Because that instance outlives a test, the fixture resets it before and
 * after each one. The installed loader hands out the fixture's file member and counts calls in
 * reads, so a test sets file before its first masking call.
 */
#include "ui/localisation/words_filter_tool.h"

#include <gtest/gtest.h>

#include <thread>

#include "runtime/platform/sdk_mgr.h"
#include "ui/localisation/language.h"
#include "ui/localisation/testing/localisation_fixture.h"

namespace Localisation {
namespace {
namespace words_filter_tool_test {

// Writes each hash low byte first, the layout parseBinLib reads: "abc" hashes to 1677554 =
// 0x1998F2 and gives F2 98 19 00.
std::vector<uint8_t> WordFile(const std::vector<std::string>& words) {
    std::vector<uint8_t> out;
    for (const auto& w : words) {
        const auto h = static_cast<uint32_t>(WordsFilterTool::WordHash(ToUtf16(w)));
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(h >> (8 * k)));
    }
    return out;
}

class WordsFilterTest : public testing::LocalisationTest {
protected:
    void SetUp() override {
        LocalisationTest::SetUp();
        tool.ResetForTests();
        Services().loadWordFile = [this]() -> std::optional<std::vector<uint8_t>> {
            ++reads;
            return file;
        };
    }
    void TearDown() override {
        tool.ResetForTests();
        LocalisationTest::TearDown();
    }
    // The reset is needed because a published set is never replaced; without it a second call
    // would still mask with the first word list.
    std::string Mask(const std::vector<std::string>& words, const std::string& text) {
        tool.ResetForTests();
        file = WordFile(words);
        return tool.SensitiveWordsReplace(text, u'*');
    }
    WordsFilterTool& tool = WordsFilterTool::Instance();
    std::optional<std::vector<uint8_t>> file;
    int reads = 0;
};

TEST_F(WordsFilterTest, MasksTheLongestHitFromEachStart) {
    EXPECT_EQ(WordsFilterTool::WordHash(u"abc"), 1677554);
    EXPECT_EQ(Mask({"abc"}, "xabcx"), "x***x");
    // Both words hit from the first unit, at ends 2 and 4, and the later end is kept.
    EXPECT_EQ(Mask({"ab", "abcd"}, "abcde"), "****e");
    EXPECT_EQ(Mask({"ab"}, "abcd"), "**cd");
    // The character is three bytes in UTF-8 but one UTF-16 unit, so each occurrence gives one
    // asterisk.
    EXPECT_EQ(Mask({"猫"}, "大猫猫"), "大**");
    EXPECT_EQ(Mask({"ab"}, ""), "");
    // The channel-9 mainland rule leaves ampersands out of the hash.
    EXPECT_EQ(Mask({"abc"}, "a&bc"), "a&bc");
    Services().sdkIsMainlandChannel = [] { return true; };
    Services().sdkChannelId = [] { return 9; };
    // The ampersand is left out of the hash but still lies between start and end, so four units
    // are masked for a three-letter word.
    EXPECT_EQ(Mask({"abc"}, "a&bc"), "****");
    EXPECT_EQ(Mask({"abc"}, "a\uFF06bc"), "****");
    // The mainland flag alone is not enough; another channel id hashes the ampersand again.
    Services().sdkChannelId = [] { return 3; };
    EXPECT_EQ(Mask({"abc"}, "a&bc"), "a&bc");
}

// Every end is tried from every start: a listed word of any length is found
// wherever it stands.
TEST_F(WordsFilterTest, AListedWordOfAnyLengthIsMaskedWherever) {
    // Long enough for the 32-bit hash to wrap many times, which the word file and the scan must do
    // alike.
    const std::string longWord(300, 'q');
    const struct {
        std::string word, text, masked;
    } cases[] = {
        {longWord, longWord, std::string(300, '*')},                 // the whole text, 300 units
        {longWord, "x" + longWord + "y", "x" + std::string(300, '*') + "y"},
        {"abcdef", "xabcdef", "x******"},                              // ending the text
        {"abcdef", "abcdefx", "******x"},                              // starting it
        {"a&bcdef", "a&bcdef", "*******"},                             // an ampersand hashed on other channels
    };
    for (const auto& c : cases) EXPECT_EQ(Mask({c.word}, c.text), c.masked) << c.word.substr(0, 10) << " in " << c.text.substr(0, 10);
    // Where ampersands are left out of the hash they are masked with the word.
    Services().sdkIsMainlandChannel = [] { return true; };
    Services().sdkChannelId = [] { return 9; };
    EXPECT_EQ(Mask({"abcdef"}, "ab&cd&ef"), "********");
}

TEST_F(WordsFilterTest, MissingOrBadFilesAreRememberedAndRefused) {
    file.reset();
    EXPECT_EQ(tool.SensitiveWordsReplace("abc", u'*'), "abc");
    EXPECT_EQ(tool.SensitiveWordsReplace("abc", u'*'), "abc");
    // The first miss set fileUnusable_, so the second call did not reach the loader.
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(log_.Contains("FilterWord.bin is missing"));
    // Forgets the remembered miss; otherwise the five-byte file would never be read.
    tool.ResetForTests();
    file = std::vector<uint8_t>{1, 2, 3, 4, 5};
    EXPECT_EQ(tool.SensitiveWordsReplace("abc", u'*'), "abc");
    EXPECT_TRUE(log_.Contains("FilterWord.bin refused: its length 5 is not a multiple of 4"));
    EXPECT_EQ(tool.worldHash(), nullptr);
    std::string why;
    EXPECT_EQ(WordsFilterTool::parseBinLib(std::vector<uint8_t>{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})->count(-1), 1u);
}

TEST_F(WordsFilterTest, CheckStringAndBlanks) {
    // The emoji goes through the widened surrogate pattern, U+2705 through the symbol range and
    // U+E000 as private use. Length 0 sets no limit.
    EXPECT_EQ(tool.checkString("a\U0001F600b\u2705c\uE000d", 0), "abcd");
    EXPECT_EQ(tool.checkString("abcdef", 3), "abc");
    EXPECT_EQ(tool.checkString("", 3), "");
    EXPECT_EQ(tool.deleteBlank("  a \t b  "), "a b");
    EXPECT_EQ(tool.deleteBlank(""), "");
    // Ideographic and no-break spaces count as white space, and the two together form one run.
    EXPECT_EQ(tool.deleteBlank("a\u3000\u00A0b"), "a b");
    // A pattern from Lua that does not compile is refused, the others apply.
    EXPECT_FALSE(tool.patten({"[unclosed", "x"}));
    EXPECT_TRUE(log_.Contains("pattern \"[unclosed\" refused"));
    EXPECT_EQ(tool.patten(), std::vector<std::string>{"x"});
    // The new list replaced the defaults, so the emoji now stays.
    EXPECT_EQ(tool.checkString("axbx\U0001F600", 0), "ab\U0001F600");
}

TEST_F(WordsFilterTest, WordTree) {
    EXPECT_THROW(tool.WordsCheck("abc"), std::runtime_error);
    // The empty word must add no node and leave the root unmarked.
    const std::vector<std::string> words{"ab", "abc", "xy", ""};
    WordsLibrary library(&words);
    EXPECT_EQ(library.Library->Item, u'R');
    tool.SetWordsLibrary(library);
    // Hits cover positions 1 to 7 without a gap, so three matches come back as one string.
    EXPECT_EQ(tool.FindSensitiveWords("zabcxyab"), (std::vector<std::string>{"abcxyab"}));
    EXPECT_EQ(tool.FindSensitiveWords("ab-xy-ab"), (std::vector<std::string>{"ab", "xy"}));
    EXPECT_EQ(tool.FindSensitiveWords("none"), std::nullopt);
    WordsLibrary empty(nullptr);
    // A null list stands for one empty word, which leaves the root childless.
    EXPECT_FALSE(empty.Library->Child.has_value());
}

TEST_F(WordsFilterTest, ThreadedParseIsPublishedOnce) {
    file = WordFile({"abc"});
    Services().loadPackagedWordFile = [this] { return file; };
    auto parse = tool.preloadLib();
    // The main thread masks while the worker parses.
    // A busy machine may hold the worker back; the deadline only stops a test that would hang.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!parse.IsCompleted() && std::chrono::steady_clock::now() < guard) {
        const std::string out = tool.SensitiveWordsReplace("xabcx", u'*');
        // Unmasked output is valid while the worker holds parsing_ and has not published; a partly
        // masked text never is.
        EXPECT_TRUE(out == "x***x" || out == "xabcx");
        Step();
        if (!parse.IsCompleted()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(parse.IsCompleted());
    const auto* set = tool.worldHash();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(tool.SensitiveWordsReplace("xabcx", u'*'), "x***x");
    auto again = tool.preloadLib();
    RunUntil(again);
    // The second preload returns at its first check, so the pointer, not just the content, must be
    // the same.
    EXPECT_EQ(tool.worldHash(), set);
}

}  // namespace words_filter_tool_test
}  // namespace
}  // namespace Localisation
