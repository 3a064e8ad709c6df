#pragma once
// The network layer's typed event bus, keyed by EventConst. Every handler of
// an id shares one signature; a raise calls, over a snapshot of the list,
// the handlers whose parameters accept the raised values (a NetObject
// parameter accepts a value of any type). The map is locked, so the one raise
// from the socket thread (33011) never races a registration.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace QuorNetwork {

enum class EventConst : int32_t {
    EVENT_HEARTBEAT_REQUEST = 10000,
    EVENT_HEARTBEAT_RESPONSE = 10001,
    EVENT_TIMESYNC_REQUEST = 10002,
    EVENT_TIMESYNC_RESPONSE = 10003,
    EVENT_START_GAME_LOGIN = 10004,
    EVENT_START_GAME_RECONNECT = 10005,
    EVENT_LOGIN_COMPLETE = 10006,
    CONNECT_GAME_SERVER = 10007,
    SWITCH_TOBACKGROUND_RESPONSE = 10008,
    EVENT_LOGIN_REQUEST = 11010,
    EVENT_LOGIN_RESPONSE = 11011,
    EVENT_LOGIN_CN_REQUEST = 12001,
    EVENT_LOGIN_CN_RESPONSE = 12002,
    EVENT_BIND_SDK_CN_REQUEST = 12003,
    EVENT_BIND_SDK_CN_RESPONSE = 12004,
    EVENT_BIND_SDK_ACK_CN_REQUEST = 12005,
    EVENT_BIND_SDK_ACK_CN_RESPONSE = 12006,
    EVENT_DelayTest_REQUEST = 33010,
    EVENT_DelayTest_RESPONSE = 33011,
    HOME_LOAD_DATA_REQUEST = 37002,
    HOME_LOAD_DATA_RESPONSE = 37003,
    HOME_LOAD_TARGET_DATA_REQUEST = 37014,
    HOME_LOAD_TARGET_DATA_RESPONSE = 37015,
};

struct EventConstComparer {
    bool operator()(EventConst a, EventConst b) const { return a == b; }
    size_t operator()(EventConst a) const { return static_cast<size_t>(static_cast<int32_t>(a)); }
};

// A raised value seen through a parameter of any type.
struct NetObject {
    std::type_index type = typeid(void);
    const void* ptr = nullptr;
    template <class T>
    const T* As() const {
        return type == typeid(T) ? static_cast<const T*>(ptr) : nullptr;
    }
};

class EventHandler {
public:
    struct Arg {
        std::type_index type;
        const void* ptr;
    };

    EventHandler() = default;  // the empty handler
    // `owner` and `method` make the identity used by RemoveEvent.
    template <class... A>
    static EventHandler Make(const void* owner, std::string method, std::type_identity_t<std::function<void(A...)>> fn) {
        EventHandler h;
        h.owner_ = owner;
        h.method_ = std::move(method);
        h.signature_ = {std::type_index(typeid(std::decay_t<A>))...};
        h.invoke_ = [fn = std::move(fn)](const Arg* args) { Call<A...>(fn, args, std::index_sequence_for<A...>{}); };
        return h;
    }

    bool Empty() const { return !invoke_; }
    const std::vector<std::type_index>& Signature() const { return signature_; }
    bool SameAs(const EventHandler& o) const { return owner_ == o.owner_ && method_ == o.method_; }
    bool Accepts(const Arg* args, size_t n) const;
    void Invoke(const Arg* args) const { invoke_(args); }

private:
    template <class T>
    static decltype(auto) Convert(const Arg& a) {
        if constexpr (std::is_same_v<std::decay_t<T>, NetObject>) return NetObject{a.type, a.ptr};
        else return *static_cast<const std::decay_t<T>*>(a.ptr);
    }
    template <class... A, size_t... I>
    static void Call(const std::function<void(A...)>& fn, const Arg* args, std::index_sequence<I...>) {
        fn(Convert<A>(args[I])...);
    }

    const void* owner_ = nullptr;
    std::string method_;
    std::vector<std::type_index> signature_;
    std::function<void(const Arg*)> invoke_;
};

class EventDispatch {
public:
    static EventDispatch& Instance();

    // Throws std::logic_error "EventDispatch evt type is null" on a signature mismatch.
    void AddEvent(EventConst evtName, const EventHandler& evt);
    void RemoveEvent(EventConst evtName, const EventHandler& evt);

    template <class... V>
    void TriggerEvent(EventConst evtName, const V&... values) {
        EventHandler::Arg args[sizeof...(V) + 1] = {EventHandler::Arg{std::type_index(typeid(V)), &values}...,
                                                    EventHandler::Arg{std::type_index(typeid(void)), nullptr}};
        Trigger(evtName, args, sizeof...(V));
    }

    bool Has(EventConst evtName) const;
    size_t HandlerCount(EventConst evtName) const;
    void ResetForTests();

private:
    using List = std::vector<EventHandler>;
    void Trigger(EventConst evtName, const EventHandler::Arg* args, size_t n);

    mutable std::mutex mutex_;
    std::unique_ptr<std::unordered_map<EventConst, std::shared_ptr<const List>, EventConstComparer, EventConstComparer>>
        m_EventMap;
};

}  // namespace QuorNetwork
