// A robot order as the command line hands it over, "-props" JSON included:
// any text sets the mode's fields or is skipped option by option, and the
// level order made from it is a JSON object.
// Seeds reach: OrderWithPropsAccepted

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "engine/log_console.h"
#include "qa/cmd_robot_mode.h"

namespace {
volatile size_t g_accepted;

// Reached only by an order that named its levels and gave tools as an object.
[[gnu::noinline]] void OrderWithPropsAccepted(const Core::QA::CMDRobotMode& mode) {
    g_accepted = static_cast<size_t>(mode._toolJson.size());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogConsole::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string order(reinterpret_cast<const char*>(data), size);
    for (const auto& [key, value] : Core::QA::CMDRobotMode::ParseOptions(order))
        (void)Core::QA::CMDRobotMode::IsValidOption(key, value);
    Core::QA::CMDRobotMode mode;
    try {
        mode.SetOrder(order);
        mode.RunTestLevelTask();
    } catch (const std::exception&) {
        return 0;  // a bad order may be refused
    }
    for (const auto& level : mode.queue)
        if (!level.is_object()) std::abort();
    if (mode._nowLevel > 0 && mode._toolJson.is_object()) OrderWithPropsAccepted(mode);
    return 0;
}
