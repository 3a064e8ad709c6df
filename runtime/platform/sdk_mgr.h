#pragma once
// The facade of the distribution channel's SDK, as far as the core needs it:
// channel kind and ids, the channel's device ids, the attribution and
// purchase reports, and its exit. The facade starts with SDKDefault (no
// channel SDK); channel bindings install themselves with SetSdk. The base
// reports do nothing.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class UAData;

namespace SDK {

enum class SDKChannelType : int { Mainland = 0, Overseas = 1 };

// Kinds of SDK user accounts.
enum class SdkType : int32_t { None = 0, Facebook = 1, Apple = 2, Google = 3, Line = 4 };

// The price of one store item.
class PriceStructure {
public:
    std::string currency;
    int32_t price = 0;
};

// A parameter value of a report: a text or a single-precision number.
using ParamValue = std::variant<std::string, float>;
using ParamMap = std::map<std::string, ParamValue>;

class SDKBase {
public:
    virtual ~SDKBase() = default;
    virtual SDKChannelType GetSDKChannelType() = 0;
    bool IsMainlandChannel() { return GetSDKChannelType() == SDKChannelType::Mainland; }
    virtual int GetChannelID() { return -1; }
    // The attribution app token; no facade of this build uses it.
    virtual void InitAppToken(const std::string&) {}
    virtual std::string GetChannelName() { return {}; }
    // The platform device id unless the channel knows its own.
    virtual std::string GetChannelDeviceID();
    virtual std::string GetOAID() { return {}; }
    // The device id the given data-collector SDK uses (0: the attribution SDK).
    virtual std::string GetAdID(int32_t /*sdkID*/) { return {}; }
    virtual void InitDataCollector(const UAData& /*data*/) {}
    virtual void DataCollectorActivation() {}
    virtual void TraceEvent(const std::string& /*name*/, const std::vector<std::string>& /*keys*/,
                            const std::vector<ParamValue>& /*parameters*/) {}
    // A report aimed at one data-collector SDK only.
    virtual void TraceEvent(int32_t /*sdkID*/, const std::string& /*name*/, const std::vector<std::string>& /*keys*/,
                            const std::vector<ParamValue>& /*parameters*/) {}
    virtual void LogPurchase(int32_t /*loginSDKType*/, float /*price*/, const std::string& /*currency*/,
                             const std::optional<ParamMap>& /*parameters*/) {}
    virtual void SetUserUniqueID(int32_t /*sdkID*/, const std::string& /*userID*/) {}
    virtual std::shared_ptr<PriceStructure> GetShopItemPrice(const std::string& /*id*/) { return nullptr; }
    virtual bool isChannelHasExitDialog() { return false; }
    // Leaves the game; the base quits the application.
    virtual void Exit();
};

class SDKDefault : public SDKBase {
public:
    SDKChannelType GetSDKChannelType() override { return SDKChannelType::Overseas; }
};

// A stand-in facade that keeps every report it is given, one line per call
// ("TraceEvent name k=v,..."), for hosts without a channel SDK and for tests.
class SDKRecorder : public SDKDefault {
public:
    std::string GetAdID(int32_t sdkID) override;
    void InitDataCollector(const UAData& data) override;
    void DataCollectorActivation() override;
    void TraceEvent(const std::string& name, const std::vector<std::string>& keys,
                    const std::vector<ParamValue>& parameters) override;
    void TraceEvent(int32_t sdkID, const std::string& name, const std::vector<std::string>& keys,
                    const std::vector<ParamValue>& parameters) override;
    void LogPurchase(int32_t loginSDKType, float price, const std::string& currency,
                     const std::optional<ParamMap>& parameters) override;
    void SetUserUniqueID(int32_t sdkID, const std::string& userID) override;

    std::vector<std::string> Calls() const;
    void Clear();
    static std::string Text(const ParamValue& v);

private:
    void Keep(std::string line);
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

class SDKMgr {
public:
    static SDKMgr& Instance();
    std::shared_ptr<SDKBase> sdk = std::make_shared<SDKDefault>();

    SDKBase& GetCurSdk() { return *sdk; }
    void SetSdk(std::shared_ptr<SDKBase> s) {
        if (s) sdk = std::move(s);
    }
    SDKChannelType GetSDKChannelType() { return sdk->GetSDKChannelType(); }
    int GetSDKChannelTypeInt() { return static_cast<int>(GetSDKChannelType()); }
    bool IsMainlandChannel() { return sdk->IsMainlandChannel(); }
};

}  // namespace SDK
