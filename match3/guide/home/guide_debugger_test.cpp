/*
 * Checks the trace switch with logging open and then closed, and the exact text the buffer holds
 * between BeginWrite and EndWrite. The preference, the log flag and the instance are shared by the
 * whole process, so TearDown undoes all three.
 */
#include "match3/guide/home/guide_debugger.h"

#include <gtest/gtest.h>

#include "engine/player_prefs.h"
#include "engine/testing/engine_fixture.h"
#include "runtime/core/config.h"

namespace Core {
namespace {
namespace guide_debugger_test {

class GuideDebuggerTest : public engine::testing::EngineTest {
protected:
    void TearDown() override {
        engine::PlayerPrefs::DeleteKey(GuideDebugger::PrefKey);
        Config::ResetIsLogOpen();
        GuideDebugger::ResetForTests();
        EngineTest::TearDown();
    }
};

TEST_F(GuideDebuggerTest, TheSwitchIsStoredOnlyWhileLoggingIsOpen) {
    Config::IsLogOpen(true);
    engine::PlayerPrefs::SetInt(GuideDebugger::PrefKey, 1);
    // The preference is read in the constructor, so the stored 1 takes effect only on a fresh
    // instance.
    GuideDebugger::ResetForTests();
    GuideDebugger& on = GuideDebugger::Instance();
    EXPECT_TRUE(on.GetActive());
    on.BeginWrite("title");
    on.WriteLine("a");
    on.Write("b");
    EXPECT_EQ(on.LogContent, "title\n    a\n    b");
    on.EndWrite();
    EXPECT_EQ(on.LogContent, "");
    on.SetActive(false);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(GuideDebugger::PrefKey, -1), 0);
    on.WriteLine("dropped");
    EXPECT_EQ(on.LogContent, "");

    Config::ResetIsLogOpen();
    Config::IsLogOpen(false);
    engine::PlayerPrefs::SetInt(GuideDebugger::PrefKey, 1);
    // This destroys the object that "on" refers to, so "on" must not be used below.
    GuideDebugger::ResetForTests();
    GuideDebugger& closed = GuideDebugger::Instance();
    EXPECT_FALSE(closed.GetActive());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(GuideDebugger::PrefKey, -1), 0);
    closed.SetActive(true);
    EXPECT_FALSE(closed.GetActive());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(GuideDebugger::PrefKey, -1), 0);
}

}  // namespace guide_debugger_test
}  // namespace
}  // namespace Core
