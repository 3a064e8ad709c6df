/*
 * Receives the vendor plug-in's callbacks as text, turns the JSON ones into records and passes
 * them on. Start, login, logout, exit and privacy answers go out as numbered events on the
 * application bus, ad outcomes go straight to the active SDK, and payment outcomes go to the two
 * handlers stored on this object. A callback writes its log line before it passes the outcome on.
 * The remaining methods run the other way and call plug-in operations with sample data or log what
 * the plug-in answers.
 */
#include "net/sdk/zb_vendor_sdk_event_handler.h"

#include <nlohmann/json.hpp>

#include "net/sdk/vendor_plugin.h"
#include "net/sdk/zb_vendor_sdk.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/sdk_mgr.h"
#include "engine/json_read.h"

namespace SDK {

namespace {
// The false argument turns off parse exceptions, so malformed text gives a discarded value, which
// is not an object. Valid JSON of another kind, such as an array or a bare number, also ends up as
// the empty object, so callers can look up keys without checking first.
nlohmann::json Parse(const std::string& text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    return j.is_object() ? j : nlohmann::json::object();
}
// A missing key and a value of another type both read as empty text: {"uid":12} gives "", not
// "12".
std::string Text(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
VendorUser User(const std::string& text) {
    const auto j = Parse(text);
    VendorUser u{Text(j, "uid"), Text(j, "userName"), Text(j, "token"), 0, Text(j, "message")};
    // Only a JSON integer is accepted; the text "5" or the number 5.0 leaves the type at 0. The
    // binding takes 0 as no new type and keeps the one it has stored.
    if (auto it = j.find("loginType"); it != j.end() && it->is_number_integer())
        u.loginType = engine::JsonNumber<int32_t>(*it).value_or(u.loginType);
    return u;
}
// Text that cannot be read still gives an error, with an empty message, so the failure is raised
// in any case.
VendorError Error(const std::string& text) { return VendorError{Text(Parse(text), "message")}; }
VendorPayResult PayResult(const std::string& text) {
    const auto j = Parse(text);
    return VendorPayResult{Text(j, "orderId"), Text(j, "cpOrderId"), Text(j, "extraParam")};
}
// The user's line leaves the token out.
std::string Shown(const VendorUser& u) {
    return "uid: " + u.uid + " userName: " + u.userName + " loginType: " + std::to_string(u.loginType) +
           " message: " + u.message;
}
std::string Shown(const VendorPayResult& r) {
    return "orderId: " + r.orderId + " cpOrderId: " + r.cpOrderId + " extraParam: " + r.extraParam;
}
// The payload type follows from the argument, so an observer has to expect what is raised here: a
// VendorUser for 100001 and 100003, a VendorError for 100002 and 100006, and no payload for the
// other ids.
template <class... A>
void Raise(uint32_t id, A&&... data) {
    Core::Event::EventManager::Instance()->DispatchEvent(id, std::forward<A>(data)...);
}
// Every field is the text "1", the numeric-looking ones too, and the ordered JSON type keeps the
// keys in the order of the list.
nlohmann::ordered_json SampleRole() {
    nlohmann::ordered_json r;
    for (const char* k : {"serverName", "serverID", "gameRoleName", "gameRoleID", "gameRoleBalance", "vipLevel",
                          "gameRoleLevel", "partyName", "roleCreateTime", "profession", "gameRoleGender",
                          "gameRolePower", "partyId", "professionId", "partyRoleId", "partyRoleName", "friendlist"})
        r[k] = "1";
    return r;
}
}  // namespace

// The flag is tested here, after the caller has built the line. Callers that query the plug-in
// inside the argument, such as onUserId, therefore make that call even with logging off.
void ZBVendorSDKEventHandler::Debug(const std::string& line) const {
    if (ZBDebug::EnableLog) ZBDebug::Log("ZBVendorSDKEventHandler " + line);
}

void ZBVendorSDKEventHandler::onInitSuccess(const std::string& msg) {
    Debug("onInitSuccess " + msg);
    Raise(100005);
}
void ZBVendorSDKEventHandler::onInitFailed(const std::string& error) {
    const auto e = Error(error);
    Debug("onInitFailed " + e.message);
    Raise(100006, e);
}
// The token travels in the event's record only; the log line is built by Shown.
void ZBVendorSDKEventHandler::onLoginSuccess(const std::string& user) {
    const auto u = User(user);
    Debug("onLoginSuccess " + Shown(u));
    Raise(100001, u);
}
void ZBVendorSDKEventHandler::onLoginFailed(const std::string& error) {
    const auto e = Error(error);
    Debug("onLoginFailed " + e.message);
    Raise(100002, e);
}
// A separate event from the first login lets the binding take the new uid and token while keeping
// its login type.
void ZBVendorSDKEventHandler::onSwitchAccountSuccess(const std::string& user) {
    const auto u = User(user);
    Debug("onSwitchAccountSuccess " + Shown(u));
    Raise(100003, u);
}
void ZBVendorSDKEventHandler::onLogoutSuccess(const std::string& msg) {
    Debug("onLogoutSuccess " + msg);
    Raise(100004);
}
void ZBVendorSDKEventHandler::onExitSuccess(const std::string& msg) {
    Debug("onExitSuccess " + msg);
    Raise(100007);
}
// The binding answers this event by starting the plug-in, so initialization follows consent.
void ZBVendorSDKEventHandler::onPrivacyAgreed(const std::string& msg) {
    Debug("onPrivacyAgreed " + msg);
    Raise(100008);
}
void ZBVendorSDKEventHandler::onPrivacyRefused(const std::string& msg) {
    Debug("onPrivacyRefused " + msg);
    Raise(100009);
}
// This bypasses the bus: whichever SDK is current at this moment gets the text unparsed.
void ZBVendorSDKEventHandler::onAdSuccess(const std::string& infos) {
    Debug("onAdSuccess " + infos);
    SDKMgr::Instance().GetCurSdk().OnAdSuccess(infos);
}
void ZBVendorSDKEventHandler::onAdFailed(const std::string& message) {
    Debug("onAdFailed " + message);
    SDKMgr::Instance().GetCurSdk().OnAdFail(message);
}
void ZBVendorSDKEventHandler::onPaySuccess(const std::string& result) {
    const auto r = PayResult(result);
    Debug("onPaySuccess " + Shown(r));
    // The game's own order id comes first and the channel's second. With orderId "ch-1" and
    // cpOrderId "cp-1", the order info carries "cp-1" as its order id and "ch-1" as its
    // transaction id. Without a handler the payment is only logged.
    if (successHandler) successHandler(ZBOrderInfo::FromPaymentSuccess(r.cpOrderId, r.orderId, r.extraParam));
}
void ZBVendorSDKEventHandler::onPayCancel(const std::string& result) {
    const auto r = PayResult(result);
    Debug("onPayCancel " + Shown(r));
    // Cancel and failure share one handler, and the third argument tells them apart. The channel's
    // order id is not handed on.
    if (failedHandler) failedHandler(r.cpOrderId, r.extraParam, "Cancel");
}
void ZBVendorSDKEventHandler::onPayFailed(const std::string& result) {
    const auto r = PayResult(result);
    Debug("onPayFailed " + Shown(r));
    if (failedHandler) failedHandler(r.cpOrderId, r.extraParam, "Failed");
}
// A restore reaches neither payment handler; it leaves just a log line.
void ZBVendorSDKEventHandler::onRestoreSuccess(const std::string& result) {
    Debug("onRestoreSuccess " + Shown(PayResult(result)));
}

void ZBVendorSDKEventHandler::callShowPrivace() { VendorPlugin::showPrivacy(); }
void ZBVendorSDKEventHandler::reInit() { VendorPlugin::init(); }
void ZBVendorSDKEventHandler::onLogin() {
    VendorPlugin::login();
    Debug("onLogin " + std::string(VendorPlugin::isFunctionSupported(0) ? "yes" : "no"));
}
void ZBVendorSDKEventHandler::onLogout() { VendorPlugin::logout(); }
// The sample keeps its sums consistent: ten items at 0.01 make the amount 0.1.
void ZBVendorSDKEventHandler::onPay() {
    nlohmann::ordered_json order;
    order["goodsID"] = "sample";
    order["goodsName"] = "sample";
    order["goodsDesc"] = "sample";
    order["quantifier"] = "\xE4\xB8\xAA";
    order["cpOrderID"] = "sample-order";
    order["callbackUrl"] = "";
    order["extrasParams"] = "";
    order["price"] = 0.01;
    order["amount"] = 0.1;
    order["count"] = 10;
    VendorPlugin::pay(order, SampleRole());
}
void ZBVendorSDKEventHandler::onEnterYunKeFuCenter() { VendorPlugin::enterCustomerCenter(0, SampleRole()); }
void ZBVendorSDKEventHandler::onCallSDKShare() {
    nlohmann::ordered_json r;
    for (const char* k : {"title", "content", "imgPath", "imgUrl", "url"}) r[k] = "sample";
    r["type"] = "url_link";
    r["shareTo"] = "";
    r["extenal"] = "";
    VendorPlugin::share(r);
}
void ZBVendorSDKEventHandler::onCreatRole() { VendorPlugin::createRole(SampleRole()); }
void ZBVendorSDKEventHandler::onEnterGame() {
    VendorPlugin::callFunction(105);
    VendorPlugin::enterGame(SampleRole());
}
void ZBVendorSDKEventHandler::onUpdateRoleInfo() { VendorPlugin::updateRole(SampleRole()); }
// Without a channel dialog this does nothing, whereas onExitConfirm calls the plug-in's exit
// unconditionally.
void ZBVendorSDKEventHandler::onExit() {
    if (VendorPlugin::hasExitDialog()) VendorPlugin::exit();
}
void ZBVendorSDKEventHandler::onExitConfirm() { VendorPlugin::exit(); }
void ZBVendorSDKEventHandler::onShowToolbar() { VendorPlugin::showToolbar(5); }
void ZBVendorSDKEventHandler::onHideToolbar() { VendorPlugin::hideToolbar(); }
void ZBVendorSDKEventHandler::onEnterUserCenter() { VendorPlugin::callFunction(102); }
void ZBVendorSDKEventHandler::onEnterBBS() { VendorPlugin::callFunction(101); }
void ZBVendorSDKEventHandler::onEnterCustomer() { VendorPlugin::callFunction(108); }
void ZBVendorSDKEventHandler::onGetGoodsInfos() { VendorPlugin::callFunction(109); }
void ZBVendorSDKEventHandler::onPauseGame() { VendorPlugin::callFunction(107); }
void ZBVendorSDKEventHandler::onUserId() { Debug("onUserId " + VendorPlugin::getUserId()); }
void ZBVendorSDKEventHandler::ongetDeviceId() { Debug("ongetDeviceId " + VendorPlugin::getDeviceId()); }
void ZBVendorSDKEventHandler::onChannelType() {
    Debug("onChannelType " + std::to_string(VendorPlugin::getChannelType()));
}
void ZBVendorSDKEventHandler::onFuctionSupport(int type) {
    Debug("onFuctionSupport " + std::string(VendorPlugin::isFunctionSupported(type) ? "yes" : "no"));
}
void ZBVendorSDKEventHandler::onGetConfigValue(const std::string& key) {
    Debug("onGetConfigValue " + VendorPlugin::getConfigValue(key));
}

}  // namespace SDK
