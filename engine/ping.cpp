/*
 * A ping asks the installed responder once, in its constructor, and that answer decides its state.
 */
#include "engine/ping.h"

#include <mutex>

namespace engine {
namespace {
std::mutex g_pingMutex;
Ping::Responder g_responder;
}  // namespace

void Ping::SetResponder(Responder responder) {
    std::lock_guard<std::mutex> lock(g_pingMutex);
    g_responder = std::move(responder);
}

Ping::Ping(std::string address) : address_(std::move(address)) {
    Responder r;
    {
        // Copied so that the responder runs unlocked and may itself call SetResponder.
        std::lock_guard<std::mutex> lock(g_pingMutex);
        r = g_responder;
    }
    if (r) time_ = r(address_);
}

}  // namespace engine
