// Nested timings from the scripts: the inner pair is logged first, and the
// log reaches the engine log as a warning.

#include "services/stopwatch/time_watch.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/log_console.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/diagnostics_bindings.h"

namespace {
namespace time_watch_test {

TEST(TimeWatch, NestedPairsFromTheScriptsLogTheInnerFirst) {
    std::vector<std::string> warnings;
    // Keeps its own copy of each text, as the view need not outlive the call.
    const int sink = engine::LogConsole::AddSink([&](engine::LogType type, std::string_view m) {
        if (type == engine::LogType::Warning) warnings.emplace_back(m);
    });
    Lua::Env env;
    InstallDiagnosticsBindings(env);
    auto r = env.DoString(R"(
        local before = CS.TimeWatch.Instance == nil
        CS.TimeWatch.Init()
        local t = CS.TimeWatch.Instance
        t:Begin("outer")
        t:Begin("inner")
        t:End()
        t:End()
        t:End()  -- nothing left open
        local log = t.Log
        t:Print()
        t:Reset()
        local cleared = t.Log
        CS.TimeWatch.Dispose()
        return before, log, cleared, CS.TimeWatch.Instance == nil
    )");
    // Taken out before the assertions: a failing ASSERT leaves the function at once, and the sink
    // would still refer to the local vector.
    engine::LogConsole::RemoveSink(sink);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(r[0].AsBool());
    // The times vary, so only their form is checked. The match covers the whole text, which also
    // proves that the third End added no line.
    EXPECT_TRUE(std::regex_match(r[1].AsString(), std::regex("inner --------- [0-9]+\n" "outer --------- [0-9]+\n")))
        << r[1].AsString();
    EXPECT_EQ(r[2].AsString(), "");
    EXPECT_TRUE(r[3].AsBool());
    // Print writes both lines in a single call, so there is one warning, equal to the log read
    // before Reset.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], r[1].AsString());
}

}  // namespace time_watch_test
}  // namespace
