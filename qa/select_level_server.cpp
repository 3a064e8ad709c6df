/*
 * Turns a server name into an address and has the editor link connect to it. Start copies the
 * address table, restores the saved name, connects and sets the time at which Update connects once
 * more. Names are looked up in that copy, so Start has to run before Connect can find one.
 */
#include "qa/select_level_server.h"

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/time.h"
#include "engine/ui_controls.h"
#include "engine/ui_graphics.h"
#include "qa/editor_link.h"
#include "runtime/logging/debug.h"
#include "runtime/platform/sys_config.h"

namespace Core::QA {

namespace {

// The first entry wins if a name occurs twice. The pointer refers into ServerList and holds only
// until that list changes.
const std::string* addressOf(const std::string& name) {
    for (const auto& [n, a] : SelectLevelServer::ServerList)
        if (n == name) return &a;
    return nullptr;
}

// A name is a word; a file larger than any is not read.
constexpr size_t kMaxServerFileBytes = 4096;

}  // namespace

std::string SelectLevelServer::DefaultServerIp() {
    const std::string* a = addressOf(DefaultServerName);
    return a != nullptr ? *a : std::string();
}

std::vector<std::string> SelectLevelServer::serverNames() {
    std::vector<std::string> names;
    for (const auto& entry : ServerList) names.push_back(entry.first);
    return names;
}

std::string SelectLevelServer::filePath() { return SysConfig::persistentDataPath() + "/ServerName.json"; }

void SelectLevelServer::SaveConfig() const {
    std::string why;
    if (!engine::AtomicFileWriter::WriteFile(filePath(), _currentServerName, &why))
        Debug::LogError("server choice not saved: " + why);
}

void SelectLevelServer::Start() {
    ServerList = ServerAddresses;
    const std::vector<std::string> names = serverNames();
    if (dpn != nullptr) {
        dpn->ClearOptions();
        dpn->AddOptions(names);
    }
    std::string saved;
    if (engine::FileReader::ReadAll(filePath(), saved, kMaxServerFileBytes)) {
        // A saved name is taken only if the list has it.
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == saved) {
                _currentServerName = saved;
                if (dpn != nullptr) dpn->SetValue(static_cast<int>(i));
            }
    }
    // The listener is added after the restored value is set, so restoring neither saves nor
    // connects.
    if (dpn != nullptr)
        dpn->onValueChanged.AddListener([this](int i) {
            if (i < 0 || i >= static_cast<int>(dpn->options.size())) return;
            _currentServerName = dpn->options[static_cast<size_t>(i)].text;
            Debug::Log("选择节点: " + _currentServerName);
            SaveConfig();
            Connect();
        });
    Connect();
    secondConnectAt_ = engine::Time::time() + kSecondConnectDelay;
}

void SelectLevelServer::Update() {
    // A negative time means nothing is pending; it is set before connecting, so the repeat happens
    // once.
    if (secondConnectAt_ < 0 || engine::Time::time() < secondConnectAt_) return;
    secondConnectAt_ = -1;
    Connect();
}

void SelectLevelServer::Connect() {
    const std::string* address = addressOf(_currentServerName);
    // An unknown name is replaced by the default, in the file too. If the default has no entry
    // either, the address ends up empty and the link is not called.
    if (address == nullptr) {
        _currentServerName = DefaultServerName;
        SaveConfig();
        address = addressOf(_currentServerName);
    }
    connected_ = address != nullptr ? *address : std::string();
    if (socketIO != nullptr && !connected_.empty()) socketIO->createSocketByIp(connected_);
}

}  // namespace Core::QA
