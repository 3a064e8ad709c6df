// The programs' test harness: a program that does not end is stopped at its
// deadline with what it wrote, so its test fails instead of hanging.

#include <gtest/gtest.h>

#include "tools/tools_test_support.h"

namespace {

TEST(ToolsTestSupport, AProgramPastItsDeadlineIsKilledAndItsOutputKept) {
    tools_test::ScratchFolder scratch;
    const tools_test::Run hung = tools_test::RunProgram("/bin/sh", {"-c", "echo started; exec sleep 120"}, scratch.path(), 1);
    EXPECT_EQ(hung.status, -1);
    EXPECT_FALSE(hung.stuckInSanitizerExit);
    EXPECT_EQ(hung.out, "started\n");
    EXPECT_NE(hung.err.find("[killed at the deadline of 1 s]"), std::string::npos) << hung.err;

    // One that ends in time keeps its status, whatever it is.
    const tools_test::Run ended = tools_test::RunProgram("/bin/sh", {"-c", "echo done >&2; exit 3"}, scratch.path(), 60);
    EXPECT_EQ(ended.status, 3);
    EXPECT_EQ(ended.err, "done\n");
}

}  // namespace
