#include "net/sdk/sdk_lua_bindings.h"

#include "runtime/platform/sdk_mgr.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/lua_manager.h"

namespace SDK {

namespace {
LoginResultDelegate LoginResult(const Lua::LuaFunction& f) {
    if (!f.IsValid()) return nullptr;
    auto g = f.Cast<void(bool, std::string)>();
    return [g](bool ok, const std::string& e) { g(ok, e); };
}
BoolCallback Bool(const Lua::LuaFunction& f) {
    if (!f.IsValid()) return nullptr;
    return f.Cast<void(bool)>();
}
}  // namespace

void EnsureSdkBindings() {
    static const int handle = LuaManager::AddBindingInstaller(InstallSdkBindings);
    (void)handle;
}

void InstallSdkBindings(Lua::Env& env) {
    Lua::Class<SDKMgr>(env, "SDKMgr")
        .Static("Instance", [] { return &SDKMgr::Instance(); })
        .Method("GetCurSdk", [](SDKMgr* m) { return &m->GetCurSdk(); })
        .Method("GetSDKChannelTypeInt", [](SDKMgr* m) { return m->GetSDKChannelTypeInt(); })
        .Method("IsMainlandChannel", [](SDKMgr* m) { return m->IsMainlandChannel(); });

    using B = SDKBase;
    Lua::Class<B>(env, "SDKBase")
        .Property("loginCallback", [](B*) { return false; },
                  [](B* s, Lua::LuaFunction f) { s->loginCallback = LoginResult(f); })
        .Property("switchAccountCallback", [](B*) { return false; },
                  [](B* s, Lua::LuaFunction f) { s->switchAccountCallback = LoginResult(f); })
        .Property("logoutCallback", [](B*) { return false; },
                  [](B* s, Lua::LuaFunction f) { s->logoutCallback = f.IsValid() ? f.Cast<void()>() : nullptr; })
        .Method("IsMainlandChannel", [](B* s) { return s->IsMainlandChannel(); })
        .Method("Init", [](B* s) { s->Init(); })
        .Method("IsSDKInited", [](B* s) { return s->IsSDKInited(); })
        .Method("IsSDKLogined", [](B* s) { return s->IsSDKLogined(); })
        .Method("GetChannelID", [](B* s) { return s->GetChannelID(); })
        .Method("GetChannelName", [](B* s) { return s->GetChannelName(); })
        .Method("GetChannelDeviceID", [](B* s) { return s->GetChannelDeviceID(); })
        .Method("GetOAID", [](B* s) { return s->GetOAID(); })
        .Method("ShowPrivace", [](B* s, Lua::LuaFunction f) { s->ShowPrivace(Bool(f)); })
        .Method("LoginInit", [](B* s, Lua::LuaFunction f) { s->LoginInit(Bool(f)); })
        .Method("Login", [](B* s, int t) { s->Login(t); })
        .Method("SilenceLogin", [](B* s, int t) { s->SilenceLogin(t); })
        .Method("Logout", [](B* s, int t) { s->Logout(t); })
        .Method("GetOpenId", [](B* s, int t) { return s->GetOpenId(t); })
        .Method("GetSDKLoginType", [](B* s, int t) { return s->GetSDKLoginType(t); })
        .Method("GetSDKLoginTypeString", [](B* s, int t) { return s->GetSDKLoginTypeString(t); })
        .Method("GetSpecialSdkAllId", [](B* s) { return s->GetSpecialSdkAllId(); })
        .Method("CreateRole", [](B* s, int64_t id, std::string n, int l) { s->CreateRole(id, n, l); })
        .Method("EnterGame", [](B* s, int64_t id, std::string n, int l) { s->EnterGame(id, n, l); })
        .Method("UpdateRole", [](B* s, int64_t id, std::string n, int l) { s->UpdateRole(id, n, l); })
        .Method("CreateRoleWithCurrentData", [](B* s, int64_t id) { s->CreateRoleWithCurrentData(id); })
        .Method("EnterGameWithCurrentData", [](B* s) { s->EnterGameWithCurrentData(); })
        .Method("isChannelHasExitDialog", [](B* s) { return s->isChannelHasExitDialog(); })
        .Method("Exit", [](B* s) { s->Exit(); })
        .Method("ExitGame", [](B* s) { s->ExitGame(); })
        .Method("EnterCustomerCenter", [](B* s) { s->EnterCustomerCenter(); })
        .Method("InitAds", [](B* s, bool p) { s->InitAds(p); })
        .Method("IsRewardedAdReady", [](B* s, int id) { return s->IsRewardedAdReady(id); })
        .Method("ShowRewardedAd", [](B* s, Lua::LuaFunction ok, Lua::LuaFunction fail, std::string placement, int id) {
            s->ShowRewardedAd(ok.IsValid() ? ok.Cast<void()>() : nullptr, fail.IsValid() ? fail.Cast<void()>() : nullptr,
                              placement, id);
        })
        .Method("ShareLink", [](B* s, std::string url) { s->ShareLink(url); })
        .Method("IsAppInstalled", [](B* s, std::string p) { return s->IsAppInstalled(p); });
}

}  // namespace SDK
