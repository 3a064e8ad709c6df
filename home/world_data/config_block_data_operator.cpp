/*
 * Loads the configured objects of one block from an area file and hands them to a sub-block
 * through the operator interface. The factory takes an operator of the wanted kind from a pool and
 * calls Bind, which reads the objects that GetObjectData and SetupBlockData later serve. OnRecycle
 * drops them, so a reused operator needs a new Bind.
 */
#include "home/world_data/config_block_data_operator.h"

#include "home/terrain/terrain_block_data_operator.h"
#include "home/terrain/wall_block_data_operator.h"
#include "home/world_data/world_data.h"

namespace home {

// Old state is cleared before the null check, so an operator bound without an area file or world
// is empty and does not keep its last block's objects.
void ConfigBlockDataOperator::Bind(uint64_t blockId, const AreaFile* areaData, home::WorldData* worldData) {
    _blockId = blockId;
    _areaData = areaData;
    _worldData = worldData;
    _objects.clear();
    _hasData = false;
    if (areaData == nullptr || worldData == nullptr) return;
    uint32_t areaBlockIndex = 0, areaIndex = 0;
    WorldSetting::BlockIdToLogicAreaIndex(blockId, areaBlockIndex, areaIndex);
    const uint32_t local = worldData->Setting().AreaBlockIndexToLocalAreaBlockIndex(areaBlockIndex);
    _localIndex = local;
    // A block absent from the file leaves _hasData false. One that is present but has no objects
    // sets it, so SetupBlockData still clears the sub-block.
    auto take = [&](const auto& nested) {
        if (!nested || nested->root == nullptr) return;
        _hasData = true;
        _objects = AreaFile::ReadObjects(nested->root->Objects());
    };
    switch (Type()) {
        case ObjectBlockType::Terrain: take(areaData->TerrainBlock(local)); break;
        case ObjectBlockType::Wall: take(areaData->WallBlock(local)); break;
        case ObjectBlockType::Build: take(areaData->BuildBlock(local)); break;
    }
}

std::optional<ObjectData> ConfigBlockDataOperator::GetObjectData(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(_objects.size())) return std::nullopt;
    return _objects[static_cast<size_t>(index)];
}

void ConfigBlockDataOperator::SetupBlockData(ObjectBlock& block) {
    if (!_hasData) return;
    block.Clear();
    block.SetupBlock(*this);
}

// The area file and world are borrowed, so the pointers are dropped and nothing is deleted.
void ConfigBlockDataOperator::OnRecycle() {
    _areaData = nullptr;
    _worldData = nullptr;
    _objects.clear();
    _hasData = false;
    _localIndex = 0;
    _blockId = 0;
}

ConfigBlockDataOperator* ConfigBlockDataOperatorFactory::CreateConfigBlockDataOperator(uint64_t blockId,
                                                                                       ObjectBlockType type,
                                                                                       const AreaFile* areaData,
                                                                                       WorldData* worldData) {
    ConfigBlockDataOperator* op = nullptr;
    switch (type) {
        case ObjectBlockType::Terrain: op = TakeFromIsoPool<TerrainBlockDataOperator>(); break;
        case ObjectBlockType::Wall: op = TakeFromIsoPool<WallBlockDataOperator>(); break;
        case ObjectBlockType::Build: op = TakeFromIsoPool<BuildBlockDataOperator>(); break;
        default: return nullptr;
    }
    op->Bind(blockId, areaData, worldData);
    return op;
}

void ConfigBlockDataOperatorFactory::RecycleConfigBlockDataOperator(IBlockDataOperator* op) {
    if (op == nullptr) return;
    // The chain stops at the first pool that returns true, so the later ones are not tried.
    GiveBackToIsoPool<TerrainBlockDataOperator>(op) || GiveBackToIsoPool<WallBlockDataOperator>(op) ||
        GiveBackToIsoPool<BuildBlockDataOperator>(op);
}

}  // namespace home
