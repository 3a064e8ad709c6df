#pragma once
// The login state the connection keeps; every close or error of the
// connection returns it to LOGIN_READY.
#include <atomic>
#include <cstdint>
#include <vector>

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

struct LoginData {
    int64_t serverTime = 0;
    int64_t userId = 0;
    std::vector<int32_t> functionSwitch;
    bool isNewUser = false;
};

class LoginProcess {
public:
    virtual ~LoginProcess() = default;
    LOGIN_STATE loginState() const { return state_.load(); }
    void loginState(LOGIN_STATE s) { state_.store(s); }
    bool IsLoginSuccess() const { return state_.load() == LOGIN_STATE::LOGIN_END; }
    int64_t userId() const { return userId_.load(); }
    void userId(int64_t id) { userId_.store(id); }

private:
    std::atomic<LOGIN_STATE> state_{LOGIN_STATE::LOGIN_READY};
    std::atomic<int64_t> userId_{0};
};

}  // namespace QuorNetwork
