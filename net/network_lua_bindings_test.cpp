#include "net/network_lua_bindings.h"

#include <gtest/gtest.h>

#include "net/testing/net_fixture.h"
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
    EXPECT_EQ(g.Get<int>("before"), 0);
    EXPECT_EQ(g.Get<int>("after"), 42);
    EXPECT_EQ(g.Get<int>("batch"), 2);
    ASSERT_EQ(fakes.size(), 1u);
    fakes[0]->RaiseOpen();
    env.DoString("first = CS.BH_NetworkManager.Instance():GetSequenceId()", "ids");
    EXPECT_EQ(g.Get<int>("first"), 1);
    fakes[0]->RaiseFrame(30001, 5, "abc");
    Frame();
    Frame();
    env.DoString("answer = got[1]; CS.BH_NetworkManager.Instance():Close(true)", "read");
    auto frame = Sockets::ProtoData::EncodeOuterResponsePacket(30001, "abc", 5);
    frame.set_statuscode(0);
    EXPECT_EQ(g.Get<std::string>("answer"), "30001#5:" + std::to_string(frame.ByteSizeLong()));
    EXPECT_EQ(fakes[0]->closes, 1);
}

}  // namespace network_lua_bindings_test
}  // namespace
}  // namespace QuorNetwork::testing
