#include "match3/items/wall_items.h"

namespace Core {

namespace {
template <class T>
std::shared_ptr<T> Make(int32_t row, int32_t col, int32_t level, ItemType type, BorderDirection dir) {
    auto item = std::make_shared<T>();
    item->initItemData(row, col, 1, 1, level, type, false);
    item->GenGUID();
    item->direction = static_cast<int32_t>(dir);
    return item;
}
}  // namespace

std::shared_ptr<Item> WallItem::newByDataId(int32_t, DataIdSource, int32_t row, int32_t col, BorderDirection dir) {
    return Make<WallItem>(row, col, 1, ItemType::WallBorder, dir);
}

std::shared_ptr<Item> BreakingWallItem::newByDataId(int32_t dataId, DataIdSource, int32_t row, int32_t col,
                                                    BorderDirection dir) {
    int32_t level = dataId == 2 ? 3 : dataId == 3 ? 2 : 1;
    return Make<BreakingWallItem>(row, col, level, ItemType::RopeWallBorder, dir);
}

void BreakingWallItem::SetCurLink(BreakingWallLinkItem* link) {
    for (auto& slot : links)
        if (slot == nullptr) {
            slot = link;
            return;
        }
}

std::shared_ptr<WallLinkItem> WallLinkItem::Create(int32_t row, int32_t col, int32_t linkType, BorderDirection dir) {
    auto item = Make<WallLinkItem>(row, col, 1, ItemType::WallLinkBorder, dir);
    item->linkType = linkType;
    item->setFirstCustomData(linkType);
    return item;
}

std::shared_ptr<BreakingWallLinkItem> BreakingWallLinkItem::Create(int32_t row, int32_t col, int32_t linkType,
                                                                   BorderDirection dir) {
    auto item = Make<BreakingWallLinkItem>(row, col, 1, ItemType::RopeWallLinkBorder, dir);
    item->linkType = linkType;
    item->setFirstCustomData(linkType);
    return item;
}

}  // namespace Core
