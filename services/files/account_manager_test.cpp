/*
 * Checks the account folder, the paths built on it, the full wipe and the crash reporter's set-up
 * against temporary storage. The fixture returns the static managers to a known state before each
 * test, since an account chosen in one test would otherwise carry over to the next.
 */
#include "services/files/account_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/storage/testing/storage_fixture.h"
#include "data/storage/user_data_folder.h"
#include "engine/crash_report_agent.h"
#include "services/files/file_manager.h"
#include "services/files/user_data_path_manager.h"

namespace {
namespace account_manager_test {

namespace fs = std::filesystem;

class AccountTest : public storage::testing::StorageTest {
protected:
    // The order matters: the account's reset joins its name with the data folder, so the file
    // manager is reset before it.
    void SetUp() override {
        StorageTest::SetUp();
        FileManager::ResetForTests();
        AccountManager::ResetForTests();
        engine::CrashReportAgent::Reset();
    }
};

// Starts at the default account, moves to a plain name, then tries names that must be refused.
TEST_F(AccountTest, TheAccountFolderAndItsNames) {
    EXPECT_EQ(AccountManager::UserDataPath(), (fs::path(FileManager::dataDir()) / "default_account").string());
    AccountManager::InitAccount("player_7");
    EXPECT_EQ(AccountManager::UserDataPath(), (fs::path(FileManager::dataDir()) / "player_7").string());
    // The storage layer keeps its own copy of the folder, which has to follow the account.
    EXPECT_EQ(storage::UserDataFolder::Get(), AccountManager::UserDataPath());
    // One name for each rule: empty, rooted, either separator, the parent folder alone and inside
    // a path, and the current folder.
    for (const char* bad : {"", "/abs", "a/b", "a\\b", "..", "x/../y", "."}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(AccountManager::InitAccount(bad), std::invalid_argument);
        // After a refusal the earlier account is still in force.
        EXPECT_EQ(AccountManager::UserDataPath(), (fs::path(FileManager::dataDir()) / "player_7").string());
    }
}

// Spells the paths out in full, because files already stored on a device are found by these exact
// names.
TEST_F(AccountTest, PerPlayerPaths) {
    const std::string u = AccountManager::UserDataPath();
    EXPECT_EQ(UserDataPathManager::NewFurnitureSelect(1, 2), u + "/furniture/fs_w01_a02.bin");
    // The world is cut to its last two digits in the file name: 123 becomes 23.
    EXPECT_EQ(UserDataPathManager::NewFurnitureSelect(123, 2), u + "/furniture/fs_w23_a02.bin");
    EXPECT_EQ(UserDataPathManager::BranchRoomTaskPath(1, 2), u + "/BranchRoom/TaskArchive10102.bin");
    EXPECT_EQ(UserDataPathManager::LanguageInfoPath(), u + "/User/LanguageInfo");
    EXPECT_EQ(UserDataPathManager::FriendHeadIconPath(), u + "/HeadIcon/");
    EXPECT_EQ(UserDataPathManager::NewFurniturePath(), u + "/furniture");
    EXPECT_EQ(UserDataPathManager::GetFurnitureTypeId(1, 2), 10102);
    // Both start at 0, a value the split of 10102 does not give, so the checks show that both were
    // written.
    int32_t w = 0, a = 0;
    UserDataPathManager::FurnitureTypeToWorldAreaId(10102, w, a);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(UserDataPathManager::FurnitureTypeToPath(10102), u + "/furniture/fs_w01_a02.bin");
    EXPECT_EQ(UserDataPathManager::GetFileName(u + "/User/UserInfo.bin"), "UserInfo.bin");
}

// Sets the three flags, brings up the database and writes a file, so that the wipe has something
// of each kind to remove.
TEST_F(AccountTest, TheWipeClearsFlagsFilesAndTheSaveDatabase) {
    AccountManager::SetCGPlayed();
    AccountManager::SetFistStart();
    AccountManager::SetRealNameRegistered();
    EXPECT_TRUE(AccountManager::IsCGPlayed());
    EXPECT_FALSE(AccountManager::IsFirstStart());
    EXPECT_TRUE(AccountManager::IsRealNameRegistered());
    // Stays false whatever the flags say, as it is a fixed answer.
    EXPECT_FALSE(AccountManager::IsLogined());

    auto db = Global::Singleton::GetInstance<ArchiveSQL::ArchiveDataManager>();
    // Waits for the database to be ready, so that the wipe works on an opened one.
    Await(db->AwaitInit());
    // Must come before the write below, which does not create the folder.
    fs::create_directories(AccountManager::UserDataPath() + "/User");
    std::ofstream(UserDataPathManager::UserInfoPath()) << "x";

    AccountManager::DeleteUserData();
    // With the preferences gone the flag reads 0 again, which counts as a first start.
    EXPECT_TRUE(AccountManager::IsFirstStart());
    EXPECT_FALSE(AccountManager::IsCGPlayed());
    EXPECT_FALSE(fs::exists(AccountManager::UserDataPath()));
    // The database file is checked apart from the account folder, as a wipe step of its own
    // removes it.
    EXPECT_FALSE(fs::exists(db->dbPath));
}

// Runs the set-up twice with the same arguments and a different SDK, so the changed app id can
// only come from the SDK.
TEST_F(AccountTest, TheCrashReporterIsConfiguredPerChannel) {
    BuglyManager::Init("", "1.2.3", "u9");
    // A copy of what the agent has recorded so far; after the second Init it is asked for again.
    auto s = engine::CrashReportAgent::Recorded();
    EXPECT_TRUE(s.configured && s.started && s.exceptionHandler);
    EXPECT_EQ(s.version, "1.2.3");
    EXPECT_EQ(s.userId, "u9");
    EXPECT_EQ(s.appId, BuglyManager::otherAndroidId);
    // From here the mainland SDK is in place, and the next Init is expected to pick the mainland
    // id.
    SDK::SDKMgr::Instance().SetSdk(std::make_shared<Core::testing::MainlandSdk>());
    Core::Util::ResetForTests();
    BuglyManager::Init("", "1.2.3", "u9");
    EXPECT_EQ(engine::CrashReportAgent::Recorded().appId, BuglyManager::mainlandAndroidId);
    BuglyManager::AddUserData("scene", "home");
    // at() throws if the key is missing, so the test also fails when the entry was not recorded at
    // all.
    EXPECT_EQ(engine::CrashReportAgent::Recorded().sceneData.at("scene"), "home");
}

}  // namespace account_manager_test
}  // namespace
