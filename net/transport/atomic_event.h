#pragma once
// A multicast event whose handler list is an immutable snapshot replaced by
// compare-and-exchange, so handlers may be added and removed from any thread
// while another thread raises it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "net/transport/shared_slot.h"

namespace QuorNetwork {

template <class... Args>
class AtomicEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    // Returns the token that removes this handler again.
    Token Add(Handler h) {
        Token token = nextToken_.fetch_add(1, std::memory_order_relaxed);
        Update([&](List& l) { l.emplace_back(token, std::move(h)); });
        return token;
    }
    void Remove(Token token) {
        Update([&](List& l) {
            for (auto it = l.begin(); it != l.end(); ++it)
                if (it->first == token) {
                    l.erase(it);
                    return;
                }
        });
    }
    void Clear() { list_.store(std::make_shared<const List>()); }
    bool HasHandlers() const {
        auto l = list_.load();
        return l && !l->empty();
    }
    // Calls every handler of the list as it was when the raise began.
    void Raise(Args... args) const {
        auto l = list_.load();
        if (!l) return;
        for (const auto& entry : *l) entry.second(args...);
    }

private:
    using List = std::vector<std::pair<Token, Handler>>;
    template <class F>
    void Update(F&& change) {
        std::shared_ptr<const List> cur = list_.load();
        for (;;) {
            auto next = cur ? std::make_shared<List>(*cur) : std::make_shared<List>();
            change(*next);
            std::shared_ptr<const List> n = std::move(next);
            if (list_.compare_exchange_weak(cur, n)) return;
        }
    }
    SharedSlot<const List> list_{std::make_shared<const List>()};
    std::atomic<Token> nextToken_{1};
};

}  // namespace QuorNetwork
