/*
 * Fills a drop-down with debugger names, stores the pick in a file and tells the server through
 * the editor link. Messages wait in a queue that Update empties only while the link is open, so a
 * name restored at start is not lost before the connection. Refilling the list sets its value too,
 * so a flag keeps the listener from taking that for a choice.
 */
#include "qa/select_debugger.h"

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/ui_controls.h"
#include "qa/editor_link.h"
#include "runtime/logging/debug.h"
#include "runtime/platform/sys_config.h"

namespace Core::QA {

namespace {
constexpr size_t kMaxDebuggerFileBytes = 4096;
}

std::string SelectDebugger::filePath() { return SysConfig::persistentDataPath() + "/debugerName.json"; }

void SelectDebugger::saveConfig() const {
    std::string why;
    if (!engine::AtomicFileWriter::WriteFile(filePath(), currentDebugName, &why))
        Debug::LogError("debugger choice not saved: " + why);
}

void SelectDebugger::queueEmit(std::string name, std::string payload) {
    // The link is tested when the action runs, not when it is queued.
    SocketActionQueue.push_back([this, name = std::move(name), payload = std::move(payload)] {
        if (socketIO != nullptr) socketIO->Emit(name, payload);
    });
}

void SelectDebugger::Start() {
    if (socketIO != nullptr) {
        // Runs on each connect event, so a reconnection asks for the names again.
        socketIO->On(EditorLink::kConnect, [this](const nlohmann::json&) { queueEmit("client_getDebugerNames", ""); });
        socketIO->On("DebugerNames", [this](const nlohmann::json& args) { OnDebugerNames(args); });
    }
    if (dpn != nullptr)
        dpn->onValueChanged.AddListener([this](int i) {
            if (filling_ || i < 0 || i >= static_cast<int>(dpn->options.size())) return;
            currentDebugName = dpn->options[static_cast<size_t>(i)].text;
            queueEmit("client_setDebugerName", currentDebugName);
            saveConfig();
            FillDropdown();
        });
    FillDropdown();
    std::string saved;
    // If the read fails, the current name stays and nothing is sent.
    if (engine::FileReader::ReadAll(filePath(), saved, kMaxDebuggerFileBytes)) {
        currentDebugName = saved;
        queueEmit("client_setDebugerName", currentDebugName);
        FillDropdown();
    }
}

void SelectDebugger::Update() {
    if (socketIO == nullptr || !socketIO->IsOpen() || SocketActionQueue.empty()) return;
    std::deque<std::function<void()>> due;
    // Swapping first means an action that queues another adds it to the emptied member, where it
    // waits for the next Update and does not disturb this loop.
    due.swap(SocketActionQueue);
    for (auto& action : due) action();
}

void SelectDebugger::FillDropdown() {
    if (dpn == nullptr) return;
    // The index is kept, not the name, even though the list around it changes.
    const int selected = dpn->value();
    std::vector<std::string> names{currentDebugName, defaultDebbugName};
    names.insert(names.end(), debugerNames.begin(), debugerNames.end());
    dpn->ClearOptions();
    dpn->AddOptions(names);
    // Selecting again is not a choice.
    filling_ = true;
    dpn->SetValue(selected);
    filling_ = false;
    dpn->RefreshShownValue();
}

void SelectDebugger::OnDebugerNames(const nlohmann::json& args) {
    if (!args.is_array() || args.empty()) return;
    std::vector<std::string> names;
    // An entry that is not a string becomes an empty name and keeps its place; a first argument
    // that is not an array empties the list.
    if (args[0].is_array())
        for (const auto& n : args[0]) names.push_back(n.is_string() ? n.get<std::string>() : std::string());
    debugerNames = std::move(names);
    FillDropdown();
}

}  // namespace Core::QA
