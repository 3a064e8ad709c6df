/*
 * Keeps the wanted area files loaded and feeds the blocks inside them. UpdateAreaData compares the
 * wanted areas with the active ones, asks the factory for operators for the new ones and lets the
 * unwanted ones unload. An area operator opens its file once loaded and owns a group of block
 * operators, which StartBlockDataProcess fills on demand by block and type. Teardown runs the
 * other way: the area operator empties its group through a callback to itself, then both go back
 * to their pools or are deleted.
 */
#include "home/world_data/area_data_manager.h"

#include "engine/log_console.h"
#include "home/world_data/block_data.h"
#include "home/world_data/config_block_data_operator.h"
#include "home/world_data/dynamic_world_data.h"
#include "home/world_data/remote_area_data_operator.h"
#include "home/world_data/world_data.h"

namespace home {

void AreaOperatorGroup::AddBlockDataOperator(uint64_t blockId, ObjectBlockType type, IBlockDataOperator* op) {
    const auto t = static_cast<size_t>(type);
    if (t >= _blockDataOperators.size()) return;
    // An operator already stored here is overwritten without being recycled, so look it up first,
    // as StartBlockDataProcess does.
    _blockDataOperators[t][blockId] = op;
}

IBlockDataOperator* AreaOperatorGroup::GetBlockDataOperator(uint64_t blockId, ObjectBlockType type) const {
    const auto t = static_cast<size_t>(type);
    if (t >= _blockDataOperators.size()) return nullptr;
    auto it = _blockDataOperators[t].find(blockId);
    return it == _blockDataOperators[t].end() ? nullptr : it->second;
}

// Recycles the operator only if its version differs from the given one; an operator with that same
// version stays.
void AreaOperatorGroup::ClearBlockDataOperator(uint64_t blockId, uint32_t version, ObjectBlockType type) {
    const auto t = static_cast<size_t>(type);
    if (t >= _blockDataOperators.size()) return;
    auto it = _blockDataOperators[t].find(blockId);
    if (it == _blockDataOperators[t].end() || it->second->Version() == version) return;
    IBlockDataOperator* op = it->second;
    _blockDataOperators[t].erase(it);
    if (BlockDataOperatorRecycleCallback) BlockDataOperatorRecycleCallback(op);
}

void AreaOperatorGroup::Clear() {
    for (auto& map : _blockDataOperators) {
        // The map is emptied before the callbacks run, so a callback that reaches back into the
        // group finds no operators of this type.
        auto taken = std::move(map);
        map.clear();
        if (BlockDataOperatorRecycleCallback)
            for (auto& [id, op] : taken) BlockDataOperatorRecycleCallback(op);
    }
}

bool AreaDataOperator::Init(home::WorldData* worldData, uint32_t areaId, AreaDataManager* manager,
                            const std::string&) {
    _worldData = worldData;
    _areaId = areaId;
    _areaDataManager = manager;
    _areaAABB = worldData->Setting().AreaIndexToLoginGridAabb(areaId);
    _dataOperatorGroup = IsoRefPoolManager::Pool().Get<AreaOperatorGroup>();
    if (_dataOperatorGroup == nullptr) _dataOperatorGroup = new AreaOperatorGroup();
    // The callback captures this, so OnRecycle must clear it before the group goes back to the
    // pool.
    _dataOperatorGroup->SetRecycleCallback([this](IBlockDataOperator* op) { RecycleBlockDataOperator(op); });
    return true;
}

// Holds back an area that overlaps the rectangle, and also one in the middle of loading or
// unloading, which has to finish first.
bool AreaDataOperator::UnloadCondition(int4 rectangle) {
    const StreamObjState s = ObjState();
    return !Utility::IntersectAABB(_areaAABB, rectangle) && s != StreamObjState::Loading &&
           s != StreamObjState::Unloading;
}

void AreaDataOperator::OnRecycle() {
    // Block operators are returned while the callback is still set and before the area data they
    // were created from is reset; with the callback gone first, Clear would just forget them.
    if (_dataOperatorGroup != nullptr) {
        // The group empties itself back through this operator, then forgets it.
        _dataOperatorGroup->Clear();
        _dataOperatorGroup->SetRecycleCallback(nullptr);
        if (RefPool<AreaOperatorGroup>::Instance() != nullptr)
            RefPool<AreaOperatorGroup>::Recycle(_dataOperatorGroup);
        else
            delete _dataOperatorGroup;
        _dataOperatorGroup = nullptr;
    }
    ReleaseAssetHandle();
    _areaDataManager = nullptr;
    _worldData = nullptr;
    _areaData.reset();
}

bool AreaDataOperator::OnLoadAssetFinishInternal(engine::AssetRequest& request) {
    const auto* asset = dynamic_cast<const engine::Asset*>(request.asset());
    if (asset == nullptr) return false;
    std::string error;
    auto file = AreaFile::Open(asset->bytes(), _areaId, &error);
    if (!file) {
        engine::LogConsole::Write(engine::LogType::Error,
                                  "AreaDataOperator " + std::to_string(_areaId) + ": " + error);
        return false;
    }
    // Reached only with a file that opened, so a failed load never sets the area data and
    // GetBlockObjectCount keeps answering 0.
    _areaData.emplace(std::move(*file));
    return true;
}

// Turns the world-wide block id into the block's index within its area and asks the file; the
// count is 0 until the file is loaded.
int32_t AreaDataOperator::GetBlockObjectCount(uint64_t blockId) const {
    if (!_areaData || _worldData == nullptr) return 0;
    uint32_t areaBlockIndex = 0, areaIndex = 0;
    WorldSetting::BlockIdToLogicAreaIndex(blockId, areaBlockIndex, areaIndex);
    return _areaData->ConfiguredObjectCount(_worldData->Setting().AreaBlockIndexToLocalAreaBlockIndex(areaBlockIndex));
}

bool ConfigAreaDataOperator::Init(home::WorldData* worldData, uint32_t areaId, AreaDataManager* manager,
                                  const std::string& assetPath) {
    AreaDataOperator::Init(worldData, areaId, manager, assetPath);
    if (!LoadAsset(assetPath, "text")) {
        engine::LogConsole::Write(engine::LogType::Error,
                                  "LoadAsset AreaDataOperator " + std::to_string(areaId) + " " + assetPath);
        return false;
    }
    return true;
}

void ConfigAreaDataOperator::StartBlockDataProcess(BlockData& block) {
    if (_dataOperatorGroup == nullptr) return;
    for (int32_t t = 0; t < BlockData::blocksCount; ++t) {
        const auto type = static_cast<ObjectBlockType>(t);
        ObjectBlock* sub = block.GetBlock(type);
        if (sub == nullptr) continue;
        IBlockDataOperator* op = _dataOperatorGroup->GetBlockDataOperator(block.BlockId(), type);
        // The operator made on the first pass is stored in the group and used again, so a repeated
        // call for the same block does not create a second one. Types the factory has no operator
        // for are skipped.
        if (op == nullptr) {
            op = ConfigBlockDataOperatorFactory::CreateConfigBlockDataOperator(block.BlockId(), type, AreaData(),
                                                                              _worldData);
            if (op == nullptr) continue;
            _dataOperatorGroup->AddBlockDataOperator(block.BlockId(), type, op);
        }
        op->OnBlockDataReady(*sub, *op);
    }
}

void ConfigAreaDataOperator::RecycleBlockDataOperator(IBlockDataOperator* op) {
    ConfigBlockDataOperatorFactory::RecycleConfigBlockDataOperator(op);
}

AreaDataOperator* AreaDataOperatorFactory::CreateAreaDataOperator(uint32_t areaId, WorldData* worldData,
                                                                  AreaDataManager* manager) {
    if (dynamic_cast<DynamicWorldData*>(worldData) == nullptr)
        return CreateConfigAreaDataOperator(areaId, worldData, manager);
    auto* op = TakeFromIsoPool<RemoteAreaDataOperator>();
    if (op->Init(worldData, areaId, manager, AreaDataManager::GetAreaDataPath(areaId, *worldData))) return op;
    RecycleAreaDataOperator(op);
    return nullptr;
}

AreaDataOperator* AreaDataOperatorFactory::CreateConfigAreaDataOperator(uint32_t areaId, WorldData* worldData,
                                                                        AreaDataManager* manager) {
    ConfigAreaDataOperator* op = IsoRefPoolManager::Pool().Get<ConfigAreaDataOperator>();
    if (op == nullptr) op = new ConfigAreaDataOperator();
    if (op->Init(worldData, areaId, manager, AreaDataManager::GetAreaDataPath(areaId, *worldData))) return op;
    // Even a failed Init has already taken a group, so the operator is recycled rather than
    // dropped.
    RecycleAreaDataOperator(op);
    return nullptr;
}

void AreaDataOperatorFactory::RecycleAreaDataOperator(AreaDataOperator* op) {
    if (auto* remote = dynamic_cast<RemoteAreaDataOperator*>(op)) {
        if (RefPool<RemoteAreaDataOperator>::Instance() != nullptr)
            RefPool<RemoteAreaDataOperator>::Recycle(remote);
        else {
            // With no pool, OnRecycle is called by hand so that the group and the asset handle are
            // released before the delete.
            remote->OnRecycle();
            delete remote;
        }
        return;
    }
    auto* config = dynamic_cast<ConfigAreaDataOperator*>(op);
    if (config == nullptr) return;
    if (RefPool<ConfigAreaDataOperator>::Instance() != nullptr)
        RefPool<ConfigAreaDataOperator>::Recycle(config);
    else {
        config->OnRecycle();
        delete config;
    }
}

AreaDataManager::AreaDataManager(WorldData* worldData) : _worldData(worldData) {
    _streamingDataOperator.AddDataTypeRecycleCallback(
        [](AreaDataOperator* op) { AreaDataOperatorFactory::RecycleAreaDataOperator(op); });
}

std::string AreaDataManager::GetAreaDataPath(uint32_t areaId, const WorldData& worldData) {
    // The added power of ten gives file names of equal length: with ten to the tenth, area 42
    // becomes 10000000042.
    return std::string(AreaDataBase) + std::to_string(worldData.WorldID()) + FileSplit + worldData.WorldBlockTag() +
           FileSplit + std::to_string(Utility::Pow10(10) + areaId) + AssetSuffix;
}

void AreaDataManager::UpdateAreaData(const std::vector<uint32_t>& areaIds, int4 unloadAabb) {
    // An empty list leaves everything as it is, unloading included.
    if (areaIds.empty()) return;
    // The same areas as the last pass: the set and its version stand.
    if (_streamingDataOperator.ActivatedAre(areaIds, _keptAreas)) {
        _streamingDataOperator.UnloadUnactivated(unloadAabb);
        return;
    }
    // All active areas step back first and the wanted ones are then brought forward again. With 1,
    // 2, 3 active and 2, 3, 4 wanted, 2 and 3 return, 4 is created and 1 is left for
    // UnloadUnactivated.
    _streamingDataOperator.ResetAllActivated();
    for (uint32_t id : areaIds) {
        AreaDataOperator* op = nullptr;
        if (_streamingDataOperator.UnactivatedToActivated(id, op)) continue;
        op = AreaDataOperatorFactory::CreateAreaDataOperator(id, _worldData, this);
        if (op != nullptr) _streamingDataOperator.AddToActivated(id, op);
    }
    _streamingDataOperator.UnloadUnactivated(unloadAabb);
}

int32_t AreaDataManager::LoadingCount() const {
    int32_t n = 0;
    auto count = [&n](uint32_t, AreaDataOperator* op) { n += op->ObjState() == StreamObjState::Loading ? 1 : 0; };
    _streamingDataOperator.ForEachActivated(count);
    // An area no longer wanted may still be loading, as UnloadCondition refuses it until then, so
    // both sets are counted.
    _streamingDataOperator.ForEachUnactivated(count);
    return n;
}

}  // namespace home
