#pragma once
// Turns an item's base-data change into view work: posts the change with the
// eight values as share data. The clip matching of the view configuration
// hooks in here.

#include <array>
#include <cstdint>

#include "match3/bus/i_share_data.h"

namespace Core {

class Item;
class ViewDatabases;

// The eight base values of an item (state, level, colour, stage, hit source,
// first, second and third custom data) at a change, carried by
// OnItemBaseDataExecClipStruct until the clip matching sends the clip group.
class ItemBaseDataShareData : public ShareDataBase {
public:
    std::array<int32_t, 8> values{};
};

class Logic2ViewController {
public:
    static void OnItemBaseDataChange(Item* item, const std::array<int32_t, 8>& values, ViewDatabases& viewData);
};

}  // namespace Core
