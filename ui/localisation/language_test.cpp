#include "ui/localisation/language.h"

#include <gtest/gtest.h>

#include "engine/log_console.h"

namespace Localisation {
namespace {
namespace language_test {

TEST(LanguageKeys, TextHashAndKeyReduction) {
    EXPECT_EQ(TextHash(""), 371857150);
    EXPECT_EQ(TextHash("a"), 372029373);
    EXPECT_EQ(TextHash("abc"), 1099313834);
    // Counting stops at the first unit 0.
    EXPECT_EQ(TextHash(std::string("abc\0def", 7)), 1099313834);
    EXPECT_EQ(ReduceKey(int64_t{12}), 12);
    EXPECT_EQ(ReduceKey((int64_t{1} << 32) + 12), 13);
    EXPECT_EQ(ReduceKey(int64_t{-1}), 0);
    EXPECT_EQ(ReduceKey(std::string_view("12")), TextHash("12"));
}

TEST(LanguageKeys, DecimalRowKeys) {
    const struct {
        const char* text;
        std::optional<int32_t> key;
    } cases[] = {{"12", 12}, {"0012", 12}, {"+12", 12}, {" 12", 12}, {"12 \t", 12}, {"-7", -7},
                 {"2147483647", 2147483647}, {"2147483648", std::nullopt}, {"12a", std::nullopt}, {"", std::nullopt},
                 {"+-1", std::nullopt}, {"1 2", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ParseDecimal32(c.text), c.key) << c.text;
    EXPECT_EQ(ParseDecimal64("4294967308"), 4294967308LL);
    EXPECT_EQ(ParseDecimal64("99999999999999999999"), std::nullopt);
}

TEST(LanguageFormat, FillsItemsAndRefusesMismatches) {
    EXPECT_EQ(FormatComposite("{0} has {1} coins", {"Ann", 5}), "Ann has 5 coins");
    EXPECT_EQ(FormatComposite("{0:D3}|{1,4}|{1,-4}|{2:N0}|{3:F1}|{{x}}", {7, 5, 1234567, 2.25}), "007|   5|5   |1,234,567|2.2|{x}");
    // The text never reaches a printf-style routine.
    EXPECT_EQ(FormatComposite("%s %n {0}", {"x"}), "%s %n x");
    std::string why;
    EXPECT_EQ(FormatComposite("{1}", {"a"}, &why), std::nullopt);
    EXPECT_NE(why.find("past"), std::string::npos);
    EXPECT_EQ(FormatComposite("{0", {"a"}), std::nullopt);
    EXPECT_EQ(FormatComposite("a}", {"a"}), std::nullopt);
    EXPECT_EQ(FormatComposite("{x}", {"a"}), std::nullopt);

    engine::ScopedLogCapture log;
    EXPECT_EQ(FormatText("gift {2}", {1}, "UI:77"), "gift {2}");
    EXPECT_TRUE(log.Contains("UI:77"));
    // Without arguments the braces stay as written.
    EXPECT_EQ(FormatText("{0} {", {}, "k"), "{0} {");
}

TEST(LanguageShaping, JoinsReversesAndKeepsTags) {
    // "سلام" then a coloured "عليكم", with a placeholder.
    const std::string line = "\u0633\u0644\u0627\u0645 <color=#ff0000>\u0639\u0644\u064A\u0643\u0645</color> <Playername>";
    const std::string shaped = ShapeArabic(line);
    // Visual order: the placeholder first, the coloured word (joined forms,
    // reversed) still inside its pair, then the first word.
    const std::string golden =
        "<Playername> <color=#ff0000>\uFEE2\uFEDC\uFEF4\uFEE0\uFECB</color> \uFEE1\uFEFC\uFEB3";
    EXPECT_EQ(shaped, golden);
    // Line by line, the line feed kept.
    EXPECT_EQ(ShapeArabic(line + "\n<b>\u0628</b>"), golden + "\n<b>\uFE8F</b>");
    EXPECT_EQ(ShapeArabic(""), "");
    // All seven tags survive untouched.
    for (const char* tag : {"<size=30>", "</size>", "<i>", "</i>", "<b>", "</b>", "<Dog>", "<Cat>", "</color>"}) {
        EXPECT_NE(ShapeArabic(std::string("\u0628 ") + tag + " \u0628").find(tag), std::string::npos) << tag;
    }
}

TEST(LanguageShaping, NamesCannotOpenTags) {
    const std::string escaped = EscapeRichText("<color=#ff0000>Rex</color>");
    EXPECT_EQ(escaped.find("<color"), std::string::npos);
    EXPECT_EQ(escaped.find("</color"), std::string::npos);
    EXPECT_EQ(EscapeRichText("Rex"), "Rex");
}

}  // namespace language_test
}  // namespace
}  // namespace Localisation
