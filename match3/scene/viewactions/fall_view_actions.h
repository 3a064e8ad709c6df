#pragma once
// A piece slipping past one cell: down (a short push with a swell) or up (an
// overshoot of 30 % that settles back), with the piece it carries following
// without easing. Timings scale with the move's length in 24ths. Main thread.

#include <cstdint>

#include "match3/bus/message_structs.h"
#include "match3/core/item_type.h"
#include "match3/core/row_col.h"

namespace Core {

// A piece entering from a producer grows and fades in while it falls; the
// kinds listed keep the older fade-in (they grow to their own scale).
class ProduceFallItemMoveViewAction {
public:
    static constexpr ItemType itemTypeArray[] = {ItemType::Coin, ItemType::BonusCoin, ItemType::Toy,
                                                 ItemType::Nut,  ItemType::Hen,       ItemType::Egg,
                                                 ItemType::Poult, ItemType::Snail};
    static bool UsesOlderFadeIn(ItemType t);
    static void Play(ItemType itemType, float durationTime, float endScale, bool isToHiddenMap,
                     const GenericFallViewStruct& genericFallViewStruct);
};

class PassOneCellDown {
public:
    static void Play(int32_t fallItemHashCode, int32_t subFallItemHashCode, RowCol fromRowCol, RowCol toRowCol,
                     float dur);
};

class PassOneCellUp {
public:
    static void Play(int32_t fallItemHashCode, int32_t subFallItemHashCode, RowCol fromRowCol, RowCol toRowCol,
                     float dur);
};

}  // namespace Core
