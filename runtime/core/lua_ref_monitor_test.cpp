// Lua reference records and their dump; profiler groups and per-thread stacks.

#include "runtime/core/lua_ref_monitor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/application.h"
#include "engine/testing/scratch_dir.h"
#include "runtime/core/profiler.h"

namespace fs = std::filesystem;

namespace {
namespace lua_ref_monitor_test {

// Binary mode hands back the bytes as they are on disk, so the comparison also sees the exact line
// ends. A file that cannot be opened reads as an empty string.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(LuaRefMonitorTest, DumpListsHeldReferencesInOrderWithTheirFirstTrace) {
    LuaRefMonitor::ResetForTests();
    fs::path dir = engine::testing::ScratchDir("tessily_luaref_");
    fs::create_directories(dir);
    EXPECT_FALSE(LuaRefMonitor::DumpLuaBase((dir / "none.txt").string()));  // nothing added yet
    EXPECT_FALSE(fs::exists(dir / "none.txt"));
    int n = 0;
    // The counter moves only when a trace is asked for. The "trace 3" expected for 9 therefore
    // proves that 7, 3 and 9 asked once each, and that neither the 0 nor the second 7 did.
    LuaRefMonitor::SetStackTraceProvider([&] { return "trace " + std::to_string(++n); });
    LuaRefMonitor::AddLuaRef(0);  // the nil reference is never tracked
    LuaRefMonitor::AddLuaRef(7);
    LuaRefMonitor::AddLuaRef(3);
    LuaRefMonitor::AddLuaRef(7);  // already held: keeps trace 1
    LuaRefMonitor::AddLuaRef(9);
    LuaRefMonitor::RemoveLuaRef(3);
    ASSERT_TRUE(LuaRefMonitor::DumpLuaBase((dir / "refs.txt").string()));
    EXPECT_EQ(ReadText(dir / "refs.txt"), "registry.7\ntrace 1\nregistry.9\ntrace 3\n");
    LuaRefMonitor::ResetForTests();
    fs::remove_all(dir);
}

TEST(ProfilerTest, ThreadedStacksAndTheGroupFile) {
    Profiler::ResetForTests();
    fs::path dir = engine::testing::ScratchDir("tessily_profiler_");
    fs::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    Profiler::Init();  // no file: only the empty group is on
    EXPECT_TRUE(Profiler::CheckSampleValid(""));
    EXPECT_FALSE(Profiler::CheckSampleValid("UI"));
    // The temporary stream closes at the end of this statement, so the text is on disk before Init
    // reads it.
    std::ofstream(dir / Profiler::ProfilerGroupFile) << "UI;Net";
    Profiler::Init();
    EXPECT_EQ(Profiler::ActivatedGroupNames(), (std::unordered_set<std::string>{"UI", "Net"}));
    EXPECT_FALSE(Profiler::CheckSampleValid(" UI"));  // names are not trimmed

    Profiler::Begin("frame", "");
    Profiler::Begin("hud", "UI");
    Profiler::Begin("skipped", "Audio");
    // This thread starts with an empty stack although "frame" and "hud" are open on the main
    // thread. The join comes before the next check, so that check also shows the worker's End and
    // Begin left the main stack alone.
    std::thread([] {
        EXPECT_TRUE(Profiler::OpenSamplers().empty());
        Profiler::End();  // an empty stack: nothing
        Profiler::Begin("worker", "Net");
        EXPECT_EQ(Profiler::OpenSamplers(), (std::vector<std::string>{"worker"}));
    }).join();
    EXPECT_EQ(Profiler::OpenSamplers(), (std::vector<std::string>{"frame", "hud"}));
    Profiler::End();
    Profiler::End();
    // Two samplers are open, since "Audio" is not in the group file and "skipped" was never
    // pushed. This third End meets an empty stack.
    Profiler::End();
    EXPECT_TRUE(Profiler::OpenSamplers().empty());
    Profiler::ResetForTests();
    fs::remove_all(dir);
}

}  // namespace lua_ref_monitor_test
}  // namespace
