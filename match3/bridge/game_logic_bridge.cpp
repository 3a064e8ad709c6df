/*
 * Connects the level logic to its host through replaceable callbacks, with a default answer where
 * none is installed. Most calls copy one callback under the mutex and run it unlocked. The two
 * curve callbacks and the moves-left getter are asked too often for that, so Install also
 * publishes them to thread-cached values that are read without the lock. Whatever replaces one of
 * these three must therefore publish it again, since changing the stored set alone has no effect
 * on the readers.
 */
#include "match3/bridge/game_logic_bridge.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "match3/bridge/thread_cached_value.h"
#include "engine/json_read.h"

namespace Core {

namespace {
std::mutex g_gameLogicBridgeMutex;
GameLogicBridge::Callbacks g_gameLogicBridgeCallbacks;
// Kept apart from the callback set, so Install and Reset leave an installed seed source in place.
std::function<uint32_t()> g_clockSeed;

// One callback, copied under the lock (copying the whole set on every call cost more than most callbacks do).
template <class F>
F pick(F GameLogicBridge::Callbacks::*field) {
    std::lock_guard<std::mutex> lock(g_gameLogicBridgeMutex);
    return g_gameLogicBridgeCallbacks.*field;
}

// The fall curve is asked twice per falling piece per frame: the curve
// callbacks are read without the lock (see ThreadCachedValue).
using Delta1 = std::function<float(float)>;
using Delta2 = std::function<float(float, float)>;
// One time's curve value: a plain function of the object it reads.
struct Delta1Reader {
    GameLogicBridge::CurveReader read;
    // Keeps alive the object behind the raw pointer that read receives.
    std::shared_ptr<const void> source;
};
constinit ThreadCachedValue<Delta1Reader> g_delta1;
constinit ThreadCachedValue<Delta2> g_delta2;
// The moves left are asked at every frame: read the same way.
using StepGetter = std::function<int32_t()>;
constinit ThreadCachedValue<StepGetter> g_getLeftStep;

template <class F>
std::shared_ptr<const F> shareIfSet(const F& f) {
    // An empty function becomes a null pointer, so readers need a single null test and never call
    // an empty std::function, which would throw.
    return f ? std::make_shared<const F>(f) : nullptr;
}

int32_t intField(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    // A missing key, a fraction such as 2.5 and a number written as text all give 0.
    if (it == entry.end() || !it->is_number_integer()) return 0;
    return engine::JsonNumber<int32_t>(*it).value_or(0);
}
}  // namespace

void GameLogicBridge::Install(Callbacks callbacks) {
    std::lock_guard<std::mutex> lock(g_gameLogicBridgeMutex);
    // The argument is moved from here, so the lines below must read the stored set. The lock is
    // held to the end, so two installs cannot leave the callbacks of one beside the published
    // curves of the other.
    g_gameLogicBridgeCallbacks = std::move(callbacks);
    if (auto f = shareIfSet(g_gameLogicBridgeCallbacks.getAnimationCurveDelta1)) {
        // The cast is valid because the source published with this reader is the shared Delta1
        // itself. Without captures the lambda converts to the plain function pointer that the
        // reader stores.
        auto call = [](const void* source, float time) { return (*static_cast<const Delta1*>(source))(time); };
        g_delta1.Publish(std::make_shared<const Delta1Reader>(Delta1Reader{call, std::move(f)}));
    } else {
        g_delta1.Publish(nullptr);
    }
    g_delta2.Publish(shareIfSet(g_gameLogicBridgeCallbacks.getAnimationCurveDelta2));
    g_getLeftStep.Publish(shareIfSet(g_gameLogicBridgeCallbacks.getLeftStep));
}

void GameLogicBridge::Reset() { Install({}); }

float GameLogicBridge::getAnimationCurveDelta2(float current, float last) {
    const Delta2* cb = g_delta2.Get();
    return cb ? (*cb)(current, last) : 0.0f;
}

float GameLogicBridge::getAnimationCurveDelta1(float time) {
    const Delta1Reader* r = g_delta1.Get();
    return r ? r->read(r->source.get(), time) : 0.0f;
}

// Replaces only the published reader and bypasses the callback set, so the next Install overrides
// it. A null read function makes the curve answer 0 again.
void GameLogicBridge::SetAnimationCurveDelta1(CurveReader read, std::shared_ptr<const void> source) {
    std::lock_guard<std::mutex> lock(g_gameLogicBridgeMutex);
    g_delta1.Publish(read ? std::make_shared<const Delta1Reader>(Delta1Reader{read, std::move(source)}) : nullptr);
}

void GameLogicBridge::initAnimationCurve(int32_t a, int32_t b) {
    auto cb = pick(&GameLogicBridge::Callbacks::initAnimationCurve);
    if (cb) cb(a, b);
}

void GameLogicBridge::triggerBoardShaken(int32_t strength) {
    auto cb = pick(&GameLogicBridge::Callbacks::triggerBoardShaken);
    if (cb) cb(strength);
}

void GameLogicBridge::preparePhoneShaken(int32_t strength) {
    auto cb = pick(&GameLogicBridge::Callbacks::preparePhoneShaken);
    if (cb) cb(strength);
}

bool GameLogicBridge::IsTestGame() {
    auto cb = pick(&GameLogicBridge::Callbacks::isTestGame);
    return cb ? cb() : false;
}

void GameLogicBridge::InitPostMain() {
    auto cb = pick(&GameLogicBridge::Callbacks::initPostMain);
    if (cb) cb();
}

void GameLogicBridge::ViewConsumeProcessManagerInit(ViewMessageProcessMap& map) {
    auto cb = pick(&GameLogicBridge::Callbacks::viewConsumeProcessManagerInit);
    if (cb) cb(map);
}

bool GameLogicBridge::TestGamePlaying() {
    auto cb = pick(&GameLogicBridge::Callbacks::isTestGamePlaying);
    return cb ? cb() : false;
}

bool GameLogicBridge::IsRobotRecoveryMode() {
    auto cb = pick(&GameLogicBridge::Callbacks::isRobotRecoveryMode);
    return cb ? cb() : false;
}

// False means the action was neither queued nor run, so the caller still has to deal with it. True
// means only that the host received it.
bool GameLogicBridge::PostMain(std::function<void()> action) {
    auto cb = pick(&GameLogicBridge::Callbacks::postMain);
    if (!cb) return false;
    cb(std::move(action));
    return true;
}


void GameLogicBridge::SetIsTestGame(bool value) {
    std::lock_guard<std::mutex> lock(g_gameLogicBridgeMutex);
    // Overwrites the host's own answer until the next Install.
    g_gameLogicBridgeCallbacks.isTestGame = [value] { return value; };
}

uint32_t GameLogicBridge::ClockSeed() {
    // Copied out in its own block so that the lock is gone before the source runs. The mutex is
    // not recursive, and a source that called back into this class would otherwise deadlock.
    std::function<uint32_t()> source;
    {
        std::lock_guard<std::mutex> lock(g_gameLogicBridgeMutex);
        source = g_clockSeed;
    }
    if (source) return source();
    // The cast keeps the low 32 bits of the tick count, which are the ones that change quickly.
    return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

void GameLogicBridge::SetClockSeedSource(std::function<uint32_t()> source) {
    std::lock_guard<std::mutex> lock(g_gameLogicBridgeMutex);
    g_clockSeed = std::move(source);
}

std::vector<patchConfig> GameLogicBridge::TransPatchConfig(const nlohmann::json& table) {
    std::vector<patchConfig> out;
    if (!table.is_array()) return out;
    for (const auto& entry : table) {
        // Skipped entries leave no gap, so positions in the result may differ from the table. For
        // example, an array of 5 and an object with only PatchLevel 2 gives one entry, with level
        // 2 and zeros elsewhere.
        if (!entry.is_object()) continue;
        patchConfig p;
        p.patchLevel = intField(entry, "PatchLevel");
        p.patchInitialRate = intField(entry, "PatchInitialRate");
        p.patchDropRate = intField(entry, "PatchDropRate");
        p.tokenReach = intField(entry, "TokenReach");
        out.push_back(p);
    }
    return out;
}

namespace {
// Written by the logic thread, read by the host's screens.
std::atomic<int32_t> g_leftStep{0};
}  // namespace

void GameLogicBridge::SetLeftStep(int32_t value) {
    // Stored before the callback runs, so a host that reads the stored count from inside it
    // already gets the new value.
    g_leftStep.store(value, std::memory_order_release);
    auto cb = pick(&GameLogicBridge::Callbacks::setLeftStep);
    if (cb) cb(value);
}

int32_t GameLogicBridge::GetLeftStep() {
    const StepGetter* cb = g_getLeftStep.Get();
    // An installed getter takes precedence over the stored count. Without one, SetLeftStep(5)
    // makes this return 5.
    return cb ? (*cb)() : g_leftStep.load(std::memory_order_acquire);
}

}  // namespace Core
