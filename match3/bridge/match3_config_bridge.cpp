/*
 * Stores the host's callbacks and folder paths behind one mutex and forwards the core's requests
 * to them. The setters swap a value under the lock; the forwarding calls copy the callback under
 * the lock and run it after release. The name check and the asset path built on it use no shared
 * state.
 */
#include "match3/bridge/match3_config_bridge.h"

#include <mutex>
#include <string>

#include "data/tables/flatbuffer_obj_manager.h"

namespace Core {

namespace {
std::mutex g_match3ConfigBridgeMutex;
Match3ConfigBridge::ReadCallback g_read;
Match3ConfigBridge::ExistCallback g_exist;
std::string g_persistentDataPath;
std::string g_dataPath;
Match3ConfigBridge::LevelBytesCallback g_levelBytes;
}  // namespace

void Match3ConfigBridge::SetPersistentDataPath(std::string path) {
    std::lock_guard<std::mutex> lock(g_match3ConfigBridgeMutex);
    g_persistentDataPath = std::move(path);
}

std::string Match3ConfigBridge::persistentDataPath() {
    std::lock_guard<std::mutex> lock(g_match3ConfigBridgeMutex);
    return g_persistentDataPath;
}

void Match3ConfigBridge::SetReadConfig(ReadCallback cb) {
    std::lock_guard<std::mutex> lock(g_match3ConfigBridgeMutex);
    g_read = std::move(cb);
}

void Match3ConfigBridge::SetExistEntryAddress(ExistCallback cb) {
    std::lock_guard<std::mutex> lock(g_match3ConfigBridgeMutex);
    g_exist = std::move(cb);
}

// The callback runs unlocked, so a slow read does not hold up the other calls here, and the
// callback may itself use this bridge. An empty result means no reader or whatever the reader
// reports as nothing; an empty byte list is a separate answer.
std::optional<Match3ConfigBridge::Bytes> Match3ConfigBridge::ReadConfig(std::string_view name) {
    ReadCallback cb;
    {
        std::lock_guard<std::mutex> lock(g_match3ConfigBridgeMutex);
        cb = g_read;
    }
    if (!cb) return std::nullopt;
    return cb(name);
}

bool Match3ConfigBridge::ExistEntryAddress(std::string_view name) {
    ExistCallback cb;
    {
        std::lock_guard<std::mutex> lock(g_match3ConfigBridgeMutex);
        cb = g_exist;
    }
    return cb ? cb(name) : false;
}

void Match3ConfigBridge::SetDataPath(std::string path) {
    std::lock_guard<std::mutex> lock(g_match3ConfigBridgeMutex);
    g_dataPath = std::move(path);
}

std::string Match3ConfigBridge::dataPath() {
    std::lock_guard<std::mutex> lock(g_match3ConfigBridgeMutex);
    return g_dataPath;
}

void Match3ConfigBridge::SetLoadLevelConfigBytes(LevelBytesCallback cb) {
    std::lock_guard<std::mutex> lock(g_match3ConfigBridgeMutex);
    g_levelBytes = std::move(cb);
}

std::optional<Match3ConfigBridge::Bytes> Match3ConfigBridge::LoadLevelDataBytes(
    int32_t level, std::string_view levelDataType, const std::optional<std::string>& middleName) {
    LevelBytesCallback cb;
    {
        std::lock_guard<std::mutex> lock(g_match3ConfigBridgeMutex);
        cb = g_levelBytes;
    }
    if (!cb) return std::nullopt;
    return cb(level, levelDataType, middleName);
}

bool Match3ConfigBridge::IsSafeRelativeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    size_t start = 0;
    // The bound includes name.size() so that a trailing slash is seen: for "a/" the second round
    // starts at 2, finds an empty part and rejects the name. After a valid last part, start is
    // size + 1 and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // UTF-8 names would be rejected as control characters.
            if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
        }
        start = end + 1;
    }
    return true;
}

// "ui/shop" gives "Assets/ConfigAssetsData/Data/ui/shop.bytes", while "../shop" gives nothing.
std::optional<std::string> Match3ConfigBridge::ConfigAssetPath(std::string_view name) {
    if (!IsSafeRelativeName(name)) return std::nullopt;
    std::string path = "Assets/ConfigAssetsData/Data/";
    path.append(name);
    path += ".bytes";
    return path;
}

// Replaces the reader and the existence check only; the level reader and both paths stay as set.
void Match3ConfigBridge::UseTableManager(config::FlatbufferObjManager& manager) {
    SetReadConfig([&manager](std::string_view name) { return manager.LoadFlatBytes(std::string(name)); });
    SetExistEntryAddress([&manager](std::string_view name) { return manager.ExistEntryAddress(std::string(name)); });
}

}  // namespace Core
