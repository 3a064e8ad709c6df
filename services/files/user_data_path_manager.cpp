/*
 * Builds the per-player file paths by joining fixed suffixes to the account folder, packs a world
 * and area number into one furniture type id and back, and sets up the crash-report agent. No path
 * is cached: every call asks AccountManager::UserDataPath() again, so a result follows whatever
 * that returns at the moment of the call. Beyond that the path methods only join text and do not
 * check that a file exists.
 */
#include "services/files/user_data_path_manager.h"

#include <filesystem>

#include "engine/crash_report_agent.h"
#include "runtime/platform/util.h"
#include "services/files/account_manager.h"

namespace {
// Exactly the last two decimal digits, zero-padded.
std::string TwoDigits(int32_t n) {
    // The remainder keeps the sign of n, so 100 is added before the second remainder: -1 gives 99
    // and 107 gives 7. The two characters below rely on v being 0 to 99.
    const int32_t v = ((n % 100) + 100) % 100;
    return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
}
std::string At(const char* suffix) { return UserDataPathManager::_dataPath() + suffix; }
}  // namespace

std::string UserDataPathManager::_dataPath() { return AccountManager::UserDataPath(); }
std::string UserDataPathManager::TaskStateDataPath() { return At("/task/taskStateData"); }
std::string UserDataPathManager::UserDataInfoPath() { return At("/User/userDataInfo"); }
std::string UserDataPathManager::LanguageInfoPath() { return At("/User/LanguageInfo"); }
std::string UserDataPathManager::DLCDataPath() { return At("/DLC/dlcInfo"); }
std::string UserDataPathManager::GiftFurniture() { return At("/furniture/gift_furniture.bin"); }
std::string UserDataPathManager::NewFurnitureSelect(int32_t worldId, int32_t areaId) {
    // World 3 and area 7 give "/furniture/fs_w03_a07.bin". Worlds 1 and 101 name the same file,
    // since higher digits are dropped.
    return At("/furniture/fs_w") + TwoDigits(worldId) + "_a" + TwoDigits(areaId) + ".bin";
}
std::string UserDataPathManager::NewTaskStateDataPath() { return At("/TaskData/TaskArchive.bin"); }
std::string UserDataPathManager::UserInfoPath() { return At("/User/UserInfo.bin"); }
std::string UserDataPathManager::TaskMailConfigPath() { return At("/task_mail_config.json"); }
std::string UserDataPathManager::TaskMailInfoPath() { return At("/task_mail_data.json"); }
std::string UserDataPathManager::SystemMailConfigPath() { return At("/system_mail_config.json"); }
std::string UserDataPathManager::SystemMailInfoPath() { return At("/system_mail_data.json"); }
std::string UserDataPathManager::UpdateMailConfigPath() { return At("/update_mail_config.json"); }
std::string UserDataPathManager::UpdateMailInfoPath() { return At("/update_mail_data.json"); }
std::string UserDataPathManager::VersionInfoPath() { return At("/user_version.json"); }
std::string UserDataPathManager::WaitTakenOrderDataPath() { return At("/User/WaitTakenOrderData"); }
std::string UserDataPathManager::AbTestDataPath() { return At("/User/AbTestData.txt"); }
std::string UserDataPathManager::NewFurniturePath() { return At("/furniture"); }
std::string UserDataPathManager::BranchRoomArchivePath() { return At("/BranchRoom"); }
std::string UserDataPathManager::BranchRoomTaskPath(int32_t worldId, int32_t areaId) {
    // World 3 and area 7 give TaskArchive10307.bin; the leading 1 belongs to the fixed text.
    return At("/BranchRoom/TaskArchive1") + TwoDigits(worldId) + TwoDigits(areaId) + ".bin";
}
std::string UserDataPathManager::RecordPath() { return At("/record"); }
std::string UserDataPathManager::ViduZoraRaRecordPath() { return At("/viduzorara"); }
std::string UserDataPathManager::ViduZoraRaNewRecordPath() { return At("/monopolygonew"); }
// Ends with a slash, unlike the other folder paths here, so a file name can be appended directly.
std::string UserDataPathManager::FriendHeadIconPath() { return At("/HeadIcon/"); }
std::string UserDataPathManager::MailRecordPath() { return At("/MailRecord"); }

int32_t UserDataPathManager::GetFurnitureTypeId(int32_t worldId, int32_t areaId) {
    // World 3 and area 7 give 10307. Both numbers must lie in 0 to 99 for the id to be taken apart
    // again; area 100 would carry into the world digits.
    return 10000 + worldId * 100 + areaId;
}
void UserDataPathManager::FurnitureTypeToWorldAreaId(int32_t id, int32_t& worldId, int32_t& areaId) {
    areaId = id % 100;
    // For 10307 this is 103 - 1 * 100 = 3: the subtraction removes the leading 10000.
    worldId = id / 100 - (id / 10000) * 100;
}
std::string UserDataPathManager::FurnitureTypeToPath(int32_t furnitureTypeId) {
    int32_t w = 0, a = 0;
    FurnitureTypeToWorldAreaId(furnitureTypeId, w, a);
    return NewFurnitureSelect(w, a);
}
std::string UserDataPathManager::GetFileName(const std::string& path) {
    // A path that ends in a separator gives an empty name.
    return std::filesystem::path(path).filename().string();
}

std::string BuglyManager::mainlandAndroidId = "tessily-crash-android-cn";
std::string BuglyManager::mainlandIosId = "tessily-crash-ios-cn";
std::string BuglyManager::otherAndroidId = "tessily-crash-android";
std::string BuglyManager::otherIosId = "tessily-crash-ios";
// These two copy the strings above, so they must stay below them: statics in one source file are
// initialised in the order they are written.
std::string BuglyManager::androidId = BuglyManager::otherAndroidId;
std::string BuglyManager::iosId = BuglyManager::otherIosId;

void BuglyManager::Init(const std::string& channel, const std::string& version, const std::string& userId) {
    // The id family comes from this query, not from the channel argument, which is only handed to
    // the agent. The ids must be chosen before InitWithAppId reads them.
    const bool mainland = Core::Util::IsMainlandChannel();
    androidId = mainland ? mainlandAndroidId : otherAndroidId;
    iosId = mainland ? mainlandIosId : otherIosId;
    engine::CrashReportAgent::ConfigDefault(channel, version, userId, 0);
    engine::CrashReportAgent::InitWithAppId(androidId);
    engine::CrashReportAgent::EnableExceptionHandler();
}

void BuglyManager::AddUserData(const std::string& key, const std::string& val) {
    engine::CrashReportAgent::AddSceneData(key, val);
}
