#pragma once
// Keeps the replay record of the running attempt in one file under the app's
// data folder, so an attempt cut off by a kill can be replayed to where it
// stopped. The file "<base>/data/levelRecord/record.txt" holds the record's
// JSON scrambled, followed by a 32-byte HMAC-SHA256 tag of the JSON under a
// per-install key (the setting "LevelRecordKey"); a file whose tag does not
// match (or that does not read, or holds no record) counts as no record: the
// check moves it aside to "record.txt.damaged" with one warning. Every write
// replaces the file whole through a flushed temporary file.
//
// The checks, deletes and event log run on the main thread; Save runs on the
// logic thread. Save and Delete take one lock, so a record deleted cannot be
// written again by a save already under way.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "match3/core/game_oper_log.h"

namespace Core {

class RecoveryLevelUtils {
public:
    static constexpr const char* kKeySetting = "LevelRecordKey";
    static constexpr bool isEncrypty = true;

    // The start boosters of a loaded record by index, as the scripts read them.
    struct BeforehandTool {
        int32_t type = 0;
        int32_t step = 0;
        bool isUnlimited = false;
    };
    // Sends an analytics event with its custom fields (installed by the host).
    using EventSender = std::function<void(const std::string& event, const std::map<std::string, std::string>& fields)>;

    // ---- the record file ----
    // Writes the record (logic thread); false when nothing was written.
    static bool Save(const std::string& baseFolder, const GameOperLog& log);
    static bool IsNeedRecovery(const std::string& baseFolder, const std::string& appVersion, int32_t levelId,
                               int32_t bonusLevel);
    // The last IsNeedRecovery found a damaged record and set it aside.
    static bool RecordDamaged();
    static bool TestRecovery(const std::string& baseFolder, const std::string& json);
    static void ForceClearRecoveryFile();
    static void Delete(const std::string& baseFolder);
    static void DeleteFile(const std::string& path);
    static void ClearFileText(const std::string& path);
    static void RecordEvent(const std::string& text);
    static void SaveEvent(const std::string& baseFolder);

    // ---- state ----
    static std::shared_ptr<const GameOperLog> OperLog();
    static void ClearOperLog();  // the replay ended
    static std::string operLogStr();
    // The scripts' writes: a record to replay (null drops it) and the record's text.
    static void setOperLog(std::shared_ptr<const GameOperLog> log);
    static void setOperLogStr(std::string text);
    static bool saveTag();
    static void setSaveTag(bool on);  // the scene, at each level start from the scripts

    // ---- queries on the loaded record (defaults when none is loaded) ----
    static int32_t GetLevelId();
    static int32_t GetBonusLevel();
    static std::string GetLevelDataGroupPrefix();
    static int64_t GetLevelType();
    static int32_t GetStep();
    static int32_t GetSeed();
    static int32_t GetLogicFrameRate();
    static bool GetIsNewMatch();
    static std::string GetSuperPinwheelType();
    static std::string GetViewLods();
    static int32_t GetMaxInfiniteStepLevel();
    static std::string GetActivitySymbol();
    static int32_t GetFailCount();
    static bool GetIsMaster();
    static std::vector<RobotPlayerCmd> GetPlayerCmds();
    static std::vector<RobotAddToolCmd> GetAddToolCmds();
    static std::vector<RobotFailBackCmd> GetFailBackCmds();
    static std::vector<RobotDDACmd> GetDDACmds();
    static std::vector<RobotAddStepCmd> GetAddStepCmds();
    static std::vector<RobotPauseToolStateCmd> GetRobotGuidePauseToolStateCmds();
    static int32_t GetFailBackCount();
    static std::string GetOperLogTxt() { return operLogStr(); }
    static bool IsBooster();
    static std::map<int32_t, BeforehandTool> BeforehandProp2Tool();
    static bool IsPure();
    static int32_t GetAddSteps();
    static int32_t GetAdAddSteps();
    static int32_t GetFailAddAdSteps();
    static int32_t GetUseAddFiveProp();
    static int32_t GetAddFiveNum();
    static int32_t GetAddFiveCount() { return 0; }

    // ---- hooks and test support ----
    static void SetEventSender(EventSender sender);
    // The record file's bytes for a JSON text, and back; Decode fails on a bad tag.
    static std::string Encode(const std::string& json);
    static bool Decode(const std::string& bytes, std::string& json);
    static std::string RecordPath(const std::string& baseFolder);
    // Forgets the loaded record, the flags, the event lists and the cached key.
    static void ResetForTests();
};

}  // namespace Core
