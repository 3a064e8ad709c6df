#pragma once
// Loading stopwatches: streams of numbered moments, each moment noting the
// milliseconds of its stream's clock. Every number is described in the
// built-in table "ProcessStreamWatch" (a description can be switched off
// there); without the table the manager turns itself off. Stream 1 is the
// start-up stream, stream 3 entering a level.
//
// The manager is locked around its maps and streams: most moments come from
// the main thread, the save database's preparation records from a pool thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <tsl/ordered_map.h>

#include "engine/analysis.h"
#include "services/stopwatch/process_stream_watch_generated.h"

struct WatchMoment {
    int32_t id = 0;
    std::string des;
    int64_t cost = 0;  // ms of the stream's clock
    std::vector<std::string> args;
};

namespace Analysis {

// One running stream. Its clock first runs from the first moment on and
// stands still while a moment is recorded.
class ProcessStreamWatch {
public:
    using Clock = std::function<int64_t()>;  // ms

    ProcessStreamWatch(int32_t streamId, std::string des, Clock clock);

    int32_t streamId() const { return streamId_; }
    const std::string& des() const { return des_; }
    const std::vector<WatchMoment>& moments() const { return moments_; }

    void Watch(int32_t momentId, std::string des, std::vector<std::string> args);
    // The moment's "id|des|cost" without recording it.
    std::string GetWatchString(int32_t momentId, const std::string& des);
    void ClearData(int32_t momentId);
    // Cost of the first moment of id2 minus that of id1 (absolute without
    // canBeNegative); -1 when either was never recorded.
    int64_t GetRangeCost(int32_t id1, int32_t id2, bool canBeNegative) const;
    int64_t GetCost(int32_t id) const;
    std::string ToString() const;
    void Dispose();

private:
    int64_t Elapsed() const;
    void Stop();
    void Start();

    int32_t streamId_;
    std::string des_;
    Clock clock_;
    bool running_ = false;
    int64_t startedAt_ = 0;
    int64_t elapsed_ = 0;
    std::vector<WatchMoment> moments_;
    std::vector<std::pair<int32_t, int64_t>> firsts_;  // moment number -> cost of its first moment
};

}  // namespace Analysis

class ProcessStreamWatchManager : public IAnalysis {
public:
    // A recorded moment as the older callers read it.
    struct Moment {
        int32_t streamId = 0;
        int32_t momentId = 0;
        std::vector<std::string> args;
        std::string des;
        int64_t cost = 0;
    };
    struct Row {
        int32_t Id = 0;
        std::string Des;
        int32_t UnActived = 0;
    };

    static ProcessStreamWatchManager* Instance();
    // Lets the level scene and the save database record their moments here.
    static void InstallSceneHook();

    void Init();
    // Starts the stream unless it runs already or (with needLog) its description is empty or off.
    void BeginStreamWatch(int32_t streamId, std::vector<std::string> args = {});
    std::string GetDes(int32_t id);
    // False, recording nothing, while the manager is off or the stream does not run.
    bool Watch(int32_t streamId, int32_t momentId, std::vector<std::string> args = {}) override;
    std::string GetWatchString(int32_t streamId, int32_t momentId, std::vector<std::string> args = {}) override;
    bool ClearData(int32_t streamId, int32_t momentId);
    std::string GetWatchLog(int32_t streamId);
    void EndStreamWatch(int32_t streamId, bool needSave);
    void RemoveStreamWatch(int32_t streamId, bool removeStreamId);
    int64_t Cost(int32_t streamId, int32_t momentId1, int32_t momentId2, bool canBeNegative);
    void Clear();
    void Close();
    // Sends "loading" with the cost between two moments, in seconds.
    void RecordWatchCostTime(int32_t streamId, int32_t momentId1, int32_t momentId2, const std::string& type,
                             bool ignoreUserId, std::vector<std::string> args = {});

    bool isValid() const;
    void isValid(bool on);
    bool needLog() const;
    void needLog(bool on);
    std::string loadId() const;
    bool IsRunning(int32_t streamId) const;
    // Kept for older callers: isValid.
    void SetEnabled(bool on) { isValid(on); }
    // Every moment of the running streams, stream by stream in recording order.
    std::vector<Moment> Moments() const;

    // Seams: the table's bytes (default: the built-in resource), the clock in
    // ms (default: steady), the account folder the records go under and the
    // game-server addresses (default: the Lua host's callback).
    void SetTableSource(std::function<std::optional<std::string>()> source);
    void SetClock(std::function<int64_t()> nowMs);
    void SetAccountFolder(std::function<std::string()> folder);
    void SetServerAddresses(std::function<std::vector<std::string>()> addresses);
    // The record file path of a save now (its folder included).
    std::string RecordPath(int32_t streamId) const;

    // A table's bytes from rows (tools and tests).
    static std::string BuildTable(const std::vector<Row>& rows);
    void ResetForTests();

private:
    void InitLocked();
    std::string DesLocked(int32_t id) const;
    Analysis::ProcessStreamWatch* Find(int32_t streamId);
    void EndLocked(int32_t streamId, bool needSave);
    // The description filled with the arguments; a bad placeholder logs and keeps it unfilled.
    static std::string Fill(const std::string& des, const std::vector<std::string>& args, bool warn);

    mutable std::mutex mutex_;
    bool isValid_ = true;
    bool needLog_ = true;
    std::string bytes_;
    const ProcessStreamWatchTables::ProcessStreamWatchTable* table_ = nullptr;
    std::unordered_map<int32_t, uint32_t> rowIndex_;
    std::string loadId_;
    tsl::ordered_map<int32_t, std::unique_ptr<Analysis::ProcessStreamWatch>> streams_;
    std::function<std::optional<std::string>()> tableSource_;
    std::function<int64_t()> clock_;
    std::function<std::string()> accountFolder_;
    std::function<std::vector<std::string>()> serverAddresses_;
    std::string logLine_;
};
