#pragma once
#include <cstdint>

#include "match3/core/row_col.h"

namespace Core {

// A booster to hand out.
struct ToolVo {
    int32_t type = 0;
    RowCol rowCol{};
    bool isUnlimited = false;
    int32_t step = 0;
    int32_t index = 0;
};

}  // namespace Core
