#pragma once
// Fixed paths of the per-player files inside the account folder, and the
// furniture type ids. Paths are plain strings (no shared buffer), so they may
// be composed on any thread and hold any characters.

#include <cstdint>
#include <string>

class UserDataPathManager {
public:
    static std::string _dataPath();
    static std::string TaskStateDataPath();
    static std::string UserDataInfoPath();
    static std::string LanguageInfoPath();
    static std::string DLCDataPath();
    static std::string GiftFurniture();
    static std::string NewFurnitureSelect(int32_t worldId, int32_t areaId);
    static std::string NewTaskStateDataPath();
    static std::string UserInfoPath();
    static std::string TaskMailConfigPath();
    static std::string TaskMailInfoPath();
    static std::string SystemMailConfigPath();
    static std::string SystemMailInfoPath();
    static std::string UpdateMailConfigPath();
    static std::string UpdateMailInfoPath();
    static std::string VersionInfoPath();
    static std::string WaitTakenOrderDataPath();
    static std::string AbTestDataPath();
    static std::string NewFurniturePath();
    static std::string BranchRoomArchivePath();
    static std::string BranchRoomTaskPath(int32_t worldId, int32_t areaId);
    static std::string RecordPath();
    static std::string ViduZoraRaRecordPath();
    static std::string ViduZoraRaNewRecordPath();
    static std::string FriendHeadIconPath();
    static std::string MailRecordPath();

    static int32_t GetFurnitureTypeId(int32_t worldId, int32_t areaId);
    static void FurnitureTypeToWorldAreaId(int32_t furnitureTypeId, int32_t& worldId, int32_t& areaId);
    static std::string FurnitureTypeToPath(int32_t furnitureTypeId);
    static std::string GetFileName(const std::string& path);
};

// The crash-report agent's set-up at start-up.
class BuglyManager {
public:
    // Application ids of the crash-report service, per channel family (settings of that service).
    static std::string androidId, iosId;
    static std::string mainlandAndroidId, mainlandIosId, otherAndroidId, otherIosId;
    static void Init(const std::string& channel, const std::string& version, const std::string& userId);
    static void AddUserData(const std::string& key, const std::string& val);
    static void logCallback(const std::string&, const std::string&, int) {}
};
