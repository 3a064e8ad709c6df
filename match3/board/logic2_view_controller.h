#pragma once
// Turns an item's base-data change into view work: posts the change with the
// eight values as share data. The clip matching of the view configuration
// hooks in here.

#include <array>
#include <cstdint>

namespace Core {

class Item;
class ViewDatabases;

class Logic2ViewController {
public:
    static void OnItemBaseDataChange(Item* item, const std::array<int32_t, 8>& values, ViewDatabases& viewData);
};

}  // namespace Core
