#pragma once
// Slot rules of the story world. Mutually exclusive groups ("Gift/
// FurnitureSlotMutex.bin"): furniture in a group's main slot and in its mutex
// slots never show together. Isolated slots ("Gift/IsolateFurnitureSlot.bin"):
// slots whose look only gift furniture decides; locked at every world load.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "storyworld/furniture/furniture_selected_data_manager.h"
#include "storyworld/furniture/solo_furniture_dlc.h"
#include "tables/gift_furniture_table_generated.h"
#include "tables/table_open.h"

namespace storyworld {

struct MutexInfo {
    int32_t MainKeyIndex = -1;  // the row of a main slot, -1 for a mutex slot
    int64_t MainKey = -1;       // the main slot's node fid for a mutex slot, -1 for a main slot
};

class FurnitureSlotMutexTable1 {
public:
    static constexpr const char* FurnitureSlotMutexName = "Gift/FurnitureSlotMutex.bin";

    virtual ~FurnitureSlotMutexTable1() = default;
    virtual void Dispose();

    void Initialize(config::FlatbufferObjManager& manager);
    std::optional<MutexInfo> GetMutexInfo(int64_t fId) const;
    const Gift::FurnitureSlotMutex* GetFsmuTempData(int32_t index) const;
    const std::vector<int32_t>* GetAreaMutexIndexList(int32_t worldId, int32_t areaId) const;
    const std::vector<int32_t>* GetAreaMutexKeysIndexList(int32_t worldId, int32_t areaId) const;

private:
    tables::KeptTable<Gift::FurnitureSlotMutexTable> _furnitureSlotMutexTable;
    bool _built = false;
    std::map<int32_t, std::vector<int32_t>> _areaSlotMutexMap;
    std::map<int32_t, std::vector<int32_t>> _areaSlotMutexKeyMap;
    std::map<int64_t, MutexInfo> _slotMutexMap;
};

class FurnitureSlotMutexExtend {
public:
    virtual ~FurnitureSlotMutexExtend() = default;
    virtual void Dispose();

    void Init(IFurnitureWorld& world, FurnitureSelectedDataManager& selection, const SoloFurnitureDLCExtend* solo,
              config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance());
    bool CheckIsMutexFur(int64_t fId) const;
    std::vector<int64_t> GetMutexKeyArrayByFid(int64_t fId) const;
    // For the style selection: the mutex slots of a main slot, nothing otherwise.
    std::optional<std::vector<int64_t>> MutexSlotsOfMain(int64_t fId) const;
    void InitAreaSlotMutexState(int32_t areaId);
    void ChangeToMutexFurniture(int64_t fId, bool isPreview);
    void JudgeCurSelectState(int64_t fid, const FidStruct& inputSlot, bool isPreview, bool state);
    void SavePreSelectResult(int64_t fnId);
    void GetRelateFnId4SlotMutex(int64_t fId, std::vector<int64_t>& relateFIds, bool needPreSave) const;
    void Clear() {}
    // The solo furniture whose missing modules keep a slot's choice off the scene.
    const SoloFurnitureDLCExtend* Solo() const { return _solo; }

private:
    int64_t SelectedOf(const FidStruct& slot) const;
    void Patch(const FidStruct& slot, int64_t value, bool mutualExclusion) const;

    std::unique_ptr<FurnitureSlotMutexTable1> _table;
    IFurnitureWorld* _world = nullptr;
    FurnitureSelectedDataManager* _selection = nullptr;
    const SoloFurnitureDLCExtend* _solo = nullptr;
};

// The gift furniture operations the isolated slots use.
class IGiftAcquisitions {
public:
    virtual ~IGiftAcquisitions() = default;
    virtual bool IsInitialized() const = 0;
    virtual bool IsAcquired(int32_t giftId) = 0;
    virtual bool Acquired(int32_t giftId) = 0;
    virtual void ForceSelectFs4Gift(int32_t giftId) = 0;
};

class IsolateFurnitureSlot {
public:
    static constexpr const char* SoloFurnitureDlcName = "Gift/IsolateFurnitureSlot.bin";

    virtual ~IsolateFurnitureSlot() = default;
    virtual void Dispose() { _table.reset(); }

    void Init(int32_t worldId, IFurnitureWorld& scene, FurnitureSelectedDataManager& selection, IGiftAcquisitions& gifts,
              config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance());

private:
    tables::KeptTable<Gift::IsolateFurnitureSlotTable> _table;
};

}  // namespace storyworld
