// The account from the scripts: its paths and the wipe, on the game's Lua host.

#include "services/files/account_bindings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "data/storage/archive_data_manager.h"
#include "data/storage/player_archive.h"
#include "runtime/core/singleton.h"
#include "services/lua/testing/lua_storage_fixture.h"

namespace {
namespace account_bindings_test {

namespace fs = std::filesystem;

// Adds nothing to the Lua and storage fixture; the class only gives these tests their own suite
// name.
class AccountBindingsTest : public Services::testing::LuaStorageTest {};

// Builds up one trace of each kind (flags, an open archive, a file, the save database), checks
// them from a script, then wipes and checks again.
TEST_F(AccountBindingsTest, ScriptsReadTheAccountsPathsAndWipeIt) {
    auto db = Global::Singleton::GetInstance<ArchiveSQL::ArchiveDataManager>();
    // The database has to be up before the wipe, so that its removal at the end is tested on a
    // real one.
    Await(db->AwaitInit());
    // Taken before the wipe and kept, so that the later checks look at the very folder that was
    // filled.
    const std::string folder = AccountManager::UserDataPath();
    // An output file stream creates no directories, so the folder must exist before the file is
    // written.
    fs::create_directories(folder + "/User");
    // The stream is a temporary: it is closed at the end of this statement, so no open handle is
    // left when the wipe removes the folder.
    std::ofstream(folder + "/User/UserInfo") << "x";
    // FurnitureTypeToWorldAreaId gives two results, which go into locals first; in the middle of
    // the return list a call would be cut to one. The script therefore returns five values.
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
    // SetFistStart stored 1, and a first start is reported only while the stored value is 0.
    EXPECT_FALSE(r[3].AsBool());
    EXPECT_TRUE(r[4].AsBool()) << "an archive open before the wipe";

    // A second script, so that the state before the wipe could be checked from C++ in between.
    r = Run(R"(
        CS.AccountManager.DeleteUserData()
        return CS.AccountManager.IsFirstStart(), CS.AccountManager.IsCGPlayed(),
            CS.PlayerArchive.HasArchive(CS.UserDataPathManager.TaskStateDataPath)
    )");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].AsBool()) << "the flags are cleared";
    EXPECT_FALSE(r[1].AsBool());
    EXPECT_FALSE(r[2].AsBool()) << "the open archives are disposed by the wipe";
    // Disposing an archive saves it, so a folder that is still gone here shows that the disposal
    // came before the removal.
    EXPECT_FALSE(fs::exists(folder)) << "and nothing wrote them back into the account folder";
    EXPECT_FALSE(fs::exists(db->dbPath));
}

// Every path of the account from the scripts: the properties read, the
// operations called.
TEST_F(AccountBindingsTest, ScriptsReadEveryPerPlayerPath) {
    // The expected paths are this folder plus a suffix, which keeps the table free of the
    // machine's own directories.
    const std::string u = AccountManager::UserDataPath();
    // The first half of a pair is Lua source placed after "CS.UserDataPathManager.", so properties
    // stand bare and functions carry their parentheses and arguments. An empty suffix means the
    // account folder itself. World 123 gives w23: the file name keeps two digits.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"_dataPath", ""},
        {"TaskStateDataPath", "/task/taskStateData"},
        {"UserDataInfoPath", "/User/userDataInfo"},
        {"LanguageInfoPath", "/User/LanguageInfo"},
        {"DLCDataPath", "/DLC/dlcInfo"},
        {"GiftFurniture", "/furniture/gift_furniture.bin"},
        {"NewFurnitureSelect(123, 2)", "/furniture/fs_w23_a02.bin"},
        {"NewTaskStateDataPath", "/TaskData/TaskArchive.bin"},
        {"UserInfoPath", "/User/UserInfo.bin"},
        {"TaskMailConfigPath", "/task_mail_config.json"},
        {"TaskMailInfoPath", "/task_mail_data.json"},
        {"SystemMailConfigPath", "/system_mail_config.json"},
        {"SystemMailInfoPath", "/system_mail_data.json"},
        {"UpdateMailConfigPath", "/update_mail_config.json"},
        {"UpdateMailInfoPath", "/update_mail_data.json"},
        {"VersionInfoPath", "/user_version.json"},
        {"WaitTakenOrderDataPath", "/User/WaitTakenOrderData"},
        {"AbTestDataPath", "/User/AbTestData.txt"},
        {"NewFurniturePath()", "/furniture"},
        {"BranchRoomArchivePath", "/BranchRoom"},
        {"BranchRoomTaskPath(1, 2)", "/BranchRoom/TaskArchive10102.bin"},
        {"RecordPath", "/record"},
        {"ViduZoraRaRecordPath", "/viduzorara"},
        {"ViduZoraRaNewRecordPath", "/monopolygonew"},
        {"FriendHeadIconPath", "/HeadIcon/"},
        {"MailRecordPath", "/MailRecord"},
        {"FurnitureTypeToPath(10102)", "/furniture/fs_w01_a02.bin"},
    };
    for (const auto& [member, suffix] : cases) {
        // Each entry is a small script of its own, so a failing one is named by the member in the
        // message and does not hide the others.
        auto r = Run("return CS.UserDataPathManager." + member);
        ASSERT_EQ(r.size(), 1u) << member;
        EXPECT_EQ(r[0].AsString(), u + suffix) << member;
    }
    // androidId is static and would stay changed for later tests, so the script saves it and puts
    // it back. got holds the value read in between, since by the return the old one is in place
    // again.
    auto r = Run(R"(
        local U = CS.UserDataPathManager
        local saved = CS.BuglyManager.androidId
        CS.BuglyManager.androidId = "set-by-script"
        local got = CS.BuglyManager.androidId
        CS.BuglyManager.androidId = saved
        return U.GetFurnitureTypeId(1, 2), U.GetFileName("a/b/c.bin"), got
    )");
    ASSERT_EQ(r.size(), 3u);
    // The reverse of the split tested above: world 1 and area 2 make 10102.
    EXPECT_EQ(r[0].AsInteger(), 10102);
    EXPECT_EQ(r[1].AsString(), "c.bin");
    EXPECT_EQ(r[2].AsString(), "set-by-script");
}

}  // namespace account_bindings_test
}  // namespace
