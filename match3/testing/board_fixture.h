#pragma once
// Test helpers (header only): level records from ASCII grids, a running level
// with its first frame open, and the board and message trace read back.
//
// Item grid letters: '.' a random colour (RandColor), '1'..'6' a plain piece of
// that colour, 'A'..'F' a fixed random letter, '#' a board cell with no piece,
// 'x' no board cell, 'r' a row rocket, 'c' a column rocket, 'f' a square
// special, 'b' a bomb, '*' a colour bomb, 'y' a butterfly, 'h' a cherry,
// 'H' a random cherry.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "match3/bus/game_message_view_center.h"
#include "match3/bus/message_structs.h"
#include "match3/bus/testing/message_drain.h"
#include "match3/items/color_item.h"
#include "match3/items/game_item.h"
#include "match3/rules/game_data_init_logic.h"
#include "match3/level/level_data.h"
#include "match3/board/data_id_maps.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "runtime/pools/pool_manager.h"
#include "match3/states/game_states.h"

namespace Core::testing {

inline int32_t ItemIdFor(char ch) {
    switch (ch) {
        case '.': return 1;
        case '#': return 0;
        case 'x': return 0;
        case 'r': return 8;
        case 'c': return 9;
        case 'f': return 10;
        case 'b': return 11;
        case '*': return 12;
        case 'y': return 33;
        case 'h': return 18;
        case 'H': return 96;
        default: break;
    }
    if (ch >= '1' && ch <= '6') return ch - '1' + 2;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 24;
    ADD_FAILURE() << "unknown grid letter " << ch;
    return 0;
}

// A level record from rows of the item grid; every grid covers at least the
// 9 x 12 board, as level files do.
inline std::unique_ptr<LevelData> MakeLevel(const std::vector<std::string>& itemRows, int32_t seed = 12345,
                                            std::vector<int32_t> weights = {1, 1, 1, 1, 1, 0, 0}) {
    auto d = std::make_unique<LevelData>();
    d->rows = static_cast<int32_t>(itemRows.size());
    d->cols = itemRows.empty() ? 0 : static_cast<int32_t>(itemRows[0].size());
    const int32_t gr = std::max(d->rows + 1, GameLogic::Board_Rows + 1);
    const int32_t gc = std::max(d->cols + 1, GameLogic::Board_Cols + 1);
    auto grid = [&] { return LevelData::Grid(gr, std::vector<int32_t>(gc, 0)); };
    d->map = grid();
    d->item = grid();
    d->stack = grid();
    d->canCageStack = grid();
    d->hBorder = grid();
    d->vBorder = grid();
    d->minRow = d->minCol = 1 << 20;
    d->maxRow = d->maxCol = -1;
    for (int32_t r = 0; r < d->rows; ++r)
        for (int32_t c = 0; c < d->cols; ++c) {
            const char ch = itemRows[r][c];
            if (ch == 'x') continue;
            d->map[r][c] = 1;
            d->item[r][c] = ItemIdFor(ch);
            d->minRow = std::min(d->minRow, r);
            d->maxRow = std::max(d->maxRow, r);
            d->minCol = std::min(d->minCol, c);
            d->maxCol = std::max(d->maxCol, c);
        }
    if (d->maxRow < 0) d->minRow = d->maxRow = d->minCol = d->maxCol = 0;
    d->seed = d->originalSeed = seed;
    d->startColorWeights.assign(weights.begin(), weights.end());
    d->steps = d->originalSteps = 25;
    d->originalItem = d->item;
    return d;
}

// A running level over a record, with a message frame open around its set-up.
struct RunningLevel {
    explicit RunningLevel(LevelData* record, std::vector<int32_t> preEffects = {}) {
        // The scene sweeps the logic pools after every level; a test's level
        // starts after that sweep, whatever ran before it.
        PoolManager::ClearPoolAfterGameScene();
        DataIdMaps::EnsureBuilt();
        logic = std::make_unique<GameLogic>();
        logic->init(record);
        logic->preEffects = std::move(preEffects);
        logic->beginProducerFrame(0, 0);
        logic->initBoard();
        logic->endProducerFrame();
    }
    GameCell* cell(int32_t r, int32_t c) const { return logic->getCell(r, c); }
    std::unique_ptr<GameLogic> logic;
};

// One character per cell: colour digit of a plain piece, 'y' butterfly, 'S'
// special, 'o' other game item, '#' empty board cell, 'x' no board cell.
inline std::vector<std::string> BoardRows(const GameLogic& logic) {
    std::vector<std::string> out;
    for (int32_t r = 0; r < logic.rows; ++r) {
        std::string line;
        for (int32_t c = 0; c < logic.cols; ++c) {
            GameCell* cell = logic.getCell(r, c);
            GameItem* g = cell->item();
            if (!cell->isUsed())
                line += 'x';
            else if (g == nullptr)
                line += '#';
            else if (g->itemType == ItemType::Color)
                line += static_cast<char>('0' + static_cast<int>(g->color()));
            else if (g->itemType == ItemType::Butterfly)
                line += 'y';
            else if (g->isEffect())
                line += 'S';
            else
                line += 'o';
        }
        out.push_back(line);
    }
    return out;
}

// The logic-to-view channel of a level, read the way the view would.
inline MessageManager& LogicToView(GameLogic& logic) {
    return *logic.ViewCenter->Logic2ViewCenter()->GetMessageManager();
}

// The record types of every closed frame's messages, in order, and the item
// creations (drains them).
struct MessageTrace {
    explicit MessageTrace(GameLogic& logic) {
        DrainChannel(LogicToView(logic), [&](const FrameMessage&, const MessageLocation& loc, MessagePoolObjectHandle& h) {
            types.push_back(h.MessageType());
            CreateItemViewStruct create;
            if (h.Get(loc, create)) creates.push_back(create);
        });
    }
    template <class T>
    int Count() const {
        int n = 0;
        for (RecordType t : types) n += t == RecordType::Of<T>() ? 1 : 0;
        return n;
    }
    std::vector<RecordType> types;
    std::vector<CreateItemViewStruct> creates;
};

// Share data the view would read for a record already drained.
template <class T>
std::shared_ptr<T> ReadShareData(GameLogic& logic, uint32_t id) {
    return std::dynamic_pointer_cast<T>(LogicToView(logic).ShareDataManager().GetReadOnly(id));
}

// Reads every message of one type from the frames (drains them).
template <class T>
std::vector<T> TakeMessages(GameLogic& logic) {
    return TakeRecords<T>(LogicToView(logic));
}

// Whether the colour piece at a cell completes a line of three or a square.
inline bool FormsMatchAt(const GameLogic& logic, int32_t r, int32_t c) {
    auto colorAt = [&](int32_t rr, int32_t cc) -> int {
        GameCell* cell = logic.getCell(rr, cc);
        if (cell == nullptr || cell->item() == nullptr) return -1;
        return static_cast<int>(cell->item()->color());
    };
    const int k = colorAt(r, c);
    if (k <= 0) return false;
    int h = 1, v = 1;
    for (int d = 1; colorAt(r, c - d) == k; ++d) ++h;
    for (int d = 1; colorAt(r, c + d) == k; ++d) ++h;
    for (int d = 1; colorAt(r - d, c) == k; ++d) ++v;
    for (int d = 1; colorAt(r + d, c) == k; ++d) ++v;
    if (h >= 3 || v >= 3) return true;
    for (int dr : {-1, 1})
        for (int dc : {-1, 1})
            if (colorAt(r + dr, c) == k && colorAt(r, c + dc) == k && colorAt(r + dr, c + dc) == k) return true;
    return false;
}

}  // namespace Core::testing
