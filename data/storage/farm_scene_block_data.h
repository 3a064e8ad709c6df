#pragma once
// Row type of farm scene blocks (no database of the game opens its table):
// a block's objects as a blob. The blob is "SBO1", a little-endian 32-bit
// count, then per object its index and object id (32 bits each).

#include <cstdint>
#include <optional>
#include <vector>

#include "data/storage/db_data_handle.h"
#include "data/storage/sqlite_row.h"

namespace storage {

struct SceneBlockObjectData {
    uint32_t index = 0;
    uint32_t objectId = 0;
    bool operator==(const SceneBlockObjectData&) const = default;
};

// The blob of a list of objects, and back (std::invalid_argument for a blob
// that is not one).
Blob SceneBlockObjectsToBytes(const std::vector<SceneBlockObjectData>& objects);
std::vector<SceneBlockObjectData> SceneBlockObjectsFromBytes(const Blob& bytes);

struct FarmSceneBlockSQLiteData : IDBBaseData<uint32_t> {
    uint32_t key = 0;
    std::optional<Blob> datas;
    // Nothing without datas.
    std::optional<std::vector<SceneBlockObjectData>> DataToSceneBlockObjects() const;
    static const RowDescriptor& Descriptor();
};

struct FarmSceneBlockData {
    uint32_t blockId = 0;
    std::vector<SceneBlockObjectData> datas;
    void Init() { bytes_ = SceneBlockObjectsToBytes(datas); }
    const Blob& Bytes() const { return bytes_; }

private:
    Blob bytes_;
};

}  // namespace storage
