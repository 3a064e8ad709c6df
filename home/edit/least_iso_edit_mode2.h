#pragma once
// The least warehouse bookkeeping of edit mode 2: stored function instance
// ids per object kind and the tab-to-type rule; onStorageChange is raised
// on each refresh.

#include <functional>
#include <map>

#include "home/edit/iso_edit_slots.h"

namespace home {

class LeastIsoEditMode2 final : public IIsoEditMode2 {
public:
    void Init(bool outdoor, const std::vector<WarehouseEntry>& storage) override;
    void SetBuildingStorage(uint64_t objectId, uint64_t funcInstanceId, int32_t count, bool refresh) override;
    uint64_t GetBuildingFuncId(uint64_t objectId) const override;
    int32_t GetTypeByIndex(int32_t index) const override;
    void ReloadWareHouse() override;
    void Dispose() override { _stored.clear(); }
    int32_t StoredCount(uint64_t objectId) const override;

    std::function<void()> onStorageChange;
    // Tabs, the first (0) holding every type; indoors tab k holds type 10 + k,
    // outdoors tab 1 type 17 and tab k type k + 1.
    static constexpr int32_t kIndoorTabs = 5;
    static constexpr int32_t kOutdoorTabs = 14;

private:
    static uint64_t KindOf(uint64_t objectId);
    bool _outdoor = true;
    std::map<uint64_t, std::vector<uint64_t>> _stored;
};

}  // namespace home
