/*
 * Turns typed C++ calls into static calls on the plug-in's Java class, one per method, under the
 * same name. Plugin() supplies the class wrapper, and the arguments go through it in the order of
 * the Java parameters. Nothing is kept or cached between calls, so a query goes through the bridge
 * again whenever it is made; callers that want a remembered answer keep it themselves, as
 * ZBVendorSDK does for the channel id and name.
 */
#include "net/sdk/vendor_plugin.h"

#include "engine/android_java.h"

namespace SDK {

namespace {
// Asks for the wrapper anew on each call instead of holding one in a static, so no Java reference
// is owned here beyond the single statement that uses it.
std::shared_ptr<engine::android::AndroidJavaClass> Plugin() {
    return engine::android::AndroidJavaClass::Create(VendorPlugin::kClass);
}
}  // namespace

void VendorPlugin::init() { Plugin()->CallStatic("init"); }
void VendorPlugin::showPrivacy() { Plugin()->CallStatic("showPrivacy"); }
void VendorPlugin::login() { Plugin()->CallStatic("login"); }
void VendorPlugin::silentLogin() { Plugin()->CallStatic("silentLogin"); }
void VendorPlugin::logout() { Plugin()->CallStatic("logout"); }
// Order and role go over as two separate JSON strings. dump() throws on text that is not valid
// UTF-8, and as it runs while the arguments are built, no Java call is made in that case.
void VendorPlugin::pay(const nlohmann::ordered_json& order, const nlohmann::ordered_json& role) {
    Plugin()->CallStatic("pay", order.dump(), role.dump());
}
void VendorPlugin::createRole(const nlohmann::ordered_json& role) { Plugin()->CallStatic("createRole", role.dump()); }
void VendorPlugin::enterGame(const nlohmann::ordered_json& role) { Plugin()->CallStatic("enterGame", role.dump()); }
void VendorPlugin::updateRole(const nlohmann::ordered_json& role) { Plugin()->CallStatic("updateRole", role.dump()); }
void VendorPlugin::enterCustomerCenter(int kind, const nlohmann::ordered_json& role) {
    Plugin()->CallStatic("enterCustomerCenter", kind, role.dump());
}
void VendorPlugin::share(const nlohmann::ordered_json& record) { Plugin()->CallStatic("share", record.dump()); }
// The template argument states the Java return type, and the method name is plain text, so the
// compiler notices neither a wrong type nor a misspelt name.
bool VendorPlugin::hasExitDialog() { return Plugin()->CallStatic<bool>("hasExitDialog"); }
void VendorPlugin::exit() { Plugin()->CallStatic("exit"); }
void VendorPlugin::exitGame() { Plugin()->CallStatic("exitGame"); }
int32_t VendorPlugin::getChannelType() { return Plugin()->CallStatic<int32_t>("getChannelType"); }
std::string VendorPlugin::getChannelName() { return Plugin()->CallStatic<std::string>("getChannelName"); }
std::string VendorPlugin::getParentChannelType() { return Plugin()->CallStatic<std::string>("getParentChannelType"); }
std::string VendorPlugin::getDeviceId() { return Plugin()->CallStatic<std::string>("getDeviceId"); }
std::string VendorPlugin::getOAID() { return Plugin()->CallStatic<std::string>("getOAID"); }
bool VendorPlugin::isFunctionSupported(int32_t function) {
    return Plugin()->CallStatic<bool>("isFunctionSupported", function);
}
void VendorPlugin::callFunction(int32_t function) { Plugin()->CallStatic("callFunction", function); }
void VendorPlugin::callFunctionWithParams(int32_t function, const std::string& name, const std::string& json) {
    Plugin()->CallStatic("callFunctionWithParams", function, name, json);
}
void VendorPlugin::callAd(int32_t kind, const std::string& adId) { Plugin()->CallStatic("callAd", kind, adId); }
void VendorPlugin::setListener(const std::string& objectName) { Plugin()->CallStatic("setListener", objectName); }
std::string VendorPlugin::getUserId() { return Plugin()->CallStatic<std::string>("getUserId"); }
std::string VendorPlugin::getConfigValue(const std::string& key) {
    return Plugin()->CallStatic<std::string>("getConfigValue", key);
}
void VendorPlugin::showToolbar(int32_t place) { Plugin()->CallStatic("showToolbar", place); }
void VendorPlugin::hideToolbar() { Plugin()->CallStatic("hideToolbar"); }

}  // namespace SDK
