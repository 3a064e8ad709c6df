#pragma once
// The core's entry point for analytics events. An event is a name with a
// record of custom fields (insertion-ordered). The scripts may install a
// "tidy" sender that takes events over; without one, events take the native
// route (SendDataCollect), whose post is handed to the installed native sink
// on the main thread.
//
// SafeSendEvent may be called from any thread: it moves to the main thread
// (MainThreadTaskManager) before it picks a route. Error reports
// ("error_dump") pass at most 10 per 300 s window.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

class DataCollectManager {
public:
    using Record = nlohmann::ordered_json;  // an object: field name -> value
    using SendTidyEventFun = std::function<void(const std::string& eventName, const Record& eventCustomRecord,
                                                bool ignoreUserId, bool needLevelField,
                                                const std::optional<std::string>& eventTime)>;
    // The native route's post (main thread): event name, fields, time given by the caller.
    using NativeSink = std::function<void(const std::string& eventName, const Record& eventCustomRecord,
                                          const std::optional<std::string>& eventTime)>;
    using Clock = std::chrono::steady_clock;

    static constexpr const char* ERROR_DUMP = "error_dump";
    static constexpr const char* UserOnline = "user_online";

    static void Init();
    static DataCollectManager* Instance();

    void SafeSendEvent(const std::string& eventName, const Record& eventCustomRecord = Record::object(),
                       bool ignoreUserId = false, bool needLevelField = false,
                       const std::optional<std::string>& eventTime = std::nullopt);
    void SafeSendMessage(const std::string& eventName, const std::string& msg, bool ignoreUserId = false,
                         bool needLevelField = false, const std::optional<std::string>& eventTime = std::nullopt);
    void SendDataCollect(const std::string& eventName, const Record& eventCustomRecord = Record::object(),
                         const std::optional<std::string>& eventTime = std::nullopt);
    void SendFtueDeviceDataCollect(const std::string& ftueEvent);
    void SendFtueDeviceDataCollect(const std::string& ftueEvent, const std::optional<std::string>& ftueResult);
    void SendFtueDataCollect(const std::string& ftueEvent);
    void SendFtueDataCollect(const std::string& ftueEvent, const std::string& ftueResult);
    void SendTidyEvent(const std::string& eventName, const Record& eventCustomRecord, bool ignoreUserId,
                       bool needLevelField);
    // The common event "network": "action", "param" (when not empty) and
    // "addressable", through the scripts' sender; nothing without one.
    void CollectNetworkData(const std::string& actionStr, const std::string& paramStr, const std::string& serverUrl);
    // Through the scripts' sender; `withAccount` asks for the account fields.
    void SendCommonEvent(const std::string& eventName, const Record& fields, bool withAccount);
    void SetUserid(const std::string& id);
    std::string UserId() const;

    // The scripts' tidy sender; empty removes it.
    void SetSendTidyEvent(SendTidyEventFun f);
    static void SetNativeSink(NativeSink sink);
    // The limiter's clock (tests).
    static void SetClock(std::function<Clock::time_point()> now);

    std::atomic<bool> CSHaveSendUserOnline{false};

    DataCollectManager();

private:
    bool PassErrorLimiter();
    void SendOnMainThread(const std::string& eventName, const Record& record, bool ignoreUserId, bool needLevelField,
                          const std::optional<std::string>& eventTime);

    std::thread::id _mainThreadId;
    mutable std::mutex mutex_;
    std::string _userId;
    bool isSendUserOnline = false;
    int32_t _errorDumpCount = 10;
    Clock::time_point _lastErrorTime;
    SendTidyEventFun _sendTidyEvent;
};
