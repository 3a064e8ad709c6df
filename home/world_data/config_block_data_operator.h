#pragma once
// Fills a sub-block from the configured block of its area file: the
// objects of the block's nested buffer, at data version 0. A block without
// configured data leaves the sub-block untouched.

#include <cstdint>
#include <optional>
#include <vector>

#include "home/format/area_file.h"
#include "home/world_data/object_block.h"

namespace home {

class ConfigBlockDataOperator : public IBlockDataOperator, public IPersistentBlockData, public IRefPoolReset {
public:
    void Bind(uint64_t blockId, const AreaFile* areaData, home::WorldData* worldData);

    uint32_t Version() override { return 0; }
    int32_t ObjectLength() override { return static_cast<int32_t>(_objects.size()); }
    std::optional<ObjectData> GetObjectData(int32_t index) override;
    void OnBlockDataReady(ObjectBlock& block, IBlockDataOperator& op) override { block.OnBlockDataReady(op); }
    void SetupBlockData(ObjectBlock& block) override;

    // Whether the area file holds this block's data of the kind.
    bool HasData() const { return _hasData; }
    uint64_t BlockId() const { return _blockId; }
    virtual ObjectBlockType Type() const = 0;

    void Reset() override {}
    void Destroy() override {}
    void OnRecycle() override;

protected:
    const AreaFile* _areaData = nullptr;
    uint64_t _blockId = 0;
    home::WorldData* _worldData = nullptr;
    std::vector<ObjectData> _objects;
    // The block's place among its area's blocks.
    uint32_t _localIndex = 0;
    bool _hasData = false;
};

class ConfigBlockDataOperatorFactory {
public:
    // None for a type outside the three.
    static ConfigBlockDataOperator* CreateConfigBlockDataOperator(uint64_t blockId, ObjectBlockType type,
                                                                  const AreaFile* areaData, WorldData* worldData);
    // Ignores null and operators of other kinds.
    static void RecycleConfigBlockDataOperator(IBlockDataOperator* op);
};

}  // namespace home
