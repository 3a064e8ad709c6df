#include "match3/bridge/match3_config_bridge.h"

#include <mutex>
#include <string>

#include "data/tables/flatbuffer_obj_manager.h"

namespace Core {

namespace {
std::mutex g_mutex;
Match3ConfigBridge::ReadCallback g_read;
Match3ConfigBridge::ExistCallback g_exist;
std::string g_persistentDataPath;
}  // namespace

void Match3ConfigBridge::SetPersistentDataPath(std::string path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_persistentDataPath = std::move(path);
}

std::string Match3ConfigBridge::persistentDataPath() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_persistentDataPath;
}

void Match3ConfigBridge::SetReadConfig(ReadCallback cb) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_read = std::move(cb);
}

void Match3ConfigBridge::SetExistEntryAddress(ExistCallback cb) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_exist = std::move(cb);
}

std::optional<Match3ConfigBridge::Bytes> Match3ConfigBridge::ReadConfig(std::string_view name) {
    ReadCallback cb;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        cb = g_read;
    }
    if (!cb) return std::nullopt;
    return cb(name);
}

bool Match3ConfigBridge::ExistEntryAddress(std::string_view name) {
    ExistCallback cb;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        cb = g_exist;
    }
    return cb ? cb(name) : false;
}

void Match3ConfigBridge::UseTableManager(config::FlatbufferObjManager& manager) {
    SetReadConfig([&manager](std::string_view name) { return manager.LoadFlatBytes(std::string(name)); });
    SetExistEntryAddress([&manager](std::string_view name) { return manager.ExistEntryAddress(std::string(name)); });
}

}  // namespace Core
