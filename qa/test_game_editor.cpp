// Levels sent by the level editor (built only with TESSILY_EDITOR_INPUT).

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "match3/bridge/match3_log_bridge.h"
#include "match3/level/level_data.h"
#include "qa/test_game.h"
#include "qa/zb_socket_io_component.h"

namespace Core::QA {

namespace {

std::optional<std::vector<uint8_t>> DecodeBase64(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // The block decoder counts the padding as zero bytes.
    size_t size = static_cast<size_t>(n);
    for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && size > 0; --i) --size;
    out.resize(size);
    return out;
}

}  // namespace

void TestGame::AttachEditorLink(ZBSocketIOComponent& link) {
    link.On("editor_message", [this](const nlohmann::json& args) {
        // Written back to text and read by the scene's own reader, as any message.
        if (!args.is_array() || args.empty()) return;
        OnEditorMessage(args[0].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    });
}

bool TestGame::OnEditorMessage(const std::string& message) {
    if (robotStart() && robot_->IsReceiveMatch3Editor()) return true;
    // Refused before it is parsed: the bytes come from the network.
    if (message.size() > kMaxEditorMessageBytes) {
        Match3LogBridge::LogError("editor message too large: " + std::to_string(message.size()) + " bytes");
        return false;
    }
    // Deeper text than a message ever holds is not parsed at all.
    const nlohmann::json j = JsonDepthWithin(message) ? nlohmann::json::parse(message, nullptr, false)
                                                      : nlohmann::json(nlohmann::json::value_t::discarded);
    if (!j.is_object()) {
        Match3LogBridge::LogError("editor message is not a JSON object");
        return false;
    }
    auto type = j.find("type");
    if (type == j.end() || !type->is_string() || type->get<std::string>() != "Editor.Play") return true;
    auto data = j.find("data");
    std::optional<std::vector<uint8_t>> bytes;
    if (data != j.end() && data->is_string()) bytes = DecodeBase64(data->get<std::string>());
    if (!bytes) {
        Match3LogBridge::LogError("editor level is not Base64 text");
        return false;
    }
    socketlevelDataStr = std::move(*bytes);
    return true;
}

void TestGame::playWaitingEditorLevel() {
    if (socketlevelDataStr.empty()) return;
    customlevelDataStr = std::move(socketlevelDataStr);
    socketlevelDataStr.clear();
    // Bytes that do not read start no level (the reader has logged why).
    if (editorLevelRecord(false) == nullptr) return;
    editorLevelPending_ = true;
    LevelOrder order;
    order["level"] = levelId;
    buildLevel(order);
}

std::shared_ptr<::LevelData> TestGame::editorLevelRecord(bool reset) {
    if (customlevelDataStr.empty()) return nullptr;
    // Verified before it is read: the bytes come from outside.
    LevelDataLoadResult loaded = ::LevelData::TryLoad(customlevelDataStr, "editor level");
    std::shared_ptr<::LevelData> record(std::move(loaded.levelData));
    if (record != nullptr && reset) record->Reset();
    return record;
}

}  // namespace Core::QA
