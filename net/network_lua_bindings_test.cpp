/*
 * Runs Lua scripts against the bound network classes on fake sockets and checks both sides: what
 * the scripts read and what the native objects did. Each test installs the bindings in its own Lua
 * machine, passes values through Lua globals, and raises frames on the fake socket between
 * scripts. The delay test manager, the heartbeat configuration map and the level probe are static
 * and outlast a test, so what one test leaves in them can reach the next.
 */
#include "net/network_lua_bindings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/log_console.h"
#include "net/delay/net_delay_test_manager.h"
#include "net/login/help_class.h"
#include "net/net_timers.h"
#include "net/testing/net_fixture.h"
#include "protocol/core/proto_data.h"
#include "services/lua/binding/lua_binding.h"

namespace QuorNetwork::testing {
namespace {
namespace network_lua_bindings_test {

using ThreadedLuaBindingsTest = NetTest;

TEST_F(ThreadedLuaBindingsTest, ScriptsDriveTheManagerAndReceiveWholeFrames) {
    UseFakes();
    Lua::Env env;
    InstallNetworkBindings(env);
    env.DoString(R"(
        local m = CS.BH_NetworkManager.Instance()
        before = m:GetValidTime()
        m:Init({ GetValidTime = function() return 42 end })
        after = m:GetValidTime()
        got = {}
        m:BHDispatch():AddSendDataCallBack(function(command, seq, frame)
            got[#got + 1] = command .. "#" .. seq .. ":" .. #frame
        end)
        m:Connect("wss://gw.test/")
        batch = CS.CustomSyncBatchDataType.BranchRoomTask
    )", "setup");
    auto g = env.Global();
    // Without a time function the manager answers 0.
    EXPECT_EQ(g.Get<int>("before"), 0);
    EXPECT_EQ(g.Get<int>("after"), 42);
    EXPECT_EQ(g.Get<int>("batch"), 2);
    ASSERT_EQ(fakes.size(), 1u);
    fakes[0]->RaiseOpen();
    env.DoString("first = CS.BH_NetworkManager.Instance():GetSequenceId()", "ids");
    EXPECT_EQ(g.Get<int>("first"), 1);
    fakes[0]->RaiseFrame(30001, 5, "abc");
    // The answer is handled in the manager's frame steps and not inside RaiseFrame, so frames are
    // run before the script's list is read.
    Frame();
    Frame();
    env.DoString("answer = got[1]; CS.BH_NetworkManager.Instance():Close(true)", "read");
    // Built again for its length, with the same command, payload, sequence id and status: the
    // script must have got the whole envelope, which is longer than the 3 bytes of payload.
    auto frame = Sockets::ProtoData::EncodeOuterResponsePacket(30001, "abc", 5);
    frame.set_statuscode(0);
    EXPECT_EQ(g.Get<std::string>("answer"), "30001#5:" + std::to_string(frame.ByteSizeLong()));
    EXPECT_EQ(fakes[0]->closes, 1);
}

// The rest of the manager's Lua face: the time function read and replaced,
// encoded messages sent on the main path and the delay test's, the notice
// dispatcher, and the delay test's switch kept by the scripts' bridge.
TEST_F(ThreadedLuaBindingsTest, ScriptsReplaceTheTimeSendEncodedMessagesAndKeepTheDelaySwitch) {
    UseFakes();
    // There is one delay test manager per process, so what an earlier test left in it is wiped
    // first.
    NetDelayTestManager::ResetForTests();
    Lua::Env env;
    InstallNetworkBindings(env);
    // Sequence id 3 is a marker: finding it again in a sent message shows that the id was not
    // replaced on the way.
    const auto request = Sockets::ProtoData::EncodeOuterRequestPacket(30001, "", 3, false, false).SerializeAsString();
    env.Global().Set("request", Lua::Bytes(request.begin(), request.end()));
    // The bridge table is made after the bindings were installed, which works because its
    // functions are looked up at each use.
    env.DoString(R"(
        local m = CS.BH_NetworkManager.Instance()
        m.luaGetValidTime = function() return 7 end
        replaced = m:GetValidTime()
        hadFunction = m.luaGetValidTime ~= nil
        m:Connect("wss://gw.test/")
        flag = "0"
        NetDelayCollectBridge = {
            GetNetDelayCollectionFlag = function() return flag end,
            SetNetDelayCollectionFlag = function(v) flag = v end,
        }
    )", "setup");
    auto g = env.Global();
    EXPECT_EQ(g.Get<int>("replaced"), 7);
    EXPECT_TRUE(g.Get<bool>("hadFunction"));
    ASSERT_EQ(fakes.size(), 1u);
    fakes[0]->RaiseOpen();
    Frame();
    // Whatever the open caused to be sent is dropped, so the count of 3 below covers only the
    // script's sends.
    fakes[0]->ClearSent();
    env.DoString(R"(
        local m = CS.BH_NetworkManager.Instance()
        m:SendProtoBufMessage(request)
        m:SendProtoBufMessageNetDelayTest(request)
        m:SendByteMessage(request)
        m:DCDispatch():DispatchGameEventCollectMessage(14)
        m.luaGetValidTime = nil
        cleared = m:GetValidTime()
        openBefore = CS.NetDelayTestManager.Instance():CheckIsOpen()
    )", "send");
    const auto sent = fakes[0]->Sent();
    ASSERT_EQ(sent.size(), 3u);
    Com::Orvane::Tessily::Protocol::OuterRequestPacket first;
    ASSERT_TRUE(first.ParseFromArray(sent[0].data(), static_cast<int>(sent[0].size())));
    EXPECT_EQ(first.command(), 30001);
    EXPECT_EQ(std::string(sent[1].begin(), sent[1].end()), request);  // the delay test's path sends it as it is
    Com::Orvane::Tessily::Protocol::OuterRequestPacket third;
    ASSERT_TRUE(third.ParseFromArray(sent[2].data(), static_cast<int>(sent[2].size())));
    EXPECT_EQ(third.command(), 30001);
    EXPECT_EQ(third.sequenceid(), 3u);
    EXPECT_EQ(std::count_if(gameEvents.begin(), gameEvents.end(), [](const auto& e) { return e.first == 14; }), 1);
    // Assigning nil removed the function, and the manager is back to answering 0.
    EXPECT_EQ(g.Get<int>("cleared"), 0);
    // The stored flag was still "0" when the script asked, which counts as off.
    EXPECT_FALSE(g.Get<bool>("openBefore"));

    // The server switches the test on through the heartbeat's configuration: the scripts keep it.
    Sockets::NetworkPing::Configs()["OpenTestSpeed"] = "1";
    NetDelayTestManager::Instance().OnReceivePing({});
    // The new value went through SetNetDelayCollectionFlag into the Lua global.
    EXPECT_EQ(g.Get<std::string>("flag"), "1");
    EXPECT_TRUE(NetDelayTestManager::Instance().CheckIsOpen());
    // Switched on, a script starts the test connection: its socket opens to the test address.
    std::vector<std::string> testUrls;
    // The delay test opens a socket of its own; the factory records the address and returns a
    // fake, so no real connection is tried.
    NetDelayTestManager::SetSocketFactory([&](const std::string& url) {
        testUrls.push_back(url);
        return std::make_shared<FakeSocket>(url);
    });
    engine::ScopedLogCapture log;
    env.DoString("CS.NetDelayTestManager.Instance():StartDelayConnection()", "delay");
    EXPECT_EQ(testUrls, std::vector<std::string>{NetDelayTestManager::RequestTestUrl()});
    // The line that reports a switched-off delay test must be missing.
    EXPECT_FALSE(log.Contains("没有开启测试延迟"));
    env.DoString("CS.NetDelayTestManager.Instance():CancelProcess()", "cancel");
    // The factory refers to the local testUrls and the bridge to this test's Lua machine, so both
    // are taken out before those go out of scope.
    NetDelayTestManager::SetSocketFactory(nullptr);
    NetDelayTestManager::ResetForTests();
    NetDelayTestManager::SetIsOpenBridge(nullptr, nullptr);
}

// The login's face through the manager's LoginProcess property, the held
// team pushes released to a script, and the account helper's texts: each
// member read once from Lua.
TEST_F(ThreadedLuaBindingsTest, ScriptsReadTheLoginReleaseHeldTeamPushesAndUseTheHelperTexts) {
    UseFakes();
    // The probe reads this variable by reference, so the test starts a level later just by setting
    // it. For the same reason the probe is removed before the variable goes out of scope.
    bool levelRunning = false;
    BHDispatchMessage::SetLevelRunningProbe([&] { return levelRunning; });
    Lua::Env env;
    InstallNetworkBindings(env);
    auto* m = BH_NetworkManager::Instance();
    m->Connect("wss://a.test/");
    ASSERT_EQ(fakes.size(), 1u);
    fakes[0]->RaiseOpen();
    // The login answer is raised only after the login request has gone out.
    ASSERT_TRUE(PumpUntil([&] { return fakes[0]->Sent().size() == 1; }));
    Com::Orvane::Tessily::Protocol::LoginDevV2Response body;
    body.set_statuscode(0);
    body.set_userid(77);
    body.set_isnewuser(true);
    // Only switch 1 is granted, so switch 2 must read as locked below.
    body.add_functionswitch(1);
    fakes[0]->RaiseFrame(11011, 1, body.SerializeAsString());
    ASSERT_TRUE(PumpUntil([&] { return m->LoginProcess().IsLoginSuccess(); }));
    // With a level running, pushes of command 2010 are held instead of delivered; two are held
    // here for the script to release.
    levelRunning = true;
    fakes[0]->RaiseFrame(2010, 2, "a");
    fakes[0]->RaiseFrame(2010, 3, "b");
    ASSERT_TRUE(PumpUntil([&] { return m->BHDispatch().HeldTeamCount() == 2; }));

    // The data record is taken before RefreshLoginData(78), so reading 78 from it shows that it is
    // live. PushTeamMassage calls the handler before it returns, since the same script reads the
    // result, and it releases the pushes although the probe still reports a running level. The
    // character escapes are resolved by Lua, as the raw C++ string passes them through untouched.
    env.DoString(R"(
        local lp = CS.BH_NetworkManager.Instance().LoginProcess
        local d = lp.LoginData
        local H = CS.HelpClass
        released = nil
        CS.BH_NetworkManager.Instance():BHDispatch():AddSendExitDataCallBack(function(frames, n)
            released = n .. ":" .. #frames
        end)
        CS.BH_NetworkManager.Instance():BHDispatch():PushTeamMassage()
        lp:RefreshLoginData(78)
        lp:ClickGoStore(1)
        lp:SetRegisteredFromStore(3, true)
        got = {
            state = lp.LoginState,
            userId = lp.userId,
            dataUserId = d.userId,
            serverTime = d.serverTime,
            switches = #d.functionSwitch .. ":" .. d.functionSwitch[1],
            isNewUser = d.isNewUser,
            pwd = d.pwd,
            success = lp:IsLoginSuccess(),
            logined = lp:HasLogined(),
            unlock1 = lp:IsFunctionSwitchUnlock(1),
            unlock2 = lp:IsFunctionSwitchUnlock(2),
            store = lp:HasClickGoStore(1),
            registered = lp:HasRegisteredFromStore(3),
            released = released,
            phone = H.IsRegexMatch("13812345678", H.PhoneNumberPattern),
            chinese = H.IsRegexMatch("\u{4e2d}\u{6587}", H.ChineseWordPattern),
            idCard = H.IsRegexMatch("11010519491231002X", H.IDCordPattern),
            hash = H.StringToHash("abc"),
        }
        lp:ResetLoginData()
        got.reset = lp.LoginState
    )", "login");
    auto got = env.Global().Get<Lua::LuaTable>("got");
    // The state reads 5 while logged in and 2 after ResetLoginData, which the script calls last.
    EXPECT_EQ(got.Get<int>("state"), 5);
    EXPECT_EQ(got.Get<int64_t>("userId"), 78);
    // The login gave 77; both the process and its record must show the 78 the script set.
    EXPECT_EQ(got.Get<int64_t>("dataUserId"), 78);
    EXPECT_EQ(got.Get<int64_t>("serverTime"), 0);
    // The array has one switch, and its first element, at Lua index 1, is 1.
    EXPECT_EQ(got.Get<std::string>("switches"), "1:1");
    EXPECT_TRUE(got.Get<bool>("isNewUser"));
    EXPECT_EQ(got.Get<std::string>("pwd"), "");
    EXPECT_TRUE(got.Get<bool>("success"));
    EXPECT_TRUE(got.Get<bool>("logined"));
    EXPECT_TRUE(got.Get<bool>("unlock1"));
    EXPECT_FALSE(got.Get<bool>("unlock2"));
    EXPECT_TRUE(got.Get<bool>("store"));
    EXPECT_TRUE(got.Get<bool>("registered"));
    // The count and the number of frames are both 2: one call carries both held pushes.
    EXPECT_EQ(got.Get<std::string>("released"), "2:2");
    EXPECT_TRUE(got.Get<bool>("phone"));
    EXPECT_TRUE(got.Get<bool>("chinese"));
    EXPECT_TRUE(got.Get<bool>("idCard"));
    // Compared with the native helper's own result, so the check is about the binding and not
    // about the hash.
    EXPECT_EQ(got.Get<std::string>("hash"), HelpClass::StringToHash("abc"));
    EXPECT_EQ(got.Get<int>("reset"), 2);
    EXPECT_EQ(m->BHDispatch().HeldTeamCount(), 0u);
    BHDispatchMessage::SetLevelRunningProbe(nullptr);
}

// The delay test's remaining Lua face: a probe sent on the game connection
// and its answer handed back as a whole frame, the server's switch taken on
// a heartbeat, sends with no test connection refused with their line; and a
// held-push handler a script removes again hears nothing.
TEST_F(ThreadedLuaBindingsTest, ScriptsProbeTheGameConnectionAndRemoveTheirPushHandler) {
    UseFakes();
    NetDelayTestManager::ResetForTests();
    // A level runs from the start, so the team push raised later is held.
    bool levelRunning = true;
    BHDispatchMessage::SetLevelRunningProbe([&] { return levelRunning; });
    Lua::Env env;
    InstallNetworkBindings(env);
    auto* m = BH_NetworkManager::Instance();
    m->Connect("wss://a.test/");
    ASSERT_EQ(fakes.size(), 1u);
    fakes[0]->RaiseOpen();
    Frame();
    fakes[0]->ClearSent();
    const auto request = Sockets::ProtoData::EncodeOuterRequestPacket(33010, "", 9, false, false).SerializeAsString();
    env.Global().Set("request", Lua::Bytes(request.begin(), request.end()));
    // The flag starts as "1", so that the later ping has a change to store. The push handler is
    // added and removed before any push arrives.
    env.DoString(R"(
        flag = "1"
        NetDelayCollectBridge = {
            GetNetDelayCollectionFlag = function() return flag end,
            SetNetDelayCollectionFlag = function(v) flag = v end,
        }
        dm = CS.NetDelayTestManager.Instance()
        dm:sendLocalHeart()
        local d = CS.BH_NetworkManager.Instance():BHDispatch()
        heard = nil
        local token = d:AddSendExitDataCallBack(function(frames, n) heard = n end)
        d:RemoveSendExitDataCallBack(token)
    )", "probe");
    const auto sent = fakes[0]->Sent();
    ASSERT_EQ(sent.size(), 1u);
    Com::Orvane::Tessily::Protocol::OuterRequestPacket probe;
    ASSERT_TRUE(probe.ParseFromArray(sent[0].data(), static_cast<int>(sent[0].size())));
    EXPECT_EQ(probe.command(), 33010);
    // The answer repeats the probe's own sequence id, as a server's answer to that request would.
    auto answer = Sockets::ProtoData::EncodeOuterResponsePacket(33011, "", probe.sequenceid());
    answer.set_statuscode(0);
    const std::string frame = answer.SerializeAsString();
    env.Global().Set("answer", Lua::Bytes(frame.begin(), frame.end()));
    // Three 0xff bytes never finish a protobuf tag, so this cannot parse.
    env.Global().Set("junk", Lua::Bytes{0xff, 0xff, 0xff});
    fakes[0]->RaiseFrame(2010, 2, "a");
    ASSERT_TRUE(PumpUntil([&] { return m->BHDispatch().HeldTeamCount() == 1; }));
    Sockets::NetworkPing::Configs()["OpenTestSpeed"] = "0";
    // Capturing starts before the script, because the refusal lines are logged while it runs.
    engine::ScopedLogCapture log;
    // The order matters: the ping takes the "0" from the configuration before CheckIsOpen is read,
    // and the sends come while there is no test connection. The manager's Update must leave the
    // game connection up, and its OnDestroy must end it.
    env.DoString(R"(
        dm:OnReceiveDelayTest(junk, false)
        dm:OnReceiveDelayTest(answer, true)
        dm:OnReceiveDelayTest(answer, false)
        dm:OnReceivePing(nil)
        open = dm:CheckIsOpen()
        dm:SendByteMessage(request)
        dm:SendDelayTestProtoBufMessage(request)
        CS.BH_NetworkManager.Instance():BHDispatch():PushTeamMassage()
        dm:OnDestroy()
        local nm = CS.BH_NetworkManager.Instance()
        nm:Update()
        stillConnected = nm:IsConnected()
        nm:OnDestroy()
        afterDestroy = nm:IsConnected()
    )", "answers");
    auto& dm = NetDelayTestManager::Instance();
    // Three answers were handed in: the junk does not parse, the one marked as the test
    // connection's finds no probe there, and the last one counts.
    EXPECT_EQ(dm.ReceiveCount(false), 1) << "only the game connection's own probe is matched";
    EXPECT_EQ(dm.ReceiveCount(true), 0);
    EXPECT_EQ(env.Global().Get<std::string>("flag"), "0");
    EXPECT_FALSE(env.Global().Get<bool>("open"));
    // Both send methods must be refused, each with its own line.
    size_t refused = 0;
    for (const auto& l : log.Lines())
        if (l.text.find("NetDelayTestManager 发消息检测失败 连接已断开") != std::string::npos) ++refused;
    EXPECT_EQ(refused, 2u);
    EXPECT_TRUE(log.Contains("延迟测试 当前节点延迟："));
    EXPECT_TRUE(env.Global().Get<Lua::LuaValue>("heard").IsNil()) << "the removed handler hears nothing";
    // Released with no handler left, the held push is still gone from the list.
    EXPECT_EQ(m->BHDispatch().HeldTeamCount(), 0u);
    EXPECT_TRUE(env.Global().Get<bool>("stillConnected"));
    EXPECT_FALSE(env.Global().Get<bool>("afterDestroy"));
    // The manager's OnDestroy closed the socket; the delay test's OnDestroy before it had left the
    // game connection open.
    EXPECT_EQ(fakes[0]->closes, 1);
    // The map is static, so the entry would otherwise reach later tests.
    Sockets::NetworkPing::Configs().erase("OpenTestSpeed");
    BHDispatchMessage::SetLevelRunningProbe(nullptr);
    NetDelayTestManager::ResetForTests();
    NetDelayTestManager::SetIsOpenBridge(nullptr, nullptr);
}

}  // namespace network_lua_bindings_test
}  // namespace
}  // namespace QuorNetwork::testing
