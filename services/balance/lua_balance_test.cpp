/*
 * Checks the tagging rules on literal texts first, then the file functions on a real file in a
 * scratch folder. The expected texts spell out each "\r\n", so a changed line break fails as
 * surely as a changed tag. Balancing is also run on its own output and on reverted text, since
 * repeated use must not pile up tags. The file test adds injected write faults to show that the
 * source survives a failed replacement.
 */
#include "services/balance/lua_balance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/testing/file_faults.h"
#include "engine/testing/scratch_dir.h"

namespace {
namespace lua_balance_test {

using Balance::LuaBalance;

// The tags are string views, which cannot be joined to literals with +, so the tests use string
// copies.
const std::string kTag(LuaBalance::LineTag);
const std::string kReq(LuaBalance::RequireTag);

// One text takes lines through the require, marker, skip and tagging cases. The inner region ends
// before "z = 3", which is still tagged because the depth only falls from 2 to 1; "w = 4" follows
// the outer end at depth 0.
TEST(LuaBalance, TagsTheExecutableLinesOfRegions) {
    const std::string text =
        "local a = require \"a.b\"\n"
        "local list = { require \"x\",\n"
        "x = 0\n"
        "--@BalanceStart\n"
        "x = 1\n"
        "  \tcall(x)\n"
        "end\n"
        "  end)\n"
        "-- a comment\n"
        "\n"
        "t = {\n"
        "v = 2,\n"
        "}\n"
        "return x\n"
        "print(x)\n"
        "window = 3\n"
        "--@BalanceStart\n"
        "y = 2\n"
        "--@BalanceEnd\n"
        "z = 3\n"
        "--@BalanceEnd\n"
        "w = 4";
    const std::string expected =
        "local a = require \"a.b\"" + kReq + "\r\n" +  // outside a region too
        "local list = { require \"x\",\r\n" +          // ends with ","
        "x = 0\r\n" +
        "--@BalanceStart\r\n" +
        "x = 1" + kTag + "\r\n" +
        "  \tcall(x)" + kTag + "\r\n" +
        "end\r\n" +
        "  end)\r\n" +
        "-- a comment\r\n" +
        "\r\n" +
        "t = {\r\n" +
        "v = 2,\r\n" +
        "}\r\n" +
        "return x\r\n" +
        "print(x)\r\n" +
        "window = 3\r\n" +  // contains "do"
        "--@BalanceStart\r\n" +
        "y = 2" + kTag + "\r\n" +
        "--@BalanceEnd\r\n" +
        "z = 3" + kTag + "\r\n" +  // still inside the outer region
        "--@BalanceEnd\r\n" +
        "w = 4";  // no final break in, none out
    std::string balanced = LuaBalance::BalanceText(text);
    EXPECT_EQ(balanced, expected);
    EXPECT_EQ(LuaBalance::BalanceText(balanced), balanced);  // idempotent
    // Reverting removes the line tags and keeps the require tags.
    std::string reverted = LuaBalance::RevertBalanceText(balanced);
    EXPECT_EQ(reverted.find(kTag), std::string::npos);
    EXPECT_NE(reverted.find(kReq), std::string::npos);
    // Reverting leaves the markers and require tags in place, so balancing again finds the same
    // lines and gives the same text.
    EXPECT_EQ(LuaBalance::BalanceText(reverted), balanced);
}

TEST(LuaBalance, LineBreaksAndRoundTrips) {
    EXPECT_EQ(LuaBalance::BalanceText("a\r\nb\nc\n"), "a\r\nb\r\nc\r\n");
    // The explicit length is needed: built from the literal alone, the string would stop at the
    // NUL.
    EXPECT_EQ(LuaBalance::BalanceText(std::string("a\0b", 3)), "ab");
    EXPECT_EQ(LuaBalance::BalanceText(""), "");
    const std::string source = "--@BalanceStart\nlocal n = 1\nn = n + 1\n--@BalanceEnd\n";
    std::string balanced = LuaBalance::BalanceText(source);
    EXPECT_EQ(balanced, "--@BalanceStart\r\nlocal n = 1" + kTag + "\r\nn = n + 1" + kTag + "\r\n--@BalanceEnd\r\n");
    // The round trip restores the lines but not the breaks: "\n" in the source comes back as
    // "\r\n".
    EXPECT_EQ(LuaBalance::RevertBalanceText(balanced), "--@BalanceStart\r\nlocal n = 1\r\nn = n + 1\r\n--@BalanceEnd\r\n");
    // The letter takes two bytes in UTF-8, and outside a region no tag is added to them.
    EXPECT_EQ(LuaBalance::BalanceByte("é").size(), 2u);
    // The byte 0xFF does not occur in valid UTF-8.
    EXPECT_THROW(LuaBalance::BalanceByte("\xff"), std::invalid_argument);
}

TEST(LuaBalance, BalanceFileRewritesTheFile) {
    namespace fs = std::filesystem;
    const fs::path dir = engine::testing::ScratchDir("balance_");
    fs::create_directories(dir);
    fs::path p = dir / "balance_test.lua";
    std::ofstream(p, std::ios::binary) << "--@BalanceStart\nx = 1\n--@BalanceEnd";
    LuaBalance::luaTextPath = p.string();
    LuaBalance::BalanceLuaText();
    std::ifstream in(p, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "--@BalanceStart\r\nx = 1" + kTag + "\r\n--@BalanceEnd");
    // The path is static and would otherwise stay set for later tests; clearing it also prepares
    // the refusal checked next.
    LuaBalance::luaTextPath.clear();
    EXPECT_THROW(LuaBalance::BalanceLuaText(), std::runtime_error);
    EXPECT_THROW(LuaBalance::BalanceFile((dir / "no_such.lua").string()), std::runtime_error);

    // The user's own source: a failed write leaves it as it was, and a
    // finished one keeps its permissions.
    const std::string source = "--@BalanceStart\ny = 2\n--@BalanceEnd\n";
    std::ofstream(p, std::ios::binary | std::ios::trunc) << source;
    // Owner-only read, write and execute is a mode that a newly created file would not normally
    // get, so losing the old permissions would show.
    fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace);
    // Fails the write at three stages in turn. The fault ends with its scope, so the BalanceFile
    // call after the loop can succeed.
    for (auto step : {engine::AtomicFileWriter::Step::Write, engine::AtomicFileWriter::Step::Flush,
                      engine::AtomicFileWriter::Step::Rename}) {
        engine::testing::ScopedWriteFault fault(step, ENOSPC);
        EXPECT_THROW(LuaBalance::BalanceFile(p.string()), std::runtime_error) << engine::testing::StepName(step);
        std::ifstream again(p, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()), source);
    }
    LuaBalance::BalanceFile(p.string());
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_all);
    // The source is the sole entry, so neither the failed writes nor the finished one left a
    // temporary file behind.
    EXPECT_EQ(engine::testing::FolderEntries(dir.string()), std::set<std::string>{"balance_test.lua"});
    fs::remove_all(dir);
}

}  // namespace lua_balance_test
}  // namespace
