/*
 * Binds the network objects to Lua classes, so that scripts can connect, send encoded messages,
 * receive frames, read the login state and run the delay test. EnsureNetworkBindings registers
 * InstallNetworkBindings with the Lua host, which runs it on a Lua machine. The bound lambdas
 * convert at the edge: raw bytes to strings, an enum to an integer, callback tokens to Lua
 * numbers. Objects reach Lua as pointers, so scripts act on the shared manager and not on a copy.
 * One link runs the other way: the delay test keeps its switch through functions of a script
 * table.
 */
#include "net/network_lua_bindings.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "net/bh_dispatch_message.h"
#include "net/bh_network_manager.h"
#include "net/dc_dispatch_message.h"
#include "net/delay/net_delay_test_manager.h"
#include "net/event_dispatch.h"
#include "net/login/help_class.h"
#include "net/login/login_process.h"
#include "net/pb/lua_protobuf.h"
#include "net/sdk/sdk_lua_bindings.h"
#include "protocol/core/core.pb.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/lua_manager.h"
#include "runtime/logging/debug.h"

namespace QuorNetwork {

// The data type of a single custom sync; neither the scripts' binding nor
// native code reads it, the scripts carry their own copy.
struct CustomSyncDataType {
    static constexpr int GiftFurniture = 11;
};

namespace {
using M = BH_NetworkManager;

// The batch data types of custom syncs, as Lua reads them.
struct CustomSyncBatchDataType {
    static constexpr int FurnitureSelect = 1;
    static constexpr int BranchRoomTask = 2;
};
// The delay test's stored switch lives with the scripts, in the Lua global
// "NetDelayCollectBridge" of the machine the bindings went into; looked up at
// each use, so a table the scripts make later still serves. Without it the
// flag reads "" and a new one is not kept.
std::optional<Lua::LuaFunction> DelayBridgeFunction(const std::weak_ptr<Lua::EnvCore>& machine, const char* name) {
    // The shared pointer holds the machine for the length of this lookup. A core can also be there
    // without a Lua state, hence the second test on L.
    const std::shared_ptr<Lua::EnvCore> core = machine.lock();
    if (!core || !core->L) return std::nullopt;
    lua_State* L = Lua::CheckedState(core);
    // The guard comes before the push, so that the globals table is taken off the stack again on
    // each way out, found or not.
    Lua::StackGuard g(L);
    lua_pushglobaltable(L);
    const Lua::LuaTable globals(L, -1, "_G");
    // A missing table, a missing function or an invalid reference gives nullopt, which the callers
    // treat as having no bridge rather than as an error.
    const auto bridge = globals.TryGet<Lua::LuaTable>("NetDelayCollectBridge");
    if (!bridge || !bridge->IsValid()) return std::nullopt;
    auto f = bridge->TryGet<Lua::LuaFunction>(name);
    if (!f || !f->IsValid()) return std::nullopt;
    return f;
}

void InstallDelayBridge(const Lua::Env& env) {
    // Both lambdas, the flag's reader and then its writer, hold the machine weakly. They go to a
    // static setter and can outlast this Env; a strong reference would keep the machine alive.
    std::weak_ptr<Lua::EnvCore> machine = env.Core();
    NetDelayTestManager::SetIsOpenBridge(
        [machine]() -> std::string {
            // A script error stops here: it is logged and the flag reads as empty, so it does not
            // travel into the native delay test.
            try {
                auto f = DelayBridgeFunction(machine, "GetNetDelayCollectionFlag");
                // A function that returns nil reads as an empty flag, the same as no function at
                // all.
                return f ? f->Call<std::optional<std::string>>().value_or(std::string()) : std::string();
            } catch (const Lua::LuaException& e) {
                Debug::LogError(std::string("NetDelayCollectBridge.GetNetDelayCollectionFlag: ") + e.what());
                return {};
            }
        },
        [machine](const std::string& flag) {
            // A script error in the setter is logged and the write is not tried again.
            try {
                if (auto f = DelayBridgeFunction(machine, "SetNetDelayCollectionFlag")) f->Call<void>(flag);
            } catch (const Lua::LuaException& e) {
                Debug::LogError(std::string("NetDelayCollectBridge.SetNetDelayCollectionFlag: ") + e.what());
            }
        });
}
}  // namespace

void EnsureNetworkBindings() {
    // The static registers the installer once per process, however often this function is called.
    // The two calls below it run each time.
    static const int handle = LuaManager::AddBindingInstaller(InstallNetworkBindings);
    (void)handle;
    LuaProtobuf::Install();
    SDK::EnsureSdkBindings();
}

void InstallNetworkBindings(Lua::Env& env) {
    InstallDelayBridge(env);
    // The send methods take bytes that are already encoded, copied by iterator pair so that zero
    // bytes inside survive. Close without an argument passes false. The dispatchers and
    // LoginProcess are handed out as the manager's own objects, so a handler a script adds is seen
    // by the native side.
    Lua::Class<M>(env, "BH_NetworkManager")
        .Static("Instance", [] { return M::Instance(); })
        .Static("EnableNetLog", [] { M::EnableNetLog(); })
        .Static("DisableNetLog", [] { M::DisableNetLog(); })
        .Method("Init",
                [](M* m, Lua::LuaTable t) {
                    // Init is called in each case: with the script's GetValidTime when the table
                    // carries one, otherwise with null. An invalid table or one without the
                    // function is therefore no error.
                    auto f = t.IsValid() ? t.TryGet<Lua::LuaFunction>("GetValidTime") : std::nullopt;
                    if (f && f->IsValid()) m->Init(f->Cast<int32_t()>());
                    else m->Init(nullptr);
                })
        .Method("GetValidTime", [](M* m) { return m->GetValidTime(); })
        .Property("luaGetValidTime", [](M* m) { return m->luaGetValidTime; },
                  [](M* m, std::function<int32_t()> f) { m->luaGetValidTime = std::move(f); })
        .Method("Connect", [](M* m, const std::string& url) { m->Connect(url); })
        .Method("Close", [](M* m, std::optional<bool> kick) { m->Close(kick.value_or(false)); })
        .Method("IsConnected", [](M* m) { return m->IsConnected(); })
        .Method("GetSequenceId", [](M* m) { return m->GetSequenceId(); })
        .Method("SendByteMessage",
                [](M* m, const Lua::Bytes& b) { m->SendByteMessage(std::string(b.begin(), b.end())); })
        // The scripts' messages are the bytes their protobuf module encoded.
        .Method("SendProtoBufMessage",
                [](M* m, const Lua::Bytes& b) { m->SendByteMessage(std::string(b.begin(), b.end())); })
        .Method("SendProtoBufMessageNetDelayTest",
                [](M* m, const Lua::Bytes& b) { m->SendBytesNetDelayTest(std::string(b.begin(), b.end())); })
        .Method("CheckNet", [](M* m) { return m->CheckNet(); })
        .Method("CacheNetReachability", [](M* m) { return m->CacheNetReachability(); })
        .Method("EnableUpdateNetTimes", [](M* m) { m->EnableUpdateNetTimes(); })
        .Method("DisableUpdateNetTimes", [](M* m) { m->DisableUpdateNetTimes(); })
        .Method("SetConnectTimeout", [](M* m, float t) { m->SetConnectTimeout(t); })
        .Method("SetRequestTimeout", [](M* m, float t) { m->SetRequestTimeout(t); })
        .Method("GetCurIpAddress", [](M* m) { return m->GetCurIpAddress(); })
        .Method("GetNetworkData", [](M* m, const std::string& p) { return m->GetNetworkData(p); })
        .Method("GmCloseSocket", [](M* m) { m->GmCloseSocket(); })
        .Method("GmConnectSocket", [](M* m) { m->GmConnectSocket(); })
        .Method("GmChangeProxyServer", [](M* m, const std::string& p) { m->GmChangeProxyServer(p); })
        .Method("BHDispatch", [](M* m) { return &m->BHDispatch(); })
        .Method("DCDispatch", [](M* m) { return &m->DCDispatch(); })
        .Property("LoginProcess", [](M* m) { return &m->LoginProcess(); })
        // The engine's per-frame and teardown steps (its wake-up runs once, as the engine adds it).
        .Method("Update", [](M* m) { m->Update(); })
        .Method("OnDestroy", [](M* m) { m->OnDestroy(); });

    using H = ::HelpClass;
    // Parameters declared optional let a script pass nil, which arrives as nullopt and is left to
    // the helper to judge; plain string parameters have no such state. Byte arguments travel as
    // std::string, which can hold raw bytes as well as text.
    Lua::Class<H>(env, "HelpClass")
        .StaticProperty("ChineseWordPattern", [] { return H::ChineseWordPattern; })
        .StaticProperty("IDCordPattern", [] { return H::IDCordPattern; })
        .StaticProperty("PhoneNumberPattern", [] { return H::PhoneNumberPattern; })
        .Static("IsRegexMatch", [](std::optional<std::string> s, std::string p) { return H::IsRegexMatch(s, p); })
        .Static("GetTimeMilliseconds", [] { return H::GetTimeMilliseconds(); })
        .Static("StringToHash", [](std::string a) { return H::StringToHash(a); })
        .Static("PathRemoveEnds", [](std::string p, std::string e) { return H::PathRemoveEnds(p, e); })
        .Static("GetLocalDataPaths", [](std::optional<std::string> d) { return H::GetLocalDataPaths(d); })
        .Static("StringReplace", [](std::optional<std::string> c, std::string o, std::string n) {
            return H::StringReplace(c, o, n);
        })
        .Static("ReadHelpUserId", [] { return H::ReadHelpUserId(); })
        .Static("WriteHelpUserId", [](int64_t id) { H::WriteHelpUserId(id); })
        .Static("FileInfoMove", [](std::optional<std::string> a, std::optional<std::string> b) { H::FileInfoMove(a, b); })
        .Static("SequenceCompareBytes", [](std::optional<std::string> x, std::optional<std::string> y) {
            return H::SequenceCompareBytes(x, y);
        })
        .Static("IsMaxLong", [](int64_t n) { return H::IsMaxLong(n); })
        .Static("ArrayToString", [](std::vector<int32_t> a) { return H::ArrayToString(a); })
        .Static("StringToBytes", [](std::optional<std::string> c) { return H::StringToBytes(c); })
        .Static("ByteToString", [](std::optional<std::string> b) { return H::ByteToString(b); })
        .Static("IsAutoTest", [] { return H::IsAutoTest(); });

    // The record is read only: the process keeps the user id in two places
    // (the record and the one other threads read), so scripts change it
    // through RefreshLoginData.
    using D = QuorNetwork::LoginData;
    // Getters run at each access and read the live record, so a LoginData a script took earlier
    // shows a later change: after RefreshLoginData(78) its userId reads 78.
    Lua::Class<D>(env, "LoginData")
        .Property("serverTime", [](D* d) { return d->serverTime; })
        .Property("userId", [](D* d) { return d->userId; })
        .Property("functionSwitch", [](D* d) { return d->functionSwitch; })
        .Property("isNewUser", [](D* d) { return d->isNewUser; })
        .Property("pwd", [](D* d) { return d->pwd; });

    using L = QuorNetwork::LoginProcess;
    // The const_cast only fits the pointer type LoginData is bound with; the record stays read
    // only because that binding has no setters, and adding one would let scripts write through
    // this pointer. LoginState goes out as the enum's integer, so scripts depend on its numeric
    // values.
    Lua::Class<L>(env, "LoginProcess")
        .Property("LoginData", [](L* l) { return const_cast<D*>(&l->LoginData()); })
        .Property("LoginState", [](L* l) { return static_cast<int>(l->LoginState()); })
        .Property("userId", [](L* l) { return l->userId(); })
        .Method("IsLoginSuccess", [](L* l) { return l->IsLoginSuccess(); })
        .Method("HasLogined", [](L* l) { return l->HasLogined(); })
        .Method("ResetLoginData", [](L* l) { l->ResetLoginData(); })
        .Method("RefreshLoginData", [](L* l, int64_t id) { l->RefreshLoginData(id); })
        .Method("IsFunctionSwitchUnlock", [](L* l, int32_t f) { return l->IsFunctionSwitchUnlock(f); })
        .Method("ClickGoStore", [](L* l, int32_t t) { l->ClickGoStore(t); })
        .Method("HasClickGoStore", [](L* l, int32_t t) { return l->HasClickGoStore(t); })
        .Method("SetRegisteredFromStore", [](L* l, int32_t t, bool r) { l->SetRegisteredFromStore(t, r); })
        .Method("HasRegisteredFromStore", [](L* l, int32_t t) { return l->HasRegisteredFromStore(t); });

    // Lua receives each envelope as (command, sequence id, whole frame).
    Lua::Class<BHDispatchMessage>(env, "BHDispatchMessage")
        .Method("AddSendDataCallBack",
                [](BHDispatchMessage* d, std::function<void(int32_t, uint32_t, Lua::Bytes)> f) {
                    // The token goes to Lua as a double and is cast back on removal. A double
                    // holds integers exactly up to 2 to the power 53, so a token must stay within
                    // that for the removal to find its handler.
                    return static_cast<double>(d->SendDataCallBack.Add(
                        [f](int32_t c, uint32_t seq, const OuterResponsePacket& p) {
                            // The bytes are copied into a new value per call, so a script may keep
                            // a frame after the callback returns. On this path the serialized
                            // field holds the whole envelope, not only the payload, and the script
                            // decodes it itself.
                            f(c, seq, Lua::Bytes(p.serialized().begin(), p.serialized().end()));
                        }));
                })
        .Method("RemoveSendDataCallBack",
                [](BHDispatchMessage* d, double token) { d->SendDataCallBack.Remove(uint64_t(token)); })
        .Method("AddSendExitDataCallBack",
                [](BHDispatchMessage* d, std::function<void(std::vector<Lua::Bytes>, int32_t)> f) {
                    // Same token scheme as above, for team pushes that were held back and are
                    // released together. The handler's copy of f keeps the script's function
                    // referenced while it is registered.
                    return static_cast<double>(d->SendExitDataCallBack.Add(
                        [f](const std::vector<OuterResponsePacket>& ps, int32_t n) {
                            std::vector<Lua::Bytes> frames;
                            for (const auto& p : ps) frames.emplace_back(p.serialized().begin(), p.serialized().end());
                            // The count is passed on as the dispatcher gave it: two held pushes
                            // arrive as two frames and a count of 2.
                            f(std::move(frames), n);
                        }));
                })
        .Method("RemoveSendExitDataCallBack",
                [](BHDispatchMessage* d, double token) { d->SendExitDataCallBack.Remove(uint64_t(token)); })
        .Method("PushTeamMassage", [](BHDispatchMessage* d) { d->PushTeamMassage(); });

    // The connection notices' dispatcher: a data-collection record (action,
    // parameter, address) and an application event without data.
    Lua::Class<DCDispatchMessage>(env, "DCDispatchMessage")
        .Method("DispatchDataCollectMessage",
                [](DCDispatchMessage* d, const std::string& action, const std::string& param, const std::string& url) {
                    d->DispatchDataCollectMessage(action, param, url);
                })
        .Method("DispatchGameEventCollectMessage",
                [](DCDispatchMessage* d, uint32_t eventId) { d->DispatchGameEventCollectMessage(eventId, std::any()); });

    // Scripts get a pointer to the one native instance and do not own it. OnReceivePing accepts
    // any arguments and ignores them, so nil serves as well as a decoded answer. Both send methods
    // end in the same SendByteMessage.
    Lua::Class<NetDelayTestManager>(env, "NetDelayTestManager")
        .Static("Instance", [] { return &NetDelayTestManager::Instance(); })
        .Method("CheckIsOpen", [](NetDelayTestManager* d) { return d->CheckIsOpen(); })
        .Method("GetIsOpenFlag", [](NetDelayTestManager* d) { return d->GetIsOpenFlag(); })
        .Method("SetIsOpenFlag", [](NetDelayTestManager* d) { d->SetIsOpenFlag(); })
        .Method("StartDelayConnection", [](NetDelayTestManager* d) { d->StartDelayConnection(); })
        .Method("CancelProcess", [](NetDelayTestManager* d) { d->CancelProcess(); })
        // The heartbeat answer is not read: the server's configuration already holds its switch.
        .Method("OnReceivePing", [](NetDelayTestManager* d, Lua::Rest) { d->OnReceivePing({}); })
        // A script hands the answer as the whole received frame; bytes that do not
        // parse are no answer.
        .Method("OnReceiveDelayTest",
                [](NetDelayTestManager* d, const Lua::Bytes& frame, bool isTest) {
                    // The packet lives on this stack frame and NetObject carries its address and
                    // type, so a receiver may use it only while OnReceiveDelayTest runs.
                    OuterResponsePacket p;
                    // protobuf takes the length as an int, hence the cast. Junk such as three 0xff
                    // bytes ends here: the script sees no error and no answer is counted.
                    if (!p.ParseFromArray(frame.data(), static_cast<int>(frame.size()))) return;
                    d->OnReceiveDelayTest(NetObject{typeid(OuterResponsePacket), &p}, isTest);
                })
        .Method("sendLocalHeart", [](NetDelayTestManager* d) { d->sendLocalHeart(); })
        // The scripts' messages are the bytes their protobuf module encoded.
        .Method("SendDelayTestProtoBufMessage",
                [](NetDelayTestManager* d, const Lua::Bytes& b) { d->SendByteMessage(std::string(b.begin(), b.end())); })
        .Method("SendByteMessage",
                [](NetDelayTestManager* d, const Lua::Bytes& b) { d->SendByteMessage(std::string(b.begin(), b.end())); })
        .Method("OnDestroy", [](NetDelayTestManager* d) { d->OnDestroy(); });

    // The getters return the constants by value and there are no setters, so scripts can read but
    // not change them.
    Lua::Class<CustomSyncBatchDataType>(env, "CustomSyncBatchDataType")
        .StaticProperty("FurnitureSelect", [] { return CustomSyncBatchDataType::FurnitureSelect; })
        .StaticProperty("BranchRoomTask", [] { return CustomSyncBatchDataType::BranchRoomTask; });
}

}  // namespace QuorNetwork
