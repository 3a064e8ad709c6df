#pragma once
// A small persistent log of content downloads: the latest download actions
// and the names of files that failed, kept in "dlc_recorder.bytes" in the
// persistent data folder as standard Base64 of the UTF-8 JSON text
//   {"lastUploadTime": 0, "actions": [{"actionType": 0, "timestamp": 1,
//     "dlcs": ["W1A1"], "addInfo": ""}], "failResList": ["a"]}
// At most once per UTC day it is reported through the exception-report
// channel and emptied.
//
// Saves are ordered: each takes a number when its JSON is made, and a save
// whose number is older than the last one written is dropped, so an older
// state never replaces a newer one. The file is replaced atomically. A file
// that is not Base64 of a JSON record reads as an empty record (logged).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace AssetBundleMgr {

enum class DLCRecorderActionType : int32_t { Begin = 0, End = 1, Fail = 2, Retry = 3 };

struct DLCRecorderAction {
    DLCRecorderActionType actionType = DLCRecorderActionType::Begin;
    int64_t timestamp = 0;
    std::vector<std::string> dlcs;
    std::optional<std::string> addInfo;
};

class DLCRecorder {
public:
    static constexpr int MaxActionCount = 50;
    static constexpr int MaxFailCount = 100;
    static constexpr int64_t DaySeconds = 86400;
    static constexpr const char* FileName = "dlc_recorder.bytes";

    int64_t lastUploadTime = 0;
    std::vector<DLCRecorderAction> actions;
    std::vector<std::string> failResList;

    // The file lies in this folder. Must run before Load and the first save.
    static void Init(const std::string& persistentDataPath);
    static const std::string& RecordFilePath();
    // The stored record, or an empty one when there is none or it is damaged.
    static std::shared_ptr<DLCRecorder> Load();
    // Writes the record; returns the JSON it wrote (also when the write failed).
    static std::string Save(const DLCRecorder& record);

    void AddAction(DLCRecorderActionType type, const std::vector<std::string>* dlcs, std::optional<std::string> addInfo);
    void AddFailResource(const std::string& name);
    void AddFailResourceList(const std::vector<std::string>& names);
    // Reports and empties the record at most once per UTC day (always when
    // forced); true when an upload took place.
    bool Upload(bool force);

    std::string ToJson() const;
    // The record of a file's text; none, with the reason, when it is damaged.
    static std::optional<DLCRecorder> FromFileText(const std::string& text, std::string* error = nullptr);
    static std::string ToFileText(const std::string& json);

    // Seconds since 1970-01-01 UTC (tests install their own clock).
    static int64_t GetCurrentTime();
    static void SetUtcClock(std::function<int64_t()> clock);
};

}  // namespace AssetBundleMgr
