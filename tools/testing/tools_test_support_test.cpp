// The programs' test harness: a program that does not end is stopped at its
// deadline with what it wrote, so its test fails instead of hanging.

#include <gtest/gtest.h>

#include <filesystem>

#include "tools/testing/tools_test_support.h"

namespace {

TEST(ToolsTestSupport, AProgramPastItsDeadlineIsKilledAndItsOutputKept) {
    tools_test::ScratchFolder scratch;
    const tools_test::Run hung = tools_test::RunProgram("/bin/sh", {"-c", "echo started; exec sleep 120"}, scratch.path(), 1);
    EXPECT_EQ(hung.status, -1);
    EXPECT_FALSE(hung.stuckAtExit);
    EXPECT_EQ(hung.out, "started\n");
    EXPECT_NE(hung.err.find("[killed at the deadline of 1 s]"), std::string::npos) << hung.err;

    // One that ends in time keeps its status, whatever it is.
    const tools_test::Run ended = tools_test::RunProgram("/bin/sh", {"-c", "echo done >&2; exit 3"}, scratch.path(), 60);
    EXPECT_EQ(ended.status, 3);
    EXPECT_EQ(ended.err, "done\n");
}

// Without gdb the main thread's place is unknown.
bool HaveGdb() { return std::system("gdb --version >/dev/null 2>&1") == 0; }

// A hang in the exit fails like any other; the report tells it apart unless
// a sanitizer reported first.
TEST(ToolsTestSupport, AHangInTheExitAfterTheWorkFailsAndIsToldApartUnlessASanitizerReported) {
    if (!HaveGdb()) GTEST_SKIP() << "gdb is not installed";
    struct Case {
        const char* name;
        const char* stderrText;
        bool stuckAtExit;
    };
    for (const Case& c : {
             Case{"a hang in the exit", "", true},
             Case{"after a sanitizer's report", "==1==ERROR: AddressSanitizer: heap-use-after-free", false},
         }) {
        SCOPED_TRACE(c.name);
        tools_test::ScratchFolder scratch;
        const tools_test::Run run = tools_test::RunProgram(HANG_AT_EXIT_PATH, {c.stderrText}, scratch.path(), 2);
        EXPECT_EQ(run.status, -1) << run.err;
        EXPECT_EQ(run.stuckAtExit, c.stuckAtExit);
        EXPECT_EQ(run.out, "work done\n");
        EXPECT_NE(run.err.find("[killed at the deadline of 2 s]"), std::string::npos) << run.err;
    }
}

TEST(ToolsTestSupport, StacksFromGdbAreReadThreadByThreadWithTheMainThreadFirst) {
    const std::string stacks =
        "Thread 2 (Thread 0x7f01 (LWP 11) \"prog\"):\n"
        "#0  __futex_abstimed_wait_common64 (private=0) at ./nptl/futex-internal.c:57\n"
        "#1  0x000000000cfb0aaa in Work () at /src/runtime/core/thread_pool.cpp:38\n"
        "\n"
        "Thread 1 (Thread 0x7f00 (LWP 10) \"prog\"):\n"
        "#0  0x00007ff3f96d251e in __sanitizer::FutexWait (p=0x1, cmp=0) at sanitizer_linux.cpp:672\n"
        "#1  0x00007ff3f9e6c86e in _dl_fini () at ./elf/dl-fini.c:114\n"
        "#2  0x00007ff3f785c55d in __run_exit_handlers (status=0) at ./stdlib/exit.c:116\n";
    const auto threads = tools_test::ParseThreadStacks(stacks);
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads[0].functions, (std::vector<std::string>{"__sanitizer::FutexWait", "_dl_fini", "__run_exit_handlers"}));
    EXPECT_EQ(threads[1].functions, (std::vector<std::string>{"__futex_abstimed_wait_common64", "Work"}));
    EXPECT_TRUE(tools_test::MainThreadInExit(threads));
    EXPECT_EQ(tools_test::StackSummary(threads),
              "Thread 1: __sanitizer::FutexWait _dl_fini __run_exit_handlers\n"
              "Thread 2: __futex_abstimed_wait_common64 Work\n");
    EXPECT_FALSE(tools_test::MainThreadInExit(tools_test::ParseThreadStacks(
        "Thread 1 (Thread 0x7f00 (LWP 10) \"prog\"):\n#0  0x00007f in nanosleep () from libc.so.6\n")));
    EXPECT_EQ(tools_test::LastLines("a\nb\nc\n", 2), "b\nc\n");
    EXPECT_EQ(tools_test::LastLines("a\nb", 5), "a\nb");
}

}  // namespace
