/*
 * Splits a candle gift box into two candle boxes and a candle box into two candles, and flies the
 * pieces to cells picked on the board. A hit that leaves a box below level 1 first picks the
 * landing cells, fills in the view data, forbids those cells and schedules the landing; the base
 * hit logic runs after that. On landing, a piece is placed if its cells still hold what they held
 * at launch, and otherwise its candles are counted as destroyed. Every forbidAdd at launch is
 * paired with a forbidSub in the landing callback, on both outcomes.
 */
#include "match3/items/candle_items.h"

#include <algorithm>
#include <map>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/game_logic_ext.h"
#include "match3/board/view_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/items/simple_items.h"
#include "match3/items/split_placement.h"

namespace Core {

namespace {
GameLogic* Logic() { return GameLogic::Instance; }

// An empty optional matches no cell, so a search without an exclusion can pass nullopt.
bool Is(std::optional<RowCol> a, RowCol b) { return a && *a == b; }

bool CandleCell(const GameCell* cell, std::optional<RowCol> filtration) {
    return !cell->isHidden() && !cell->isHasCoverGameItem() && !cell->isForbidFall() && !cell->isForbidMatch() &&
           !Is(filtration, RowCol(cell->row, cell->col));
}

std::vector<RowCol> CandleCandidates(const std::vector<GameCell*>& cells, std::optional<RowCol> filtration) {
    std::vector<RowCol> out;
    for (GameCell* cell : cells)
        if (CandleCell(cell, filtration)) out.emplace_back(cell->row, cell->col);
    return out;
}

// The hash code of the cell's plain piece, or 0 for none.
int32_t PlainPieceId(const GameCell* cell) {
    const GameItem* g = cell != nullptr ? cell->item() : nullptr;
    // A cell with any other piece gives 0, just like an empty one. For a cell that still holds the
    // breaking box, this means the landing expects it to be empty by then.
    return g != nullptr && g->itemType == ItemType::Color ? g->GetHashCode() : 0;
}

bool Unchanged(const GameCell* cell, int32_t remembered) {
    const GameItem* g = cell->item();
    // Comparing hash codes tells the remembered piece from another colour piece that has moved in
    // meanwhile. With 0 remembered, only an empty cell passes.
    if (remembered != 0) return g != nullptr && g->GetHashCode() == remembered;
    return g == nullptr;
}

float FlightSeconds(Point from, RowCol to) { return GameLogic::OriFrameToTime(MultiCell::ReleaseFlightFrames(from, to)); }

Point Mid(Point a, Point b) { return Point((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f); }

void DelayGenCandle(float duration, GameCell* cell, RowCol pos) {
    // Read at launch and not in the callback, since the check needs the state from before the
    // flight.
    const int32_t remembered = PlainPieceId(cell);
    SplitPlacement::OnFallMatchState(duration, [cell, pos, remembered] {
        if (Unchanged(cell, remembered)) {
            auto candle = CandleItem::GetItem(pos.row, pos.col);
            cell->replaceItem(candle.get());
            ViewBridge::CreateItemView(candle.get());
            candle->initView();
        } else {
            // The cell has changed, so the candle never reaches the board but still counts as
            // destroyed.
            CandleLogic::CountCandle(pos);
        }
        // Undoes the forbidAdd that GenCandle made before scheduling. It stands outside the
        // branches because the cell must be released however the landing ends.
        cell->forbidSub();
    });
}

void DelayGenCandleBox(float duration, GameCell* cell1, GameCell* cell2, CandleLogic::ValidPos pair) {
    const int32_t id1 = PlainPieceId(cell1), id2 = PlainPieceId(cell2);
    SplitPlacement::OnFallMatchState(duration, [cell1, cell2, pair, id1, id2] {
        // The box needs both cells. If either has changed, no box is made and its two candles are
        // counted at the cells where it would have landed.
        if (Unchanged(cell1, id1) && Unchanged(cell2, id2)) {
            const bool h = pair.horizontal();
            auto box = CandleBoxItem::getItem(pair.pos.row, pair.pos.col, 2, h ? 2 : 1, h ? 1 : 2, false);
            GameLogic* logic = Logic();
            const RowCol other = pair.pos + (h ? RowCol(0, 1) : RowCol(1, 0));
            // Both cells get the same box object. The pair's own position is its root, the left or
            // upper cell, and the other lies one column or one row further.
            if (GameCell* root = logic->getCell(pair.pos.row, pair.pos.col)) root->replaceItem(box.get());
            if (GameCell* second = logic->getCell(other.row, other.col)) second->replaceItem(box.get());
            ViewBridge::CreateItemView(box.get());
            box->initView();
        } else {
            CandleLogic::CountCandle(RowCol(cell1->row, cell1->col));
            CandleLogic::CountCandle(RowCol(cell2->row, cell2->col));
        }
        for (GameCell* c : {cell1, cell2}) {
            c->forbidSub();
            c->isSplitCell = false;
        }
    });
}
}  // namespace

// ---- landing spots ------------------------------------------------------------------------------

const std::vector<RowCol> CandleLogic::candleBoxPatternH = {RowCol(0, 0), RowCol(0, 1)};
const std::vector<RowCol> CandleLogic::candleBoxPatternV = {RowCol(0, 0), RowCol(1, 0)};

// Tries two sets of cells in turn and picks at random within the first that has a usable cell. If
// neither has one, it returns selfPos, so the caller gets a position in every case.
RowCol CandleLogic::FindCandlePos(RowCol selfPos, std::optional<RowCol> filtration) {
    GameLogic* logic = Logic();
    if (logic == nullptr) return selfPos;
    std::vector<GameCell*> cells = GameLogicExt::getCellsByType(logic, -1, false);
    std::vector<RowCol> temp = CandleCandidates(cells, filtration);
    if (!temp.empty()) {
        logic->shuffle(temp, "CandleLogic1");
        return temp.front();
    }
    GameLogicExt::getCellsByType(logic, ToInt(ItemType::Color), cells, false);
    temp = CandleCandidates(cells, filtration);
    if (!temp.empty()) {
        logic->shuffle(temp, "CandleLogic2");
        return temp.front();
    }
    return selfPos;
}

void CandleLogic::getTmpCells(const std::vector<GameCell*>& cells, std::optional<RowCol> filtration,
                              std::optional<RowCol> filtration2, std::vector<RowCol>& out) {
    std::map<int32_t, std::vector<RowCol>> groups{{0, {}}, {1, {}}, {2, {}}};
    for (GameCell* cell : cells) {
        const RowCol pos(cell->row, cell->col);
        // Split cells are already promised to a piece in flight or to a bomb box release. The two
        // filters cover cells that have been chosen but not yet marked.
        if (cell->isHidden() || cell->isHasCoverGameItem() || cell->isSplitCell || Is(filtration, pos) ||
            Is(filtration2, pos))
            continue;
        const GameItem* g = cell->item();
        // Group 0 holds empty cells, group 1 colour pieces and group 2 the rest. An empty cell
        // whose isGameItemDestroy flag is set also goes to group 2.
        const int32_t group = g == nullptr && !cell->isGameItemDestroy ? 0
                              : g != nullptr && g->itemType == ItemType::Color ? 1
                                                                               : 2;
        groups[group].push_back(pos);
    }
    if (GameLogic* logic = Logic()) logic->AddListToQueue(out, groups);
}

void CandleLogic::FindValidPosByPattern(const std::vector<RowCol>& allPos, const std::vector<RowCol>& pattern,
                                        std::vector<ValidPos>& allValidPos) {
    for (RowCol candidate : allPos) {
        // A candidate is a root if every offset from it is in the list too. With (2,3) and (2,4)
        // and the horizontal pattern, (2,3) passes and (2,4) fails, as (2,5) is not listed.
        // Results keep the order of allPos, which decides the pair that FindCoupleCandlePos takes.
        const bool valid = std::all_of(pattern.begin(), pattern.end(), [&](RowCol offset) {
            return std::find(allPos.begin(), allPos.end(), candidate + offset) != allPos.end();
        });
        if (valid) allValidPos.push_back(ValidPos{&pattern, candidate});
    }
}

void CandleLogic::FindCandleValidPosByType(const std::vector<RowCol>& pattern, std::vector<ValidPos>& validPos,
                                           const std::vector<GameCell*>& cells, std::optional<RowCol> filtration,
                                           std::optional<RowCol> filtration2) {
    std::vector<RowCol> temp;
    getTmpCells(cells, filtration, filtration2, temp);
    FindValidPosByPattern(temp, pattern, validPos);
}

std::optional<CandleLogic::ValidPos> CandleLogic::FindCoupleCandlePos(RowCol selfPos, bool isHorizontal,
                                                                      std::optional<RowCol> filtration,
                                                                      std::optional<RowCol> filtration2) {
    GameLogic* logic = Logic();
    if (logic == nullptr) return std::nullopt;
    const std::vector<RowCol>& pattern = isHorizontal ? candleBoxPatternH : candleBoxPatternV;
    std::vector<ValidPos> found;
    std::vector<GameCell*> cells = GameLogicExt::getCellsByType(logic, -1, false);
    FindCandleValidPosByType(pattern, found, cells, filtration, filtration2);
    if (found.empty()) {
        GameLogicExt::getCellsByType(logic, ToInt(ItemType::Color), cells, false);
        FindCandleValidPosByType(pattern, found, cells, filtration, filtration2);
    }
    if (found.empty()) {
        // Last resort: the four cells of the breaking gift box join the list, so its pieces may
        // land where it stood. Excluded cells stay out, and cells already listed are not added
        // twice.
        for (RowCol offset : {RowCol(0, 0), RowCol(0, 1), RowCol(1, 0), RowCol(1, 1)}) {
            const RowCol pos = selfPos + offset;
            GameCell* cell = logic->getCell(pos.row, pos.col);
            if (cell == nullptr || Is(filtration, pos) || Is(filtration2, pos)) continue;
            if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
        }
        FindCandleValidPosByType(pattern, found, cells, filtration, filtration2);
        if (found.empty()) Match3LogBridge::LogError("Candle 查找生成位置错误");
    }
    if (found.empty()) return std::nullopt;
    return found.front();
}

void CandleLogic::CountCandle(RowCol pos) {
    GameLogic* logic = Logic();
    // This candle is never put on the board. It exists so that the destroy event has an item to
    // report, and the event goes out before the candle is destroyed so that listeners get it
    // intact.
    auto candle = CandleItem::GetItem(pos.row, pos.col);
    if (logic != nullptr) logic->gameEvents.onItemDestroy(candle.get());
    candle->SetCurItemStatus(GameItemStatus::Destroy, true);
    candle->destroy();
}

// ---- candle gift box ----------------------------------------------------------------------------

std::shared_ptr<Item> CandleGiftBoxItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row,
                                                     int32_t col) {
    // Ids from 254 up are vertical and lower ones horizontal: 254 is a vertical box at level 1,
    // 253 a horizontal one at level 3.
    if (dataId >= 254) return getItem(row, col, dataId - 253, false, false);
    return getItem(row, col, dataId - 250, true, false);
}

std::shared_ptr<CandleGiftBoxItem> CandleGiftBoxItem::getItem(int32_t row, int32_t col, int32_t level,
                                                              bool horizontal, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, horizontal, isCloneItem);
    return item;
}

void CandleGiftBoxItem::init(int32_t row, int32_t col, int32_t level, bool horizontal, bool isCloneItem) {
    // The box covers two by two cells in either direction; the direction decides how it splits and
    // which way its two candle boxes lie.
    initAt(row, col, 2, 2, level, isCloneItem);
    isHorizontal = horizontal;
    setFirstCustomData(horizontal ? 0 : 1);
}

void CandleGiftBoxItem::execItemLogic(HitProperty hitProperty) {
    // The split must come before the base logic, because it reads the box's position and fills in
    // its view data.
    if (level() < 1) GenCandleBox();
    GameItem::execItemLogic(hitProperty);
}

void CandleGiftBoxItem::GenCandleBox() {
    GameLogic* logic = Logic();
    if (logic == nullptr) return;
    const RowCol root = getRowCol();
    std::optional<CandleLogic::ValidPos> pairs[2];
    pairs[0] = CandleLogic::FindCoupleCandlePos(root, isHorizontal, std::nullopt, std::nullopt);
    // The first pair's cells are not marked until the launch loop below, so they are passed as
    // exclusions; otherwise both searches could return the same pair.
    pairs[1] = pairs[0] ? CandleLogic::FindCoupleCandlePos(root, isHorizontal, pairs[0]->first(), pairs[0]->second())
                        : CandleLogic::FindCoupleCandlePos(root, isHorizontal, std::nullopt, std::nullopt);
    // A pair that cannot land anywhere gives its two candles to the goal at once.
    for (const auto& pair : pairs)
        if (!pair) {
            // Each half stands for a candle box with two candles. If neither pair is found, all
            // four candles are counted here.
            CandleLogic::CountCandle(root);
            CandleLogic::CountCandle(root);
        }
    const bool h = isHorizontal;
    auto xy = [logic](int32_t r, int32_t c) { return logic->getXY(r, c); };
    // Each start point is the middle of one half: the upper and lower row for a horizontal box,
    // the left and right column for a vertical one.
    const Point starts[2] = {
        h ? Mid(xy(row(), col()), xy(row(), col() + 1)) : Mid(xy(row(), col()), xy(row() + 1, col())),
        h ? Mid(xy(row() + 1, col()), xy(row() + 1, col() + 1)) : Mid(xy(row(), col() + 1), xy(row() + 1, col() + 1))};
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitNum, 2);
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitRowColArray,
                           std::vector<RowCol>{root, h ? RowCol(row() + 1, col()) : RowCol(row(), col() + 1)});
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitStartPointArray, std::vector<Point>{starts[0], starts[1]});
    viewDatabases.AddValue(ViewDatabasesKey::CandleItemSplitDir, h ? 0 : 1);
    viewDatabases.AddValue(ViewDatabasesKey::SplitNeedRotation, h ? 0 : 1);
    std::vector<Point> ends;
    for (int i = 0; i < 2; ++i) {
        if (!pairs[i]) continue;
        const CandleLogic::ValidPos& pair = *pairs[i];
        const RowCol a = pair.first(), b = pair.second();
        GameCell* cellA = logic->getCell(a.row, a.col);
        GameCell* cellB = logic->getCell(b.row, b.col);
        if (cellA == nullptr || cellB == nullptr) continue;
        for (GameCell* c : {cellA, cellB}) {
            // Holds both landing cells until the callback of DelayGenCandleBox releases them and
            // clears the mark.
            c->forbidAdd();
            c->isSplitCell = true;
        }
        const Point end = Mid(xy(a.row, a.col), xy(b.row, b.col));
        ends.push_back(end);
        const float distance = Point::Distance(starts[i], end);
        // The flight takes ten frames plus three per unit of distance, cut to a whole number: a
        // distance of 2.5 gives 17.5 and so 17 frames.
        DelayGenCandleBox(GameLogic::OriFrameToTime(static_cast<int32_t>(distance * 3.0f + 10.0f)), cellA, cellB, pair);
    }
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitPointArray, ends);
}

void CandleGiftBoxItem::execDestroy(HitProperty) { clearOtherCells(); }

void CandleGiftBoxItem::destroy() {
    // Sets the destroy status first if the caller has not, and avoids setting it twice if it has.
    if (!isStatus(GameItemStatus::Destroy)) SetCurItemStatus(GameItemStatus::Destroy, true);
    GameItem::destroy();
}

void CandleGiftBoxItem::reuse() {
    isHorizontal = true;
    MultiCellItem::reuse();
}

// ---- candle box ---------------------------------------------------------------------------------

std::shared_ptr<Item> CandleBoxItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    // Id 260 gives a vertical box at level 2, id 258 a horizontal one at level 2, the level that
    // boxes released from a gift box start with.
    if (dataId >= 259) return getItem(row, col, dataId - 258, 1, 2, false);
    return getItem(row, col, dataId - 256, 2, 1, false);
}

std::shared_ptr<CandleBoxItem> CandleBoxItem::getItem(int32_t row, int32_t col, int32_t level, int32_t width,
                                                      int32_t height, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, width, height, isCloneItem);
    return item;
}

void CandleBoxItem::init(int32_t row, int32_t col, int32_t level, int32_t width, int32_t height, bool isCloneItem) {
    initAt(row, col, width, height, level, isCloneItem);
    setFirstCustomData(width == 1 ? 1 : 0);
}

void CandleBoxItem::execItemLogic(HitProperty hitProperty) {
    if (level() < 1) GenCandle();
    GameItem::execItemLogic(hitProperty);
}

void CandleBoxItem::GenCandle() {
    GameLogic* logic = Logic();
    if (logic == nullptr) return;
    const RowCol p1 = getRowCol();
    const RowCol p2 = itemWidth == 1 ? RowCol(row() + 1, col()) : RowCol(row(), col() + 1);
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitNum, 2);
    const RowCol t1 = CandleLogic::FindCandlePos(p1, std::nullopt);
    // The first candle's cell is not forbidden until the loop below, so it is excluded here to
    // keep both candles from picking it.
    const RowCol t2 = CandleLogic::FindCandlePos(p2, t1);
    // Flight times are measured from the middle of the box, while the view receives the two cells
    // as separate start points.
    const Point centre = logic->getXY(row(), col()) + getOffset();
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitStartPointArray,
                           std::vector<Point>{logic->getXY(p1.row, p1.col), logic->getXY(p2.row, p2.col)});
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitRowColArray, std::vector<RowCol>{t1, t2});
    for (RowCol t : {t1, t2}) {
        GameCell* cell = logic->getCell(t.row, t.col);
        if (cell == nullptr) continue;
        // Forbidden before the landing is scheduled; the callback in DelayGenCandle lifts it. A
        // target without a cell is skipped before this, so nothing is left to undo.
        cell->forbidAdd();
        DelayGenCandle(FlightSeconds(centre, t), cell, t);
    }
}

}  // namespace Core
