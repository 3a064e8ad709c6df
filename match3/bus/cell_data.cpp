#include "match3/bus/cell_data.h"

#include <algorithm>

namespace Core {

void CellData::Sort() {
    const auto before = [](const ItemData& a, const ItemData& b) { return ToInt(a.itemType) > ToInt(b.itemType); };
    // A cell holds a handful of items: a stable insertion sort gives the same
    // order without the buffer stable_sort takes for every call.
    if (itemDatas.size() > 16) {
        std::stable_sort(itemDatas.begin(), itemDatas.end(), before);
        return;
    }
    for (size_t i = 1; i < itemDatas.size(); ++i) {
        const ItemData moving = itemDatas[i];
        size_t j = i;
        for (; j > 0 && before(moving, itemDatas[j - 1]); --j) itemDatas[j] = itemDatas[j - 1];
        itemDatas[j] = moving;
    }
}

ItemData CellData::getTopItem() const { return itemDatas.empty() ? ItemData{} : itemDatas.front(); }

bool CellData::isHasCoverGameItem() const {
    for (const ItemData& d : itemDatas) {
        const int32_t t = ToInt(d.itemType);
        if (t > CoverGameItemOrder && d.itemType != ItemType::RoseBack && d.itemType != ItemType::RoseQuad) return true;
    }
    return false;
}

}  // namespace Core
