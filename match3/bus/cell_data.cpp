#include "match3/bus/cell_data.h"

#include <algorithm>

namespace Core {

void CellData::Sort() {
    std::stable_sort(itemDatas.begin(), itemDatas.end(),
                     [](const ItemData& a, const ItemData& b) { return ToInt(a.itemType) > ToInt(b.itemType); });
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
