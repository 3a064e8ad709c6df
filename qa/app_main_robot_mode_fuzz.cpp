// The in-app robot's order JSON as the QA scripts send it: any text leaves
// the mode with a move budget, a booster chance and a player, read up to the
// first value that is not a number.
// Seeds reach: AppOrderAccepted

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/log_console.h"
#include "qa/app_main_robot_mode.h"

namespace {
volatile size_t g_accepted;

// Reached only by an order that gave every value.
[[gnu::noinline]] void AppOrderAccepted(const Core::QA::AppMainRobotMode& mode) {
    g_accepted = static_cast<size_t>(mode._step) + (mode._ai ? 1 : 0);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogConsole::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Core::QA::AppMainRobotMode mode;
    mode.SetOrder(std::string(reinterpret_cast<const char*>(data), size));
    if (mode._step < -1) std::abort();  // a negative budget reads as unlimited
    if (mode._ai && mode._step != -1 && mode._toolRate != 0) AppOrderAccepted(mode);
    return 0;
}
