#pragma once
// The dispatcher of a level's croppers: every plain piece destroyed while a
// cropper of its colour still wants pieces goes to the first such cropper
// (by record order); between moves the full, idle croppers start their drive
// after their own delay.

#include <memory>
#include <vector>

#include "match3/core/data_buff_streams_manager.h"
#include "match3/effects/groups/group_support.h"
#include "match3/items/group_member_items.h"

namespace Core {

class CropperItemGroup : public ICropperItemGroup, public IStableItem {
public:
    void Init(const ItemGroupInitData& data) override;
    void initPathItems(std::span<const RowCol> cells) override;
    void OnDestroy() override { alive_.reset(); }
    // A cropper at the end of its drive leaves the list.
    void ItemNoticeGroup(Item* item, StableExeState state) override;
    bool isCollectingColor(ColorType color) override;
    void onGameItemCollect(Item* piece);

    const std::vector<ICropperItem*>& Items() const { return CropperItemList; }

    bool IsDead() override { return false; }
    void StableEffect() override;
    int32_t GetIndex() override { return index; }
    bool isOneTime() override { return false; }
    void RefreshStatus() override { m_StableExeState = StableExeState::ESESNull; }
    StableExeState CurExecuteState() override { return m_StableExeState; }
    bool CanExeStableEffect() override;

    int32_t index = 10;

private:
    bool listed(const ICropperItem* cropper) const;

    GameLogic* logic_ = nullptr;
    std::vector<ICropperItem*> CropperItemList;
    std::vector<ICropperItem*> collectFullCropperItem;
    std::vector<ICropperItem*> tempCropperItems;
    std::shared_ptr<bool> alive_;
};

}  // namespace Core
