// The account from the scripts: its paths and the wipe, on the game's Lua host.

#include "services/files/account_bindings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/storage/archive_data_manager.h"
#include "data/storage/player_archive.h"
#include "runtime/core/singleton.h"
#include "services/lua/testing/lua_storage_fixture.h"

namespace {
namespace account_bindings_test {

namespace fs = std::filesystem;

class AccountBindingsTest : public Services::testing::LuaStorageTest {};

TEST_F(AccountBindingsTest, ScriptsReadTheAccountsPathsAndWipeIt) {
    auto db = Global::Singleton::GetInstance<ArchiveSQL::ArchiveDataManager>();
    Await(db->AwaitInit());
    const std::string folder = AccountManager::UserDataPath();
    fs::create_directories(folder + "/User");
    std::ofstream(folder + "/User/UserInfo") << "x";
    auto r = Run(R"(
        local U = CS.UserDataPathManager
        local world, area = U.FurnitureTypeToWorldAreaId(10102)
        CS.AccountManager.SetCGPlayed()
        CS.AccountManager.SetFistStart()
        CS.PlayerArchive.Open(CS.UserDataPathManager.TaskStateDataPath, 0, false)
        return U.NewFurnitureSelect(1, 2), world, area, CS.AccountManager.IsFirstStart(),
            CS.PlayerArchive.HasArchive(CS.UserDataPathManager.TaskStateDataPath)
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsString(), folder + "/furniture/fs_w01_a02.bin");
    EXPECT_EQ(r[1].AsInteger(), 1);
    EXPECT_EQ(r[2].AsInteger(), 2);
    EXPECT_FALSE(r[3].AsBool());
    EXPECT_TRUE(r[4].AsBool()) << "an archive open before the wipe";

    r = Run(R"(
        CS.AccountManager.DeleteUserData()
        return CS.AccountManager.IsFirstStart(), CS.AccountManager.IsCGPlayed(),
            CS.PlayerArchive.HasArchive(CS.UserDataPathManager.TaskStateDataPath)
    )");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].AsBool()) << "the flags are cleared";
    EXPECT_FALSE(r[1].AsBool());
    EXPECT_FALSE(r[2].AsBool()) << "the open archives are disposed by the wipe";
    EXPECT_FALSE(fs::exists(folder)) << "and nothing wrote them back into the account folder";
    EXPECT_FALSE(fs::exists(db->dbPath));
}

}  // namespace account_bindings_test
}  // namespace
