/*
 * Takes named events with JSON fields and passes them either to a script callback or to a native
 * route that builds one JSON body and posts it. SafeSendEvent picks between the two on the main
 * thread, while SendDataCollect and the FTUE methods built on it go straight to the native route.
 * There, BuildBody joins cached device text with per-event values, Post sends the result, and
 * OnPostCompleted retries or moves on to another address. Settings shared by the whole process sit
 * behind one global mutex, and each instance guards its own user id, counters and callbacks with
 * mutex_. Init has to run first, on the main thread, because Instance returns null until then and
 * the constructor records the calling thread.
 */
#include "services/analytics/data_collect_manager.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

#include "data/storage/archive_data.h"
#include "runtime/core/config.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/platform_tool.h"
#include "runtime/platform/sdk_mgr.h"
#include "runtime/platform/util.h"

namespace {
// Guards the globals below; instance members use mutex_ instead. Neither mutex is recursive, so
// code holding this one must not call Now, Instance, Locked or the static setters.
std::mutex g_dataCollectManagerMutex;
std::shared_ptr<DataCollectManager> g_instance;
DataCollectManager::NativeSink g_sink;
std::string g_recordingFile;
std::function<DataCollectManager::Clock::time_point()> g_now;
long g_dataCollectManagerConnectMs = DataCollectManager::CONNECT_TIMEOUT_MS;
long g_dataCollectManagerProcessMs = DataCollectManager::PROCESS_TIMEOUT_MS;

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
std::string DataCollectManagerLower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Takes a reference so that the copy is made under the lock; with a by-value parameter the global
// would be read before the lock is held.
template <class T>
T Locked(const T& value) {
    std::lock_guard<std::mutex> lock(g_dataCollectManagerMutex);
    return value;
}

DataCollectManager::Clock::time_point Now() {
    std::function<DataCollectManager::Clock::time_point()> now;
    {
        std::lock_guard<std::mutex> lock(g_dataCollectManagerMutex);
        now = g_now;
    }
    // The clock runs on a copy, after the lock is released, so an installed clock may itself call
    // functions that take the global mutex.
    return now ? now() : DataCollectManager::Clock::now();
}
}  // namespace

// The constructing thread becomes the main thread for every later thread check, and the first
// error window starts now.
DataCollectManager::DataCollectManager() : _mainThreadId(std::this_thread::get_id()), _lastErrorTime(Now()) {
    // Reported exceptions become "error_dump" events of whichever instance is current.
    ZBDebug::SetupExceptionHandler(&DataCollectManager::ErrorReport);
}

// With writeLocal false the report takes the native route and skips the limiter. With writeLocal
// true it goes through SafeSendEvent, where the limiter applies, and while no user id is known it
// is also sent natively first. Before Init there is no instance and the report is dropped.
void DataCollectManager::ErrorReport(std::string_view msg, const std::vector<std::pair<std::string, std::string>>* dict,
                                     bool writeLocal) {
    DataCollectManager* self = Instance();
    if (self == nullptr) return;
    Record r = Record::object();
    r["msg"] = std::string(msg);
    r["dump_type"] = "1";
    if (dict != nullptr) {
        Record d = Record::object();
        for (const auto& [k, v] : *dict) d[k] = v;
        // The parameters travel as one string holding JSON text, not as a nested object. When a
        // key occurs twice in the list, the last value stays.
        r["error_params"] = d.dump();
    }
    if (!writeLocal) {
        self->SendDataCollect(ERROR_DUMP, r);
        return;
    }
    if (self->UserId().empty()) self->SendDataCollect(ERROR_DUMP, r);
    self->SafeSendEvent(ERROR_DUMP, r, false, true, std::nullopt);
}

void DataCollectManager::Init() {
    // Built before the lock is taken, because the constructor calls Now, which locks the same
    // mutex and would deadlock. A shared_ptr is required as well, since the thread hops use
    // shared_from_this.
    auto made = std::make_shared<DataCollectManager>();
    std::lock_guard<std::mutex> lock(g_dataCollectManagerMutex);
    g_instance = std::move(made);
}

// The pointer does not own the instance: a further Init replaces the object, so fetch it anew
// instead of storing it.
DataCollectManager* DataCollectManager::Instance() {
    std::lock_guard<std::mutex> lock(g_dataCollectManagerMutex);
    return g_instance.get();
}

void DataCollectManager::SetNativeSink(NativeSink sink) {
    std::lock_guard<std::mutex> lock(g_dataCollectManagerMutex);
    g_sink = std::move(sink);
}

void DataCollectManager::SetRecordingFile(std::string path) {
    std::lock_guard<std::mutex> lock(g_dataCollectManagerMutex);
    g_recordingFile = std::move(path);
}

// Post reads these values for each request, so a change also reaches the retries of an event
// already under way.
void DataCollectManager::SetTimeouts(long connectMs, long processMs) {
    std::lock_guard<std::mutex> lock(g_dataCollectManagerMutex);
    g_dataCollectManagerConnectMs = connectMs > 0 ? connectMs : CONNECT_TIMEOUT_MS;
    g_dataCollectManagerProcessMs = processMs > 0 ? processMs : PROCESS_TIMEOUT_MS;
}

void DataCollectManager::SetClock(std::function<Clock::time_point()> now) {
    std::lock_guard<std::mutex> lock(g_dataCollectManagerMutex);
    g_now = std::move(now);
}

void DataCollectManager::SetSendTidyEvent(SendTidyEventFun f) { Store(_sendTidyEvent, std::move(f)); }

void DataCollectManager::SetSendCommonEvent(SendCommonEventFun f) { Store(_sendCommonEvent, std::move(f)); }

void DataCollectManager::SetSendFtueEvent(SendFtueEventFun f) { Store(_sendFtueEvent, std::move(f)); }

void DataCollectManager::SetGetCommonData(DataCollectGetCommonDataFunc f) { Store(_getCommonData, std::move(f)); }

DataCollectManager::SendCommonEventFun DataCollectManager::SendCommonEventCallback() const { return Load(_sendCommonEvent); }
DataCollectManager::SendTidyEventFun DataCollectManager::SendTidyEventCallback() const { return Load(_sendTidyEvent); }
DataCollectManager::SendFtueEventFun DataCollectManager::SendFtueEventCallback() const { return Load(_sendFtueEvent); }
DataCollectManager::DataCollectGetCommonDataFunc DataCollectManager::GetCommonDataCallback() const {
    return Load(_getCommonData);
}

// Counts down the reports left in a fixed window. In the first window ten reports bring the count
// from 10 to 0, and the eleventh is refused. The first report after 300 s passes, starts a new
// window and refills the count.
bool DataCollectManager::PassErrorLimiter() {
    // The clock is read before mutex_ is taken, because Now locks the global mutex; this way the
    // two locks are not nested here.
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
    // Checked before the thread hop, so a refused report queues no task. Other event names never
    // touch the limiter.
    if (eventName == ERROR_DUMP && !PassErrorLimiter()) return;
    if (std::this_thread::get_id() == _mainThreadId) {
        SendOnMainThread(eventName, eventCustomRecord, ignoreUserId, needLevelField, eventTime);
        return;
    }
    // The task owns copies of its arguments and a shared_ptr to this instance, so both outlive the
    // caller, and the instance survives even if Init replaces it before the task runs.
    Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->RunOnMainThread(
        [self = shared_from_this(), eventName, eventCustomRecord, ignoreUserId, needLevelField, eventTime] {
            self->SendOnMainThread(eventName, eventCustomRecord, ignoreUserId, needLevelField, eventTime);
        });
}

void DataCollectManager::SendOnMainThread(const std::string& eventName, const Record& record, bool ignoreUserId,
                                          bool needLevelField, const std::optional<std::string>& eventTime) {
    // Load returns a copy, so the callback runs without mutex_ held and may call back into this
    // object, for instance to read UserId or to replace itself.
    const SendTidyEventFun tidy = Load(_sendTidyEvent);
    // The two flags and a caller's event time only reach a tidy sender; the native route has no
    // use for them here.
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
    // BuildBody and the cached platform record belong to the main thread, so a call from elsewhere
    // queues itself again with copies of its arguments.
    if (std::this_thread::get_id() != _mainThreadId) {
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->RunOnMainThread(
            [self = shared_from_this(), eventName, eventCustomRecord, eventTime] {
                self->SendDataCollect(eventName, eventCustomRecord, eventTime);
            });
        return;
    }
    // From here on a standard exception ends as a log line and the event is lost; callers get no
    // sign of failure. This covers the sink, the checks below and a field clash in BuildBody.
    try {
        if (NativeSink sink = Locked(g_sink)) {
            sink(eventName, eventCustomRecord, eventTime);
            return;
        }
        const std::vector<std::string> servers = Config::DataCollectServer();
        if (servers.empty()) {
            const std::string file = Locked(g_recordingFile);
            if (file.empty()) throw std::runtime_error("no collection server is configured");
            const std::string body = BuildBody(eventName, eventCustomRecord, eventTime);
            std::lock_guard<std::mutex> lock(g_dataCollectManagerMutex);
            std::ofstream out(file, std::ios::binary | std::ios::app);
            out << body << '\n';
            // Buffered output may fail only when it is written out, so the stream is flushed
            // before its state is tested.
            out.flush();
            if (!out) throw std::runtime_error("cannot append to the recording file");
            return;
        }
        int32_t idx = _urlIdx.load();
        // The list is read anew for each event and may have become shorter. With _urlIdx at 2 and
        // two addresses left, the index becomes 1, the last valid one.
        if (idx >= static_cast<int32_t>(servers.size())) {
            idx = static_cast<int32_t>(servers.size()) - 1;
            _urlIdx = idx;
        }
        const std::string& url = servers[static_cast<size_t>(idx)];
        // Events carry device ids: nothing but TLS, or this machine, receives them.
        if (!engine::WebRequest::IsSecureOrLoopback(url))
            throw std::runtime_error("collection server " + std::to_string(idx) + " is not an https address");
        // The body is built only after the address has passed, so a refused address uses up no
        // csRecordKey number.
        std::string body = BuildBody(eventName, eventCustomRecord, eventTime);
        Post(url, std::move(body), BuildHeaders(eventName), servers.size());
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string("DataCollectManager:SendDataCollect  ") + e.what());
    }
}

// The device's own facts do not change while the platform tool lives: read
// them once per tool instead of once per event.
const DataCollectManager::PlatformFields& DataCollectManager::Platform() {
    auto* tool = Core::PlatformTool::Instance();
    std::lock_guard<std::mutex> lock(mutex_);
    // The tool's address marks whose facts are cached; it starts as null, so the first call with a
    // tool fills the record.
    if (_platformOf != tool) {
        _platform.deviceId = DataCollectManagerLower(tool->getDeviceID());
        _platform.androidId = DataCollectManagerLower(tool->getAndroidId());
        _platform.googleAid = DataCollectManagerLower(tool->getGoogleId());
        _platform.language = tool->getLanguage();
        _platform.deviceModel = tool->getDeviceModel();
        _platform.osType = DataCollectManagerLower(tool->getOSName());
        _platform.osVersion = DataCollectManagerLower(tool->getOSVersion());
        _platform.packageName = tool->getPackageName();
        // Joins members without outer braces or a leading comma, for example
        // "os_type":"android","os_version":"13". Dumping the value as a Record adds its quotes and
        // escapes; the keys are written raw and so must need no escaping.
        auto text = [](std::initializer_list<std::pair<const char*, const std::string*>> members) {
            std::string out;
            for (const auto& [key, value] : members) {
                if (!out.empty()) out += ',';
                out += '"';
                out += key;
                out += "\":";
                out += Record(*value).dump();
            }
            return out;
        };
        // The keys here must match the name list that BuildBody passes along with deviceText, or
        // its check for duplicate fields would miss one. The same goes for the two runs below.
        _platform.deviceText = text({{"device_id", &_platform.deviceId},
                                     {"android_id", &_platform.androidId},
                                     {"google_aid", &_platform.googleAid},
                                     {"language", &_platform.language},
                                     {"device_model", &_platform.deviceModel}});
        _platform.osText = text({{"os_type", &_platform.osType}, {"os_version", &_platform.osVersion}});
        _platform.packageText = text({{"package_name", &_platform.packageName}});
        // Set last, so if reading a fact throws, the record still counts as stale and the next
        // call reads everything again.
        _platformOf = tool;
    }
    return _platform;
}

// Two of these headers are also read back by OnPostCompleted: RetransmissionCount holds the
// retries left, and event_type tells it which event was answered.
engine::WebRequest::Headers DataCollectManager::BuildHeaders(const std::string& eventName) {
    return {{"Content-Type", "application/json; charset=UTF-8"},
            {"key", "quor-log"},
            {"RetransmissionCount", std::to_string(kRetransmissions)},
            {"event_type", eventName}};
}

// Builds the text in a fixed order, then appends the custom fields. Each call takes a new index,
// even if it throws later, so the numbers can have gaps.
std::string DataCollectManager::BuildBody(const std::string& eventName, const Record& eventCustomRecord,
                                          const std::optional<std::string>& eventTime) {
    const PlatformFields& platform = Platform();
    auto& sdk = SDK::SDKMgr::Instance().GetCurSdk();
    const bool mainland = Core::Util::IsMainlandChannel();
    // Written member by member as the whole object's dump would write it;
    // the device runs come ready-made from the platform record.
    std::string out;
    out.reserve(512);
    // Writes straight to the end of out, so its output and the manual appends stay in order. The
    // serializer comes from the library's internal detail namespace, so check this code when
    // nlohmann/json is updated.
    nlohmann::detail::serializer<Record> json(nlohmann::detail::output_adapter<char, std::string>(out), ' ');
    std::vector<const char*> keys;
    keys.reserve(24);
    auto key = [&](const char* name) {
        // The opening brace is already in out, so a size of 1 means that no member has been
        // written and no comma is needed.
        out += out.size() > 1 ? ",\"" : "\"";
        out += name;
        out += "\":";
        keys.push_back(name);
    };
    auto put = [&](const char* name, const Record& value) {
        key(name);
        json.dump(value, false, false, 0);
    };
    // Appends a ready-made run and records its names for the clash check. It always writes a
    // leading comma, so at least one member has to come before it.
    auto text = [&](const std::string& run, std::initializer_list<const char*> names) {
        out += ',';
        out += run;
        keys.insert(keys.end(), names);
    };
    out += '{';
    put("event_type", eventName);
    // An empty time counts as none. The current time is then written as a string of whole seconds
    // since the Unix epoch.
    if (eventTime && !eventTime->empty()) {
        put("event_time", *eventTime);
    } else {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        put("event_time", std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
    }
    put("game_id", mainland ? "10018" : "10001");
    put("app_version", Config::Version());
    text(platform.deviceText, {"device_id", "android_id", "google_aid", "language", "device_model"});
    std::string userId;
    int32_t index = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        userId = _userId;
        // The first body gets 0, the next 1. Retries resend the finished body, so they keep its
        // number.
        index = _dataIndex++;
    }
    put("csRecordKey", std::to_string(index));
    text(platform.osText, {"os_type", "os_version"});
    put("adid", sdk.GetAdID(0));
    text(platform.packageText, {"package_name"});
    put("channel_code", sdk.GetChannelID());
    put("channel_name", sdk.GetChannelName());
    if (mainland) {
        put("reli_device_id", sdk.GetChannelDeviceID());
        put("fingerprint_id", std::to_string(ArchiveSQL::ArchiveUtility::GetDeviceFingerprint()));
        put("oaid", sdk.GetOAID());
    }
    if (!userId.empty()) put("user_id", userId);
    // A record that is not an object, such as null, adds no fields.
    if (eventCustomRecord.is_object()) {
        for (const auto& [name, value] : eventCustomRecord.items()) {
            // Only names actually written count as taken: a custom "user_id" throws while a user
            // id is set, but is accepted when none was written above.
            for (const char* k : keys)
                if (name == k) throw std::runtime_error("the field \"" + name + "\" is already in the body");
            out += ',';
            json.dump(Record(name), false, false, 0);
            out += ':';
            json.dump(value, false, false, 0);
        }
    }
    out += '}';
    return out;
}

void DataCollectManager::Post(const std::string& url, std::string body, engine::WebRequest::Headers headers,
                              size_t serverCount) {
    auto request = engine::WebRequest::Post(url, std::vector<uint8_t>(body.begin(), body.end()), std::move(headers));
    long connectMs = 0, processMs = 0;
    {
        std::lock_guard<std::mutex> lock(g_dataCollectManagerMutex);
        connectMs = g_dataCollectManagerConnectMs;
        processMs = g_dataCollectManagerProcessMs;
    }
    request->SetTimeouts(connectMs, processMs);
    // A redirect could carry the body to an address that the https check in SendDataCollect has
    // not seen.
    request->SetFollowRedirects(false);
    // A pending request does not keep the instance alive. If the instance is gone when the request
    // completes, nothing is retried and no flag is set.
    std::weak_ptr<DataCollectManager> weak = weak_from_this();
    request->OnCompleted([weak, serverCount](engine::WebRequest& r) {
        if (auto self = weak.lock()) self->OnPostCompleted(r, serverCount);
    });
    request->Send();
}

void DataCollectManager::OnPostCompleted(engine::WebRequest& request, size_t serverCount) {
    // A copy, because the retry lowers the count in it and then moves it into the next request.
    // Pointers from find point into this copy and end with that move.
    engine::WebRequest::Headers headers = request.headers();
    auto find = [&headers](const char* name) -> std::string* {
        for (auto& [n, v] : headers)
            if (n == name) return &v;
        return nullptr;
    };
    if (request.answered()) {
        if (const std::string* type = find("event_type"); type != nullptr && *type == UserOnline)
            CSHaveSendUserOnline = true;
        return;
    }
    std::string* count = find("RetransmissionCount");
    int n = 0;
    try {
        // A missing or unreadable count becomes 0, which means no further retry. So n >= 1 below
        // also implies that count is not null.
        n = count != nullptr ? std::stoi(*count) : 0;
    } catch (const std::exception&) {
        n = 0;
    }
    if (n >= 1) {
        *count = std::to_string(n - 1);
        const auto& body = request.requestBody();
        // The count goes 3, 2, 1, 0 over the four attempts, and the one sent with 0 is not
        // repeated. Retries keep the address and body of the failed request, even if _urlIdx has
        // moved meanwhile.
        Post(request.url(), std::string(body.begin(), body.end()), std::move(headers), serverCount);
        return;
    }
    // Given up: later events try the next collection server.
    int32_t next = _urlIdx.load() + 1;
    // Wraps around: with three addresses index 2 is followed by 0, and a single address stays at
    // 0. The abandoned event itself is not sent again.
    if (serverCount == 0 || next >= static_cast<int32_t>(serverCount)) next = 0;
    _urlIdx = next;
    ZBDebug::Log("打点url切换 idx:" + std::to_string(next));
}

// Goes the native route even when script callbacks are installed. The log line follows regardless
// of whether the send succeeded.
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
    // An absent result is sent as an explicit JSON null, whereas the one-argument overload leaves
    // the field out.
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
    // Unlike the device variant, an empty result leaves the field out.
    if (!ftueResult.empty()) r["ftue_result"] = ftueResult;
    SendDataCollect("ftue", r);
    ZBDebug::Log("ftue ftue_name:" + ftueEvent);
}

// Runs the callback on the calling thread and drops the event when none is set; there is no
// fall-back to the native route as in SendOnMainThread.
void DataCollectManager::SendTidyEvent(const std::string& eventName, const Record& eventCustomRecord,
                                       bool ignoreUserId, bool needLevelField) {
    const SendTidyEventFun tidy = Load(_sendTidyEvent);
    if (tidy) tidy(eventName, eventCustomRecord, ignoreUserId, needLevelField, std::nullopt);
}

void DataCollectManager::SendCommonEvent(const std::string& eventName, const Record& eventCustomRecord,
                                         bool needAccountFields) {
    SendCommonEvent(eventName, eventCustomRecord, needAccountFields, nullptr, nullptr);
}

// Without an installed callback the event is dropped. The two field pointers may be null, as the
// shorter overload passes them.
void DataCollectManager::SendCommonEvent(const std::string& eventName, const Record& eventCustomRecord,
                                         bool needAccountFields, const Record* commonFields,
                                         const Record* accountFields) {
    const SendCommonEventFun common = Load(_sendCommonEvent);
    if (common) common(eventName, eventCustomRecord, needAccountFields, commonFields, accountFields);
}

void DataCollectManager::SendFtueEvent(const std::string& ftueName, bool ignoreUserId, bool needLevelField) {
    const SendFtueEventFun ftue = Load(_sendFtueEvent);
    if (ftue) ftue(ftueName, ignoreUserId, needLevelField);
}

std::string DataCollectManager::GetCommonData(bool needAccountFields, const Record* customFields,
                                              const Record* commonFields, const Record* accountFields) {
    const DataCollectGetCommonDataFunc get = Load(_getCommonData);
    // Without a getter the result is an empty string, not an empty JSON object.
    return get ? get(needAccountFields, customFields, commonFields, accountFields) : std::string();
}

// The network events reuse one record; a sender that keeps it must copy it.
void DataCollectManager::CollectNetworkData(const std::string& actionStr, const std::string& paramStr,
                                            const std::string& serverUrl) {
    // Starting from an empty object keeps a "param" of an earlier call out of this event. No lock
    // guards the shared record, so calls to this method and CollectDomainNameParseData must not
    // overlap.
    networkCustomDic = Record::object();
    networkCustomDic["action"] = actionStr;
    if (!paramStr.empty()) networkCustomDic["param"] = paramStr;
    networkCustomDic["addressable"] = serverUrl;
    SendCommonEvent("network", networkCustomDic, true, &networkCommonFields, nullptr);
}

void DataCollectManager::CollectDomainNameParseData(const std::string& errorMsg, int32_t connectionErrorType) {
    networkCustomDic = Record::object();
    networkCustomDic["action"] = "ProxyParseFailed";
    networkCustomDic["error_msg"] = errorMsg;
    // Sent as text: an error type of 3 becomes "3".
    networkCustomDic["error_type"] = std::to_string(connectionErrorType);
    SendCommonEvent("domainname_parse", networkCustomDic, true, &networkCommonFields, nullptr);
}

void DataCollectManager::SendNetworkEvent(const std::string& eventName, const Record& eventCustomRecord) {
    SendCommonEvent(eventName, eventCustomRecord, true, &networkCommonFields, nullptr);
}

// The first non-empty id sends one online event per instance. Setting "7", then "", then "8" sends
// it once, because clearing the id does not reset the flag.
void DataCollectManager::SetUserid(const std::string& id) {
    bool send = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        _userId = id;
        if (!_userId.empty() && !isSendUserOnline) {
            // Set when the event is about to be sent, while CSHaveSendUserOnline turns true only
            // after a native post of it was answered.
            isSendUserOnline = true;
            send = true;
        }
    }
    // Sent after the lock is released: on the main thread SafeSendEvent runs at once and locks
    // mutex_ again through Load and BuildBody, which would deadlock. The id is already stored, so
    // a native body includes it.
    if (send) {
        Record r = Record::object();
        r["action"] = "online";
        SafeSendEvent(UserOnline, r, false, false, std::nullopt);
    }
}

// Returns a copy made under the lock, so the caller's string is unaffected by a later SetUserid on
// another thread.
std::string DataCollectManager::UserId() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return _userId;
}
