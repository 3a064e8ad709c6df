// The difficulty questions and answers through real Lua scripts: the core's
// question reaches the scripts' CheckDDA, their answers become the records of
// each kind, an unknown kind is an error to the script, and an answer reaches
// a running level's logic over the bus.

#include "services/lua/dda_call.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "match3/board/dda_produce_context.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/states/dda_bridge.h"
#include "match3/states/dda_data.h"
#include "match3/states/dda_manager.h"
#include "match3/states/game_mode.h"
#include "match3/testing/rules_fixture.h"
#include "runtime/logging/zb_debug.h"
#include "services/lua/testing/lua_host_fixture.h"

namespace Services {
namespace {
namespace dda_call_test {

// Gives each test a freshly reset DDACall and a booted Lua host with an empty global list, asked,
// which the scripts' CheckDDA functions append to. DDACall is a singleton that outlives a single
// test, so it is reset on both sides; a callback table left by one test could otherwise answer the
// questions of the next.
class DDACallTest : public testing::LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        DDACall::Instance().Reset();
        // The script has to be stored before BootingUpInit, whose run creates asked; without it
        // the scripts would index nil.
        boot->PutScript("BootingUp.Lua.BootingUpPipeline", "asked = {}");
        host().BootingUpInit();
    }
    void TearDown() override {
        // Reset comes first, while the Lua host still exists; the base class takes the host down
        // next.
        DDACall::Instance().Reset();
        LuaHostTest::TearDown();
    }
    // Runs the expression as a chunk of its own and hands back the first result, so Eval("#asked")
    // executes return #asked. Such a chunk sees the globals of earlier scripts but not their
    // locals, which is why the tests keep their state in globals.
    Lua::LuaValue Eval(const std::string& expr) { return host().doString("return " + expr)[0]; }
};

TEST_F(DDACallTest, TheCoresQuestionReachesTheScriptsWithTheirTable) {
    Core::DDABridge::Instance().CheckDDA(3);  // no callback table yet: dropped
    host().doString(R"(
        dda = { name = "dda", CheckDDA = function(self, kind) asked[#asked + 1] = self.name .. kind end }
        CS.DDACall.Instance:SetLuaCallback(dda)
    )");
    Core::DDABridge::Instance().CheckDDA(3);
    Core::DDAManager::Instance().CheckDDA(5);
    // Two, not three: the question put before the table was set is neither recorded nor replayed
    // later. The bridge and the manager both end in the same script function.
    EXPECT_EQ(Eval("#asked").AsInteger(), 2);
    // The text is self.name .. kind, so it shows that the table arrives as self and that the kind
    // arrives as an integer; a float 3 would give dda3.0.
    EXPECT_EQ(Eval("asked[1]").AsString(), "dda3");
    EXPECT_EQ(Eval("asked[2]").AsString(), "dda5");
    host().doString("CS.DDACall.Instance:SetLuaCallback({})");
    Core::DDABridge::Instance().CheckDDA(3);  // a table without CheckDDA: dropped
    EXPECT_EQ(Eval("#asked").AsInteger(), 2);
}

TEST_F(DDACallTest, AnswersBecomeTheRecordsOfTheirKind) {
    // TransDDAData returns a base pointer, so the cast checks which record was built. The ASSERT
    // after each cast ends the test before a null record is read.
    auto seq = std::dynamic_pointer_cast<Core::SequenceDropData>(
        DDACall::TransDDAData(5, Eval("{ open = true, step = 3, weights = { 5, 0, 2, 1 } }")));
    ASSERT_NE(seq, nullptr);
    EXPECT_TRUE(seq->open);
    EXPECT_EQ(seq->step, 3);
    EXPECT_EQ(seq->weights, (std::vector<int32_t>{5, 0, 2, 1}));
    auto closed = std::dynamic_pointer_cast<Core::SequenceDropData>(
        DDACall::TransDDAData(5, Eval("{ open = false, step = 3, weights = { 5 } }")));
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->step, 0);  // read only when open
    EXPECT_TRUE(closed->weights.empty());
    auto remove = std::dynamic_pointer_cast<Core::RemoveWeightData>(DDACall::TransDDAData(4, Eval("{ open = true, num = 2, step = 4 }")));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->num, 2);
    EXPECT_EQ(remove->step, 4);
    // A negative count has to pass through unchanged: -1 stays -1 and is not clamped to 0.
    auto weights = std::dynamic_pointer_cast<Core::ChangeWeightData>(
        DDACall::TransDDAData(7, Eval("{ open = true, reducerate3 = 30, reducerate4 = 25, reduceTimes = -1 }")));
    ASSERT_NE(weights, nullptr);
    EXPECT_EQ(weights->reducerate4, 25);
    EXPECT_EQ(weights->reduceTimes, -1);
    // Kind 6 takes a bare list instead of named fields. The unsorted 3, 1, 2 shows that the order
    // is kept, with Lua's entry 1 becoming element 0.
    auto pre = std::dynamic_pointer_cast<Core::PreEffectsData>(DDACall::TransDDAData(6, Eval("{ 3, 1, 2 }")));
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(pre->data, (std::vector<int32_t>{3, 1, 2}));
    // Kind 2 takes a plain number, not a table.
    auto add = std::dynamic_pointer_cast<Core::AddStepData>(DDACall::TransDDAData(2, Eval("5")));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->addStep, 5);
    // Converting an unknown kind just gives null; it is OnDDATrigger that turns such a kind into a
    // script error.
    EXPECT_EQ(DDACall::TransDDAData(9, Eval("1")), nullptr);
}

// Every member of the scripts' DDACall, called once from Lua, with the value it gives.
TEST_F(DDACallTest, TheScriptsFaceOfTheDifficultyCall) {
    host().doString("dda = { CheckDDA = function(self, kind) asked[#asked + 1] = kind end }");
    // Set before the rows run, because the IsCanCheckDDA row expects true.
    DDACall::Instance().isQASceneStarted = true;
    struct Row {
        const char* lua;
        const char* expect;  // what the chunk returns, as text
    };
    // The rows run in order and build on each other. SetLuaCallback must come before CheckDDA(4),
    // and its own row expects 0 because setting the table asks nothing. Every chunk returns text,
    // so a single string comparison serves them all.
    const Row rows[] = {
        {"return tostring(CS.DDACall.Instance ~= nil)", "true"},
        {"CS.DDACall.Instance:SetLuaCallback(dda) return tostring(#asked)", "0"},
        {"CS.DDACall.Instance:CheckDDA(4) return tostring(asked[1])", "4"},
        {"return tostring(CS.DDACall.Instance:IsCanCheckDDA())", "true"},
        {"CS.DDACall.Instance:SetDDAOpenLog(true) return 'set'", "set"},
        {"local r = CS.DDACall.Instance:TransDDAData(5, { open = true, step = 3, weights = { 4, 5 } }) "
         "return r.weights[1] .. ',' .. r.weights[2] .. ',' .. r.step .. ',' .. tostring(r.open)",
         "4,5,3,true"},
        {"return tostring(pcall(function() CS.DDACall.Instance:OnDDATrigger(9, 1) end))", "false"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lua);
        EXPECT_EQ(host().doString(row.lua)[0].AsString(), row.expect);
    }
    // The flag set from Lua is read back on the C++ manager, then cleared because later tests use
    // the same manager.
    EXPECT_TRUE(Core::DDAManager::Instance().ddaOpenLog);
    Core::DDAManager::Instance().SetDDAOpenLog(false);
    // Each kind's record reads back with its fields; a kind without one gives nil.
    EXPECT_EQ(Eval("CS.DDACall.Instance:TransDDAData(1, 42).seed").AsInteger(), 42);
    EXPECT_EQ(Eval("CS.DDACall.Instance:TransDDAData(4, { open = true, num = 2, step = 6 }).step").AsInteger(), 6);
    // Lua counts from 1, so data[2] of { 3, 1 } is the second entry, 1.
    EXPECT_EQ(Eval("CS.DDACall.Instance:TransDDAData(6, { 3, 1 }).data[2]").AsInteger(), 1);
    // No open field is given here, yet reduceTimes is read; kind 5, by contrast, skips its other
    // fields when it is not open.
    EXPECT_EQ(Eval("CS.DDACall.Instance:TransDDAData(7, { reduceTimes = -1 }).reduceTimes").AsInteger(), -1);
    EXPECT_TRUE(Eval("CS.DDACall.Instance:TransDDAData(9, 1) == nil").AsBool());
}

TEST_F(DDACallTest, AnUnknownKindIsAnErrorToTheScript) {
    // pcall keeps the error inside the script, so doString itself succeeds, and the global ok
    // stays readable for the next chunk.
    host().doString("ok, err = pcall(function() CS.DDACall.Instance:OnDDATrigger(9, 1) end)");
    EXPECT_FALSE(Eval("ok").AsBool());
}

TEST_F(DDACallTest, AScriptsAnswerReachesTheRunningLevel) {
    Core::testing::RulesLevel level({"1121", "2332", "3223"});
    Core::DDAManager::Instance().ddaOpen = true;
    // Starting from 5 left steps, the script's answer of 3 must give 8.
    level.L().gameMode->stepMode.setLeftStep(5);
    // The script answers from inside the question: OnDDATrigger runs while CheckDDA is still on
    // the stack. Other kinds get no answer.
    host().doString(R"(
        dda = { CheckDDA = function(self, kind) if kind == 2 then CS.DDACall.Instance:OnDDATrigger(2, 3) end end }
        CS.DDACall.Instance:SetLuaCallback(dda)
    )");
    Core::DDAManager::Instance().CheckDDA(2);
    // The answer travels as a message, so frames are driven by hand before the result is read: the
    // producer frame opens, the consumer runs, then the frame is closed.
    for (int i = 0; i < 3; ++i) {
        level.L().beginProducerFrame(0, level.time);
        level.L().updateConsumer();
        level.L().endProducerFrame();
        level.L().UpdateGameMessageMode(false, 1.0f / 60.0f);
    }
    // The shared manager is put back before the checks, since a failing ASSERT returns at once and
    // would skip anything after it.
    Core::DDAManager::Instance().ddaOpen = false;
    Core::DDAManager::Instance().ResetDDA();
    EXPECT_EQ(level.L().gameMode->getLeftStep(), 8);
    ASSERT_EQ(level.L().operLog.dda.size(), 1u);
    // The log keeps the amount the script gave, 3, not the resulting 8.
    EXPECT_EQ(level.L().operLog.dda[0].values, (std::vector<int32_t>{3}));
}

// The scripts read the level's goal progress: the mean of the goals' shares,
// logged per goal when the difficulty log is on; a goal without a tracker
// falls back to its count and is reported.
TEST_F(DDACallTest, TheScriptsReadTheLevelsGoalProgress) {
    Core::testing::RulesLevel level({"1121", "2332", "3223"});
    std::vector<std::string> logs, errors;
    const bool wasOpen = ZBDebug::EnableLog.load();
    ZBDebug::EnableLog = true;
    // Both sinks capture local vectors by reference, so they must be removed before this test
    // returns.
    Core::Match3LogBridge::SetLog([&](std::string_view m) { logs.emplace_back(m); });
    Core::Match3LogBridge::SetLogError([&](std::string_view m) { errors.emplace_back(m); });
    level.L().gameMode->targetMode.currTargets = {{1, 10, 5}, {19, 4, 4}};
    // Trackers are made for the goals present now. Goal 11 is added afterwards, which is what
    // leaves it without one.
    Core::DDAManager::Instance().InitDDAProgress();
    level.L().gameMode->targetMode.currTargets.push_back({11, 4, 1});  // a goal with no tracker
    Core::DDAManager::Instance().SetDDAOpenLog(true);
    // The share is the third number over the second: 5/10, 4/4 and 1/4, so the mean is 1.75 / 3,
    // about 0.583.
    EXPECT_FLOAT_EQ(static_cast<float>(Eval("CS.DDAManager.Instance:GetDDATargetsProgress()").AsNumber()),
                    (0.5f + 1.0f + 0.25f) / 3.0f);
    Core::DDAManager::Instance().SetDDAOpenLog(false);
    Core::Match3LogBridge::SetLog(nullptr);
    Core::Match3LogBridge::SetLogError(nullptr);
    ZBDebug::EnableLog = wasOpen;
    EXPECT_EQ(logs, (std::vector<std::string>{"DDATrigger = 目标进度 1 = 0.5", "DDATrigger = 目标进度 19 = 1",
                                              "DDATrigger = 目标进度 11 = 0.25"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"DDAError = dda lost targetProgress target id = 11"}));
    Core::DDAManager::Instance().ResetDDA();
    // After ResetDDA the progress reads 1, neither 0 nor the earlier mean.
    EXPECT_FLOAT_EQ(static_cast<float>(Eval("CS.DDAManager.Instance:GetDDATargetsProgress()").AsNumber()), 1.0f);
}

}  // namespace dda_call_test
}  // namespace
}  // namespace Services
