// A test-task server's reply as the task-server mode reads it: any text is
// no task, a task refused naming its key, or a task whose fields and level
// order are well formed; the report document stays one JSON-like text.
// Seeds reach: TaskAccepted

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/log_console.h"
#include "qa/net_robot_mode.h"

namespace {
volatile size_t g_accepted;

// Reached only by a reply that read as a task with a level.
[[gnu::noinline]] void TaskAccepted(const Core::QA::NetRobotMode::Task& task) {
    g_accepted = static_cast<size_t>(task.abType.size() + task.activity.size());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogConsole::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    if (!Core::QA::JsonDepthWithin(reply)) return 0;
    const auto json = nlohmann::ordered_json::parse(reply, nullptr, false);
    if (!json.is_object()) return 0;
    Core::QA::NetRobotMode::Task task;
    const std::string fault = Core::QA::NetRobotMode::ReadTask(json, task);
    if (!fault.empty()) {
        if (fault.find("task key \"") != 0) std::abort();
        return 0;
    }
    // Plain pairs: the reply goes as it is, before the next pair.
    const std::string body = Core::QA::NetRobotMode::FormBody({{"data", reply}, {"k", "v"}});
    if (body != "data=" + reply + "&k=v") std::abort();
    if (task.level) TaskAccepted(task);
    return 0;
}
