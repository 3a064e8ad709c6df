#pragma once
// The robot mode of a test-task server on the local network: the mode asks
// the server for a level task over HTTP, has the test scene play it move by
// move and reports success, failure or errors back with the level's
// statistics and replay record, then asks for the next task. A task may ask
// for several runs of one level with one seed; the runs' screens and records
// are compared.
//
// Requests run off the main thread (engine::WebRequest); their answers are
// handled on the main thread where the frame delivers them. A request that
// fails or times out is logged and leaves nothing pending. A failed request
// for work (the task, or the income config a smart task waits for) is made
// again after a short delay; after kRequestTries failures in a row the server
// counts as lost (serverLost says so) and nothing more is asked of it.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/log_console.h"
#include "qa/test_game_robot.h"

namespace Core::QA {

class NetRobotMode final : public IRobotMode {
public:
    using Clock = std::chrono::steady_clock;
    using Params = std::vector<std::pair<std::string, std::string>>;
    static constexpr std::chrono::seconds OVER_TIME_UNIT{16};
    static constexpr std::chrono::seconds REQ_OVER_TIME_UNIT{300};
    static constexpr std::chrono::milliseconds MOVE_DELAY{1000};
    static constexpr std::chrono::seconds RETRY_DELAY{1};
    static constexpr int32_t kRequestTries = 4;
    static constexpr int32_t kDefaultPort = 9999;
    static constexpr const char* kAccept = "application/json, text/javascript, */*; q=0.01";
    static constexpr const char* kContentType = "application/x-www-form-urlencoded";
    static constexpr const char* kNeedSend = "[@##NeedSend##@]";

    // One task as the server sent it, read by its keys' JSON forms.
    struct Task {
        std::optional<int32_t> level;
        int32_t step = -1;
        bool randomTest = false;
        float timeScale = 1;
        nlohmann::ordered_json toolJson;  // null without "randomProps"
        int32_t testTaskGroup = 0;
        int32_t round = 0;
        bool ddaOpen = false;
        float toolRate = 0;
        int32_t shakeNum = 100;
        std::vector<std::pair<int32_t, std::string>> abType;
        bool postSuccessOpen = false;
        std::vector<std::string> activity;
        int32_t checkTag = 0;
    };

    NetRobotMode();
    ~NetRobotMode() override;
    NetRobotMode(const NetRobotMode&) = delete;
    NetRobotMode& operator=(const NetRobotMode&) = delete;

    std::string _url;
    int32_t _preLevel = -1;
    int32_t _nowLevel = -1;
    int32_t _step = -1;
    float _timeScale = 1;
    nlohmann::ordered_json _toolJson;
    int32_t _testTaskGroup = 0;
    int32_t _round = 0;
    bool _ddaOpen = false;
    bool _postSuccessOpen = false;
    int32_t _shakeNum = 100;
    float _toolRate = 0;
    bool _checkTag = false;
    bool _checkTextureTag = false;
    int32_t _checkSeed = 0;
    // A drawn 0 is a seed too: the runs of one checked level must share it,
    // or their boards differ and the check reports a mismatch that is not one.
    bool _checkSeedDrawn = false;
    // The check seed's draw, uniform over 0 to 99; tests replace it.
    std::function<int32_t()> drawCheckSeed;
    bool _randomTest = false;
    std::string _startTime;
    std::vector<std::string> stackTraces;
    std::deque<nlohmann::ordered_json> tasks;
    std::vector<float> stepTime;
    std::deque<LevelOrder> queue;
    Clock::time_point lastReqTime;
    bool isInit = false;
    bool req = false;

    // Settings and seams (the host or a test sets them before the start).
    std::function<Clock::time_point()> now = [] { return Clock::now(); };
    long connectTimeoutMs = 5'000;
    long requestTimeoutMs = 30'000;
    // Coins of the level's bonus-coin goal, the device's first IPv4 address.
    std::function<int32_t()> bonusCoinNum;
    std::function<std::string()> firstIpv4;
    // Each request as it is sent: endpoint and form body.
    std::function<void(const std::string& endpoint, const std::string& body)> onSend;
    // Each task as the server sent it: once, not for each run of a checked task.
    std::function<void(const nlohmann::ordered_json& task)> onTask;
    // The server had no task at the last request (a reply that is no object, or a negative level).
    bool noTask = false;
    // Each answer (or failure, status 0) as it is handled.
    std::function<void(const std::string& endpoint, long status)> onReply;
    // Why the server counts as lost (empty while it answers): its address,
    // the tries and the last failure.
    std::string serverLost;

    TestGameRobot* robot() const override { return _robot; }
    void setRobot(TestGameRobot* r) override { _robot = r; }
    void SetOrder(const std::string& order) override { _url = order; }
    void RunTestLevelTask() override;
    void Update() override;
    void OnInSwapAndCanTouch() override;
    void OnEnterState(StateName state) override;
    void OnSwapFail() override {}
    bool IsReceiveMatch3Editor() override { return false; }

    // The level now running has been reported (success or failure).
    bool levelReported() const { return levelReported_; }

    // The test scene's screen check is done: a mismatch is reported, then the move follows.
    void OnTextureChecked(bool same);
    // A log line: reported when it is an error with a trace not reported yet, or marked.
    void CatchError(const std::string& condition, const std::string& stackTrace, engine::LogType type);

    // ---- pure pieces ----
    // "http://host:port/Test/", an IPv6 literal in brackets; empty when host is no IP address.
    static std::string BaseUrl(const std::string& host, int32_t port = kDefaultPort);
    static bool IsIpAddress(const std::string& text);
    // name=value pairs joined by '&', each in its plain text form, unescaped.
    static std::string FormBody(const Params& params);
    // Reads a task; the error text names the key of a wrong form (empty when it reads).
    static std::string ReadTask(const nlohmann::ordered_json& task, Task& out);
    // What a report tells of the level the robot holds.
    struct LevelPart {
        nlohmann::ordered_json info;
        std::string ip;  // empty: "Unknown"
        std::vector<float> stepTime;
        std::string operlog;  // the replay record's JSON
    };
    static std::string ReportText(const LevelPart* level, const std::string* condition, const std::string* stackTrace);
    // The report document; the condition and stack trace only for error reports.
    std::string ReportDocument(const std::string* condition = nullptr, const std::string* stackTrace = nullptr) const;
    // Shortest text of a float that reads back the same.
    static std::string FloatText(float value);

private:
    void RequestTask();
    void TakeTask();
    void QueueLevelChange(bool smart);
    void RecordMoveTime();
    void MakeMove();
    void SendSuccess();
    void SendFail();
    void BoardLogCheck();
    Params Statistics() const;
    int32_t LevelStep() const;
    int32_t UseStep() const;
    void Post(const std::string& endpoint, const Params& params, std::function<void(bool ok, const std::string& body)> done);
    // A request for work failed: `again` is made after the delay, or the server is lost.
    void AskIncomeConfig();
    void WorkRequestFailed(const std::string& endpoint, std::function<void()> again);

    TestGameRobot* _robot = nullptr;
    int sink_ = 0;
    std::shared_ptr<NetRobotMode*> self_;
    std::optional<Clock::time_point> moveAt_;
    // The last request, level start or move: the re-request period counts from it, so a
    // level that plays longer than the period is not cut off before its report.
    Clock::time_point lastActivity_;
    std::minstd_rand seedDraw_{std::random_device{}()};
    int32_t successToken_ = 0;
    bool levelReported_ = false;
    int32_t failedRequests_ = 0;  // requests for work failed in a row
    std::string lastFailure_;
    std::function<void()> retry_;
    Clock::time_point retryAt_;
};

}  // namespace Core::QA
