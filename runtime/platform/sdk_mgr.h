#pragma once
// The facade of the distribution channel's SDK, as far as the platform code
// needs it: channel kind and ids, the channel's device id, and its exit. The
// facade starts with SDKDefault (no channel SDK); channel bindings install
// themselves with SetSdk.

#include <memory>
#include <string>

namespace SDK {

enum class SDKChannelType : int { Mainland = 0, Overseas = 1 };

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
    virtual bool isChannelHasExitDialog() { return false; }
    // Leaves the game; the base quits the application.
    virtual void Exit();
};

class SDKDefault : public SDKBase {
public:
    SDKChannelType GetSDKChannelType() override { return SDKChannelType::Overseas; }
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
