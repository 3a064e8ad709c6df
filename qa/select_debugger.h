#pragma once
// The level editor's debugger picker: names the connected server announces;
// the chosen one is kept in a file and sent to the server once connected.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "nlohmann/json.hpp"

namespace engine {
class Dropdown;
}

namespace Core::QA {

class EditorLink;

class SelectDebugger : public engine::Component {
public:
    static constexpr const char* defaultDebbugName = "Local IP";

    EditorLink* socketIO = nullptr;
    engine::Dropdown* dpn = nullptr;
    std::string currentDebugName = defaultDebbugName;
    std::vector<std::string> debugerNames;
    std::deque<std::function<void()>> SocketActionQueue;

    static std::string filePath();
    void saveConfig() const;
    // Options: the current name, "Local IP", then the announced names.
    void FillDropdown();
    // The server's "DebugerNames" arguments.
    void OnDebugerNames(const nlohmann::json& args);

protected:
    void Start() override;
    void Update() override;

private:
    void queueEmit(std::string name, std::string payload);
    bool filling_ = false;
};

}  // namespace Core::QA
