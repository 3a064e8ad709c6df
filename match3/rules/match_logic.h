#pragma once
// Matching: finds lines and shapes of one colour, picks the best shape
// through every piece that has just moved, decides where a special piece is
// placed and turns each accepted match into timed work on the
// fall-and-match state. The move hints, the reshuffle and the first board
// fill use its shape test without touching the board.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "match3/core/cell_key_set.h"
#include "match3/core/color_type.h"
#include "match3/core/match_config.h"
#include "match3/core/nested_buffers.h"

namespace Core {

class GameCell;
class GameItem;
class GameLogic;
class Item;

struct MatchInfo {
    MatchType matchType = MatchType::None;
    // The swap cell the match runs through (where the special goes), or null.
    GameCell* swapCell = nullptr;
    // The other cells of the match.
    std::vector<GameCell*> cells;

    // Higher type first; on equal type, more cells first.
    static bool Before(const MatchInfo& a, const MatchInfo& b) {
        if (a.matchType != b.matchType) return a.matchType > b.matchType;
        return a.cells.size() > b.cells.size();
    }
};

// Gives the cell at a position.
class ILogic {
public:
    virtual ~ILogic() = default;
    virtual GameCell* getCell(int32_t row, int32_t col) const = 0;
};

class MatchLogic {
public:
    // A row or column number with its cells.
    struct CellInfo {
        int32_t key = 0;
        std::vector<GameCell*> cells;
    };

    // Reads the running level's own cells.
    explicit MatchLogic(GameLogic* gameLogic);
    // Reads cells through another board reader; gameLogic may be null when
    // the instance only runs shape tests.
    MatchLogic(const ILogic* logic, GameLogic* gameLogic);

    static const std::vector<MatchConfigType>& NormalMatchConfigs() { return MatchConfigs::NormalMatchConfigs(); }

    void setMatchRect(int32_t minRow, int32_t maxRow, int32_t minCol, int32_t maxCol);
    bool inMatchRect(int32_t row, int32_t col) const {
        return row >= matchMinRow && row <= matchMaxRow && col >= matchMinCol && col <= matchMaxCol;
    }
    void initMatchTimes() { matchTimes = 1; }

    // The cell when it can join a match of the colour, else null.
    GameCell* getCanMatchCell(int32_t row, int32_t col, ColorType color, const ILogic* board = nullptr);
    // While the board stands still (the full move list): each cell of the
    // match rectangle read once into a table that getCanMatchCell answers
    // from, for this instance's own board reader.
    void fillColorTable();
    void dropColorTable() { colorTableOn_ = false; }
    // fillColorTable from cells a caller reading the same board already holds:
    // every cell of the rectangle put once between begin and end.
    void beginColorTable();
    // The cell's piece and that piece's colour (not none).
    void putColorCell(int32_t row, int32_t col, GameCell* cell, GameItem* piece, ColorType color);
    // putColorCell for a cell its caller has seen pass every test of it: a
    // used, shown cell whose match is not forbidden, its piece not destroyed
    // and free to match.
    void putMatchableColorCell(int32_t row, int32_t col, GameCell* cell, ColorType color) {
        ColorEntry& e = colorTable_[colorIndex(row, col)];
        e.cell = cell;
        e.color = color;
    }
    void endColorTable() { colorTableOn_ = true; }
    // A cell that passes every test of getCanMatchCell but the colour, and its
    // colour; no colour when the cell cannot match.
    struct ColorEntry {
        GameCell* cell = nullptr;
        ColorType color = ColorType::None;
    };
    // While the table is on: a cell's entry (in the rectangle or its border)
    // and the table's row stride.
    const ColorEntry* colorEntryAt(int32_t row, int32_t col) const { return colorTable_.data() + colorIndex(row, col); }
    ptrdiff_t colorRowStride() const { return colorTableWidth_; }
    // findPossibleMatch on the table for a centre in the rectangle, given its
    // entry. Its first refusal, made here from two cells of each arm: without a
    // line of three or an arm on both axes no shape can form.
    const MatchInfo* findTableMatchAt(const ColorEntry* centre, int32_t row, int32_t col, ColorType color,
                                      NoMatchDirection facing) {
        const ptrdiff_t w = colorTableWidth_;
        using D = NoMatchDirection;
        auto arm = [centre, color](bool walked, ptrdiff_t step) {
            if (!walked || centre[step].color != color) return 0;
            return centre[2 * step].color == color ? 2 : 1;
        };
        const int32_t across = arm(facing != D::Left, -1) + arm(facing != D::Right, 1);
        const int32_t down = arm(facing != D::Top, -w) + arm(facing != D::Bottom, w);
        if (across < 2 && down < 2 && (across == 0 || down == 0)) return nullptr;
        return findPossibleMatch(row, col, color, facing, nullptr);
    }

    // The best shape through the centre for the colour (the centre itself is
    // not examined), or none.
    std::optional<MatchInfo> checkPossibleMatch(int32_t row, int32_t col, ColorType color,
                                                NoMatchDirection noMatchDirection, const ILogic* board = nullptr);
    // The same as a flag, the shape going to out when given.
    bool checkPossibleMatch(int32_t row, int32_t col, ColorType color, NoMatchDirection noMatchDirection,
                            const ILogic* board, MatchInfo* out);
    // The same shape held by this instance (valid until the next shape test), or null.
    const MatchInfo* findPossibleMatch(int32_t row, int32_t col, ColorType color, NoMatchDirection noMatchDirection,
                                       const ILogic* board = nullptr);
    // The type the piece of cell2 would make standing in cell1; None when none.
    MatchType simulateSwap(GameCell* cell1, GameCell* cell2);

    // Finds and accepts every match; swapCells is empty after falls, or the two swap cells.
    bool handleMatch(const std::vector<GameCell*>& swapCells = {});
    bool hasMatch();
    // Whether hasMatch tests shapes through the cell: a visible piece with a
    // colour, free to match, that can be hit and has no cover over it.
    bool canTestAsCentre(GameCell* cell) const;

    void handleMatchCells(GameCell* swapCell, const std::vector<GameCell*>& otherCells, MatchType matchType);
    void addMatchActions(void* /*state*/, GameCell* swapCell, const std::vector<GameCell*>& otherCells,
                         MatchType matchType) {
        handleMatchCells(swapCell, otherCells, matchType);
    }

    bool isValidMatchInfo(const MatchInfo& info);
    void forbidMatch(const MatchInfo& info);
    void addToDelayMatch(const MatchInfo& info);
    void handleMatchDelay(const std::vector<GameCell*>& matchCells, MatchType matchType, GameCell* anchorCell,
                          float delay);
    void genEffectColor(GameCell* swapCell, const std::vector<GameCell*>& matchCells, MatchType matchType);
    void genEffectButterfly(GameCell* swapCell, const std::vector<GameCell*>& matchCells, MatchType matchType);
    GameCell* getGenEffectCell(MatchType matchType, const std::vector<GameCell*>& candidates);
    GameCell* getRowAndColIntersectionPoint(const std::vector<GameCell*>& cells);
    GameCell* getFourEffectCell(const std::vector<GameCell*>& cells);
    static int32_t getCellRows(const std::vector<GameCell*>& cells);
    static int32_t getCellCols(const std::vector<GameCell*>& cells);
    void handleMatchSound();
    static int32_t MatchSoundId(int32_t matchTimes);

    CellKeySet needDelayMatch;
    int32_t matchTimes = 1;
    int32_t matchMinRow = 0, matchMaxRow = 8, matchMinCol = 0, matchMaxCol = 11;
    std::vector<MatchInfo> matchs;

private:
    GameCell* cellAt(int32_t row, int32_t col, const ILogic* board) const;
    void runMatchStep(const std::vector<GameCell*>& matchCells, MatchType matchType, GameCell* anchorCell);
    void runSpecialStep(GameCell* effectCell, const std::vector<GameCell*>& matchCells, MatchType matchType,
                        bool withGenClip);
    void liftFallForbid(const std::vector<GameCell*>& matchCells);

    // A match's cells for the steps that wait on the fall-and-match runner: a
    // step's callback holds only its record, and records whose steps have run
    // are filled again by later matches.
    struct PendingMatch {
        MatchLogic* owner = nullptr;
        std::vector<GameCell*> cells;
        GameCell* effectCell = nullptr;
        MatchType matchType = MatchType::None;
        int32_t holds = 0;  // callbacks (or a running call) still to use it
    };
    PendingMatch* takePending();
    static void dropPending(PendingMatch* record) { --record->holds; }
    // Runs a waiting step's work; records are not taken back meanwhile.
    template <class Fn>
    static void runPending(PendingMatch* record, Fn&& fn);
    std::vector<std::unique_ptr<PendingMatch>> pending_;
    int32_t runningPending_ = 0;
    std::vector<GameCell*> candidates_;
    NestedBuffers<std::shared_ptr<Item>> matchedPieces_;

    const ILogic* logic_;
    GameLogic* gameLogic_;
    std::vector<MatchInfo> possibleMatchs_;
    std::vector<MatchInfo> localMatchs_;
    // Cells a second shape was tested through in this scan (a handful).
    std::vector<GameCell*> involveMatchCells_;
    // The last shape found, and cell lists of emptied entries kept for reuse,
    // so that a scan allocates nothing once these have grown.
    MatchInfo shape_;
    std::vector<std::vector<GameCell*>> spareCells_;
    std::vector<MatchInfo> spareStart_;

    // Whether the cell can match in the colour of its piece (which has one).
    bool pieceCanMatch(const GameCell* cell, const GameItem* piece) const;
    std::vector<ColorEntry> colorTable_;
    // Row stride of the table, which has a border of MatchConfigs::MaxArm entries.
    int32_t colorTableWidth_ = 0;
    size_t colorIndex(int32_t row, int32_t col) const {
        return static_cast<size_t>(row - matchMinRow + MatchConfigs::MaxArm) * static_cast<size_t>(colorTableWidth_) +
               static_cast<size_t>(col - matchMinCol + MatchConfigs::MaxArm);
    }
    bool colorTableOn_ = false;
    GameCell* canMatchCellUncached(int32_t row, int32_t col, ColorType color, const ILogic* board);

    // While handleMatch scans the board, a cell's getCanMatchCell answer is
    // read on first use and kept while the entry carries the scan's stamp; an
    // item's onStable during the scan may change the board and renews the
    // stamp. The table has colorTable_'s layout; its border entries never go
    // stale and hold no cell.
    struct ScanEntry {
        GameCell* cell = nullptr;
        ColorType color = ColorType::None;
        uint32_t stamp = 0;
    };
    static constexpr uint32_t kBorderStamp = UINT32_MAX;
    std::vector<ScanEntry> scanTable_;
    uint32_t scanStamp_ = 0;
    int32_t scanWidth_ = 0, scanRows_ = 0, scanMinRow_ = 0, scanMinCol_ = 0;
    bool scanTableOn_ = false;
    void renewScanStamp();
    size_t scanIndex(int32_t row, int32_t col) const {
        return static_cast<size_t>(row - matchMinRow + MatchConfigs::MaxArm) * static_cast<size_t>(scanWidth_) +
               static_cast<size_t>(col - matchMinCol + MatchConfigs::MaxArm);
    }
    // The entry's answer, read from the board when stale.
    GameCell* scanEntryCell(ScanEntry& e, int32_t row, int32_t col, ColorType color) {
        if (e.stamp < scanStamp_) readScanEntry(e, row, col);
        return e.color == color ? e.cell : nullptr;
    }
    void readScanEntry(ScanEntry& e, int32_t row, int32_t col);
    // findPossibleMatch's first refusal on the scan's table, from two cells of
    // each arm: without a line of three or an arm on both axes no shape forms.
    bool scanMayShape(int32_t row, int32_t col, ColorType color) {
        ScanEntry* centre = scanTable_.data() + scanIndex(row, col);
        const ptrdiff_t w = scanWidth_;
        auto arm = [this, centre, w, row, col, color](int32_t dr, int32_t dc) {
            const ptrdiff_t step = dr * w + dc;
            if (scanEntryCell(centre[step], row + dr, col + dc, color) == nullptr) return 0;
            return scanEntryCell(centre[2 * step], row + 2 * dr, col + 2 * dc, color) != nullptr ? 2 : 1;
        };
        const int32_t across = arm(0, -1) + arm(0, 1);
        const int32_t down = arm(-1, 0) + arm(1, 0);
        return across >= 2 || down >= 2 || (across != 0 && down != 0);
    }

    void clearMatchs(std::vector<MatchInfo>& list);
    MatchInfo& pushMatch(std::vector<MatchInfo>& list, const MatchInfo& from);
};

}  // namespace Core
