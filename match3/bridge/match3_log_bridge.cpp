#include "match3/bridge/match3_log_bridge.h"

#include <atomic>
#include <mutex>

namespace Core {

namespace {
std::mutex g_mutex;
Match3LogBridge::Callback g_error;
Match3LogBridge::Callback g_exception;
Match3LogBridge::Callback g_noConditional;
std::atomic<int> g_exceptionNum{0};
}  // namespace

void Match3LogBridge::SetLogError(Callback cb) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_error = std::move(cb);
}

void Match3LogBridge::SetLogException(Callback cb) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_exception = std::move(cb);
}

void Match3LogBridge::SetLogNoConditional(Callback cb) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_noConditional = std::move(cb);
}

void Match3LogBridge::LogNoConditional(std::string_view message) {
    Callback cb;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        cb = g_noConditional;
    }
    if (cb) cb(message);
}

void Match3LogBridge::LogError(std::string_view message) {
    Callback cb;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        cb = g_error;
    }
    if (cb) cb(message);
}

void Match3LogBridge::LogException(std::string_view message) {
    // Count first so that concurrent callers never pass more than the cap.
    if (g_exceptionNum.fetch_add(1, std::memory_order_acq_rel) >= MaxExceptionNum) {
        return;
    }
    Callback cb;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        cb = g_exception;
    }
    if (cb) cb(message);
}

void Match3LogBridge::ClearMessageNum() { g_exceptionNum.store(0, std::memory_order_release); }

int Match3LogBridge::ExceptionNum() {
    int n = g_exceptionNum.load(std::memory_order_acquire);
    return n < MaxExceptionNum ? n : MaxExceptionNum;
}

}  // namespace Core
