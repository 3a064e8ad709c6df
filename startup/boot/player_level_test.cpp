// The player data's level is the one the game reads: the scripts' callback and
// the feature unlocks over it; without the property nothing is reported.

#include "startup/boot/player_level.h"

#include <gtest/gtest.h>

#include "net/bh_network_manager.h"
#include "protocol/core/core.pb.h"
#include "protocol/core/proto_data.h"
#include "services/lua/lua_manager.h"
#include "startup/boot/function_unlock_bindings.h"

namespace {
namespace player_level_test {

using Com::Orvane::Tessily::Protocol::PropertyIdLevel;
using Com::Orvane::Tessily::Protocol::PropertyIdStar;

TEST(PlayerLevel, ThePlayerDatasLevelPropertyIsTheLevelTheGameReads) {
    UsePlayerDataLevel({{PropertyIdStar, 40}, {PropertyIdLevel, 12}});
    ASSERT_TRUE(LuaManager::Instance()->getUserLevel);
    EXPECT_EQ(LuaManager::Instance()->getUserLevel(), 12);
    // A later pull replaces it.
    UsePlayerDataLevel({{PropertyIdLevel, 13}});
    EXPECT_EQ(LuaManager::Instance()->getUserLevel(), 13);
    // Player data without a level reports none, not the last one.
    UsePlayerDataLevel({{PropertyIdStar, 40}});
    EXPECT_FALSE(LuaManager::Instance()->getUserLevel);
}

// The boot's listener takes the level from each accepted player data the
// server sends, and leaves it for a refused answer or another command.
TEST(PlayerLevel, TheServersPlayerDataSetsTheLevelThroughTheBootsListener) {
    using Com::Orvane::Tessily::Protocol::OuterResponsePacket;
    using Com::Orvane::Tessily::Protocol::PullAllDataResponse;
    UsePlayerDataLevel({});
    InstallPlayerDataLevel();
    auto send = [](int32_t command, int32_t level, int32_t status) {
        PullAllDataResponse data;
        data.set_statuscode(status);
        (*data.mutable_properties())[PropertyIdLevel] = level;
        OuterResponsePacket envelope =
            QuorNetwork::Sockets::ProtoData::EncodeOuterResponsePacket(command, data.SerializeAsString(), 7);
        envelope.set_statuscode(0);
        // The scripts' route carries the whole received frame.
        OuterResponsePacket packet;
        packet.set_serialized(envelope.SerializeAsString());
        QuorNetwork::BH_NetworkManager::Instance()->BHDispatch().SendDataCallBack.Raise(command, 7, packet);
    };
    send(30003, 2, PullAllDataResponse::Success);
    ASSERT_TRUE(LuaManager::Instance()->getUserLevel);
    EXPECT_EQ(LuaManager::Instance()->getUserLevel(), 2);
    send(30003, 9, PullAllDataResponse::Error);
    send(30005, 9, PullAllDataResponse::Success);
    EXPECT_EQ(LuaManager::Instance()->getUserLevel(), 2);
    UsePlayerDataLevel({});
}

}  // namespace player_level_test
}  // namespace
