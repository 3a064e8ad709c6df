#include "match3/bridge/test_game_assert_bridge.h"

#include <mutex>

namespace Core {

namespace {
std::mutex g_mutex;
TestGameAssertBridge::Callbacks g_cb;

// One callback, copied under the lock (copying the whole set on every call cost more than most callbacks do).
template <class F>
F pick(F TestGameAssertBridge::Callbacks::*field) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_cb.*field;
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
    if (auto cb = pick(&TestGameAssertBridge::Callbacks::addIgnoreAssertViewHash)) cb(hash);
}

void TestGameAssertBridge::RemoveIgnoreAssertViewHash(int32_t hash) {
    if (auto cb = pick(&TestGameAssertBridge::Callbacks::removeIgnoreAssertViewHash)) cb(hash);
}

bool TestGameAssertBridge::AssertStep(GameLogic* logic) {
    auto cb = pick(&TestGameAssertBridge::Callbacks::assertStep);
    return cb ? cb(logic) : true;
}

bool TestGameAssertBridge::AssertStepViewCall(GameLogic* logic) {
    auto cb = pick(&TestGameAssertBridge::Callbacks::assertStepView);
    return cb ? cb(logic) : true;
}

void TestGameAssertBridge::AssertUpdate(GameLogic* logic) {
    if (auto cb = pick(&TestGameAssertBridge::Callbacks::assertUpdate)) cb(logic);
}

void TestGameAssertBridge::AssertTimeInterval(const std::string& name, std::chrono::nanoseconds interval) {
    if (auto cb = pick(&TestGameAssertBridge::Callbacks::assertTimeInterval)) cb(name, interval);
}

void TestGameAssertBridge::AssertRemoveTimeInterval(const std::string& name) {
    if (auto cb = pick(&TestGameAssertBridge::Callbacks::assertRemoveTimeInterval)) cb(name, std::chrono::nanoseconds::zero());
}

void TestGameAssertBridge::NewLevel() {
    if (auto cb = pick(&TestGameAssertBridge::Callbacks::assertNewLevel)) cb();
}

bool TestGameAssertBridge::IsAvailable() {
    auto cb = pick(&TestGameAssertBridge::Callbacks::isTestGameAssertAvailable);
    return cb ? cb() : false;
}

int32_t TestGameAssertBridge::GetMainThreadId() {
    auto cb = pick(&TestGameAssertBridge::Callbacks::getMainThreadId);
    return cb ? cb() : 0;
}

}  // namespace Core
