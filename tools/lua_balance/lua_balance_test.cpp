// The balance tagger as a program: a file comes back byte for byte after a
// tag and a revert, whatever its line breaks; a file it cannot tag truly
// (no Lua, unpaired markers, a tag that would split a statement) is named
// and left as it was.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tools/testing/tools_test_support.h"

namespace {
namespace lua_balance_test {

using tools_test::RunProgram;

TEST(LuaBalance, ATagAndARevertGiveBackTheFilesBytes) {
    tools_test::ScratchFolder scratch;
    for (const std::string breaks : {"\n", "\r\n"}) {
        SCOPED_TRACE(breaks == "\n" ? "line feeds" : "carriage returns and line feeds");
        const std::string text = "local a = 1" + breaks + "--@BalanceStart" + breaks + "local b = a + 1" + breaks +
                                 "print(b)" + breaks + "--@BalanceEnd" + breaks;
        const std::string file = scratch.Put("balance.lua", text);
        ASSERT_EQ(RunProgram(LUA_BALANCE_PATH, {"tag", file}, scratch.path()).status, 0);
        EXPECT_EQ(tools_test::Slurp(file), "local a = 1" + breaks + "--@BalanceStart" + breaks + "local b = a + 1 ;balance_tag();" +
                                               breaks + "print(b)" + breaks + "--@BalanceEnd" + breaks);
        const tools_test::Run reverted = RunProgram(LUA_BALANCE_PATH, {"revert", file}, scratch.path());
        EXPECT_EQ(reverted.status, 0) << reverted.err;
        EXPECT_EQ(tools_test::Slurp(file), text);
    }
}

TEST(LuaBalance, AFileItCannotTagIsNamedAndLeftAsItWas) {
    tools_test::ScratchFolder scratch;
    struct Case {
        const char* text;
        const char* told;
    };
    for (const Case& c : {Case{"local a = = 1\n--@BalanceStart\nx = 1\n--@BalanceEnd\n", "bad.lua:1: unexpected symbol near '=')"},
                          Case{"local a = 1\n--@BalanceStart\nx = 1\n", "the region opened at line 2 has no --@BalanceEnd"},
                          Case{"x = 1\n--@BalanceEnd\n", "the --@BalanceEnd at line 2 closes no region"},
                          Case{"--@BalanceStart\nx = foo(\n  1)\n--@BalanceEnd\n", "bad.lua:2: unexpected symbol near ';'): a statement continues past a tagged line"}}) {
        SCOPED_TRACE(c.told);
        const std::string file = scratch.Put("bad.lua", c.text);
        const tools_test::Run run = RunProgram(LUA_BALANCE_PATH, {"tag", file}, scratch.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing tagged"), std::string::npos) << run.err;
        EXPECT_EQ(tools_test::Slurp(file), c.text);
    }
}

}  // namespace lua_balance_test
}  // namespace
