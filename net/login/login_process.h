#pragma once
// The login of every opened connection: on the connect signal (10004) the
// process sends its login request, reads the answer, keeps the user id and
// the server's function switches and, once accepted, starts the
// connection's timers. LoginProcess logs a device in (11010 / 11011);
// MainlandLoginProcess logs in with the channel SDK's account (12001 /
// 12002). Every close or error of the connection returns the state to
// LOGIN_READY. Main thread, except the user id, which envelope encoders on
// any thread read.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/event_dispatch.h"
#include "protocol/core/core.pb.h"
#include "protocol/core/core_cn.pb.h"

namespace QuorNetwork {

enum class LOGIN_STATE : int32_t {
    NONE = 0,
    UNLOGIN = 1,
    LOGIN_READY = 2,
    LOGIN_START = 3,
    LOGIN_RESPONSE = 4,
    LOGIN_END = 5,
    RECONNECT = 6,
};

// Values of LoginData::functionSwitch.
enum class FunctionName : int32_t { RedeemCode = 1, Ads = 2, Monopoly = 3 };
// Game types of the store flags.
enum class GoStoreTypes : int32_t { Merge = 1 };

struct LoginData {
    int64_t serverTime = 0;
    int64_t userId = 0;
    // Absent until the first accepted login.
    std::optional<std::vector<int32_t>> functionSwitch;
    bool isNewUser = false;
    std::string pwd;
};

class LoginProcess : public std::enable_shared_from_this<LoginProcess> {
public:
    // Makes the process and registers its handlers on the network bus.
    static std::shared_ptr<LoginProcess> Create();
    virtual ~LoginProcess();
    LoginProcess(const LoginProcess&) = delete;
    LoginProcess& operator=(const LoginProcess&) = delete;

    const QuorNetwork::LoginData& LoginData() const { return _loginData; }
    LOGIN_STATE LoginState() const { return _loginState.load(); }
    // Any thread.
    int64_t userId() const { return userId_.load(); }
    // LOGIN_END on a connected socket.
    bool IsLoginSuccess() const;
    bool HasLogined() const { return _hasLogined; }
    void ResetLoginData() { _loginState = LOGIN_STATE::LOGIN_READY; }
    void RefreshLoginData(int64_t userId) { SetUserId(userId); }
    bool IsFunctionSwitchUnlock(int32_t functionName) const;
    void ClickGoStore(int32_t gameType) { _hasClickGoStore[gameType] = true; }
    bool HasClickGoStore(int32_t gameType) const;
    void SetRegisteredFromStore(int32_t gameType, bool registered) { _hasRegisteredFromStore[gameType] = registered; }
    bool HasRegisteredFromStore(int32_t gameType) const;

    // The device login's coders. The request is rebuilt from the platform,
    // the SDK facade and the attribution id; the decoder gives nothing for
    // bytes that do not parse.
    static std::string EncodeLoginRequest();
    static std::optional<Com::Orvane::Tessily::Protocol::LoginDevV2Response> DecodeLoginResponse(std::string_view raw);

    // Whether a login status lets the login through: Success or ClientNeedUpdate.
    static bool Accepted(int32_t status) { return status == 0 || status == 4; }

protected:
    LoginProcess();
    virtual void RegisterEvent();
    virtual void RemoveEvent();
    virtual void OnLoginRequest();
    virtual void OnloginResponse(const NetObject& obj);
    virtual void OnLoginComplete();
    void ResetClickGoStore() { _hasClickGoStore.clear(); }

    // Sends one login request under the command, as step 3 to 5 of a login.
    void SendLoginRequest(int32_t command, const std::string& payload);
    // Reading an answer: the state, the decode, then TakeResponse.
    template <class Response>
    void ReadResponse(const NetObject& obj, std::optional<Response> (*decode)(std::string_view), bool deviceLogin);
    // The common part of reading an answer: the record, 10006 and event 11.
    template <class Response>
    void TakeResponse(const Com::Orvane::Tessily::Protocol::OuterResponsePacket& packet, const Response& response,
                      bool deviceLogin);
    void SetUserId(int64_t id) {
        _loginData.userId = id;
        userId_.store(id);
    }
    void Handle(EventConst id, EventHandler h);
    void RemoveHandles();
    EventHandler RequestHandler();
    EventHandler ResponseHandler();
    EventHandler CompleteHandler();

    QuorNetwork::LoginData _loginData;
    std::atomic<LOGIN_STATE> _loginState{LOGIN_STATE::LOGIN_READY};
    bool _hasLogined = false;
    std::map<int32_t, bool> _hasClickGoStore;
    std::map<int32_t, bool> _hasRegisteredFromStore;

private:
    friend class BH_NetworkManager;
    std::atomic<int64_t> userId_{0};
    std::vector<std::pair<EventConst, EventHandler>> handles_;
};

class MainlandLoginProcess final : public LoginProcess {
public:
    static std::shared_ptr<LoginProcess> Create();
    ~MainlandLoginProcess() override = default;

    // The mainland coders: the request from the active SDK's channel identity.
    static std::string EncodeLoginRequest();
    static std::optional<core::LoginDevCnResponse> DecodeLoginResponse(std::string_view raw);

protected:
    MainlandLoginProcess() = default;
    void RegisterEvent() override;
    void RemoveEvent() override;
    void OnLoginRequest() override;
    void OnloginResponse(const NetObject& obj) override;
};

// The net layer's maker of the default facade's login process, and the
// player the SDK's role reports name.
void InstallLoginProcessMaker();

}  // namespace QuorNetwork
