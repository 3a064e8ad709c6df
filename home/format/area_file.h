#pragma once
// One area file of the designed home content: per block of the area the
// configured Build, Terrain and Wall sub-blocks, each a nested buffer. The
// file is verified when it opens; each nested buffer is verified as its kind
// when a block asks for it, and one that fails counts as no configured data
// (logged with the area and the block index).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "home/format/home_buffer.h"
#include "home/format/home_formats_generated.h"
#include "home/world_data/object_block_type.h"
#include "home/world_data/utility.h"

namespace home {

class AreaFile {
public:
    static constexpr const char* kWorldFolder = "Assets/CodeGenData/IsometricEngine/Runtime/World/";
    static constexpr const char* kStaticBlockTag = "A_B_S";
    static constexpr const char* kDynamicBlockTag = "A_B_D";

    // "Assets/CodeGenData/IsometricEngine/Runtime/World/1/A_B_D/1000030007.bytes"
    static std::string AreaFilePath(int32_t worldId, bool serverBacked, uint32_t areaId);

    // Nothing (with the reason) for bytes that are not an area file.
    static std::optional<AreaFile> Open(std::vector<uint8_t> bytes, uint32_t areaId, std::string* error = nullptr);

    uint32_t AreaId() const { return areaId_; }
    // The sum of Count over the block's entries of the three kinds.
    int32_t ConfiguredObjectCount(uint32_t localIndex) const;
    // The block's nested buffer of a kind; empty when there is none.
    std::optional<NestedBuffer<IsometricEngine::ObjectBlockData>> BuildBlock(uint32_t localIndex) const;
    std::optional<NestedBuffer<IsometricEngine::TerrainBlockData>> TerrainBlock(uint32_t localIndex) const;
    std::optional<NestedBuffer<IsometricEngine::WallBlockData>> WallBlock(uint32_t localIndex) const;

    const IsometricEngine::AreaData* root() const { return root_; }

    // The in-memory records of a nested Objects vector, in order.
    static std::vector<ObjectData> ReadObjects(
        const flatbuffers::Vector<const IsometricEngine::ObjectData*>* objects);

    AreaFile(AreaFile&&) noexcept = default;
    AreaFile& operator=(AreaFile&&) noexcept = default;

private:
    AreaFile() = default;
    const IsometricEngine::BlockBytes* Entry(ObjectBlockType kind, uint32_t localIndex) const;
    template <class T>
    std::optional<NestedBuffer<T>> Nested(ObjectBlockType kind, uint32_t localIndex) const;

    std::vector<uint8_t> bytes_;
    const IsometricEngine::AreaData* root_ = nullptr;
    uint32_t areaId_ = 0;
};

}  // namespace home
