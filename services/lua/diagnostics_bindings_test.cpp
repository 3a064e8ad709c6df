// The diagnostic tools from Lua: stage constants replaced and used, a
// stopwatch stream driven from a script, and GM commands refused outside
// debug mode.

#include "services/lua/diagnostics_bindings.h"

#include <gtest/gtest.h>

#include "engine/log_console.h"
#include "runtime/core/interval_monitor.h"
#include "runtime/diagnostics/debug_tools.h"
#include "services/gm/gm_behaviour.h"
#include "services/stopwatch/process_stream_watch_manager.h"

namespace {
namespace diagnostics_bindings_test {

TEST(DiagnosticsBindings, ScriptsDriveTheMonitorStopwatchesAndGm) {
    engine::LogConsole::SetEcho(false);
    IntervalMonitor::Reset();
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it is removed again at the end of the test.
    IntervalMonitor::SetMsgSink([&](const std::string& m) { lines.push_back(m); });
    auto* psw = ProcessStreamWatchManager::Instance();
    psw->ResetForTests();
    // The texts given by the script fill the numbered places: "a" goes into row 7, "b" and "c"
    // into row 70.
    std::string table = ProcessStreamWatchManager::BuildTable({{7, "Stream {0}", 0}, {70, "Moment {0} {1}", 0}});
    psw->SetTableSource([table] { return std::optional<std::string>(table); });
    int64_t now = 0;
    // The clock stands still at 0, which makes the time in the watch log exactly 0.
    psw->SetClock([&now] { return now; });

    Lua::Env env;
    InstallDiagnosticsBindings(env);
    auto r = env.DoString(R"(
        local M = CS.IntervalMonitor
        M.HomeSection = " Lobby "
        M.Begin(M.HomeSection)
        M.Begin(M.GameState, "SwapState")
        local text = M.GetTagString(M.GameState, true, "X")
        M.End(M.GameState, "SwapState")
        local w = CS.ProcessStreamWatchManager.Instance
        w:BeginStreamWatch(7, "a")
        w:Watch(7, 70, "b", "c")
        local log = w:GetWatchLog(7)
        local gm = CS.GmBehaviour.Instance
        gm:setGameSpeed(4)
        local shot = CS.GetScreenShotImg.Instance
        shot.fileName = "lua"
        return text, log, gm:getTimeScale(), #gm:getAllArea(), CS.MemoryLeakDebug.IsValid(),
               shot.fileName, shot:CaptureCameraUnSave(8, 8, nil) == nil, shot:GetUICaptureLayerMask()
    )");
    // Stops here if the script returned fewer values, since they are read by index below.
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[5].AsString(), "lua");
    EXPECT_TRUE(r[6].AsBool());
    EXPECT_EQ(r[7].AsInteger(), Global::GetScreenShotImg::GetUICaptureLayerMask());
    // The script renamed the singleton's file, so the name is put back for other tests.
    Global::GetScreenShotImg::Instance().fileName = "GrapScreen";
    // The text is taken while both sections are open, so the part after the @ lists Lobby and then
    // GameState.
    EXPECT_EQ(r[0].AsString(), "End: GameState X@ Lobby  GameState ");
    EXPECT_EQ(r[1].AsString(), "7|Stream a\n70|Moment b c|0\n7|END");
    EXPECT_EQ(r[2].AsNumber(), 1.0);  // refused: not in debug mode
    EXPECT_EQ(r[3].AsInteger(), 15);
    EXPECT_FALSE(r[4].AsBool());
    // Beginning the Lobby section sends no line. In both GameState lines only Lobby follows the @,
    // as GameState itself is not listed there.
    EXPECT_EQ(lines, (std::vector<std::string>{"Start: GameState SwapState@ Lobby ", "End: GameState SwapState@ Lobby "}));
    // The section text is static and was replaced by the script, so it is set back by hand.
    IntervalMonitor::HomeSection = " Home ";
    IntervalMonitor::SetMsgSink(nullptr);
    IntervalMonitor::Reset();
    psw->ResetForTests();
}

}  // namespace diagnostics_bindings_test
}  // namespace
