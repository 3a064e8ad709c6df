#pragma once
// The component the vendor SDK plug-in calls back, on its persistent object
// (named after the type). Each callback becomes an SDK event of the
// application bus or a call on the active SDK. The plug-in hands its
// records as JSON texts; a text that does not parse reads as an empty record.
#include <functional>
#include <string>

#include "runtime/platform/mono_singleton.h"
#include "runtime/platform/zb_order_info.h"

namespace SDK {

class ZBVendorSDKEventHandler final : public HotUpdate::MonoSingleton<ZBVendorSDKEventHandler> {
public:
    std::function<void(const ZBOrderInfo&)> successHandler;
    std::function<void(const std::string&, const std::string&, const std::string&)> failedHandler;

    void onInitSuccess(const std::string& msg);
    void onInitFailed(const std::string& error);
    void onLoginSuccess(const std::string& user);
    void onLoginFailed(const std::string& error);
    void onSwitchAccountSuccess(const std::string& user);
    void onLogoutSuccess(const std::string& msg);
    void onExitSuccess(const std::string& msg);
    void onPrivacyAgreed(const std::string& msg);
    void onPrivacyRefused(const std::string& msg);
    void onAdSuccess(const std::string& infos);
    void onAdFailed(const std::string& message);
    void onPaySuccess(const std::string& result);
    void onPayCancel(const std::string& result);
    void onPayFailed(const std::string& result);
    void onRestoreSuccess(const std::string& result);

    // Test actions: each calls one plug-in operation with sample data.
    void callShowPrivace();
    void reInit();
    void onLogin();
    void onLogout();
    void onPay();
    void onEnterYunKeFuCenter();
    void onCallSDKShare();
    void onCreatRole();
    void onEnterGame();
    void onUpdateRoleInfo();
    void onExit();
    void onExitConfirm();
    void onExitCancel() {}
    void onShowToolbar();
    void onHideToolbar();
    void onEnterUserCenter();
    void onEnterBBS();
    void onEnterCustomer();
    void onGetGoodsInfos();
    void onPauseGame();
    void onResumeGame() {}
    void onUserId();
    void ongetDeviceId();
    void onChannelType();
    void onFuctionSupport(int type);
    void onGetConfigValue(const std::string& key);

private:
    void Debug(const std::string& line) const;
};

}  // namespace SDK
