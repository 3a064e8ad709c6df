#include "services/analytics/data_collect_manager.h"

#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"

namespace {
std::mutex g_mutex;
std::shared_ptr<DataCollectManager> g_instance;
DataCollectManager::NativeSink g_sink;
std::function<DataCollectManager::Clock::time_point()> g_now;

DataCollectManager::Clock::time_point Now() {
    std::function<DataCollectManager::Clock::time_point()> now;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        now = g_now;
    }
    return now ? now() : DataCollectManager::Clock::now();
}
}  // namespace

DataCollectManager::DataCollectManager() : _mainThreadId(std::this_thread::get_id()), _lastErrorTime(Now()) {}

void DataCollectManager::Init() {
    auto made = std::make_shared<DataCollectManager>();
    std::lock_guard<std::mutex> lock(g_mutex);
    g_instance = std::move(made);
}

DataCollectManager* DataCollectManager::Instance() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_instance.get();
}

void DataCollectManager::SetNativeSink(NativeSink sink) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sink = std::move(sink);
}

void DataCollectManager::SetClock(std::function<Clock::time_point()> now) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_now = std::move(now);
}

void DataCollectManager::SetSendTidyEvent(SendTidyEventFun f) {
    std::lock_guard<std::mutex> lock(mutex_);
    _sendTidyEvent = std::move(f);
}

bool DataCollectManager::PassErrorLimiter() {
    const auto now = Now();
    std::lock_guard<std::mutex> lock(mutex_);
    const bool inWindow = now - _lastErrorTime < std::chrono::seconds(300);
    if (inWindow && _errorDumpCount < 1) return false;
    --_errorDumpCount;
    if (!inWindow) {
        _lastErrorTime = now;
        _errorDumpCount = 10;
    }
    return true;
}

void DataCollectManager::SafeSendEvent(const std::string& eventName, const Record& eventCustomRecord,
                                       bool ignoreUserId, bool needLevelField,
                                       const std::optional<std::string>& eventTime) {
    if (eventName.empty()) return;
    if (eventName == ERROR_DUMP && !PassErrorLimiter()) return;
    if (std::this_thread::get_id() == _mainThreadId) {
        SendOnMainThread(eventName, eventCustomRecord, ignoreUserId, needLevelField, eventTime);
        return;
    }
    Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->RunOnMainThread(
        [this, eventName, eventCustomRecord, ignoreUserId, needLevelField, eventTime] {
            SendOnMainThread(eventName, eventCustomRecord, ignoreUserId, needLevelField, eventTime);
        });
}

void DataCollectManager::SendOnMainThread(const std::string& eventName, const Record& record, bool ignoreUserId,
                                          bool needLevelField, const std::optional<std::string>& eventTime) {
    SendTidyEventFun tidy;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tidy = _sendTidyEvent;
    }
    if (tidy) {
        tidy(eventName, record, ignoreUserId, needLevelField, eventTime);
        return;
    }
    // The native route stamps the time of sending.
    SendDataCollect(eventName, record, std::nullopt);
}

void DataCollectManager::SafeSendMessage(const std::string& eventName, const std::string& msg, bool ignoreUserId,
                                         bool needLevelField, const std::optional<std::string>& eventTime) {
    Record r = Record::object();
    r["msg"] = msg;
    SafeSendEvent(eventName, r, ignoreUserId, needLevelField, eventTime);
}

void DataCollectManager::SendDataCollect(const std::string& eventName, const Record& eventCustomRecord,
                                         const std::optional<std::string>& eventTime) {
    if (std::this_thread::get_id() != _mainThreadId) {
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->RunOnMainThread(
            [this, eventName, eventCustomRecord, eventTime] { SendDataCollect(eventName, eventCustomRecord, eventTime); });
        return;
    }
    NativeSink sink;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        sink = g_sink;
    }
    try {
        if (sink) sink(eventName, eventCustomRecord, eventTime);
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string("DataCollectManager:SendDataCollect  ") + e.what());
    }
}

void DataCollectManager::SendFtueDeviceDataCollect(const std::string& ftueEvent) {
    Record r = Record::object();
    r["ftue_name"] = ftueEvent;
    SendDataCollect("ftue_device", r);
    ZBDebug::Log("ftue_device ftue_name:" + ftueEvent);
}

void DataCollectManager::SendFtueDeviceDataCollect(const std::string& ftueEvent,
                                                   const std::optional<std::string>& ftueResult) {
    Record r = Record::object();
    r["ftue_name"] = ftueEvent;
    r["ftue_result"] = ftueResult ? Record(*ftueResult) : Record(nullptr);
    SendDataCollect("ftue_device", r);
    ZBDebug::Log("ftue_device ftue_name:" + ftueEvent);
}

void DataCollectManager::SendFtueDataCollect(const std::string& ftueEvent) {
    Record r = Record::object();
    r["ftue_name"] = ftueEvent;
    SendDataCollect("ftue", r);
    ZBDebug::Log("ftue ftue_name:" + ftueEvent);
}

void DataCollectManager::SendFtueDataCollect(const std::string& ftueEvent, const std::string& ftueResult) {
    Record r = Record::object();
    r["ftue_name"] = ftueEvent;
    if (!ftueResult.empty()) r["ftue_result"] = ftueResult;
    SendDataCollect("ftue", r);
    ZBDebug::Log("ftue ftue_name:" + ftueEvent);
}

void DataCollectManager::SendTidyEvent(const std::string& eventName, const Record& eventCustomRecord,
                                       bool ignoreUserId, bool needLevelField) {
    SendTidyEventFun tidy;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tidy = _sendTidyEvent;
    }
    if (tidy) tidy(eventName, eventCustomRecord, ignoreUserId, needLevelField, std::nullopt);
}

void DataCollectManager::CollectNetworkData(const std::string& actionStr, const std::string& paramStr,
                                            const std::string& serverUrl) {
    Record r = Record::object();
    r["action"] = actionStr;
    if (!paramStr.empty()) r["param"] = paramStr;
    r["addressable"] = serverUrl;
    SendCommonEvent("network", r, false);
}

void DataCollectManager::SendCommonEvent(const std::string& eventName, const Record& fields, bool withAccount) {
    SendTidyEvent(eventName, fields, !withAccount, false);
}

void DataCollectManager::SetUserid(const std::string& id) {
    bool send = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        _userId = id;
        if (!_userId.empty() && !isSendUserOnline) {
            isSendUserOnline = true;
            send = true;
        }
    }
    if (send) {
        Record r = Record::object();
        r["action"] = "online";
        SafeSendEvent(UserOnline, r, false, false, std::nullopt);
    }
}

std::string DataCollectManager::UserId() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return _userId;
}
