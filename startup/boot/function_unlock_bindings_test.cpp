// Feature unlocks from Lua: without the table every check answers false.

#include "startup/boot/function_unlock_bindings.h"

#include <gtest/gtest.h>

#include "engine/log_console.h"

namespace {
namespace function_unlock_bindings_test {

TEST(FunctionUnlockBindings, MissingTableAnswersFalseFromLua) {
    engine::LogConsole::SetEcho(false);
    Lua::Env env;
    InstallFunctionUnlockBindings(env);
    auto r = env.DoString(R"(
        local F = CS.FunctionUnlockManager
        F.LoadConfig("FunctionUnlock/FunctionUnlock.bin")
        return F.CheckFunctionUnlock("Team"), F.IsDataDownLoaded("Team"), F.GetUnlockLevel("Team"),
               F.GetUnlockItem("Team") == nil, F.CheckIsCurrentLevelDlc(11)
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_FALSE(r[1].AsBool());
    EXPECT_EQ(r[2].AsInteger(), 0);
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_FALSE(r[4].AsBool());
}

}  // namespace function_unlock_bindings_test
}  // namespace
