// The player data's level is the one the game reads: the scripts' callback and
// the feature unlocks over it; without the property nothing is reported.

#include "startup/boot/player_level.h"

#include <gtest/gtest.h>

#include "protocol/core/core.pb.h"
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

}  // namespace player_level_test
}  // namespace
