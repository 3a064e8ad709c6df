#pragma once
// A fall through a portal or shaft as the view draws it; copied whole into
// each view command.

#include "match3/core/row_col.h"

namespace Core {

class TransmitMapItem;

struct TransmitData {
    float durationTime = 0.0f;  // the action's duration in milliseconds
    Point fromCellXy{};
    Point fromCellEndXy{};
    Point toCellStartXy{};
    Point toCellXy{};
    TransmitMapItem* enterMapItem = nullptr;
    TransmitMapItem* exitMapItem = nullptr;
    bool isOriUseOneScale = false;
};

}  // namespace Core
