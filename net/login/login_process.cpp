/*
 * Runs a login as a chain of bus events: the start event sends a request, the response event reads
 * the answer, and an accepted answer raises the completion event, which ends the login and lets
 * the manager start its timers. The two variants share the sending and reading steps and differ in
 * commands, message types and the event they listen to. The state is advanced at each step, and
 * the handlers stay registered for as long as the process lives.
 */
#include "net/login/login_process.h"

#include "net/bh_network_manager.h"
#include "protocol/core/proto_data.h"
#include "protocol/core/proto_util.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/platform_tool.h"
#include "runtime/platform/sdk_mgr.h"
#include "services/analytics/user_data_manager.h"
#include "services/lua/lua_manager.h"

namespace QuorNetwork {

using Com::Orvane::Tessily::Protocol::OuterResponsePacket;
using Com::Orvane::Tessily::Protocol::TryParse;

namespace {
// Asks first whether an instance exists, so a login used without a network manager does not create
// one.
BH_NetworkManager* Manager() { return BH_NetworkManager::HasInstance() ? BH_NetworkManager::Instance() : nullptr; }
}  // namespace

LoginProcess::LoginProcess() = default;

// The handlers capture a bare this, so they must leave the bus before the object goes.
// RemoveHandles is not virtual and therefore works for both variants from here.
LoginProcess::~LoginProcess() { RemoveHandles(); }

std::shared_ptr<LoginProcess> LoginProcess::Create() {
    std::shared_ptr<LoginProcess> p(new LoginProcess());
    // RegisterEvent is virtual, so it runs after construction; called from the base constructor it
    // would register the base class's events for a variant too.
    p->RegisterEvent();
    return p;
}

std::shared_ptr<LoginProcess> MainlandLoginProcess::Create() {
    std::shared_ptr<MainlandLoginProcess> p(new MainlandLoginProcess());
    p->RegisterEvent();
    return p;
}

void InstallLoginProcessMaker() {
    SDK::SDKBase::SetLoginProcessMaker([] { return LoginProcess::Create(); });
    // The role reports' player: the signed-in user and the scripts' level.
    SDK::SDKBase::SetCurrentPlayerSource([] {
        SDK::SDKBase::CurrentPlayer p;
        auto& user = UserDataManager::Instance();
        p.userID = user.GetUserID();
        p.name = user.name.value_or("");
        auto* lua = LuaManager::Instance();
        // Without a Lua manager or its level function the level is reported as 0.
        p.level = lua && lua->getUserLevel ? lua->getUserLevel() : 0;
        return p;
    });
}

bool LoginProcess::IsLoginSuccess() const {
    auto* m = Manager();
    // The state alone is not enough, because the socket can be gone while the state still says
    // LOGIN_END.
    return _loginState.load() == LOGIN_STATE::LOGIN_END && m && m->IsConnected();
}

bool LoginProcess::IsFunctionSwitchUnlock(int32_t functionName) const {
    // Before the first accepted login there is no list, and every function counts as locked.
    if (!_loginData.functionSwitch) return false;
    for (int32_t v : *_loginData.functionSwitch)
        if (v == functionName) return true;
    return false;
}

bool LoginProcess::HasClickGoStore(int32_t gameType) const {
    // A lookup with find leaves the map unchanged; a game type never clicked reads as false.
    auto it = _hasClickGoStore.find(gameType);
    return it != _hasClickGoStore.end() && it->second;
}

bool LoginProcess::HasRegisteredFromStore(int32_t gameType) const {
    auto it = _hasRegisteredFromStore.find(gameType);
    return it != _hasRegisteredFromStore.end() && it->second;
}

// Handlers are bound through the overridable operations, so a variant's
// overrides are the ones that run.
EventHandler LoginProcess::RequestHandler() {
    return EventHandler::Make<>(this, "OnLoginRequest", [this] { OnLoginRequest(); });
}
EventHandler LoginProcess::ResponseHandler() {
    return EventHandler::Make<NetObject>(this, "OnloginResponse", [this](NetObject o) { OnloginResponse(o); });
}
EventHandler LoginProcess::CompleteHandler() {
    return EventHandler::Make<>(this, "OnLoginComplete", [this] { OnLoginComplete(); });
}

void LoginProcess::Handle(EventConst id, EventHandler h) {
    // The bus gets the handler before it is moved into handles_, which keeps the same pair for the
    // later removal.
    EventDispatch::Instance().AddEvent(id, h);
    handles_.emplace_back(id, std::move(h));
}

void LoginProcess::RemoveHandles() {
    for (auto& [id, h] : handles_) {
        try {
            EventDispatch::Instance().RemoveEvent(id, h);
        } catch (const std::logic_error&) {
            // A bus reset for tests may have put other handlers there.
        }
    }
    // Emptying the list makes a second call harmless, for instance RemoveEvent followed by the
    // destructor.
    handles_.clear();
}

void LoginProcess::RegisterEvent() {
    Handle(EventConst::EVENT_START_GAME_LOGIN, RequestHandler());
    Handle(EventConst::EVENT_LOGIN_RESPONSE, ResponseHandler());
    Handle(EventConst::EVENT_LOGIN_COMPLETE, CompleteHandler());
}

void LoginProcess::RemoveEvent() { RemoveHandles(); }

void MainlandLoginProcess::RegisterEvent() {
    Handle(EventConst::EVENT_START_GAME_LOGIN, RequestHandler());
    // The response event is the one subscription that differs from the base class, so a device
    // answer never reaches this variant.
    Handle(EventConst::EVENT_LOGIN_CN_RESPONSE, ResponseHandler());
    Handle(EventConst::EVENT_LOGIN_COMPLETE, CompleteHandler());
}

void MainlandLoginProcess::RemoveEvent() { RemoveHandles(); }

void LoginProcess::SendLoginRequest(int32_t command, const std::string& payload) {
    auto* m = Manager();
    if (!m) return;
    const uint32_t sequence = m->GetSequenceId();
    // The state changes before the message is handed over. Without a manager neither happens and
    // the state stays as it was.
    _loginState = LOGIN_STATE::LOGIN_START;
    m->SendProtoBufMessage(Sockets::ProtoData::EncodeKeptOuterRequestPacket(command, payload, sequence, false, false));
}

std::string LoginProcess::EncodeLoginRequest() { return Sockets::ProtoData::EncodeLoginRequest(); }

std::optional<Com::Orvane::Tessily::Protocol::LoginDevV2Response> LoginProcess::DecodeLoginResponse(
    std::string_view raw) {
    return Sockets::ProtoData::DecodeLoginResponse(raw);
}

void LoginProcess::OnLoginRequest() {
    SendLoginRequest(static_cast<int32_t>(EventConst::EVENT_LOGIN_REQUEST), EncodeLoginRequest());
}

template <class Response>
void LoginProcess::ReadResponse(const NetObject& obj, std::optional<Response> (*decode)(std::string_view),
                                bool deviceLogin) {
    // Set before decoding, so an answer that cannot be read still leaves LOGIN_RESPONSE behind,
    // with the record untouched.
    _loginState = LOGIN_STATE::LOGIN_RESPONSE;
    const auto* packet = obj.As<OuterResponsePacket>();
    if (!packet) return;
    auto response = decode(packet->serialized());
    if (!response) return;
    TakeResponse(*packet, *response, deviceLogin);
}

template <class Response>
void LoginProcess::TakeResponse(const OuterResponsePacket& packet, const Response& response, bool deviceLogin) {
    // Both statuses must pass. Envelope 0 with body 5 stops at the inner check and stores nothing;
    // envelope 1 with body 5 takes the other branch, stores the user id and still reports event
    // 11, but does not complete the login.
    if (Accepted(packet.statuscode())) {
        if (!Accepted(response.statuscode())) return;
        SetUserId(response.userid());
        // Replaces the whole list, so switches of an earlier login do not linger.
        _loginData.functionSwitch.emplace(response.functionswitch().begin(), response.functionswitch().end());
        _loginData.isNewUser = response.isnewuser();
        // Response types without this field compile because the block is dropped for them;
        // deviceLogin keeps the flag out of the mainland login as well.
        if constexpr (requires { response.ismergeuser(); })
            if (deviceLogin) SetRegisteredFromStore(static_cast<int32_t>(GoStoreTypes::Merge), response.ismergeuser());
        // Raised after the user id and switches are stored, so completion handlers find the new
        // record.
        EventDispatch::Instance().TriggerEvent(EventConst::EVENT_LOGIN_COMPLETE);
    } else if (response.statuscode() == 5) {
        SetUserId(response.userid());
    }
    if (auto* m = Manager()) m->DCDispatch().DispatchGameEventCollectMessage(11, std::any(response));
}

// The decoder passed here fixes the Response type of the template. In the mainland variant the
// same name means that class's own decoder.
void LoginProcess::OnloginResponse(const NetObject& obj) { ReadResponse(obj, &DecodeLoginResponse, true); }

void LoginProcess::OnLoginComplete() {
    _loginState = LOGIN_STATE::LOGIN_END;
    // Unlike the state, this stays true when the connection closes later.
    _hasLogined = true;
    if (auto* m = Manager()) m->EnableUpdateNetTimes();
}

std::string MainlandLoginProcess::EncodeLoginRequest() {
    auto& sdk = SDK::SDKMgr::Instance().GetCurSdk();
    core::LoginDevCnRequest request;
    request.set_os(Core::PlatformTool::Instance()->getOSName());
    request.set_openid(sdk.GetOpenId(0));
    request.set_accesstoken(sdk.GetToken(0));
    request.set_channelcode(sdk.GetChannelID());
    request.set_channelname(sdk.GetChannelName());
    if (ZBDebug::EnableLog) {
        // The log gets a copy without the access token; the request itself must keep it for the
        // server.
        core::LoginDevCnRequest shown = request;
        shown.clear_accesstoken();
        ZBDebug::Log("MainlandLoginProcess EncodeLoginRequest request: " +
                     Com::Orvane::Tessily::Protocol::ProtoUtil::ToString(shown));
    }
    return request.SerializeAsString();
}

std::optional<core::LoginDevCnResponse> MainlandLoginProcess::DecodeLoginResponse(std::string_view raw) {
    // Bytes that do not parse give nothing, and ReadResponse then stops without an event.
    return TryParse<core::LoginDevCnResponse>(raw);
}

void MainlandLoginProcess::OnLoginRequest() {
    SendLoginRequest(static_cast<int32_t>(EventConst::EVENT_LOGIN_CN_REQUEST), EncodeLoginRequest());
}

void MainlandLoginProcess::OnloginResponse(const NetObject& obj) { ReadResponse(obj, &DecodeLoginResponse, false); }

}  // namespace QuorNetwork
