/*
 * Checks how a language module turns row ids into keys, falls back to the default language and
 * names its tables. Each test puts small tables into the fixture's folder and builds a module from
 * them; since the constructor loads everything, tables must be put there first.
 */
#include "ui/localisation/language_module.h"

#include <gtest/gtest.h>

#include "ui/localisation/testing/localisation_fixture.h"

namespace Localisation {
namespace {
namespace language_module_test {

using testing::ChapterTable;
using testing::UITable;

class LanguageModuleTest : public testing::LocalisationTest {};

// The first three rows all become key 12, so first and its font 4 win. The row without an id is
// left out and does not stop the load.
TEST_F(LanguageModuleTest, RowKeysFirstRowWinsAndKeyKinds) {
    Put("Language/UI/7.bin", UITable({{"12", "first", 4},
                                      {"0012", "second"},
                                      {"+12", "third"},
                                      {" 42", "forty-two"},
                                      {"2147483648", "big"},
                                      {"12a", "mixed"},
                                      {"Hello", "hi", 0},
                                      {std::nullopt, "no id"}}));
    LanguageModule m("Language/UI", Language::FR, LanguageAddress::Key);
    EXPECT_EQ(m.GetText(12), "first");
    EXPECT_EQ(m.GetFontId(12), 4);
    EXPECT_EQ(m.GetText(42), "forty-two");
    // A text key is hashed, never parsed: it misses the numeric row.
    EXPECT_EQ(m.GetText("12"), std::nullopt);
    // One more than the largest 32-bit integer, so the row is stored by hash, and the text lookup,
    // which hashes too, finds it.
    EXPECT_EQ(m.GetText("2147483648"), "big");
    EXPECT_EQ(m.GetText("12a"), "mixed");
    EXPECT_EQ(m.GetText("Hello"), "hi");
    // The numeric overload takes a key as it is, so the hash of Hello leads to the same row.
    EXPECT_EQ(m.GetText(TextHash("Hello")), "hi");
    EXPECT_EQ(m.GetText(int64_t{12}), "first");
    EXPECT_EQ(m.GetText((int64_t{1} << 32) + 12), std::nullopt);  // key 13
    EXPECT_EQ(m.GetFontId(int64_t{-1}), 0);
}

TEST_F(LanguageModuleTest, DefaultLanguageFillsGapsRowByRow) {
    Put("Language/UI/7.bin", UITable({{"1", "un"}}));
    Put("Language/UI/3.bin", UITable({{"1", "one"}, {"2", "two {0}"}}));
    LanguageModule m("Language/UI", Language::FR, LanguageAddress::Key);
    EXPECT_EQ(m.GetText(1), "un");
    // Row 2 exists only in English and is formatted like any other; row 1 above stays French
    // because it exists in both.
    EXPECT_EQ(m.GetText(2, false, {"x"}), "two x");
    EXPECT_EQ(m.GetText(3), std::nullopt);
    // A missing table is no error: only the default language answers.
    LanguageModule missing("Language/UI", Language::NL, LanguageAddress::Key);
    EXPECT_EQ(missing.GetText(1), "one");
    m.Dispose();
    // Dispose drops the default map as well, so the English row 1 no longer answers.
    EXPECT_EQ(m.GetText(1), std::nullopt);
    EXPECT_EQ(m.GetFontId(1), 0);
}

TEST_F(LanguageModuleTest, ChapterTablesAndNames) {
    // 5 appears twice and keeps its first text; 0 is an ordinary id.
    Put("Language/Chapter/15.bin", ChapterTable({{5, "\u0628\u0628"}, {5, "later"}, {0, "zero"}}));
    LanguageModule m("Language/Chapter", Language::AR, LanguageAddress::Id);
    EXPECT_EQ(m.GetText(5), "\u0628\u0628");
    EXPECT_EQ(m.GetFontId(5), 0);
    EXPECT_EQ(m.GetText(0), "zero");
    // Formatted first, then shaped.
    EXPECT_EQ(m.GetText(5, true), ShapeArabic("\u0628\u0628"));
    // One-digit and two-digit numbers are both tried, as the digit count is worked out separately
    // for them.
    EXPECT_EQ(LanguageModule::TableName("Language/UI", Language::TC), "Language/UI/8.bin");
    EXPECT_EQ(LanguageModule::TableName("Language/UI", Language::NL), "Language/UI/20.bin");
    EXPECT_EQ(LanguageModule::TableName("Language/UI", Language::EN), "Language/UI/3.bin");
    // Nothing stays cached: the texts were copied out.
    EXPECT_EQ(folder_.manager.CachedCount(), 0u);
}

}  // namespace language_module_test
}  // namespace
}  // namespace Localisation
