#pragma once
// The area operators of one world, streamed around the view: each loads
// its area file through the content loader (completing on the main thread)
// and fills the sub-blocks of the area's blocks, keeping the block data
// operators it handed out in its operator group.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "home/format/area_file.h"
#include "home/world_data/asset_object.h"
#include "home/world_data/object_block.h"
#include "home/world_data/streaming_data_operator.h"

namespace home {

class AreaDataManager;
class BlockData;
class WorldData;

class AreaOperatorGroup final : public IRefPoolReset {
public:
    static constexpr int32_t OperatorsCount = 3;
    using RecycleCallback = std::function<void(IBlockDataOperator*)>;

    // Replaces an earlier operator of the pair without recycling it.
    void AddBlockDataOperator(uint64_t blockId, ObjectBlockType type, IBlockDataOperator* op);
    IBlockDataOperator* GetBlockDataOperator(uint64_t blockId, ObjectBlockType type) const;
    // Recycles the pair's operator when its version differs.
    void ClearBlockDataOperator(uint64_t blockId, uint32_t version, ObjectBlockType type);
    void Clear();
    void SetRecycleCallback(RecycleCallback callback) { BlockDataOperatorRecycleCallback = std::move(callback); }

    void Reset() override {}
    void Destroy() override {}
    void OnRecycle() override {
        Clear();
        BlockDataOperatorRecycleCallback = nullptr;
    }

private:
    std::array<std::unordered_map<uint64_t, IBlockDataOperator*>, OperatorsCount> _blockDataOperators;
    RecycleCallback BlockDataOperatorRecycleCallback;
};

class AreaDataOperator : public AssetObject, public IStreamingDataObject, public IRefPoolReset {
public:
    virtual bool Init(home::WorldData* worldData, uint32_t areaId, AreaDataManager* manager,
                      const std::string& assetPath);
    bool UnloadCondition(int4 rectangle) override;
    virtual bool IsRemoteBlockDataProcessed(BlockData&) { return false; }
    virtual void StartBlockDataProcess(BlockData&) {}
    virtual void StartRefreshRemoteDataVersion(BlockData&) {}
    virtual void ResetRemoteData(BlockData&) {}
    void Reset() override {}
    void Destroy() override {}
    void OnRecycle() override;
    virtual void RecycleBlockDataOperator(IBlockDataOperator*) {}

    uint32_t AreaId() const { return _areaId; }
    int4 AreaAabb() const { return _areaAABB; }
    int32_t GetBlockObjectCount(uint64_t blockId) const;
    const AreaFile* AreaData() const { return _areaData ? &*_areaData : nullptr; }

protected:
    bool OnLoadAssetFinishInternal(engine::AssetRequest& request) override;

    uint32_t _areaId = 0;
    std::optional<AreaFile> _areaData;
    AreaDataManager* _areaDataManager = nullptr;
    AreaOperatorGroup* _dataOperatorGroup = nullptr;
    home::WorldData* _worldData = nullptr;
    int4 _areaAABB;
};

// Fills every sub-block from the shipped area file.
class ConfigAreaDataOperator final : public AreaDataOperator {
public:
    bool Init(home::WorldData* worldData, uint32_t areaId, AreaDataManager* manager,
              const std::string& assetPath) override;
    void StartBlockDataProcess(BlockData& block) override;
    void RecycleBlockDataOperator(IBlockDataOperator* op) override;
};

class AreaDataOperatorFactory {
public:
    static AreaDataOperator* CreateAreaDataOperator(uint32_t areaId, WorldData* worldData, AreaDataManager* manager);
    static AreaDataOperator* CreateConfigAreaDataOperator(uint32_t areaId, WorldData* worldData,
                                                          AreaDataManager* manager);
    static void RecycleAreaDataOperator(AreaDataOperator* op);
};

class AreaDataManager {
public:
    static constexpr const char* AreaDataBase = "Assets/CodeGenData/IsometricEngine/Runtime/World/";
    static constexpr const char* StaticBlockName = "A_B_S";
    static constexpr const char* DynamicBlockName = "A_B_D";
    static constexpr const char* FileSplit = "/";
    static constexpr const char* AssetSuffix = ".bytes";

    explicit AreaDataManager(WorldData* worldData);
    ~AreaDataManager() { Dispose(); }

    static std::string GetAreaDataPath(uint32_t areaId, const WorldData& worldData);
    // One pass over the wanted areas (an empty list changes nothing).
    void UpdateAreaData(const std::vector<uint32_t>& areaIds, int4 unloadAabb);
    // The active operator of the area, or none.
    AreaDataOperator* Get(uint32_t areaId) const { return _streamingDataOperator.GetActivated(areaId); }
    void Dispose() { _streamingDataOperator.Dispose(); }

    const StreamingDataOperator<uint32_t, AreaDataOperator>& Streaming() const { return _streamingDataOperator; }
    // The areas whose file is still loading.
    int32_t LoadingCount() const;

private:
    WorldData* _worldData;
    StreamingDataOperator<uint32_t, AreaDataOperator> _streamingDataOperator;
    std::vector<AreaDataOperator*> _keptAreas;  // room for a pass over the same areas
};

}  // namespace home
