#include "services/analytics/ua_data_collect_manager.h"

#include <charconv>
#include <ctime>
#include <mutex>
#include <stdexcept>

#include "runtime/core/config.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/prefs.h"

namespace {

std::unique_ptr<UADataCollectManager>& UaDataCollectManagerSlot() {
    static std::unique_ptr<UADataCollectManager> instance;
    return instance;
}

std::mutex g_dayMutex;
std::function<std::string()> g_daySource;

std::string Today() {
    {
        std::lock_guard<std::mutex> lock(g_dayMutex);
        if (g_daySource) return g_daySource();
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return UADataCollectManager::DayKey(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// A stored decimal text; absent reads 0, anything else that is not a number throws.
double StoredNumber(const char* key) {
    if (!Core::Prefs::HasKey(key)) return 0;
    const std::string text = Core::Prefs::GetString(key);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        throw std::runtime_error(std::string("stored \"") + key + "\" is not a number: " + text);
    return v;
}

SDK::SDKBase& Sdk() { return SDK::SDKMgr::Instance().GetCurSdk(); }

}  // namespace

std::string InvariantText(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string InvariantText(float v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

UADataCollectManager& UADataCollectManager::Instance() {
    auto& slot = UaDataCollectManagerSlot();
    if (!slot) slot = std::make_unique<UADataCollectManager>();
    return *slot;
}

void UADataCollectManager::ResetForTests() { UaDataCollectManagerSlot().reset(); }

void UADataCollectManager::SetDayKeySource(std::function<std::string()> source) {
    std::lock_guard<std::mutex> lock(g_dayMutex);
    g_daySource = std::move(source);
}

std::string UADataCollectManager::DayKey(int year, int month, int day) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%s%02d", year, months[(month - 1) % 12], day);
    return buf;
}

void UADataCollectManager::initialize(const std::string& channelName) {
    const bool first = Core::Prefs::GetBool("isFirstUA", true);
    const std::string firstVersion = Core::Prefs::GetString("firstOpenVersion");
    const std::string v = Config::Version();
    _canSendFirstVersion = first && firstVersion != v;
    if (first) Core::Prefs::SetBool("isFirstUA", false);
    if (firstVersion != v) Core::Prefs::SetString("firstOpenVersion", v);

    _uaData = std::make_unique<UAData>(channelName);
    m_adjustTokens.clear();
    auto enter = [this](const std::string& nameProperty, const std::string& tokenProperty) {
        const std::string name = Item(nameProperty);
        const std::string token = Item(tokenProperty);
        if (!token.empty()) m_adjustTokens[name] = token;
    };
    auto star = [](std::string pattern, const std::string& value) {
        pattern.replace(pattern.find('*'), 1, value);
        return pattern;
    };
    for (const std::string& l : UAData::LevelComplete)
        enter(star(UaEventLevelComplete, l), star(AdjustTokenLevelComplete, l));
    for (const std::string& n : UAData::AdImpression)
        enter(UaEventAdImpression + n, AdjustTokenAdImpression + n);
    for (const std::string& n : UAData::AdTotalImpression)
        enter(UaEventAdTotalImpression + n, AdjustTokenAdTotalImpression + n);
    for (int32_t c : UAData::CoinCost)
        enter(UaEventCoinUse + std::to_string(c), AdjustTokenCoinUse + std::to_string(c));
    Sdk().InitDataCollector(*_uaData);
    _enableLogPurchase = Config::RuntimeEnv() == RuntimeEnv::Release;
}

std::string UADataCollectManager::Item(const std::string& property) const {
    return _uaData ? _uaData->Item(property) : std::string();
}

std::string UADataCollectManager::GetAdUnit() const { return Item("RewardedAdUnitId"); }

void UADataCollectManager::ClearParams() {
    m_paramKey.clear();
    m_paramValue.clear();
    m_paramCount = 0;
}

void UADataCollectManager::PushParam(const std::string& key, std::string value) {
    m_paramKey.push_back(key);
    m_paramValue.emplace_back(std::move(value));
    ++m_paramCount;
}

void UADataCollectManager::Report(const std::string& property) {
    const std::string name = Item(property);
    if (name.empty()) return;
    Sdk().TraceEvent(name, m_paramKey, m_paramValue);
}

void UADataCollectManager::LogAdjustEvent(const std::string& eventName) {
    if (m_adjustTokens.find(eventName) == m_adjustTokens.end()) return;
    ClearParams();
    ZBDebug::Log("adjust 打点：" + eventName);
    Sdk().TraceEvent(0, eventName, {}, {});
}

void UADataCollectManager::Activation() {
    ClearParams();
    Report("UAEvent_Activation");
    Sdk().DataCollectorActivation();
}

void UADataCollectManager::RoleLogin() {
    ClearParams();
    Report("UAEvent_RoleLogin");
}

void UADataCollectManager::RoleCreate(int64_t userId) {
    ClearParams();
    PushParam("user_id", std::to_string(userId));
    Report("UAEvent_RoleCreate");
}

void UADataCollectManager::TutorialComplete() {
    ClearParams();
    Report("UAEvent_TutorialComplete");
}

void UADataCollectManager::BindComplete(const std::string& bindType) {
    ClearParams();
    PushParam("bind_type", bindType);
    Report("UAEvent_BindComplete");
}

void UADataCollectManager::PurchaseIntention() {
    ClearParams();
    Report("UAEvent_PurchaseIntention");
}

void UADataCollectManager::OnAddFive() {
    ClearParams();
    Report("UAEvent_AddFive");
}

void UADataCollectManager::OnIntoBranch() {
    ClearParams();
    Report("UAEvent_IntoBranch");
}

void UADataCollectManager::OnFollowSns() {
    ClearParams();
    Report("UAEvent_FollowSns");
}

void UADataCollectManager::OnLevel(int32_t level) {
    ClearParams();
    std::string property = UaEventLevelComplete;
    property.replace(property.find('*'), 1, std::to_string(level));
    Report(property);
}

void UADataCollectManager::onAdImpression(const std::string& num) {
    ClearParams();
    Report(UaEventAdImpression + num);
}

void UADataCollectManager::onAdTotalImpression(const std::string& num) {
    ClearParams();
    Report(UaEventAdTotalImpression + num);
}

void UADataCollectManager::onLevelStart() {
    ClearParams();
    Report("level_60_start");
}

void UADataCollectManager::OnChapterUnlock(int32_t chapterId) {
    if (chapterId != 8) return;
    ClearParams();
    Report("UAEvent_UnlockChapter8");
}

void UADataCollectManager::LogAdTotalImpressionToAdjust(const std::string& num) {
    LogAdjustEvent(Item(UaEventAdTotalImpression + num));
}

void UADataCollectManager::OnCoinUse(int32_t oldAccumulative, int32_t curAccumulativeValue) {
    for (auto it = UAData::CoinCost.rbegin(); it != UAData::CoinCost.rend(); ++it) {
        const int32_t c = *it;
        if (c > 0 && oldAccumulative / c < curAccumulativeValue / c) {
            ClearParams();
            Report(UaEventCoinUse + std::to_string(c));
            return;
        }
    }
}

void UADataCollectManager::OnAdImpressionRevenue(const nlohmann::json& adInfo) {
    ClearParams();
    if (!adInfo.is_object() || !adInfo.contains("Revenue") || !adInfo["Revenue"].is_number_float())
        throw std::invalid_argument("OnAdImpressionRevenue: \"Revenue\" is missing or not a double");
    const double revenue = adInfo["Revenue"].get<double>();
    const auto network = adInfo.find("NetworkName");
    const std::string networkName =
        network != adInfo.end() && network->is_string() ? network->get<std::string>() : std::string();
    const std::string revenueText = InvariantText(revenue);
    PushParam("value", revenueText);
    PushParam("currency", "USD");
    PushParam("adNetwork", networkName);
    PushParam("adFormat", "REWARDED");
    PushParam("adRevenue", revenueText);
    Report("UAEvent_AdImpressionRevenue");

    const double total = StoredNumber(TotalCache) + revenue;
    if (revenue >= _revenue001 || total >= _revenue001) {
        ClearParams();
        PushParam("value", InvariantText(total));
        PushParam("currency", "USD");
        Report("UAEvent_Tevenue001");
        Core::Prefs::SetString(TotalCache, "0");
    } else {
        Core::Prefs::SetString(TotalCache, InvariantText(total));
    }

    if (_lastDay.empty()) _lastDay = Core::Prefs::GetString(LastDay);
    const std::string today = Today();
    if (today != _lastDay) {
        Core::Prefs::SetString(OneDayAdRevenue, "0");
        Core::Prefs::SetString(LastDay, today);
        _lastDay = today;
    }
    const double prev = StoredNumber(OneDayAdRevenue);
    const double next = prev + revenue;
    Core::Prefs::SetString(OneDayAdRevenue, InvariantText(next));
    const std::pair<double, const char*> tiers[] = {
        {_top50Percent, "UAEvent_Top50percent"}, {_top40Percent, "UAEvent_Top40percent"},
        {_top30Percent, "UAEvent_Top30percent"}, {_top20Percent, "UAEvent_Top20percent"},
        {_top10Percent, "UAEvent_Top10percent"},
    };
    for (const auto& [t, property] : tiers) {
        if (prev < t && t <= next) {
            ClearParams();
            Report(property);
            break;
        }
    }
}

void UADataCollectManager::PurchaseFirst(float price, const std::string& productId, const std::string& orderId) {
    if (!_enableLogPurchase) return;
    ClearParams();
    PushParam("price", InvariantText(price));
    PushParam("product_id", productId);
    Report("UAEvent_PurchaseFirst");
    Purchase(price, productId, orderId);
}

void UADataCollectManager::Purchase(float price, const std::string& productId, const std::string& orderId) {
    if (!_enableLogPurchase) return;
    if (const std::string token = UAData::BuyProductToken(productId); !token.empty())
        Sdk().TraceEvent(0, token, {"adRevenue"}, {SDK::ParamValue(price)});
    const std::string dollars = InvariantText(price / 100);
    const int times = price >= 499 ? 2 : 1;
    for (int i = 0; i < times; ++i) {
        ClearParams();
        PushParam("price", dollars);
        PushParam("product_id", productId);
        PushParam("value", dollars);
        PushParam("currency", "USD");
        PushParam("transaction_id", orderId);
        Report("UAEvent_Purchase");
    }
}

void UADataCollectManager::FB_Purchase(float price, const std::string& currency,
                                       const std::optional<SDK::ParamMap>& parameters) {
    Sdk().LogPurchase(1, price, currency, parameters);
}

void UADataCollectManager::AdjustCreateLogin() {
    if (_canSendFirstVersion) LogAdjustEvent(Item("UAEvent_CreateLogin"));
}
void UADataCollectManager::AdjustLoadConfig() {
    if (_canSendFirstVersion) LogAdjustEvent(Item("UAEvent_LoadConfig"));
}
void UADataCollectManager::AdjustLoadLocals() {
    if (_canSendFirstVersion) LogAdjustEvent(Item("UAEvent_LoadLocals"));
}
void UADataCollectManager::AdjustCheckSyncData() {
    if (_canSendFirstVersion) LogAdjustEvent(Item("UAEvent_CheckSyncData"));
}
void UADataCollectManager::AdjustAutoStartGame() {
    if (_canSendFirstVersion) LogAdjustEvent(Item("UAEvent_AutoStartGame"));
}
