// Feature unlocks from Lua: without the table every check answers false.

#include "startup/boot/function_unlock_bindings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/table_asset_loader.h"
#include "engine/log_console.h"

namespace {
namespace function_unlock_bindings_test {

// Uses the process-wide manager as it stands, so a table left loaded by another test could change
// these answers.
TEST(FunctionUnlockBindings, MissingTableAnswersFalseFromLua) {
    engine::LogConsole::SetEcho(false);
    Lua::Env env;
    InstallFunctionUnlockBindings(env);
    // The results arrive in return order, counted from zero: r[3] and r[6] are nil comparisons
    // made in Lua, so they come back as booleans.
    auto r = env.DoString(R"(
        local F = CS.FunctionUnlockManager
        F.LoadConfig("FunctionUnlock/FunctionUnlock.bin")
        return F.CheckFunctionUnlock("Team"), F.IsDataDownLoaded("Team"), F.GetUnlockLevel("Team"),
               F.GetUnlockItem("Team") == nil, F.CheckIsCurrentLevelDlc(11),
               CS.FunctionUnlockData.Instance:IsLoaded(), CS.FunctionUnlockData.Instance:GetFunctionUnlockNames() == nil
    )");
    // Stops here if the script returned fewer values, before the indexing below runs past the end.
    ASSERT_EQ(r.size(), 7u);
    EXPECT_FALSE(r[5].AsBool());
    EXPECT_TRUE(r[6].AsBool()) << "no names before a table";
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_FALSE(r[1].AsBool());
    EXPECT_EQ(r[2].AsInteger(), 0);
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_FALSE(r[4].AsBool());
}

// The sample content's table by the feature names the scripts know.
TEST(FunctionUnlockBindings, TheSampleTableAnswersByTheFeatureNames) {
    const char* src = std::getenv("TESSILY_SOURCE_DIR");
    auto& tables = config::FlatbufferObjManager::Instance();
    // Taken before the loader is replaced, so that it can be put back after the script.
    const auto before = tables.assetLoader();
    // The process-wide manager keeps what it loads: the test's load goes with the test.
    tables::FunctionUnlockManager kept = std::move(FunctionUnlocks());
    // The moved-from manager gets a fresh value to start from. That one has no level provider from
    // FunctionUnlocks(), and the script asks only for table data, never CheckFunctionUnlock.
    FunctionUnlocks() = tables::FunctionUnlockManager();
    // Without the variable the path starts at the working directory, which must then be the source
    // root.
    tables.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(std::string(src ? src : ".") + "/assets/streaming"));
    Lua::Env env;
    InstallFunctionUnlockBindings(env);
    // An empty name list yields "" and fails its own check below, while a missing PiggyBank row
    // would already be an error in the script.
    auto r = env.DoString(R"(
        local F, N = CS.FunctionUnlockManager, CS.FunctionName
        F.LoadConfig("FunctionUnlock/FunctionUnlock.bin")
        local D = CS.FunctionUnlockData.Instance
        local names = D:GetFunctionUnlockNames()
        return N.NewHome, F.GetUnlockLevel(N.Mail), F.GetUnlockLevel(N.NewHome), F.GetUnlockItem(N.PiggyBank).task_id,
               F.GetUnlockItem(N.Monopoly) == nil, D:IsLoaded(), D:GetFunctionUnlockItem(N.Mail).functionName,
               D:GetFunctionUnlockItem(N.Monopoly) == nil, #names > 0 and names[1] or ""
    )");
    // Both restores come before the first ASSERT, which leaves the function on failure and would
    // skip them.
    tables.SetAssetLoader(before);
    FunctionUnlocks() = std::move(kept);
    ASSERT_EQ(r.size(), 9u);
    EXPECT_TRUE(r[5].AsBool()) << "the manager's data is loaded";
    EXPECT_EQ(r[6].AsString(), "Mail");
    EXPECT_TRUE(r[7].AsBool());
    EXPECT_NE(r[8].AsString(), "") << "the names in table order";
    EXPECT_EQ(r[0].AsString(), "NewHome");
    // These numbers are rows of the sample table, Mail at level 6 and NewHome at 31, so they
    // change together with that content.
    EXPECT_EQ(r[1].AsInteger(), 6);
    EXPECT_EQ(r[2].AsInteger(), 31);
    EXPECT_EQ(r[3].AsInteger(), 10101003);
    EXPECT_TRUE(r[4].AsBool()) << "a feature without a row";
}

}  // namespace function_unlock_bindings_test
}  // namespace
