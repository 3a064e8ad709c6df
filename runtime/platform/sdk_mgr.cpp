#include "runtime/platform/sdk_mgr.h"

#include "engine/application.h"
#include "runtime/platform/platform_tool.h"
#include "runtime/platform/ua_data.h"

namespace SDK {

std::string SDKBase::GetChannelDeviceID() { return Core::PlatformTool::Instance()->getDeviceID(); }

void SDKBase::Exit() { engine::Application::Quit(); }
void SDKBase::ExitGame() { engine::Application::Quit(); }

namespace {
std::mutex g_makerMutex;
SDKBase::LoginProcessMaker g_loginProcessMaker;
}  // namespace

namespace {
std::function<SDKBase::CurrentPlayer()> g_playerSource;
}  // namespace

void SDKBase::SetCurrentPlayerSource(std::function<CurrentPlayer()> source) {
    std::lock_guard lock(g_makerMutex);
    g_playerSource = std::move(source);
}

SDKBase::CurrentPlayer SDKBase::Player() {
    std::function<CurrentPlayer()> source;
    {
        std::lock_guard lock(g_makerMutex);
        source = g_playerSource;
    }
    return source ? source() : CurrentPlayer{};
}

void SDKBase::SetLoginProcessMaker(LoginProcessMaker maker) {
    std::lock_guard lock(g_makerMutex);
    g_loginProcessMaker = std::move(maker);
}

std::shared_ptr<QuorNetwork::LoginProcess> SDKBase::GetLoginProcess() {
    std::lock_guard lock(g_makerMutex);
    return g_loginProcessMaker ? g_loginProcessMaker() : nullptr;
}

Friends SDKBase::RequestFriends(int, GetFriendType) { return Friends::FromResult(std::optional<std::vector<SdkUser>>()); }

namespace {
std::string Joined(const std::vector<std::string>& keys, const std::vector<ParamValue>& parameters) {
    std::string out;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) out += ",";
        out += keys[i] + "=" + (i < parameters.size() ? SDKRecorder::Text(parameters[i]) : std::string());
    }
    return out;
}
}  // namespace

std::string SDKRecorder::Text(const ParamValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    std::string t = std::to_string(std::get<float>(v));
    while (t.size() > 1 && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

void SDKRecorder::Keep(std::string line) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(line));
}

std::string SDKRecorder::GetAdID(int32_t) { return {}; }
void SDKRecorder::InitDataCollector(const UAData& data) { Keep("InitDataCollector " + data.channelName()); }
void SDKRecorder::DataCollectorActivation() { Keep("DataCollectorActivation"); }
void SDKRecorder::TraceEvent(const std::string& name, const std::vector<std::string>& keys,
                             const std::vector<ParamValue>& parameters) {
    Keep("TraceEvent " + name + " " + Joined(keys, parameters));
}
void SDKRecorder::TraceEvent(int32_t sdkID, const std::string& name, const std::vector<std::string>& keys,
                             const std::vector<ParamValue>& parameters) {
    Keep("TraceEvent[" + std::to_string(sdkID) + "] " + name + " " + Joined(keys, parameters));
}
namespace {
std::string Joined(const ParamMap& parameters) {
    std::vector<std::string> keys;
    std::vector<ParamValue> values;
    for (const auto& [k, v] : parameters) {
        keys.push_back(k);
        values.push_back(v);
    }
    return Joined(keys, values);
}
}  // namespace

void SDKRecorder::LogPurchase(int32_t loginSDKType, float price, const std::string& currency,
                              const std::optional<ParamMap>& parameters) {
    Keep("LogPurchase[" + std::to_string(loginSDKType) + "] " + Text(price) + " " + currency + " " +
         (parameters ? Joined(*parameters) : std::string()));
}
// "LogAppEvent[type] name sum k=v,...", the sum "-" when none was given.
void SDKRecorder::LogAppEvent(int loginSDKType, const std::string& logEvent, std::optional<float> valueToSum,
                              const ParamMap& parameters) {
    Keep("LogAppEvent[" + std::to_string(loginSDKType) + "] " + logEvent + " " +
         (valueToSum ? Text(*valueToSum) : std::string("-")) + " " + Joined(parameters));
}
void SDKRecorder::SetUserUniqueID(int32_t sdkID, const std::string& userID) {
    Keep("SetUserUniqueID[" + std::to_string(sdkID) + "] " + userID);
}
std::vector<std::string> SDKRecorder::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}
void SDKRecorder::Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

SDKMgr& SDKMgr::Instance() {
    static SDKMgr mgr;
    return mgr;
}

}  // namespace SDK
