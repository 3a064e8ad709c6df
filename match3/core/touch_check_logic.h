#pragma once
// The tutorial's restriction of which cells may be touched; empty allows every cell.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "match3/core/row_col.h"

namespace Core {

class TouchCheckLogic {
public:
    bool isValidRowCol(int32_t row, int32_t col) const {
        return valideRowCols.empty() ||
               std::find(valideRowCols.begin(), valideRowCols.end(), RowCol(row, col)) != valideRowCols.end();
    }
    void addValidCell(int32_t row, int32_t col) { valideRowCols.emplace_back(row, col); }
    void reset() { valideRowCols.clear(); }

    std::vector<RowCol> valideRowCols;
};

}  // namespace Core
