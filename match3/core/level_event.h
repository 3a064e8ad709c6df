#pragma once
// A multicast callback of the level: handlers run in the order added. A
// handler that throws is logged through the host's log bridge and the rest
// still run.

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "match3/bridge/match3_log_bridge.h"

namespace Core {

template <typename... Args>
class LevelEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = int32_t;

    // The placeholder is an empty handler: kept as a flag, and the list is
    // made by the first real handler, so an event nobody joins never allocates.
    explicit LevelEvent(const char* name = "", bool withPlaceholder = true) : name_(name) {
        if (withPlaceholder) {
            placeholder_ = true;
            placeholderToken_ = ++lastToken_;
        }
    }

    Token add(Handler h) {
        Token t = ++lastToken_;
        if (!handlers_) handlers_.emplace();
        handlers_->push_back(Entry{t, std::move(h), false});
        return t;
    }
    LevelEvent& operator+=(Handler h) {
        add(std::move(h));
        return *this;
    }
    // Safe while the event runs: the entry is skipped and dropped afterwards.
    void remove(Token t) {
        if (placeholder_ && t == placeholderToken_) {
            placeholder_ = false;  // it does nothing, so a running raise may pass it by
            return;
        }
        if (!handlers_) return;
        for (auto it = handlers_->begin(); it != handlers_->end(); ++it) {
            if (it->token == t && !it->removed) {
                if (depth_ > 0) {
                    it->removed = true;
                    pendingRemovals_ = true;
                } else {
                    handlers_->erase(it);
                }
                return;
            }
        }
    }
    // Whether any handler is present, the placeholder included.
    bool isSet() const {
        if (placeholder_) return true;
        if (!handlers_) return false;
        for (const auto& e : *handlers_) {
            if (!e.removed) return true;
        }
        return false;
    }
    void clear() {
        placeholder_ = false;
        if (!handlers_) return;
        if (depth_ == 0) {
            handlers_->clear();
            return;
        }
        for (auto& e : *handlers_) e.removed = true;
        pendingRemovals_ = true;
    }

    void invoke(Args... args) {
        if (!handlers_) return;  // the placeholder alone: nothing runs
        ++depth_;
        // Handlers added while running wait for the next raise; the deque keeps
        // running entries in place while others are appended.
        std::deque<Entry>& handlers = *handlers_;
        const size_t n = handlers.size();
        for (size_t i = 0; i < n; ++i) {
            if (handlers[i].removed) continue;
            try {
                handlers[i].handler(args...);
            } catch (const std::exception& e) {
                Match3LogBridge::LogException(std::string("GameEvents.") + name_ + " handler exception:" + e.what());
            } catch (...) {
                Match3LogBridge::LogException(std::string("GameEvents.") + name_ + " handler exception");
            }
        }
        if (--depth_ == 0 && pendingRemovals_) {
            pendingRemovals_ = false;
            for (auto it = handlers.begin(); it != handlers.end();) {
                it = it->removed ? handlers.erase(it) : it + 1;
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
    bool placeholder_ = false;
    Token placeholderToken_ = 0;
    std::optional<std::deque<Entry>> handlers_;
};

}  // namespace Core
