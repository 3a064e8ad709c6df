#pragma once
// Attribution reports: decides when a user-acquisition milestone is reported
// to the SDK facade and with which parameters, and keeps the running
// ad-revenue totals in the stored preferences ("TotalCache", "lastDay",
// "oneDayAdRevenue"; the first-run flags "isFirstUA" and "firstOpenVersion").
// Main thread only; `initialize` comes first.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/platform/sdk_mgr.h"
#include "runtime/platform/ua_data.h"

class UADataCollectManager {
public:
    static constexpr const char* UaEventLevelComplete = "UAEvent_Level*Complete";
    static constexpr const char* AdjustTokenLevelComplete = "AdjustToken_Level*Complete";
    static constexpr const char* UaEventAdImpression = "UAEvent_AdImpression";
    static constexpr const char* AdjustTokenAdImpression = "AdjustToken_AdImpression";
    static constexpr const char* UaEventAdTotalImpression = "view_ad_";
    static constexpr const char* AdjustTokenAdTotalImpression = "AdjustToken_view_ad_";
    static constexpr const char* UaEventCoinUse = "UAEvent_CoinUse";
    static constexpr const char* AdjustTokenCoinUse = "AdjustToken_CoinUse";
    static constexpr const char* TotalCache = "TotalCache";
    static constexpr const char* LastDay = "lastDay";
    static constexpr const char* OneDayAdRevenue = "oneDayAdRevenue";

    // Single-precision thresholds widened to double, compared exactly.
    static constexpr double _top50Percent = static_cast<double>(0.002f);
    static constexpr double _top40Percent = static_cast<double>(0.004f);
    static constexpr double _top30Percent = static_cast<double>(0.006f);
    static constexpr double _top20Percent = static_cast<double>(0.01f);
    static constexpr double _revenue001 = static_cast<double>(0.01f);
    // A setting; its default lies above the top-20 threshold so the tier can be reached.
    static inline double _top10Percent = static_cast<double>(0.02f);

    static UADataCollectManager& Instance();
    // A fresh instance (tests).
    static void ResetForTests();
    // The day key source, "yyyyMMMdd" of the local date (tests).
    static void SetDayKeySource(std::function<std::string()> source);
    static std::string DayKey(int year, int month, int day);

    void initialize(const std::string& channelName);
    bool IsEnableLogPurchase() const { return _enableLogPurchase; }
    void SetEnableLogPurchase(bool isLog) { _enableLogPurchase = isLog; }
    bool CanSendFirstVersion() const { return _canSendFirstVersion; }

    void LogAdjustEvent(const std::string& eventName);
    void Activation();
    void RoleLogin();
    void RoleCreate(int64_t userId);
    void TutorialComplete();
    void BindComplete(const std::string& bindType);
    void PurchaseIntention();
    void OnAddFive();
    void OnIntoBranch();
    void OnFollowSns();
    void OnLevel(int32_t level);
    void onAdImpression(const std::string& num);
    void onAdTotalImpression(const std::string& num);
    void onLevelStart();
    void OnChapterUnlock(int32_t chapterId);
    void LogAdTotalImpressionToAdjust(const std::string& num);
    void OnCoinUse(int32_t oldAccumulative, int32_t curAccumulativeValue);
    // adInfo: "Revenue" (a double) and "NetworkName" (a text, optional).
    // Throws when "Revenue" is missing or not a double, or a stored total is
    // not a number.
    void OnAdImpressionRevenue(const nlohmann::json& adInfo);
    // price: hundredths of a US dollar.
    void PurchaseFirst(float price, const std::string& productId, const std::string& orderId);
    void Purchase(float price, const std::string& productId, const std::string& orderId);
    void FB_Purchase(float price, const std::string& currency,
                     const std::optional<SDK::ParamMap>& parameters = std::nullopt);
    void AdjustCreateLogin();
    void AdjustLoadConfig();
    void AdjustLoadLocals();
    void AdjustCheckSyncData();
    void AdjustAutoStartGame();
    std::string GetAdUnit() const;

    const std::map<std::string, std::string>& adjustTokens() const { return m_adjustTokens; }

private:
    void ClearParams();
    void PushParam(const std::string& key, std::string value);
    // Reports the event name of the property, when the channel has one.
    void Report(const std::string& property);
    std::string Item(const std::string& property) const;

    std::unique_ptr<UAData> _uaData;
    std::map<std::string, std::string> m_adjustTokens;
    std::vector<std::string> m_paramKey;
    std::vector<SDK::ParamValue> m_paramValue;
    int32_t m_paramCount = 0;
    std::string _lastDay;
    bool _enableLogPurchase = false;
    bool _canSendFirstVersion = false;
};

// Decimal text of a number, shortest form that reads back the same.
std::string InvariantText(double v);
std::string InvariantText(float v);
