#pragma once
// The core's entry point for analytics events. An event is a name with a
// record of custom fields (insertion-ordered). The scripts may install up to
// four callbacks (common-event, tidy, FTUE senders and a common-data getter);
// events handed to them are the scripts' business. Without a tidy sender,
// events take the native route: one JSON object with the device and app
// fields, POSTed to the collection server at `_urlIdx` of
// Config::DataCollectServer, tried at most four times; after the fourth
// failure later events go to the next address.
//
// Where no collection server is configured, the native route appends each
// body as one JSON line to the recording file, when one is set
// (SetRecordingFile). A native sink, when installed, takes the native route
// over before any body is built (tests of other services).
//
// SafeSendEvent and SendDataCollect may be called from any thread: they move
// to the main thread (MainThreadTaskManager) first. Error reports
// ("error_dump") pass at most 10 per 300 s window.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/web_request.h"

class DataCollectManager : public std::enable_shared_from_this<DataCollectManager> {
public:
    using Record = nlohmann::ordered_json;  // an object: field name -> value
    using SendCommonEventFun = std::function<void(const std::string& eventName, const Record& eventCustomRecord,
                                                  bool needAccountFields, const Record* commonFields,
                                                  const Record* accountFields)>;
    using SendTidyEventFun = std::function<void(const std::string& eventName, const Record& eventCustomRecord,
                                                bool ignoreUserId, bool needLevelField,
                                                const std::optional<std::string>& eventTime)>;
    using SendFtueEventFun = std::function<void(const std::string& ftueName, bool ignoreUserId, bool needLevelField)>;
    using DataCollectGetCommonDataFunc = std::function<std::string(
        bool needAccountFields, const Record* customFields, const Record* commonFields, const Record* accountFields)>;
    // Takes the native route over (main thread): event name, fields, time given by the caller.
    using NativeSink = std::function<void(const std::string& eventName, const Record& eventCustomRecord,
                                          const std::optional<std::string>& eventTime)>;
    using Clock = std::chrono::steady_clock;

    static constexpr long CONNECT_TIMEOUT_MS = 5'000;
    static constexpr long PROCESS_TIMEOUT_MS = 6'000;
    static constexpr const char* ERROR_DUMP = "error_dump";
    static constexpr const char* UserOnline = "user_online";
    static constexpr int kRetransmissions = 3;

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
    void SendCommonEvent(const std::string& eventName, const Record& eventCustomRecord, bool needAccountFields);
    void SendCommonEvent(const std::string& eventName, const Record& eventCustomRecord, bool needAccountFields,
                         const Record* commonFields, const Record* accountFields);
    void SendTidyEvent(const std::string& eventName, const Record& eventCustomRecord, bool ignoreUserId,
                       bool needLevelField);
    void SendFtueEvent(const std::string& ftueName, bool ignoreUserId = false, bool needLevelField = true);
    std::string GetCommonData(bool needAccountFields, const Record* customFields, const Record* commonFields,
                              const Record* accountFields);
    // The common event "network": "action", "param" (when not empty) and "addressable".
    void CollectNetworkData(const std::string& actionStr, const std::string& paramStr, const std::string& serverUrl);
    void CollectDomainNameParseData(const std::string& errorMsg, int32_t connectionErrorType);
    void SendNetworkEvent(const std::string& eventName, const Record& eventCustomRecord);
    void UploadToAdjust(const std::string&, const Record&) {}
    void SetUserid(const std::string& id);
    std::string UserId() const;

    // The scripts' callbacks; empty removes one.
    void SetSendCommonEvent(SendCommonEventFun f);
    void SetSendTidyEvent(SendTidyEventFun f);
    void SetSendFtueEvent(SendFtueEventFun f);
    void SetGetCommonData(DataCollectGetCommonDataFunc f);
    SendCommonEventFun SendCommonEventCallback() const;
    SendTidyEventFun SendTidyEventCallback() const;
    SendFtueEventFun SendFtueEventCallback() const;
    DataCollectGetCommonDataFunc GetCommonDataCallback() const;

    // The JSON body and headers of one native post, as sent (main thread);
    // counts as a built body. Throws on a field the body already holds.
    std::string BuildBody(const std::string& eventName, const Record& eventCustomRecord,
                          const std::optional<std::string>& eventTime);
    static engine::WebRequest::Headers BuildHeaders(const std::string& eventName);

    int32_t dataIndex() const { return _dataIndex; }
    int32_t urlIdx() const { return _urlIdx.load(); }

    static void SetNativeSink(NativeSink sink);
    // Where bodies go while no collection server is configured; empty: nowhere.
    static void SetRecordingFile(std::string path);
    // The limiter's clock (tests).
    static void SetClock(std::function<Clock::time_point()> now);
    // The post time-outs (tests); 0 or less restores 5 s / 6 s.
    static void SetTimeouts(long connectMs, long processMs);

    std::atomic<bool> CSHaveSendUserOnline{false};

    // The fixed common-field names handed along with network events.
    const Record networkCommonFields = {
        {"1", "device_id"}, {"2", "app_version"}, {"3", "os_type"}, {"4", "os_version"}, {"5", "device_type"}};

    DataCollectManager();

private:
    bool PassErrorLimiter();
    void SendOnMainThread(const std::string& eventName, const Record& record, bool ignoreUserId, bool needLevelField,
                          const std::optional<std::string>& eventTime);
    void Post(const std::string& url, std::string body, engine::WebRequest::Headers headers, size_t serverCount);
    void OnPostCompleted(engine::WebRequest& request, size_t serverCount);
    // The script callbacks are read and replaced under the instance's lock.
    template <class F>
    F Load(const F& slot) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return slot;
    }
    template <class F>
    void Store(F& slot, F f) {
        std::lock_guard<std::mutex> lock(mutex_);
        slot = std::move(f);
    }
    static void ErrorReport(std::string_view msg, const std::vector<std::pair<std::string, std::string>>* dict,
                            bool writeLocal);

    struct PlatformFields {
        std::string deviceId, androidId, googleAid, language, deviceModel, osType, osVersion, packageName;
        // The body's runs of device members as JSON text, made once per
        // platform: from "device_id" to "device_model", the two OS members,
        // and "package_name".
        std::string deviceText, osText, packageText;
    };
    const PlatformFields& Platform();
    PlatformFields _platform;
    const void* _platformOf = nullptr;

    std::thread::id _mainThreadId;
    mutable std::mutex mutex_;
    int32_t _dataIndex = 0;
    std::string _userId;
    std::atomic<int32_t> _urlIdx{0};
    bool isSendUserOnline = false;
    int32_t _errorDumpCount = 10;
    Clock::time_point _lastErrorTime;
    SendCommonEventFun _sendCommonEvent;
    SendTidyEventFun _sendTidyEvent;
    SendFtueEventFun _sendFtueEvent;
    DataCollectGetCommonDataFunc _getCommonData;
    Record networkCustomDic = Record::object();
};
