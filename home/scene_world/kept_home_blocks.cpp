/*
 * Stores saved home blocks that still need a server as one JSON file and hands them back to the
 * scripts on a later start. Unsent collects waiting sub-blocks from a running world, Keep merges
 * them into what Read finds in the folder, and Restore passes a read list to the data manager.
 * Parse and Document are the two directions of the file format and have to change together.
 * Converting tells a caller when the list from Unsent is complete, so it is asked before Unsent.
 */
#include "home/scene_world/kept_home_blocks.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/atomic_file_writer.h"
#include "engine/damaged_file.h"
#include "engine/file_reader.h"
#include "engine/log_console.h"
#include "home/format/persistent_data.h"
#include "home/remote/remote_block_data_handle.h"
#include "home/remote/remote_block_manager.h"
#include "home/scene_world/scene_world.h"
#include "home/world_data/dynamic_world_data.h"
#include "home/world_data/world_data.h"
#include "runtime/platform/base64.h"
#include "services/lua/binding/lua_call.h"
#include "services/lua/binding/lua_stack.h"

namespace home {

namespace {

// The blocks of a saved-blocks text; none when it is no saved-blocks file.
// Entries that are no block filed under their id are counted in damaged.
std::optional<std::vector<KeptHomeBlock>> Parse(const std::string& text, size_t& damaged) {
    // With exceptions turned off, malformed text gives a discarded value; that is no object, so it
    // leaves by the same test as a wrong layout.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("blocks") || !doc["blocks"].is_array()) return std::nullopt;
    std::vector<KeptHomeBlock> out;
    damaged = 0;
    for (const auto& b : doc["blocks"]) {
        std::optional<std::string> bytes;
        // The object test comes first because value() throws on anything else. A missing key
        // yields null, which fails its type test, so an incomplete entry leaves bytes empty
        // instead of throwing.
        if (b.is_object() && b.value("tp", nlohmann::json()).is_number_integer() &&
            b.value("id", nlohmann::json()).is_number_unsigned() && b.value("version", nlohmann::json()).is_number_unsigned() &&
            b.value("data", nlohmann::json()).is_string())
            bytes = Core::Base64::Decode(b["data"].get<std::string>());
        // The numbers are read only once bytes is set, which proves the type tests passed. The
        // range is checked before narrowing: version 4294967296 counts as damaged and is not cut
        // to 0.
        if (!bytes || b["version"].get<uint64_t>() > UINT32_MAX || b["tp"].get<int64_t>() < INT32_MIN ||
            b["tp"].get<int64_t>() > INT32_MAX) {
            ++damaged;
            continue;
        }
        // Handed to the scripts as the server's copy: bytes that are no block
        // (or another block) would fail every reader of the block after.
        const uint64_t id = b["id"].get<uint64_t>();
        PersistentData decoded;
        const std::span<const uint8_t> view(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
        if (!decoded.Convert(view, engine::Allocator::Temp, id) || decoded.BlockId() != id) {
            ++damaged;
            continue;
        }
        // The bytes are moved last because view points into them while the block is decoded.
        out.push_back({b["tp"].get<int32_t>(), id, b["version"].get<uint32_t>(), std::move(*bytes)});
    }
    return out;
}

// The block bytes go through Base64 because JSON strings have to be UTF-8 and dump() throws on
// other bytes.
nlohmann::json Document(const std::vector<KeptHomeBlock>& blocks) {
    nlohmann::json list = nlohmann::json::array();
    for (const KeptHomeBlock& b : blocks)
        list.push_back({{"tp", b.tp}, {"id", b.id}, {"version", b.version}, {"data", Core::Base64::Encode(b.bytes)}});
    return nlohmann::json{{"blocks", list}};
}

}  // namespace

std::vector<KeptHomeBlock> KeptHomeBlocks::Read(const std::string& folder) {
    const std::string path = folder + "/" + kFileName;
    std::error_code ec;
    // A missing file is the normal first start, so it returns before anything is reported.
    if (!std::filesystem::exists(path, ec)) return {};
    std::string text;
    size_t damaged = 0;
    std::optional<std::vector<KeptHomeBlock>> kept;
    // A failed read leaves kept empty and so takes the same path as text that does not parse.
    if (const engine::FileReader::Result read = engine::FileReader::ReadAll(path, text); read) kept = Parse(text, damaged);
    if (!kept) {
        engine::DamagedFile::SetAside(path, "KeptHomeBlocks", "not a saved-blocks file",
                                      "the home starts from the server's copy of its blocks");
        return {};
    }
    if (damaged == 0) return std::move(*kept);
    // The damaged entries are set aside with the file; the whole ones stay
    // kept, written whole again at the path.
    const size_t entries = kept->size() + damaged;
    const std::string aside =
        engine::DamagedFile::SetAside(path, "KeptHomeBlocks",
                                      std::to_string(damaged) + " of " + std::to_string(entries) + " block entries damaged",
                                      "the server's copy of those blocks is read, the other entries are kept");
    std::string error;
    // The path is written again only after the damaged file got a name aside, so it is not
    // overwritten in place. With no whole entry left nothing is written, and the next Read finds
    // no file.
    if (!aside.empty() && !kept->empty() &&
        !engine::AtomicFileWriter::WriteFile(path, Document(*kept).dump(), &error))
        engine::LogConsole::Write(engine::LogType::Error, "KeptHomeBlocks: the whole entries of " + aside +
                                                              " were not kept again at " + path + ": " + error);
    // The whole entries are returned even if writing them back failed; that failure is only
    // logged.
    return std::move(*kept);
}

namespace {

// Every loaded block's sync handle, with the manager holding it.
template <class Visit>
void ForEachLoadedHandle(SceneWorld& world, Visit&& visit) {
    // A world without server-backed data, or without a remote manager yet, has no handles and is
    // passed over silently.
    auto* dynamic = dynamic_cast<DynamicWorldData*>(world.WorldData());
    RemoteBlockManager* remote = dynamic != nullptr ? dynamic->RemoteBlockManager() : nullptr;
    if (remote == nullptr) return;
    const WorldSetting& setting = world.WorldData()->Setting();
    const int4 load = world.WorldData()->LoadAABB();
    // At least 1, since the size divides the bounds below.
    const int32_t size = std::max(1, setting.BlockSize());
    // Both ends are included: with size 32 and a load range of 64 to 127 in x, bx runs over 2 and
    // 3. Positions without a handle are skipped.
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
            // Both tests are needed: the bytes alone do not say that an upload is still due, and a
            // waiting state without bytes has nothing to keep.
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

// Merges by block id alone: a given copy replaces the kept one in its place, and versions are not
// compared, so the caller passes the newer copy. With blocks 7 and 9 kept, giving 7 again leaves
// two entries in the same order.
bool KeptHomeBlocks::Keep(const std::string& folder, const std::vector<KeptHomeBlock>& blocks, std::string& error) {
    std::vector<KeptHomeBlock> kept = Read(folder);
    for (const KeptHomeBlock& b : blocks) {
        auto same = std::find_if(kept.begin(), kept.end(), [&](const KeptHomeBlock& k) { return k.id == b.id; });
        if (same != kept.end())
            *same = b;
        else
            kept.push_back(b);
    }
    return engine::AtomicFileWriter::WriteFile(folder + "/" + kFileName, Document(kept).dump(), &error);
}

// A throw part way leaves the earlier blocks already handed over. Ids are passed as signed 64-bit
// integers, the form Lua holds.
void KeptHomeBlocks::Restore(const std::vector<KeptHomeBlock>& blocks, const Lua::LuaTable& dataManager) {
    const auto versions = dataManager.Get<Lua::LuaTable>(std::string("worldBlockVersionDataManager"));
    const auto bytes = dataManager.Get<Lua::LuaTable>(std::string("sceneBlockDataManager"));
    for (const KeptHomeBlock& b : blocks) {
        versions.CallMethod("SetVersion", int64_t{b.tp}, static_cast<int64_t>(b.id), int64_t{b.version});
        bytes.CallMethod("SetBlockBytes", int64_t{b.tp}, static_cast<int64_t>(b.id), Lua::Bytes(b.bytes.begin(), b.bytes.end()));
    }
}

}  // namespace home
