#pragma once
// Runs game code on behalf of the engine: an exception it throws is logged to
// the console as an exception line and goes no further, so one faulty
// callback never stops the frame or the other observers.

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "engine/log_console.h"

namespace engine {

// Writes "Exception in <where>: <what>" to the console.
void LogCallbackException(std::string_view where, std::string_view what);

// Returns false when f threw.
template <class F>
bool GuardedCall(std::string_view where, F&& f) {
    try {
        std::forward<F>(f)();
        return true;
    } catch (const std::exception& e) {
        LogCallbackException(where, e.what());
    } catch (...) {
        LogCallbackException(where, "unknown exception");
    }
    return false;
}

}  // namespace engine
