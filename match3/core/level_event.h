#pragma once
// A multicast callback of the level: handlers run in the order added. A
// handler that throws is logged through the host's log bridge and the rest
// still run.

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "match3/bridge/match3_log_bridge.h"

namespace Core {

template <typename... Args>
class LevelEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = int32_t;

    explicit LevelEvent(const char* name = "", bool withPlaceholder = true) : name_(name) {
        if (withPlaceholder) add([](Args...) {});
    }

    Token add(Handler h) {
        Token t = ++lastToken_;
        handlers_.push_back(Entry{t, std::move(h), false});
        return t;
    }
    LevelEvent& operator+=(Handler h) {
        add(std::move(h));
        return *this;
    }
    // Safe while the event runs: the entry is skipped and dropped afterwards.
    void remove(Token t) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->token == t && !it->removed) {
                if (depth_ > 0) {
                    it->removed = true;
                    pendingRemovals_ = true;
                } else {
                    handlers_.erase(it);
                }
                return;
            }
        }
    }
    // Whether any handler is present, the placeholder included.
    bool isSet() const {
        for (const auto& e : handlers_) {
            if (!e.removed) return true;
        }
        return false;
    }
    void clear() {
        if (depth_ == 0) {
            handlers_.clear();
            return;
        }
        for (auto& e : handlers_) e.removed = true;
        pendingRemovals_ = true;
    }

    void invoke(Args... args) {
        ++depth_;
        // Handlers added while running wait for the next raise; the deque keeps
        // running entries in place while others are appended.
        const size_t n = handlers_.size();
        for (size_t i = 0; i < n; ++i) {
            if (handlers_[i].removed) continue;
            try {
                handlers_[i].handler(args...);
            } catch (const std::exception& e) {
                Match3LogBridge::LogException(std::string("GameEvents.") + name_ + " handler exception:" + e.what());
            } catch (...) {
                Match3LogBridge::LogException(std::string("GameEvents.") + name_ + " handler exception");
            }
        }
        if (--depth_ == 0 && pendingRemovals_) {
            pendingRemovals_ = false;
            for (auto it = handlers_.begin(); it != handlers_.end();) {
                it = it->removed ? handlers_.erase(it) : it + 1;
            }
        }
    }
    void operator()(Args... args) { invoke(args...); }

private:
    struct Entry {
        Token token;
        Handler handler;
        bool removed;
    };
    const char* name_;
    Token lastToken_ = 0;
    int depth_ = 0;
    bool pendingRemovals_ = false;
    std::deque<Entry> handlers_;
};

}  // namespace Core
