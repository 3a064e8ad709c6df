/*
 * Turns the text of a guide row into board positions and a place for its dialog. A kind list is
 * parsed into a set, the set is matched against the cells of a GuideBoard, and the hits gather in
 * a RowColSet that can be written out as text or handed to the dialog search. Both board scans
 * share the same filter: a cell is passed over when it is absent, unused, or hides all listed
 * kinds. A GuideBoard points into the view's cells instead of owning them, so it should be used at
 * once and not stored.
 */
#include "match3/guide/level/level_guide_utility.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>

#include "match3/board/game_logic.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/scene/level_guide_extras_manager.h"
#include "match3/view/game_view_logic.h"

namespace Core {

namespace {

// Both ends of each range count as inside, so 50000 is still a game item and 79999 still a cover.
constexpr int32_t kGameItemMin = 40000;
constexpr int32_t kGameItemMax = 50000;
constexpr int32_t kCoverMin = 70000;
constexpr int32_t kCoverMax = 79999;

bool IsCoverKind(ItemType kind) {
    const auto v = static_cast<int32_t>(kind);
    return v >= kCoverMin && v <= kCoverMax;
}

// Text made of blanks alone gives an empty string. `e` is the index of the last kept character,
// hence the + 1: " Jam " has b = 1 and e = 3, so three characters are taken.
std::string LevelGuideUtilityTrim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// One string lives across calls, so its capacity is reused. A user has to clear it first and must
// hand out a copy, since the next use overwrites it.
std::string& SharedBuilder() {
    static std::string s_guideStringBuilder;
    return s_guideStringBuilder;
}

}  // namespace

// Refuses a duplicate and returns false, which keeps each position at the place of its first
// addition. The search is linear, which suits the small number of highlights on a board.
bool RowColSet::Add(RowCol rc) {
    if (Contains(rc)) return false;
    items_.push_back(rc);
    return true;
}

bool RowColSet::Contains(RowCol rc) const { return std::find(items_.begin(), items_.end(), rc) != items_.end(); }

// The column is checked against its own row, so rows of unequal length are fine. The returned
// pointer goes into the snapshot and lasts only as long as those vectors are unchanged.
const CellData* GuideBoard::Cell(int32_t row, int32_t col) const {
    if (cells == nullptr || row < 0 || col < 0) return nullptr;
    if (static_cast<size_t>(row) >= cells->size()) return nullptr;
    const auto& line = (*cells)[static_cast<size_t>(row)];
    if (static_cast<size_t>(col) >= line.size()) return nullptr;
    return &line[static_cast<size_t>(col)];
}

std::set<ItemType> LevelGuideUtility::StringToItemTypes(const std::string& text) {
    std::set<ItemType> out;
    StringToItemTypes(text, out);
    return out;
}

// Adds to `into` without clearing it, so several lists can be merged. The loop condition includes
// text.size(), so the piece after a trailing comma is visited too; it is empty and skipped, as is
// the single piece of an empty text.
void LevelGuideUtility::StringToItemTypes(const std::string& text, std::set<ItemType>& into) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string entry = LevelGuideUtilityTrim(text.substr(start, end - start));
        // Advanced before any `continue`, otherwise an empty entry would loop forever.
        start = end + 1;
        if (entry.empty()) continue;
        int32_t value = 0;
        auto [p, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
        // The number must use up the whole entry. Something like "12ab", or a value too large for
        // int32_t, falls through to the name lookup instead of being cut short. A number is not
        // checked against the known kinds.
        if (ec == std::errc() && p == entry.data() + entry.size()) {
            into.insert(static_cast<ItemType>(value));
            continue;
        }
        if (auto kind = LevelGuideExtrasManager::ParseItemType(entry)) {
            into.insert(*kind);
        } else {
            Match3LogBridge::LogError("LevelGuideUtility: unknown item kind " + entry);
        }
    }
}

// Looks at all items of the cell in any order and does not require the kind itself to be there. An
// ice ball of level 1 hides nothing.
bool LevelGuideUtility::IsHasCoverGameItem(ItemType kind, const CellData& cell) {
    const auto v = static_cast<int32_t>(kind);
    if (v < kGameItemMin || v > kGameItemMax) return false;
    for (const ItemData& item : cell.itemDatas) {
        if (item.itemType == ItemType::Pot || item.itemType == ItemType::MysteryBag) return true;
        if (item.itemType == ItemType::IceBall && item.level == 2) return true;
    }
    return false;
}

bool LevelGuideUtility::IsInvisibleItem(ItemType kind, const CellData& cell) {
    // Cover kinds are let through first; otherwise a cover would be hidden by the very cell flag
    // it causes and could not be highlighted itself.
    if (IsCoverKind(kind)) return false;
    if (cell.isHasCoverGameItem()) return true;
    return IsHasCoverGameItem(kind, cell);
}

// One visible kind is enough to keep the cell in a scan. An empty set gives true, though both
// scans return before that can matter.
bool LevelGuideUtility::AllInvisible(const std::set<ItemType>& kinds, const CellData& cell) {
    for (ItemType k : kinds) {
        if (!IsInvisibleItem(k, cell)) return false;
    }
    return true;
}

std::optional<GuideBoard> LevelGuideUtility::CurrentBoard() {
    GameViewLogic* view = GameViewLogic::Instance;
    GameLogic* logic = GameLogic::Instance;
    if (view == nullptr || logic == nullptr) return std::nullopt;
    GuideBoard board;
    // Takes the address of the live cells, without a copy, so the board follows later changes of
    // the view and must not outlive it.
    board.cells = &view->cells;
    board.matchMinRow = logic->matchMinRow;
    board.matchMaxRow = logic->matchMaxRow;
    board.matchMinCol = logic->matchMinCol;
    board.matchMaxCol = logic->matchMaxCol;
    return board;
}

// Stops at the first match, which makes it cheaper than collecting positions when only presence
// matters. The bounds are inclusive, so the default board with its maximum of -1 has nothing to
// scan.
bool LevelGuideUtility::CheckChessBoard(const GuideBoard& board, const std::set<ItemType>& kinds) {
    if (kinds.empty()) return false;
    for (int32_t row = board.matchMinRow; row <= board.matchMaxRow; ++row) {
        for (int32_t col = board.matchMinCol; col <= board.matchMaxCol; ++col) {
            const CellData* cell = board.Cell(row, col);
            if (cell == nullptr || !cell->isUsed || AllInvisible(kinds, *cell)) continue;
            for (const ItemData* side : {&cell->leftBorder, &cell->rightBorder, &cell->bottomBorder, &cell->topBorder}) {
                if (kinds.count(side->itemType) != 0) return true;
            }
            for (const ItemData& item : cell->itemDatas) {
                if (kinds.count(item.itemType) != 0) return true;
            }
        }
    }
    return false;
}

// Goes through the cells row by row and adds sides before contents, which fixes the order of the
// highlights. Within a pair the first side wins: a cell matching on both left and right adds its
// left neighbour. The neighbour across a side is added without looking at its own state.
void LevelGuideUtility::GetItemTypeStrPos(const GuideBoard& board, const std::set<ItemType>& kinds,
                                          RowColSet& positions) {
    if (kinds.empty()) return;
    for (int32_t row = board.matchMinRow; row <= board.matchMaxRow; ++row) {
        for (int32_t col = board.matchMinCol; col <= board.matchMaxCol; ++col) {
            const CellData* cell = board.Cell(row, col);
            if (cell == nullptr || !cell->isUsed || AllInvisible(kinds, *cell)) continue;
            if (kinds.count(cell->leftBorder.itemType) != 0) {
                positions.Add(RowCol(row, col));
                positions.Add(RowCol(row, col - 1));
            } else if (kinds.count(cell->rightBorder.itemType) != 0) {
                positions.Add(RowCol(row, col));
                positions.Add(RowCol(row, col + 1));
            }
            if (kinds.count(cell->bottomBorder.itemType) != 0) {
                positions.Add(RowCol(row, col));
                positions.Add(RowCol(row + 1, col));
            } else if (kinds.count(cell->topBorder.itemType) != 0) {
                positions.Add(RowCol(row - 1, col));
                positions.Add(RowCol(row, col));
            }
            // A cell already added through one of its sides, or as a neighbour of an earlier cell,
            // needs no look at its items.
            const RowCol own(cell->row, cell->col);
            if (positions.Contains(own)) continue;
            for (const ItemData& item : cell->itemDatas) {
                if (kinds.count(item.itemType) != 0) {
                    positions.Add(own);
                    break;
                }
            }
        }
    }
}

void LevelGuideUtility::GetItemTypeStrPos(const std::set<ItemType>& kinds, RowColSet& positions) {
    if (auto board = CurrentBoard()) GetItemTypeStrPos(*board, kinds, positions);
}

std::string LevelGuideUtility::RowColArrayToStr(const std::vector<RowCol>& positions) {
    std::string& sb = SharedBuilder();
    sb.clear();
    for (size_t i = 0; i < positions.size(); ++i) {
        if (i > 0) sb += ';';
        sb += std::to_string(positions[i].row);
        sb += ',';
        sb += std::to_string(positions[i].col);
    }
    // Returned by value, so the caller's text survives the next use of the shared builder.
    return sb;
}

// Counts the highlights a dialog centred on the candidate would cover, reaching one row up and
// down and four columns to each side. A lower count restarts `best`, an equal one joins it, so
// after a full scan `best` holds all the candidates that share the minimum.
void LevelGuideUtility::DialogPosCheckProgress(const std::vector<RowCol>& positions, RowCol candidate,
                                               int32_t& minCount, std::vector<RowCol>& best) {
    int32_t count = 0;
    for (RowCol p : positions) {
        if (std::abs(p.row - candidate.row) <= 1 && std::abs(p.col - candidate.col) <= 4) ++count;
    }
    if (count < minCount) {
        minCount = count;
        best.clear();
        best.push_back(candidate);
    } else if (count == minCount) {
        best.push_back(candidate);
    }
}

// Tries rows 1 to 5 and columns 2 to 8, then takes the least covered candidate nearest to 4,4.
// With a single highlight at 4,4, rows 3 to 5 each count 1 and rows 1 and 2 count 0; 2,4 is the
// closest of those, at distance 2. A null list is treated as no highlights.
RowCol LevelGuideUtility::GetDialogPos(const std::vector<RowCol>* positions) {
    static const std::vector<RowCol> none;
    const std::vector<RowCol>& highlights = positions != nullptr ? *positions : none;
    int32_t minCount = INT32_MAX;
    std::vector<RowCol> best;
    for (int32_t row = 1; row <= 5; ++row) {
        for (int32_t col = 2; col <= 8; ++col) DialogPosCheckProgress(highlights, RowCol(row, col), minCount, best);
    }
    auto distance = [](RowCol p) { return std::abs(p.row - 4) + std::abs(p.col - 4); };
    // Equal distances keep the scan order (row by row, column by column).
    std::stable_sort(best.begin(), best.end(), [&](RowCol a, RowCol b) { return distance(a) < distance(b); });
    // Not empty: the first candidate's count is below INT32_MAX, so at least one entry was stored.
    return best.front();
}

}  // namespace Core
