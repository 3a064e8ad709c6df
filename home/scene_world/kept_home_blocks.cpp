#include "home/scene_world/kept_home_blocks.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "home/remote/remote_block_data_handle.h"
#include "home/remote/remote_block_manager.h"
#include "home/scene_world/scene_world.h"
#include "home/world_data/dynamic_world_data.h"
#include "home/world_data/world_data.h"
#include "runtime/platform/base64.h"
#include "services/lua/binding/lua_call.h"
#include "services/lua/binding/lua_stack.h"

namespace home {

std::vector<KeptHomeBlock> KeptHomeBlocks::Read(const std::string& folder, std::vector<std::string>& warnings) {
    std::vector<KeptHomeBlock> out;
    const std::string path = folder + "/" + kFileName;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return out;
    std::string text;
    const nlohmann::json doc =
        engine::FileReader::ReadAll(path, text) ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
    if (!doc.is_object() || !doc.contains("blocks") || !doc["blocks"].is_array()) {
        warnings.push_back(path + ": not a saved-blocks file, ignored");
        return out;
    }
    for (const auto& b : doc["blocks"]) {
        std::optional<std::string> bytes;
        if (b.is_object() && b.value("tp", nlohmann::json()).is_number_integer() &&
            b.value("id", nlohmann::json()).is_number_unsigned() && b.value("version", nlohmann::json()).is_number_unsigned() &&
            b.value("data", nlohmann::json()).is_string())
            bytes = Core::Base64::Decode(b["data"].get<std::string>());
        if (!bytes || b["version"].get<uint64_t>() > UINT32_MAX || b["tp"].get<int64_t>() < INT32_MIN ||
            b["tp"].get<int64_t>() > INT32_MAX) {
            warnings.push_back(path + ": bad block entry ignored");
            continue;
        }
        out.push_back({b["tp"].get<int32_t>(), b["id"].get<uint64_t>(), b["version"].get<uint32_t>(), std::move(*bytes)});
    }
    return out;
}

namespace {

// Every loaded block's sync handle, with the manager holding it.
template <class Visit>
void ForEachLoadedHandle(SceneWorld& world, Visit&& visit) {
    auto* dynamic = dynamic_cast<DynamicWorldData*>(world.WorldData());
    RemoteBlockManager* remote = dynamic != nullptr ? dynamic->RemoteBlockManager() : nullptr;
    if (remote == nullptr) return;
    const WorldSetting& setting = world.WorldData()->Setting();
    const int4 load = world.WorldData()->LoadAABB();
    const int32_t size = std::max(1, setting.BlockSize());
    for (int32_t by = load.y / size; by <= load.w / size; ++by)
        for (int32_t bx = load.x / size; bx <= load.z / size; ++bx)
            if (const RemoteBlockDataHandle* h = remote->GetBlockData(setting.LogicBlockPosToBlockId({bx, by})))
                visit(*remote, *h);
}

}  // namespace

std::vector<KeptHomeBlock> KeptHomeBlocks::Unsent(SceneWorld& world) {
    std::vector<KeptHomeBlock> out;
    ForEachLoadedHandle(world, [&](const RemoteBlockManager& remote, const RemoteBlockDataHandle& h) {
        for (ObjectBlockType type : RemoteBlockDataHandle::kSubBlockTypes) {
            const auto& bytes = h.GetSyncBytes(type);
            if (h.GetSyncDataState(type) != SyncDataState::Waiting || !bytes) continue;
            out.push_back({remote.Tp(), h.GetPersistentBlockId(type), h.GetVersion(type),
                           std::string(bytes->begin(), bytes->end())});
        }
    });
    return out;
}

bool KeptHomeBlocks::Converting(SceneWorld& world) {
    bool converting = false;
    ForEachLoadedHandle(world, [&](const RemoteBlockManager&, const RemoteBlockDataHandle& h) {
        for (ObjectBlockType type : RemoteBlockDataHandle::kSubBlockTypes)
            converting = converting || h.GetSyncDataState(type) == SyncDataState::Converting;
    });
    return converting;
}

bool KeptHomeBlocks::Keep(const std::string& folder, const std::vector<KeptHomeBlock>& blocks, std::string& error) {
    std::vector<std::string> ignored;
    std::vector<KeptHomeBlock> kept = Read(folder, ignored);
    for (const KeptHomeBlock& b : blocks) {
        auto same = std::find_if(kept.begin(), kept.end(), [&](const KeptHomeBlock& k) { return k.id == b.id; });
        if (same != kept.end())
            *same = b;
        else
            kept.push_back(b);
    }
    nlohmann::json list = nlohmann::json::array();
    for (const KeptHomeBlock& b : kept)
        list.push_back({{"tp", b.tp}, {"id", b.id}, {"version", b.version}, {"data", Core::Base64::Encode(b.bytes)}});
    return engine::AtomicFileWriter::WriteFile(folder + "/" + kFileName, nlohmann::json{{"blocks", list}}.dump(), &error);
}

void KeptHomeBlocks::Restore(const std::vector<KeptHomeBlock>& blocks, const Lua::LuaTable& dataManager) {
    const auto versions = dataManager.Get<Lua::LuaTable>(std::string("worldBlockVersionDataManager"));
    const auto bytes = dataManager.Get<Lua::LuaTable>(std::string("sceneBlockDataManager"));
    for (const KeptHomeBlock& b : blocks) {
        versions.CallMethod("SetVersion", int64_t{b.tp}, static_cast<int64_t>(b.id), int64_t{b.version});
        bytes.CallMethod("SetBlockBytes", int64_t{b.tp}, static_cast<int64_t>(b.id), Lua::Bytes(b.bytes.begin(), b.bytes.end()));
    }
}

}  // namespace home
