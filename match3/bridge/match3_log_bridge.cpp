/*
 * Passes the core's messages to callbacks the host installs, each copied under a shared mutex and
 * called after its release, so a callback may log again or replace itself. Plain logs and warnings
 * also need the host's switch to be on; errors, exceptions and unconditional messages skip that
 * check. Exceptions are limited by an atomic counter that lasts until it is cleared.
 */
#include "match3/bridge/match3_log_bridge.h"

#include <atomic>
#include <mutex>

#include "runtime/logging/zb_debug.h"

namespace Core {

namespace {
std::mutex g_match3LogBridgeMutex;
Match3LogBridge::Callback g_error;
Match3LogBridge::Callback g_exception;
Match3LogBridge::Callback g_noConditional;
Match3LogBridge::Callback g_log;
Match3LogBridge::Callback g_warning;

// Takes the slot by reference so that the copy is made under the lock; a by-value parameter would
// be copied before it.
Match3LogBridge::Callback get(const Match3LogBridge::Callback& slot) {
    std::lock_guard<std::mutex> lock(g_match3LogBridgeMutex);
    return slot;
}
std::atomic<int> g_exceptionNum{0};
}  // namespace

void Match3LogBridge::SetLogError(Callback cb) {
    std::lock_guard<std::mutex> lock(g_match3LogBridgeMutex);
    g_error = std::move(cb);
}

void Match3LogBridge::SetLogException(Callback cb) {
    std::lock_guard<std::mutex> lock(g_match3LogBridgeMutex);
    g_exception = std::move(cb);
}

void Match3LogBridge::SetLogNoConditional(Callback cb) {
    std::lock_guard<std::mutex> lock(g_match3LogBridgeMutex);
    g_noConditional = std::move(cb);
}

void Match3LogBridge::SetLog(Callback cb) {
    std::lock_guard<std::mutex> lock(g_match3LogBridgeMutex);
    g_log = std::move(cb);
}

void Match3LogBridge::SetLogWarning(Callback cb) {
    std::lock_guard<std::mutex> lock(g_match3LogBridgeMutex);
    g_warning = std::move(cb);
}

bool Match3LogBridge::open() { return ZBDebug::EnableLog.load(std::memory_order_relaxed); }

void Match3LogBridge::Log(std::string_view message) {
    if (!open()) return;
    if (auto cb = get(g_log)) cb(message);
}

// The producer runs only once the switch is on and a callback is found, so costly text is not
// built for nothing.
void Match3LogBridge::Log(const std::function<std::string()>& producer) {
    if (!open() || !producer) return;
    if (auto cb = get(g_log)) cb(producer());
}

void Match3LogBridge::LogWarning(std::string_view message) {
    if (!open()) return;
    if (auto cb = get(g_warning)) cb(message);
}

void Match3LogBridge::LogNoConditional(std::string_view message) {
    Callback cb;
    {
        std::lock_guard<std::mutex> lock(g_match3LogBridgeMutex);
        cb = g_noConditional;
    }
    if (cb) cb(message);
}

void Match3LogBridge::LogError(std::string_view message) {
    Callback cb;
    {
        std::lock_guard<std::mutex> lock(g_match3LogBridgeMutex);
        cb = g_error;
    }
    if (cb) cb(message);
}

// The counter's previous value decides: calls that see 0 to 19 go on, the one that sees 20 and
// those after it return. A call counts even when no callback is installed.
void Match3LogBridge::LogException(std::string_view message) {
    // Count first so that concurrent callers never pass more than the cap.
    if (g_exceptionNum.fetch_add(1, std::memory_order_acq_rel) >= MaxExceptionNum) {
        return;
    }
    Callback cb;
    {
        std::lock_guard<std::mutex> lock(g_match3LogBridgeMutex);
        cb = g_exception;
    }
    if (cb) cb(message);
}

void Match3LogBridge::ClearMessageNum() { g_exceptionNum.store(0, std::memory_order_release); }

// Dropped calls raise the counter too, so after 25 calls it holds 25 and this answers 20.
int Match3LogBridge::ExceptionNum() {
    int n = g_exceptionNum.load(std::memory_order_acquire);
    return n < MaxExceptionNum ? n : MaxExceptionNum;
}

}  // namespace Core
