/*
 * Runs the font modules against a small font table and fonts held in memory, and checks which font
 * ends up current or on a text. Each test builds a module, drives its tasks to the end with Run,
 * and then reads the module, the recorded events or the log. Together they cover language
 * switches, loads by id and by key, the global override, a load that never reports, and the
 * mainland module.
 */
#include "ui/localisation/language_font_module.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <flatbuffers/flatbuffers.h>

#include "ui/localisation/language_manager.h"
#include "ui/localisation/testing/localisation_fixture.h"

namespace Localisation {
namespace {
namespace language_font_module_test {

using testing::FontTable;

class FontModuleTest : public testing::LocalisationTest {
protected:
    // The table carries the special cases: 15 stands twice, 5 lies in module 70001, which counts
    // as not downloaded, and other ids such as NL's have no row. The fonts have to be registered
    // under the names that the modules ask the loader for, so the mainland one is keyed by its
    // full path although the font is called "SemiBold".
    void SetUp() override {
        LocalisationTest::SetUp();
        Put("Language/Font/languagefont.bin",
            FontTable({{3, "Poetsen", 0}, {15, "ArabicFont", 0}, {15, "Second", 0}, {5, "JapaneseFont", 70001}}));
        fonts["Poetsen"] = engine::Font::FixedAdvance("Poetsen", 0.5f);
        fonts["ArabicFont"] = engine::Font::FixedAdvance("ArabicFont", 0.6f);
        fonts["JapaneseFont"] = engine::Font::FixedAdvance("JapaneseFont", 1.0f);
        fonts["Extra"] = engine::Font::FixedAdvance("Extra", 0.7f);
        fonts[LanguageFontCNModule::FontAssetPath] = engine::Font::FixedAdvance("SemiBold", 1.0f);
    }
    void TearDown() override {
        // Both are static and outlive the fixture, so an override left set would answer in the
        // tests that follow.
        LanguageManager::gotGlobalFont = false;
        LanguageManager::GlobalFont.reset();
        LocalisationTest::TearDown();
    }
    template <class T>
    T Run(Framework::Tasks::Task<T> t) {
        RunUntil(t);
        return t.Result();
    }
    void Run(Framework::Tasks::Task<void> t) {
        RunUntil(t);
        t.Result();
    }
    // Built with make_shared because the module's coroutines call shared_from_this.
    std::shared_ptr<LanguageFontModule> Module() {
        auto m = std::make_shared<LanguageFontModule>();
        Run(m->InitAsync());
        return m;
    }
};

// The three switches build on each other: the second can only show that the old font stays because
// the first has loaded one.
TEST_F(FontModuleTest, TableRowsAndLanguageSwitch) {
    auto m = Module();
    EXPECT_EQ(m->fontIds().at(15).Fontid, "ArabicFont");  // the first row of an id wins
    ASSERT_NE(m->handle(), nullptr);
    EXPECT_EQ(m->handle()->name(), "LanguageFontModule");
    Run(m->SetLanguageAsync(Language::AR));
    EXPECT_EQ(m->currentFont->name(), "ArabicFont");
    EXPECT_EQ(m->currentFontId, 15);
    ASSERT_EQ(fontEvents.size(), 1u);
    EXPECT_EQ(std::any_cast<int32_t>(fontEvents[0][0]), 15);
    // The font's module is not downloaded: the previous font stays, the id moves on.
    Run(m->SetLanguageAsync(Language::JP));
    EXPECT_EQ(m->currentFont->name(), "ArabicFont");
    EXPECT_EQ(m->currentFontId, 5);
    EXPECT_TRUE(log_.Contains("DLC70001未下载"));
    // No row: the built-in fallback.
    Run(m->SetLanguageAsync(Language::NL));
    ASSERT_NE(m->currentFont, nullptr);
    EXPECT_EQ(m->currentFont->name(), "Arial.ttf");
    EXPECT_GT(m->currentFont->Advance(U'A', 20), 0);
}

// Beside the font table the module opens the suffix table, which then stays
// with the tables for the scripts: gone from the disk, it still answers.
TEST_F(FontModuleTest, TheSuffixTableIsOpenedWithTheFontsAndStaysForTheScripts) {
    flatbuffers::FlatBufferBuilder b;
    const auto row = ::MultilingualSuffixTables::CreateMultilingualSuffixDirect(b, 7, "EN", 2);
    b.Finish(::MultilingualSuffixTables::CreateMultilingualSuffixTable(b, b.CreateVector(&row, 1)));
    Put(LanguageFontModule::SuffixBin, testing::Bytes(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()));
    auto m = Module();
    std::filesystem::remove(folder_.root() + "/" + config::FlatbufferObjManager::transKey(LanguageFontModule::SuffixBin));
    auto kept = folder_.manager.GetObject<::MultilingualSuffixTables::MultilingualSuffixTable>(LanguageFontModule::SuffixBin, true, true);
    ASSERT_TRUE(kept && kept->table && kept->table->Data());
    ASSERT_EQ(kept->table->Data()->size(), 1u);
    EXPECT_EQ(kept->table->Data()->Get(0)->TextSuffix(), 2);
    EXPECT_EQ(kept->table->Data()->Get(0)->Language()->str(), "EN");
}

TEST_F(FontModuleTest, SetFontAndLoadedFontNotMadeCurrent) {
    auto m = Module();
    engine::Text text;
    m->SetFont(3, &text);  // not loaded yet: a warning, nothing set
    EXPECT_EQ(text.font, nullptr);
    EXPECT_TRUE(log_.Contains("设置3字体失败"));
    // A preload files the font without making it current, which is why currentFont is still null
    // further down.
    EXPECT_TRUE(Run(m->PreloadFontAsset(3)));
    m->SetFont(3, &text);
    EXPECT_EQ(text.font->name(), "Poetsen");
    m->SetFont(0, &text);  // 0 leaves the font
    EXPECT_EQ(text.font->name(), "Poetsen");
    Run(m->LoadFontAsync(3, "Extra"));  // already loaded: nothing changes
    EXPECT_EQ(m->currentFont, nullptr);
    // 40 has no row in the table; the load works because the asset name comes from the key.
    Run(m->LoadFontAsync(40, "Extra"));
    EXPECT_EQ(m->currentFont->name(), "Extra");
    EXPECT_EQ(m->currentFontId, 40);
    engine::Text other;
    // 15 has not been loaded yet, so this goes through the table and the loader before the text is
    // set.
    Run(m->SetFontAsync(15, &other));
    EXPECT_EQ(other.font->name(), "ArabicFont");
}

TEST_F(FontModuleTest, OverrideAnswersEverything) {
    auto m = Module();
    LanguageManager::GlobalFont = engine::Font::FixedAdvance("Global", 0.3f);
    LanguageManager::gotGlobalFont = true;
    Run(m->SetLanguageAsync(Language::AR));
    EXPECT_EQ(m->currentFont->name(), "Global");
    Run(m->LoadFontAsync(9, "Extra"));
    EXPECT_EQ(m->currentFontId, 9);
    // SetLanguageAsync raises nothing under the override. The single event comes from
    // LoadFontAsync and carries the font itself, not an id.
    ASSERT_EQ(fontEvents.size(), 1u);
    EXPECT_EQ(std::any_cast<FontPtr>(fontEvents[0][0])->name(), "Global");
    engine::Text text;
    Run(m->SetFontAsync(3, &text));
    EXPECT_EQ(text.font->name(), "Global");
    EXPECT_TRUE(fontLoads.empty());
}

TEST_F(FontModuleTest, LoadThatNeverCompletesTimesOut) {
    auto m = Module();
    // Loads a font while the loader still answers, so that there is a previous font to keep when
    // the next load hangs.
    Run(m->SetLanguageAsync(Language::EN));
    ASSERT_EQ(m->currentFont->name(), "Poetsen");
    neverCompleteFonts = true;
    Run(m->SetLanguageAsync(Language::AR));
    EXPECT_EQ(m->currentFont->name(), "Poetsen");  // the previous font
    EXPECT_TRUE(log_.Contains("加载ArabicFont字体超时"));
}

TEST_F(FontModuleTest, MainlandModuleHasOneFont) {
    auto m = std::make_shared<LanguageFontCNModule>();
    Run(m->InitAsync());
    EXPECT_EQ(m->currentFontId, 4);
    EXPECT_TRUE(m->fontIds().empty());  // no tables opened
    Run(m->SetLanguageAsync(Language::EN));
    EXPECT_EQ(m->currentFont->name(), "SemiBold");
    engine::Text text;
    // The id 7 is replaced by the module's own id 4, so the text still gets the one font.
    m->SetFont(7, &text);
    EXPECT_EQ(text.font->name(), "SemiBold");
    EXPECT_TRUE(m->IsLoaded(4));
}

}  // namespace language_font_module_test
}  // namespace
}  // namespace Localisation
