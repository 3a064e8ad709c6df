#include "match3/bridge/test_game_assert_bridge.h"

#include <mutex>

namespace Core {

namespace {
std::mutex g_mutex;
TestGameAssertBridge::Callbacks g_cb;

TestGameAssertBridge::Callbacks snapshot() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_cb;
}
}  // namespace

void TestGameAssertBridge::Install(Callbacks callbacks) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_cb = std::move(callbacks);
}

void TestGameAssertBridge::SetAddIgnoreAssertViewHash(std::function<void(int32_t)> cb) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_cb.addIgnoreAssertViewHash = std::move(cb);
}

void TestGameAssertBridge::AddIgnoreAssertViewHash(int32_t hash) {
    if (auto cb = snapshot().addIgnoreAssertViewHash) cb(hash);
}

void TestGameAssertBridge::RemoveIgnoreAssertViewHash(int32_t hash) {
    if (auto cb = snapshot().removeIgnoreAssertViewHash) cb(hash);
}

bool TestGameAssertBridge::AssertStep(GameLogic* logic) {
    auto cb = snapshot().assertStep;
    return cb ? cb(logic) : true;
}

bool TestGameAssertBridge::AssertStepViewCall(GameLogic* logic) {
    auto cb = snapshot().assertStepView;
    return cb ? cb(logic) : true;
}

void TestGameAssertBridge::AssertUpdate(GameLogic* logic) {
    if (auto cb = snapshot().assertUpdate) cb(logic);
}

void TestGameAssertBridge::AssertTimeInterval(const std::string& name, std::chrono::nanoseconds interval) {
    if (auto cb = snapshot().assertTimeInterval) cb(name, interval);
}

void TestGameAssertBridge::AssertRemoveTimeInterval(const std::string& name) {
    if (auto cb = snapshot().assertRemoveTimeInterval) cb(name, std::chrono::nanoseconds::zero());
}

void TestGameAssertBridge::NewLevel() {
    if (auto cb = snapshot().assertNewLevel) cb();
}

bool TestGameAssertBridge::IsAvailable() {
    auto cb = snapshot().isTestGameAssertAvailable;
    return cb ? cb() : false;
}

int32_t TestGameAssertBridge::GetMainThreadId() {
    auto cb = snapshot().getMainThreadId;
    return cb ? cb() : 0;
}

}  // namespace Core
