#pragma once
// The vendor SDK plug-in as the binding reaches it: static calls on its
// Android class through the engine's bridge. Records cross as JSON texts;
// what the plug-in does with them is its own. Main thread.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace SDK {

class VendorPlugin {
public:
    static constexpr const char* kClass = "com.tessily.sdk.VendorPlugin";

    static void init();
    static void showPrivacy();
    static void login();
    static void silentLogin();
    static void logout();
    static void pay(const nlohmann::ordered_json& order, const nlohmann::ordered_json& role);
    static void createRole(const nlohmann::ordered_json& role);
    static void enterGame(const nlohmann::ordered_json& role);
    static void updateRole(const nlohmann::ordered_json& role);
    static void enterCustomerCenter(int kind, const nlohmann::ordered_json& role);
    static void share(const nlohmann::ordered_json& record);
    static bool hasExitDialog();
    static void exit();
    static void exitGame();
    static int32_t getChannelType();
    static std::string getChannelName();
    static std::string getParentChannelType();
    static std::string getDeviceId();
    static std::string getOAID();
    static bool isFunctionSupported(int32_t function);
    static void callFunction(int32_t function);
    static void callFunctionWithParams(int32_t function, const std::string& name, const std::string& json);
    static void callAd(int32_t kind, const std::string& adId);
    static void setListener(const std::string& objectName);
    // Plain queries the handler's test actions write to the log.
    static std::string getUserId();
    static std::string getConfigValue(const std::string& key);
    static void showToolbar(int32_t place);
    static void hideToolbar();
};

}  // namespace SDK
