#pragma once
// Fills a sub-block from the player's data held in its block's server
// handle. The version is the handle's, read at each call, so new server
// data of the same block is poured in through the same operator.

#include <cstdint>
#include <optional>

#include "home/world_data/object_block.h"

namespace home {

class RemoteBlockDataHandle;
class WorldData;

class RemoteBlockDataOperator : public IBlockDataOperator, public IPersistentBlockData, public IRefPoolReset {
public:
    void Bind(uint64_t blockId, RemoteBlockDataHandle* handle, home::WorldData* worldData);
    virtual ObjectBlockType BlockType() const = 0;

    uint32_t Version() override;
    int32_t ObjectLength() override;
    std::optional<ObjectData> GetObjectData(int32_t index) override;
    void OnBlockDataReady(ObjectBlock& block, IBlockDataOperator& op) override { block.OnBlockDataReady(op); }
    void SetupBlockData(ObjectBlock& block) override;

    void Reset() override {}
    void Destroy() override {}
    void OnRecycle() override;

    uint64_t BlockId() const { return _blockId; }
    RemoteBlockDataHandle* Handle() const { return _remoteBlockDataHandle; }

protected:
    RemoteBlockDataHandle* _remoteBlockDataHandle = nullptr;
    uint64_t _blockId = 0;
    home::WorldData* _worldData = nullptr;
};

class TerrainRemoteBlockDataOperator final : public RemoteBlockDataOperator {
public:
    ObjectBlockType BlockType() const override { return ObjectBlockType::Terrain; }
    void SetupBlockData(ObjectBlock& block) override;
};

class WallRemoteBlockDataOperator final : public RemoteBlockDataOperator {
public:
    ObjectBlockType BlockType() const override { return ObjectBlockType::Wall; }
    void SetupBlockData(ObjectBlock& block) override;
};

class BuildRemoteBlockDataOperator final : public RemoteBlockDataOperator {
public:
    ObjectBlockType BlockType() const override { return ObjectBlockType::Build; }
};

class RemoteBlockDataOperatorFactory {
public:
    // None for a type outside the three.
    static RemoteBlockDataOperator* CreateRemoteBlockDataOperator(uint64_t blockId, ObjectBlockType type,
                                                                  RemoteBlockDataHandle* handle, WorldData* worldData);
    // Ignores null and operators of other kinds.
    static void RecycleRemoteBlockDataOperator(IBlockDataOperator* op);
};

}  // namespace home
