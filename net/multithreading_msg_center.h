#pragma once
// A double-buffered queue from any thread to the main thread. Messages that
// arrive between two pumps move to the draining side at the end of the next
// pump and are dispatched by the one after it, in arrival order.
#include <array>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "runtime/logging/debug.h"

namespace QuorNetwork {

template <class T>
class MultithreadingMsgCenter {
public:
    using DispatchMessage = std::function<void(T&)>;

    explicit MultithreadingMsgCenter(std::string typeName) : typeName_(std::move(typeName)) {}

    // Taken by reference: a received packet moves once, straight into the queue.
    void EnqueueMessageInSubThread(T&& msg) {
        std::lock_guard<std::mutex> lock(_swapLock);
        _messages[_enqueueIndex].push_back(std::move(msg));
    }
    void EnqueueMessageInSubThread(const T& msg) {
        std::lock_guard<std::mutex> lock(_swapLock);
        _messages[_enqueueIndex].push_back(msg);
    }

    void DequeueMessageInMainThread(const DispatchMessage& dispatchMessage) {
        auto& q = _messages[_dequeueIndex];
        while (!q.empty()) {
            T msg = std::move(q.front());
            q.pop_front();
            if (!dispatchMessage) continue;
            try {
                dispatchMessage(msg);
            } catch (const std::exception& e) {
                Debug::LogError("DequeueMessageInMainThread<" + typeName_ + "> Exception:" + e.what());
            } catch (...) {
                Debug::LogError("DequeueMessageInMainThread<" + typeName_ + "> Exception:unknown");
            }
        }
        std::lock_guard<std::mutex> lock(_swapLock);
        if (!_messages[_enqueueIndex].empty()) std::swap(_enqueueIndex, _dequeueIndex);
    }

    void SwapQueue() {
        std::lock_guard<std::mutex> lock(_swapLock);
        std::swap(_enqueueIndex, _dequeueIndex);
    }

    void Clear() {
        std::lock_guard<std::mutex> lock(_swapLock);
        _messages[0].clear();
        _messages[1].clear();
        _enqueueIndex = 0;
        _dequeueIndex = 1;
    }

    size_t PendingCount() {
        std::lock_guard<std::mutex> lock(_swapLock);
        return _messages[0].size() + _messages[1].size();
    }

private:
    std::string typeName_;
    std::array<std::deque<T>, 2> _messages;
    int _enqueueIndex = 0;
    int _dequeueIndex = 1;
    std::mutex _swapLock;
};

}  // namespace QuorNetwork
