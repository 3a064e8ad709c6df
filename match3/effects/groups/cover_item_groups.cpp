/*
 * Lays cover items over board cells from the path in a level record, and opens those cells again
 * when a cover goes. A reel uses the path as an ordered line of cells, while mat and glass cover
 * read just its first and last cell as corners of a rectangle. Each covered cell gets one
 * forbidAdd through Lay, and the release code answers it with one forbidSub. Items come from
 * CoverKinds::Make, so the makers have to be set before Init. Glass groups share a running index
 * and a map of corners, which lets DestroyGlassCoverGroup work from the index alone.
 */
#include "match3/effects/groups/cover_item_groups.h"

#include <algorithm>
#include <cstdlib>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/effects/groups/group_timers.h"
#include "match3/items/game_item.h"
#include "match3/items/group_member_interfaces.h"
#include "match3/level/level_data.h"

namespace Core {

namespace {
// The rectangle's corners from the first and last cell of a path.
void Corners(std::span<const RowCol> path, RowCol& first, RowCol& last) {
    // The path must not be empty, which both callers check first; cells between the two ends are
    // ignored.
    first = path.front();
    last = path.back();
}

// Each call adds one forbid to the cell, so it needs exactly one forbidSub later; cells off the
// board are skipped.
void Lay(GameLogic* logic, Item* item, RowCol rc) {
    if (GameCell* cell = logic->getCell(rc)) {
        cell->addItem(item);
        cell->forbidAdd();
    }
}
}  // namespace

// ---- reel ----------------------------------------------------------------------------------

void ReelItemGroup::Init(const ItemGroupInitData& data) {
    // Set before initPathItems, which takes the reel's row and column from it and gives up when it
    // is null.
    pathData = data.record;
    if (data.record == nullptr || !data.record->path.has_value() || data.record->path->empty()) return;
    if (const auto* reel = dynamic_cast<const LevelData::ReelItemData*>(data.record)) dataDirection_ = reel->direction;
    initPathItems(*data.record->path);
}

AroundDir ReelItemGroup::getReelDirection(RowCol first, std::span<const RowCol> path, int32_t dataDirection) {
    if (path.size() < 2) {
        switch (dataDirection) {
            case 1: return AroundDir::Top;
            case 2: return AroundDir::Bottom;
            case 3: return AroundDir::Left;
            case 4: return AroundDir::Right;
            default: return AroundDir::Bottom;
        }
    }
    // Just the first step of the path sets the facing: from (3, 1) to (2, 1) is Top, to (3, 2) is
    // Right. A diagonal or repeated second cell ends in the Bottom fallback.
    const RowCol second = path[1];
    if (second.col == first.col && second.row < first.row) return AroundDir::Top;
    if (second.col == first.col && second.row > first.row) return AroundDir::Bottom;
    if (second.row == first.row && second.col < first.col) return AroundDir::Left;
    if (second.row == first.row && second.col > first.col) return AroundDir::Right;
    return AroundDir::Bottom;
}

void ReelItemGroup::initPathItems(std::span<const RowCol> cells) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || cells.empty() || pathData == nullptr) return;
    originLength = static_cast<int32_t>(cells.size());
    // A private copy, because releasePath shortens it; originLength keeps the starting size.
    paths.assign(cells.begin(), cells.end());
    direction = getReelDirection(cells.front(), cells, dataDirection_);
    CoverSpec spec;
    spec.type = ItemType::ReelMap;
    spec.row = pathData->row;
    spec.col = pathData->col;
    // The level counts covered cells, so at level n the cells with index 0 to n - 1 lie under the
    // reel.
    spec.level = originLength;
    spec.direction = static_cast<int32_t>(direction);
    reel_ = CoverKinds::Make(spec);
    // Leaves before any Lay, so no cell is closed by a reel that does not exist.
    if (reel_ == nullptr) return;
    reel_->InitGroup(this);
    for (RowCol rc : cells) Lay(logic, reel_.get(), rc);
}

int32_t ReelItemGroup::CalculateLevel(RowCol cell) const {
    auto at = std::find(paths.begin(), paths.end(), cell);
    // The index equals the number of cells before the hit one, so used as the new level it keeps
    // just those. The head and a cell off the path both give 0.
    return at == paths.end() ? 0 : static_cast<int32_t>(at - paths.begin());
}

std::vector<RowCol> ReelItemGroup::releasePath(Item* reel, int32_t level) {
    std::vector<RowCol> released;
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return released;
    // Goes backwards so that erasing an entry does not shift the ones still to visit. A negative
    // level counts as 0, and a level at or above the current length releases nothing.
    for (int32_t index = static_cast<int32_t>(paths.size()) - 1; index >= std::max(level, 0); --index) {
        const RowCol rc = paths[static_cast<std::size_t>(index)];
        GameCell* cell = logic->getCell(rc);
        if (cell != nullptr) {
            cell->forbidSub();
            // The head keeps the reel until the reel itself goes.
            if (index != 0 && reel != nullptr) cell->removeItem(reel, true);
            if (GameItem* piece = cell->item()) {
                std::shared_ptr<Item> keep = piece->self();
                // The piece settles one original frame later, and the shared pointer keeps it
                // alive until then.
                GroupTimers::Later(GameLogic::OriFrameToTime(1), [keep] {
                    auto* g = static_cast<GameItem*>(keep.get());
                    // Checked when the timer fires, since the piece may have been destroyed or
                    // started to fall in the meantime, and setting HalfStable would then disturb
                    // that state.
                    if (g->containStatus(GameItemStatus::Destroy) || g->containStatus(GameItemStatus::FallStart)) return;
                    g->initReleaseView();
                    if (GameItem* sub = g->subItem()) sub->SetOnCover();
                    // Pieces can be nested, so the status is set on the whole chain of sub-items.
                    for (GameItem* it = g; it != nullptr; it = it->subItem()) it->SetCurItemStatus(GameItemStatus::HalfStable);
                });
            }
        }
        released.push_back(rc);
        paths.erase(paths.begin() + index);
    }
    return released;
}

// ---- mat -----------------------------------------------------------------------------------

AroundDir MatItemGroup::GetDirection(int32_t dataDirection) {
    switch (dataDirection) {
        case 0: return AroundDir::Bottom;
        case 1: return AroundDir::Top;
        case 2: return AroundDir::Bottom;
        case 3: return AroundDir::Left;
        case 4: return AroundDir::Right;
        default: return AroundDir::None;
    }
}

// The level is the extent along the mat's direction: a mat 3 wide and 2 high has level 2 facing
// Bottom and 3 facing Right. None gives 0.
int32_t MatItemGroup::GetLevel(AroundDir direction, int32_t width, int32_t height) {
    if (direction == AroundDir::Top || direction == AroundDir::Bottom) return height;
    if (direction == AroundDir::Left || direction == AroundDir::Right) return width;
    return 0;
}

void MatItemGroup::Init(const ItemGroupInitData& data) {
    pathData = data.record;
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || data.record == nullptr || !data.record->path.has_value() || data.record->path->empty()) return;
    RowCol first, last;
    Corners(*data.record->path, first, last);
    const auto* record = dynamic_cast<const LevelData::MatItemData*>(data.record);
    const AroundDir dir = GetDirection(record != nullptr ? record->direction : 0);
    // The absolute difference plus one counts both end cells, so the corners may come in either
    // order.
    const int32_t h = std::abs(first.row - last.row) + 1, w = std::abs(first.col - last.col) + 1;
    // For corners (0, 1) and (1, 3), Right and Bottom start from (0, 1), while Top, Left and None
    // start from (1, 3).
    const RowCol anchor = dir == AroundDir::Right || dir == AroundDir::Bottom ? first : last;
    CoverSpec spec;
    spec.type = ItemType::Mat;
    spec.row = anchor.row;
    spec.col = anchor.col;
    spec.width = w;
    spec.height = h;
    spec.direction = static_cast<int32_t>(dir);
    spec.level = GetLevel(dir, w, h);
    mat_ = CoverKinds::Make(spec);
    if (mat_ == nullptr) return;
    mat_->InitGroup(this);
    // Null when the made item lacks the interface; the cells are then still covered, just not
    // listed on the item.
    auto* cover = dynamic_cast<IMatItem*>(mat_.get());
    for (int32_t r = std::min(first.row, last.row); r <= std::max(first.row, last.row); ++r)
        for (int32_t c = std::min(first.col, last.col); c <= std::max(first.col, last.col); ++c) {
            // The same item goes into every cell of the rectangle, unlike the glass cover, which
            // makes one piece per cell.
            Lay(logic, mat_.get(), RowCol(r, c));
            if (cover != nullptr) cover->wholeCellPos().push_back(RowCol(r, c));
        }
}

// ---- glass cover ---------------------------------------------------------------------------

void GlassCoverGroup::Init(const ItemGroupInitData& data) {
    pathData = data.record;
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || data.record == nullptr || !data.record->path.has_value() || data.record->path->empty()) return;
    RowCol first, last;
    Corners(*data.record->path, first, last);
    groupIndex = glassCoverGroupIndex;
    glassCoverGroupStartEndRowCol[groupIndex] = {first, last};
    // There is no absolute value here: the first cell must be the top left corner and the last the
    // bottom right, because the loops only count upwards.
    const int32_t w = last.col - first.col + 1, h = last.row - first.row + 1;
    for (int32_t r = first.row; r <= last.row; ++r)
        for (int32_t c = first.col; c <= last.col; ++c) {
            CoverSpec spec;
            spec.type = ItemType::GlassCoverMap;
            spec.row = r;
            spec.col = c;
            spec.width = w;
            spec.height = h;
            spec.level = kPieceLevel;
            spec.groupIndex = groupIndex;
            // True for one piece at most, the one diagonally inside the first corner; a cover with
            // a single row or column has none.
            spec.sweep = r == first.row + 1 && c == first.col + 1;
            std::shared_ptr<Item> piece = CoverKinds::Make(spec);
            if (piece == nullptr) continue;
            piece->InitGroup(this);
            piece->setFirstCustomData(0);
            // Only cells off all four borders count as inner, so a side of one or two cells leaves
            // none, and a 3 by 3 cover has just its centre.
            if (r != first.row && r != last.row && c != first.col && c != last.col) {
                piece->setItemStage(ItemStage::ClosedStage);
                piece->setFirstCustomData(1);
                inner_->push_back(RowCol(r, c));
            }
            Lay(logic, piece.get(), RowCol(r, c));
            // The list is passed as a shared pointer while it is still being filled, so pieces
            // made early also see the inner cells found later.
            if (auto* glass = dynamic_cast<IGlassCoverPiece*>(piece.get())) glass->setInnerCells(inner_);
        }
    // Moves on only after all pieces have taken the current value, so the next group gets its own
    // index.
    ++glassCoverGroupIndex;
}

void GlassCoverGroup::DestroyGlassCoverGroup(int32_t groupIndex, RowCol source) {
    GameLogic* logic = GameLogic::Instance;
    auto it = glassCoverGroupStartEndRowCol.find(groupIndex);
    // An index that was never registered is ignored.
    if (logic == nullptr || it == glassCoverGroupStartEndRowCol.end() || it->second.size() < 2) return;
    const RowCol first = it->second[0], last = it->second[1];
    for (int32_t r = first.row; r <= last.row; ++r)
        for (int32_t c = first.col; c <= last.col; ++c) {
            GameCell* cell = logic->getCell(r, c);
            if (cell == nullptr) continue;
            // Comes before the piece lookup, so the forbid from Lay is taken back even where the
            // piece has already gone.
            cell->forbidSub();
            Item* piece = cell->getItemByType(ItemType::GlassCoverMap);
            if (piece == nullptr) continue;
            if (RowCol(r, c) == source) {
                // The source piece is only reported as destroyed; it is neither run through
                // RunDestroy nor taken out of its cell here.
                logic->gameEvents.onItemDestroy(piece);
            } else {
                // Holds a reference for the length of the call, so the piece cannot be freed while
                // its own RunDestroy is still running.
                std::shared_ptr<Item> keep = piece->self();
                piece->RunDestroy(HitProperty(), false, true);
            }
        }
}

}  // namespace Core
