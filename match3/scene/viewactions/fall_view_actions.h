#pragma once
// Pieces entering, landing, bumping a border, slipping past one cell, being
// re-placed, passing a portal and wrapping round a conveyor. Each takes its
// views by the logic item's hash and runs key frames on the level's view
// runner; a missing view ends it silently. Main thread only.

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

// A landing squashes and stretches the piece; with scale above 0 it peaks at
// scale + 0.1 and settles at scale, else it settles at the view's base scales.
// The view's isFallShakeAni counts the landings running on it.
class NewFallShakeViewAction {
public:
    static void Play(int32_t hashCode, float scale);
};

class GameItemMoveToBoundaryViewAction {
public:
    static void Play(int32_t hashCode, MoveDirection direction);
};

// Puts the views where the cell is; their cells are left to the caller.
class SetViewRowCol {
public:
    static void Play(int32_t fallItemHashCode, int32_t subFallItemHashCode, RowCol rowCol);
};

// A portal: the leaving view gives up its hash (a new view takes it at the
// exit) and shrinks away while it falls; the arriving view grows in with the
// scales the leaving one had.
class TransmitFall {
public:
    static void PlayFallFrom(int32_t hashCode, const GenericFallViewStruct& fallFromViewStruct);
    static void PlayFallTo(int32_t hashCode, ItemType itemType, bool isOriUseOneScale,
                           const GenericFallViewStruct& fallToViewStruct, bool isToHiddenMap);
};

// A piece leaving the end of a belt moves off it and stands at the start of
// the next one; a copy under the new hash slides in there and then goes.
// duration counts view steps of the current step length.
class ConveyorMoveEndItemView {
public:
    static void Play(int32_t oldHashCode, int32_t newHashCode, Point fromCellXy, Point fromCellEndXy,
                     Point toCellStartXy, Point toCellXy, int32_t duration);
};

}  // namespace Core
