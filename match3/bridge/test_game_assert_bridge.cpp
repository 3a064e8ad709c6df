#include "match3/bridge/test_game_assert_bridge.h"

#include <memory>
#include <mutex>

#include "match3/bridge/thread_cached_value.h"

namespace Core {

namespace {
// The installed set, read on every logic frame: each thread keeps the copy it
// last saw and takes a lock only after a new install.
ThreadCachedValue<TestGameAssertBridge::Callbacks> g_testGameAssertBridgeCallbacks;
// Orders the installs (a single hook replaced reads the set, then publishes).
std::mutex g_installMutex;
// Whether this thread runs a hook now. A hook that installs a new set and then
// calls the bridge again would let the cached read drop the set whose hook is
// still running, so nested calls hold their own reference instead.
thread_local bool t_inHook = false;

struct HookScope {
    HookScope() { t_inHook = true; }
    ~HookScope() { t_inHook = false; }
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;
};

// useHook for a call made from inside a hook. Out of line: the common call
// then keeps no shared pointer and saves fewer registers.
template <class F, class Use>
[[gnu::noinline]] void useHookNested(F TestGameAssertBridge::Callbacks::*field, Use& use) {
    const std::shared_ptr<const TestGameAssertBridge::Callbacks> pinned = g_testGameAssertBridgeCallbacks.Current();
    if (pinned != nullptr && (*pinned).*field) use((*pinned).*field);
}

// Hands the installed hook `field` to `use`; does nothing when none is installed.
template <class F, class Use>
void useHook(F TestGameAssertBridge::Callbacks::*field, Use&& use) {
    if (t_inHook) [[unlikely]] {
        useHookNested(field, use);
        return;
    }
    const TestGameAssertBridge::Callbacks* cbs = g_testGameAssertBridgeCallbacks.Get();
    if (cbs == nullptr || !(cbs->*field)) return;
    HookScope scope;
    use(cbs->*field);
}
}  // namespace

void TestGameAssertBridge::Install(Callbacks callbacks) {
    std::lock_guard<std::mutex> lock(g_installMutex);
    g_testGameAssertBridgeCallbacks.Publish(std::make_shared<const Callbacks>(std::move(callbacks)));
}

void TestGameAssertBridge::SetAddIgnoreAssertViewHash(std::function<void(int32_t)> cb) {
    std::lock_guard<std::mutex> lock(g_installMutex);
    const std::shared_ptr<const Callbacks> current = g_testGameAssertBridgeCallbacks.Current();
    auto next = current != nullptr ? std::make_shared<Callbacks>(*current) : std::make_shared<Callbacks>();
    next->addIgnoreAssertViewHash = std::move(cb);
    g_testGameAssertBridgeCallbacks.Publish(std::move(next));
}

void TestGameAssertBridge::AddIgnoreAssertViewHash(int32_t hash) {
    useHook(&Callbacks::addIgnoreAssertViewHash, [&](const auto& cb) { cb(hash); });
}

void TestGameAssertBridge::RemoveIgnoreAssertViewHash(int32_t hash) {
    useHook(&Callbacks::removeIgnoreAssertViewHash, [&](const auto& cb) { cb(hash); });
}

bool TestGameAssertBridge::AssertStep(GameLogic* logic) {
    bool ok = true;
    useHook(&Callbacks::assertStep, [&](const auto& cb) { ok = cb(logic); });
    return ok;
}

bool TestGameAssertBridge::AssertStepViewCall(GameLogic* logic) {
    bool ok = true;
    useHook(&Callbacks::assertStepView, [&](const auto& cb) { ok = cb(logic); });
    return ok;
}

void TestGameAssertBridge::AssertUpdate(GameLogic* logic) {
    useHook(&Callbacks::assertUpdate, [&](const auto& cb) { cb(logic); });
}

void TestGameAssertBridge::AssertTimeInterval(const std::string& name, std::chrono::nanoseconds interval) {
    useHook(&Callbacks::assertTimeInterval, [&](const auto& cb) { cb(name, interval); });
}

void TestGameAssertBridge::AssertRemoveTimeInterval(const std::string& name) {
    useHook(&Callbacks::assertRemoveTimeInterval, [&](const auto& cb) { cb(name, std::chrono::nanoseconds::zero()); });
}

void TestGameAssertBridge::NewLevel() {
    useHook(&Callbacks::assertNewLevel, [](const auto& cb) { cb(); });
}

bool TestGameAssertBridge::IsAvailable() {
    bool available = false;
    useHook(&Callbacks::isTestGameAssertAvailable, [&](const auto& cb) { available = cb(); });
    return available;
}

int32_t TestGameAssertBridge::GetMainThreadId() {
    int32_t id = 0;
    useHook(&Callbacks::getMainThreadId, [&](const auto& cb) { id = cb(); });
    return id;
}

}  // namespace Core
