#pragma once
// Test helpers for the board rules: ASCII boards over a filler that never
// matches, hit tables in which the match hit clears plain pieces, and a
// fall-and-match loop stepped frame by frame.
//
// Extra letters over the board fixture's: '.' a filler piece (colours 2 to 5
// in a 2 x 2 tile that never lines up), '1' the colour under test.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match3/items/game_item.h"
#include "match3/rules/fall_logic.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/rules/match_logic.h"
#include "match3/states/game_states.h"
#include "match3/states/screen_touch_logic.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/testing/board_fixture.h"

namespace Core::testing {

// Filler colour of a cell: 2 3 / 4 5 repeated.
inline char FillerAt(int32_t r, int32_t c) { return static_cast<char>('2' + (r % 2) * 2 + (c % 2)); }

inline std::vector<std::string> WithFiller(std::vector<std::string> rows) {
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            if (rows[r][c] == '.') rows[r][c] = FillerAt(static_cast<int32_t>(r), static_cast<int32_t>(c));
    return rows;
}

// 1005 clears a plain piece; 1006 (beside a match) and the swap hits exist but clear nothing plain.
class RulesHitTables {
public:
    RulesHitTables() {
        HitManager::ClearTables();
        for (int32_t id : {1005, 1006, 2001, 2002, 2004, 2005}) {
            HitInfo hit;
            hit.id = id;
            hit.damageMete = 1;
            HitManager::SetHitInfo(hit);
        }
        ItemHitData plain;
        plain.damageInTypes = {1005};
        HitManager::SetItemHitData(ItemType::Color, ItemStage::DefaultStage, plain);
        ItemHitData special;
        special.damageInTypes = {1005};
        for (ItemType t : {ItemType::Four, ItemType::Line, ItemType::Bomb, ItemType::Five})
            HitManager::SetItemHitData(t, ItemStage::DefaultStage, special);
    }
    ~RulesHitTables() { HitManager::ClearTables(); }
};

// Walls, producers and portals added to a record before the board is built.
struct BoardExtras {
    std::vector<RowCol> topWalls;   // a wall on the top edge of the cell
    std::vector<RowCol> leftWalls;  // a wall on the left edge of the cell
    std::vector<RowCol> producers;
    std::vector<std::pair<RowCol, RowCol>> portals;  // entry, exit
    void apply(LevelData& d) const {
        for (RowCol w : topWalls) d.hBorder[w.row][w.col] = 1;
        for (RowCol w : leftWalls) d.vBorder[w.row][w.col] = 1;
        for (RowCol p : producers) {
            LevelData::Produce produce;
            produce.row = p.row;
            produce.col = p.col;
            d.produce.push_back(produce);
        }
        for (const auto& [entry, exit] : portals) {
            LevelData::Portal portal;
            portal.row = entry.row;
            portal.col = entry.col;
            portal.exitRow = exit.row;
            portal.exitCol = exit.col;
            d.portal.push_back(portal);
        }
    }
};

inline std::unique_ptr<LevelData> MakeRulesLevel(const std::vector<std::string>& rows, int32_t seed,
                                                 const BoardExtras& extras) {
    auto d = MakeLevel(WithFiller(rows), seed);
    extras.apply(*d);
    return d;
}

struct RulesLevel {
    explicit RulesLevel(const std::vector<std::string>& rows, int32_t seed = 12345, const BoardExtras& extras = {})
        : record(MakeRulesLevel(rows, seed, extras)), level(record.get()) {
        level.logic->setFallRect(0, level.logic->rows - 1, 0, level.logic->cols - 1);
    }
    // One fall step after the due actions, without matching.
    void fallStep() {
        GameLogic& l = L();
        l.beginProducerFrame(0, time);
        l.logicRunner.updateAction();
        l.fallMatchState->updateAction();
        l.fallLogic->handleFall();
        l.endProducerFrame();
        time += 16;
    }
    // Fall steps until no fall action runs (at most n).
    void fallUntilStill(int n = 500) {
        for (int i = 0; i < n; ++i) {
            fallStep();
            if (!L().fallMatchState->hasPendingAction()) {
                fallStep();
                if (!L().fallMatchState->hasPendingAction()) return;
            }
        }
    }
    GameLogic& L() { return *level.logic; }
    GameCell* cell(int32_t r, int32_t c) { return level.cell(r, c); }
    GameItem* piece(int32_t r, int32_t c) { return cell(r, c)->item(); }

    // One frame of the fall-and-match loop: due actions, one fall step, and a
    // match scan when no action runs (then settled pieces become Stable).
    bool frame() {
        GameLogic& l = L();
        l.beginProducerFrame(0, time);
        l.logicRunner.updateAction();
        l.fallMatchState->updateAction();
        l.fallLogic->handleFall();
        bool matched = false;
        if (!l.fallMatchState->hasPendingAction()) {
            matched = l.matchLogic->handleMatch();
            stabilise();
        }
        l.endProducerFrame();
        time += 16;
        return matched || l.fallMatchState->hasPendingAction();
    }
    void stabilise() {
        GameLogic& l = L();
        for (int32_t r = l.matchMinRow; r <= l.matchMaxRow; ++r)
            for (int32_t c = l.matchMinCol; c <= l.matchMaxCol; ++c) {
                GameCell* cl = l.getCell(r, c);
                if (cl == nullptr || cl->isEmpty() || cl->isForbidMatch()) continue;
                if (l.matchLogic->needDelayMatch.count(cl->key) != 0) continue;
                GameItem* p = cl->item();
                if (p->isStatus(GameItemStatus::HalfStable)) {
                    p->SetCurItemStatus(GameItemStatus::Stable, false);
                    p->onStable();
                    p->ResetFallFrames();
                }
            }
    }
    // The first special piece on the board, or null.
    GameItem* findSpecial() {
        for (int32_t r = 0; r < L().rows; ++r)
            for (int32_t c = 0; c < L().cols; ++c)
                if (GameItem* p = piece(r, c); p != nullptr && p->isEffect()) return p;
        return nullptr;
    }
    // Runs frames until a special piece appears; its cell then, or (-1, -1).
    RowCol runUntilSpecial(int n = 600) {
        for (int i = 0; i < n; ++i) {
            if (GameItem* p = findSpecial()) return p->getRowCol();
            if (!frame()) break;
        }
        GameItem* p = findSpecial();
        return p != nullptr ? p->getRowCol() : RowCol(-1, -1);
    }
    // Runs frames until nothing moves or matches (at most n).
    int settle(int n = 2000) {
        int frames = 0;
        while (frames < n && frame()) ++frames;
        return frames;
    }

    int32_t time = 0;
    std::unique_ptr<LevelData> record;
    RulesHitTables tables;
    RunningLevel level;
};

// The best-ranked move of the hint list as the two board points a drag goes
// through; false when the board has no move.
inline bool BestTipPoints(GameLogic& logic, Point& a, Point& b) {
    auto tips = logic.swapTipLogic->getSwapTips();
    std::stable_sort(tips.begin(), tips.end(), SwapTip::Before);
    if (tips.empty()) return false;
    const SwapTip& tip = tips.front();
    const RowCol to = tip.genCell ? *tip.genCell : SwapTipLogic::GetCellBySwapTipDirection(tip.cell, tip.direction);
    a = logic.getXY(tip.cell.row, tip.cell.col);
    b = logic.getXY(to.row, to.col);
    return true;
}

// Drags the best-ranked move from its cell toward its target, as a player's touch.
inline bool DragBestTip(GameLogic& logic) {
    Point a, b;
    if (!BestTipPoints(logic, a, b)) return false;
    logic.PostToLogic([&logic, a, b] {
        logic.screenTouchLogic->onTouchBegin(a.x, a.y);
        logic.screenTouchLogic->onTouchMoved(b.x, b.y);
        logic.screenTouchLogic->onTouchEnded();
    });
    return true;
}

}  // namespace Core::testing
