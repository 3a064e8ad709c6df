#pragma once
// Why the ground may not be edited; the screens turn the codes into texts.

#include <cstdint>

namespace home {

enum class EditError : int32_t {
    None = 0,
    UnopenedAreas = 1,
    SpaceOccupied = 2,
    PurchaseExtension = 3,
    WaitingExtension = 4,
    CannotBePlacedOnWater = 5,
    CanntPlaceWaterOnOccupied = 6,
    OnlyPlaceOnWater = 7,
    CanntDemolitionWithoutRoad = 8,
};

}  // namespace home
