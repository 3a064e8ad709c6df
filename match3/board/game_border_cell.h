#pragma once
// One border slot on a cell side, shared by the two cells on either side of it;
// holds at most one border item and passes hits to it.

#include <cstdint>
#include <memory>

#include "match3/board/hit_manager.h"

namespace Core {

class BorderItem;

enum class BorderDirection : int32_t { Horizontal = 1, Vertical = 2, Link = 3 };

class GameBorderCell {
public:
    GameBorderCell(int32_t row, int32_t col, BorderDirection /*direction: the item keeps its own*/)
        : row(row), col(col) {}

    const int32_t row;
    const int32_t col;

    BorderItem* borderItem() const { return borderItem_.get(); }
    void setBorderItem(BorderItem* item);
    bool isEmpty() const { return borderItem_ == nullptr; }

    // The slot must hold a border item; callers check first.
    void onHit(int32_t guid, const HitInfo* hitInfo, HitProperty hitProperty);

private:
    std::shared_ptr<BorderItem> borderItem_;
};

}  // namespace Core
