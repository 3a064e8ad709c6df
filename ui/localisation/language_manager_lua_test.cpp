// The localisation from a script: the start-up's await of InitAsync, the
// texts of each kind, the numbers of the languages, fonts and modules, the
// sizes, and the word filter's members.

#include "ui/localisation/language_manager_lua.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/font.h"
#include "runtime/core/singleton.h"
#include "services/files/user_data_path_manager.h"
#include "services/lua/binding/lua_binding.h"
#include "ui/framework/ui_lua_bindings.h"
#include "ui/localisation/language_manager.h"
#include "ui/localisation/testing/localisation_fixture.h"
#include "ui/localisation/words_filter_tool.h"

namespace {
namespace language_manager_lua_test {

using Localisation::testing::UITable;

// Joins a script environment to the localisation fixture. Scripts reach the manager through
// CS.LanguageManager.Instance, the process-wide instance that C++ gets from Global::Singleton.
class LanguageLuaTest : public Localisation::testing::LocalisationTest {
protected:
    void SetUp() override {
        LocalisationTest::SetUp();
        ui::InstallUIBindings(lua);
    }
    // The manager outlives a test unless it is removed here, and the next test would then begin
    // with this one's language and texts. It goes before the base fixture takes down its own
    // state.
    void TearDown() override {
        Global::Singleton::RemoveInstance<Localisation::LanguageManager>();
        LocalisationTest::TearDown();
    }
    // The chunk's InitAsync, awaited as the boot pipeline awaits it.
    void StartUp() {
        // built is a global so that C++ can poll it. It is cleared first so that nil means still
        // running, while false means finished without success.
        lua.DoString(R"(
            built = nil
            CS.LanguageManager.Instance:InitAsync():ContinueWith(function(ok) built = ok end)
        )");
        // At most 200 steps, so a start that never completes ends in a failure rather than a hang.
        // A failed ASSERT leaves only this helper; the calling test runs on.
        for (int i = 0; i < 200 && lua.Global().Get<Lua::LuaValue>("built").IsNil(); ++i) Step();
        ASSERT_TRUE(lua.Global().Get<bool>("built"));
    }
    Lua::Env lua;
};

TEST_F(LanguageLuaTest, TheStartUpBuildsTheTablesAndScriptsAskForEveryKindOfText) {
    Put("Language/UI/3.bin", UITable({{"1000", "Cards"}, {"1001", "Card {0} of {1}"}, {"1002", "a b"}}));
    Put("Language/Bubble/3.bin", UITable({{"20101", "Off to the porch!"}}));
    Put("Language/Character/3.bin", UITable({{"Pella", "Pella the gardener"}}));
    Put("Language/Mail/3.bin", UITable({{"7", "Hi <playername>"}}));
    StartUp();
    // The results come back in the order of the list, so r[n] is the n-th expression counted from
    // 0. The arguments for 1001 mix a number and a string: {0} takes 3 and {1} takes ten.
    auto r = lua.DoString(R"(
        local L = CS.LanguageManager.Instance
        return L:IsInitialized(), L:getUIText(1000), L:getUIText(1001, {3, "ten"}), L:getUIText(5), L:GetUIText(5, false),
               L:getTextByID(1002), L:getBalloonText(20101), L:getNpcNameText("Pella"), L:getMailText("7"),
               L.LanguageID == CS.Language.EN, L:getAddCoin(), L:GetFontSize(1, CS.Language.EN) == nil
    )");
    ASSERT_EQ(r.size(), 12u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_EQ(r[1].AsString(), "Cards");
    EXPECT_EQ(r[2].AsString(), "Card 3 of ten");
    EXPECT_EQ(r[3].AsString(), "") << "getUIText of a missing id";
    EXPECT_EQ(r[4].AsString(), "none") << "GetUIText of a missing id";
    // The table holds a plain space in this text; getTextByID hands it out as a no-break space,
    // U+00A0.
    EXPECT_EQ(r[5].AsString(), "a\u00A0b");
    EXPECT_EQ(r[6].AsString(), "Off to the porch!");
    EXPECT_EQ(r[7].AsString(), "Pella the gardener");
    EXPECT_EQ(r[8].AsString(), "Hi Player");
    EXPECT_TRUE(r[9].AsBool());
    EXPECT_EQ(r[10].AsInteger(), 4);
    EXPECT_TRUE(r[11].AsBool()) << "no size table: no size";
    // The numbers the scripts name.
    r = lua.DoString("return CS.LanguageFont.MVBoli, CS.LanguageFont.Thai, CS.Language.AR, CS.ModuleID.CatName, "
                     "CS.LanguageManager.FontDLC");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsInteger(), 3);
    EXPECT_EQ(r[1].AsInteger(), 17);
    EXPECT_EQ(r[2].AsInteger(), 15);
    EXPECT_EQ(r[3].AsInteger(), 10);
    EXPECT_EQ(r[4].AsInteger(), 70001);

    // The override font the scripts set beside its flag, and the font module's current font.
    auto override = engine::Font::FixedAdvance("Override", 0.5f);
    lua.Global().Set("override", std::const_pointer_cast<engine::Font>(override));
    // GlobalFont and gotGlobalFont are set on the class table M, not on Instance, because they are
    // static members in C++.
    r = lua.DoString(R"(
        local M = CS.LanguageManager
        M.GlobalFont = override
        M.gotGlobalFont = true
        return M.GlobalFont.name, M.Instance.CurrentFont.name
    )");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].AsString(), "Override");
    const auto current = Global::Singleton::GetInstance<Localisation::LanguageManager>()->CurrentFont();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(r[1].AsString(), current->name());
    EXPECT_EQ(Localisation::LanguageManager::GlobalFont, override);
    // Statics outlive the removal of the manager in TearDown, so the override is taken out by
    // hand; otherwise later tests would still see it.
    Localisation::LanguageManager::GlobalFont = nullptr;
    Localisation::LanguageManager::gotGlobalFont = false;
}

// Every language the game knows is named in the scripts' table, the last one
// too: the whole native list, looked up by name; a name of none is nothing.
TEST_F(LanguageLuaTest, TheScriptsLanguageTableHasEveryLanguageTheGameKnows) {
    int known = 0;
    // 0 is None and is let through without asking IsLanguage; the other numbers up to 1000 count
    // only if IsLanguage accepts them.
    for (int32_t n = 0; n <= 1000; ++n) {
        if (n != 0 && !Localisation::IsLanguage(n)) continue;
        const std::string name = Localisation::LanguageName(static_cast<Localisation::Language>(n));
        SCOPED_TRACE(name);
        auto r = lua.DoString("return CS.Language." + name);
        ASSERT_EQ(r.size(), 1u);
        ASSERT_FALSE(r[0].IsNil()) << "missing from the scripts' table";
        EXPECT_EQ(r[0].AsInteger(), n);
        ++known;
    }
    // Without the count, the loop would also pass if IsLanguage refused every number.
    EXPECT_EQ(known, 19) << "None and eighteen languages";
    EXPECT_TRUE(lua.DoString("return CS.Language.ZH")[0].IsNil());
}

// The parent folder of LanguageInfoPath is created as a plain file, so the choice cannot be
// written below it. The switch must still complete with true and show the French text, with a log
// line as the trace of the failed write.
TEST_F(LanguageLuaTest, AChoiceThatCannotBeStoredLeavesTheSwitchGoingOn) {
    Put("Language/UI/3.bin", UITable({{"1000", "Cards"}}));
    Put("Language/UI/7.bin", UITable({{"1000", "Cartes"}}));
    // The user folder is taken by a file: the choice has nowhere to go.
    std::filesystem::create_directories(std::filesystem::path(UserDataPathManager::LanguageInfoPath()).parent_path().parent_path());
    { std::ofstream(std::filesystem::path(UserDataPathManager::LanguageInfoPath()).parent_path()) << "x"; }
    StartUp();
    lua.DoString("switched = nil CS.LanguageManager.Instance:SetLanguageAsync(CS.Language.FR):ContinueWith(function(ok) switched = ok end)");
    for (int i = 0; i < 200 && lua.Global().Get<Lua::LuaValue>("switched").IsNil(); ++i) Step();
    EXPECT_TRUE(lua.Global().Get<bool>("switched"));
    EXPECT_EQ(lua.DoString("return CS.LanguageManager.Instance:getUIText(1000)")[0].AsString(), "Cartes");
    EXPECT_TRUE(log_.Contains("the language choice FR was not stored"));
}

TEST_F(LanguageLuaTest, TheWordFilterIsTheScriptsToCallAndRetune) {
    // patten is replaced as a whole list. With x as the one pattern, both x's of axbx go and ab is
    // left. The original list is kept and put back so that the change does not last beyond this
    // chunk.
    auto r = lua.DoString(R"(
        local W = CS.WordsFilterTool
        local kept = W.patten
        W.patten = {"x"}
        local before = W.checkString("axbx", 0)
        W.patten = {}
        local after = W.checkString("axbx", 0)
        W.patten = kept
        return W.deleteBlank("  a \t b  "), before, after, #W.pattenBlank
    )");
    ASSERT_EQ(r.size(), 4u);
    // The ends are trimmed, and the run of space, tab, space between a and b shrinks to one space.
    EXPECT_EQ(r[0].AsString(), "a b");
    EXPECT_EQ(r[1].AsString(), "ab");
    EXPECT_EQ(r[2].AsString(), "axbx") << "no patterns: nothing is stripped";
    EXPECT_EQ(r[3].AsInteger(), 1);
}

}  // namespace language_manager_lua_test
}  // namespace
