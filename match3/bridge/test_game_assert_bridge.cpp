#include "match3/bridge/test_game_assert_bridge.h"

#include <mutex>

namespace Core {

namespace {
std::mutex g_mutex;
std::function<void(int32_t)> g_cb;
}  // namespace

void TestGameAssertBridge::SetAddIgnoreAssertViewHash(std::function<void(int32_t)> cb) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_cb = std::move(cb);
}

void TestGameAssertBridge::AddIgnoreAssertViewHash(int32_t hash) {
    std::function<void(int32_t)> cb;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        cb = g_cb;
    }
    if (cb) cb(hash);
}

}  // namespace Core
