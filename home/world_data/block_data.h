#pragma once
// One streamed block: its three typed sub-blocks (terrain, wall, build),
// bound to the area operator that fills them once the area file is ready.

#include <array>
#include <cstdint>

#include "home/world_data/asset_object.h"
#include "home/world_data/modify_data.h"
#include "home/world_data/object_block.h"
#include "home/world_data/streaming_data_operator.h"
#include "home/world_data/world_setting.h"

namespace home {

enum class BlockModifyState : int32_t { Nil = 0, Build = 1, Terrain = 16, Wall = 256 };

class BlockData final : public IStreamingDataObject, public IStreamObjListener, public IRefPoolReset {
public:
    static constexpr int32_t blocksCount = 3;

    ~BlockData() override;

    void Init(uint64_t blockId, const LogicArea& area, home::WorldData* worldData, AreaDataOperator* areaDataOperator);
    // Inline: a record asks for its sub-block in every block it touches, twice.
    ObjectBlock* GetBlock(ObjectBlockType type) const {
        const auto t = static_cast<int32_t>(type);
        return t < 0 || t >= blocksCount ? nullptr : _blocks[static_cast<size_t>(t)];
    }
    bool BlockReady() const;
    void SyncAreaDataOperator(AreaDataOperator* op);
    // Applies the record to this block; false when it changes nothing here,
    // also when the sub-block still waits for its data.
    bool ApplyModifyData(const ModifyData& m) { return ApplyModifyData(m, GetBlock(m.blockType)); }
    // The same with `block`, this block's sub-block of the record's type, already found.
    bool ApplyModifyData(const ModifyData& m, ObjectBlock* block);
    void RefreshBlockData();
    void ClearModifySate() { _modifyState = 0; }
    void ResetBlockData();
    void Clear();

    bool UnloadCondition(int4 unloadAabb) override;
    void OnStreamReady() override;
    bool Valid() const override { return _valid; }
    void Reset() override {}
    void Destroy() override {}
    void OnRecycle() override;

    uint64_t BlockId() const { return _blockId; }
    int4 BlockAabb() const { return _blockAABB; }
    const LogicArea& Area() const { return _logicArea; }
    int32_t ModifyState() const { return _modifyState; }
    AreaDataOperator* AreaOperator() const { return _areaDataOperator; }

private:
    static ObjectBlock* CreateBlock(ObjectBlockType type);
    static void RecycleBlock(ObjectBlock* block);

    std::array<ObjectBlock*, blocksCount> _blocks{};
    int4 _blockAABB;
    LogicArea _logicArea;
    AreaDataOperator* _areaDataOperator = nullptr;
    uint64_t _blockId = 0;
    bool _valid = false;
    int32_t _modifyState = 0;
    home::WorldData* _worldData = nullptr;
};

}  // namespace home
