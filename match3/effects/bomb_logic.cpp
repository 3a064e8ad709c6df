/*
 * Turns a bomb, or a pair of specials with a bomb in it, into hits on the board spread over time.
 * Whoever starts a firing hits the centre or plays the pair's animation first, then queues one
 * delayed step for each ring, and the touched cells are kept from falling meanwhile. The steps of
 * one firing share a RingRun, which the queued callbacks keep alive; they fetch the level afresh
 * and do nothing if there is none. Queued steps point into the ring maps instead of copying them,
 * so a map passed in must stay unchanged until its last ring has run.
 */
#include "match3/effects/bomb_logic.h"

#include <algorithm>
#include <array>
#include <memory>

#include "match3/board/view_bridge.h"
#include "match3/config/game_config.h"
#include "match3/core/dir_utility.h"
#include "match3/effects/effect_logic_ext.h"
#include "match3/effects/four_logic.h"
#include "match3/effects/line_logic.h"
#include "match3/items/special_items.h"

namespace Core {

using namespace Effects;

namespace {

constexpr ItemType kBomb = ItemType::Bomb;

// State of one firing, shared by its ring steps. It owns the clones because ext is handed bare
// pointers to them, and its hooks are still called from steps that run long after the starting
// call has returned.
struct RingRun {
    Clone item1, item2;
    RowCol centre;
    HitProperty prop;
    // One id for the cell hits of a firing; border hits draw a new one each time.
    int32_t hitGuid = 0;
    // Cells hit by the previous ring. The next ring takes its borders from them.
    std::vector<RowCol> lastList;
    // Slot 0 is colour 1 and slot 5 is colour 6.
    std::array<int32_t, 6> hitColorItemNums{};
    BombLogicExt ext;
    // Compared with a ring's number to recognise the last ring.
    int32_t ringCount = 0;
    // Runs on across rings and does not restart with each one.
    int32_t nowSelectIndex = 0;
};

// Accepts null, so callers can pass a cell's item or top item unchecked.
bool IsPlain(const Item* item) { return item != nullptr && item->itemType == ItemType::Color; }

// Colours outside 1 to 6 are dropped, which keeps the index in range: colour 3 goes to slot 2,
// while colour 0 would give -1.
void CountColor(RingRun& run, const Item* item) {
    const auto c = static_cast<int32_t>(item->color());
    if (c >= 1 && c <= 6) ++run.hitColorItemNums[static_cast<size_t>(c - 1)];
}

// Sends six messages, one per colour, including those whose count is zero.
void SendColorCounts(const RingRun& run) {
    for (int32_t c = 1; c <= 6; ++c)
        ViewBridge::ActivityItemCollectViewCommand(run.centre.row, run.centre.col, static_cast<ColorType>(c),
                                                   ItemType::Color, run.hitColorItemNums[static_cast<size_t>(c - 1)],
                                                   false);
}

// A cell hit of a ring: the hooks around hit 2002.
void RingHit(RingRun& run, const RowCol& at) {
    // Looked up once, so both hooks get the same cell even if the hit changes what lies in it.
    GameCell* cell = CellAt(at.row, at.col);
    run.ext.BeforeHitCell(cell);
    Hit(2002, at, run.prop, run.hitGuid);
    run.ext.AfterHitCell(cell);
}

// The delayed step of one ring: first the borders crossed on the way out from the previous ring,
// then this ring's own cells, which become the list for the next ring.
void CodeRingWave(const std::shared_ptr<RingRun>& run, int32_t ring, const std::vector<int32_t>& positions) {
    GameLogic* logic = Level();
    if (logic == nullptr) return;
    // Has to come before the clear below, since it reads the previous ring's cells. Ring 1 finds
    // the list empty and uses the centre instead.
    BombLogic::HitBorderItem(ring, run->prop, &run->lastList, run->centre);
    run->lastList.clear();
    run->lastList.reserve(positions.size());  // one growth per ring, not one per doubling
    for (int32_t code : positions) {
        // Codes must be checked before Offset looks them up.
        if (!EffectHitPositionConfig::IsValidCode(code)) continue;
        const RowCol& off = EffectHitPositionConfig::Offset(code);
        const RowCol at(run->centre.row + off.row, run->centre.col + off.col);
        if (!logic->inMatchRect(at.row, at.col)) continue;
        if (GameCell* cell = logic->getCell(at)) {
            // Counted before the hit, while the piece is still as the player saw it. Both the
            // cell's item and its top item must be plain, so a colour piece under something else
            // is left out.
            GameItem* item = cell->item();
            if (IsPlain(item) && !item->isProtection() && IsPlain(cell->getTopItem())) CountColor(*run, item);
        }
        RingHit(*run, at);
        // Cells outside the match area were skipped above, so no border hits start from them
        // later.
        run->lastList.push_back(at);
    }
    // Counts are complete once the last ring is done. This relies on rings being numbered from 1
    // without gaps: with rings 1 and 2 the map's size is 2, so ring 2 reports. With an empty map
    // no step runs and nothing is sent.
    if (ring == run->ringCount && !logic->isSuccessState()) SendColorCounts(*run);
}

}  // namespace

void BombLogic::exec(GameItem* bomb, GameItem* other, int32_t row, int32_t col, HitSource hitSource,
                     int32_t bombTimes) {
    // The delayed steps work on clones, so they do not depend on the board's own piece staying
    // alive. A null bomb ends the call before anything is counted.
    Clone copy = MakeClone(bomb);
    if (copy == nullptr) return;
    Clone otherCopy = MakeClone(other);
    const HitProperty prop(HitSource::Bomb, ColorType::None, hitSource, -1);
    float fallForbidTime = Custom(kBomb, "BombFallForbidTime");
    const float delayTimePerRing = Custom(kBomb, "BombDelayTime");
    auto* bombCopy = dynamic_cast<BombItem*>(copy.get());
    if (bombCopy != nullptr && bombCopy->isGenFromSuperFive()) {
        // Cleared on the clone before the second firing is queued. That firing clones this clone
        // and so takes the plain branch; with the flag still set, each firing would queue another.
        bombCopy->setIsGenFromSuperFive(false);
        const float d = Custom(copy->itemType, "SuperFiveBombDelay");
        // Stretches the hold of the first firing by the wait, so the cells do not start to fall
        // before the second one.
        fallForbidTime += d;
        // The super colour bomb's bomb keeps its view until it goes off again.
        Delay(d, [copy, otherCopy, row, col, hitSource, prop] {
            // Passes 1 as bombTimes, which selects the second generation mark. The clone's view is
            // destroyed last, after both the rings have been queued and the centre hit.
            BombLogic::exec(copy.get(), otherCopy.get(), row, col, hitSource, 1);
            Hit(2001, RowCol(row, col), prop, HitManager::GenHashCode());
            if (auto* b = dynamic_cast<BombItem*>(copy.get())) b->DestroyView();
        });
    } else {
        ViewBridge::RemoveItemView(copy->guid);
    }
    GameLogic* logic = Level();
    // Counts firings, so a bomb that goes off twice adds 2.
    if (logic != nullptr) logic->bombItemNum += 1;
    execHitRing(copy, otherCopy, row, col, prop, EffectHitPositionConfig::BombHitPositionRing, fallForbidTime,
                delayTimePerRing, bombTimes);
    // A bomb set off by a Five is left out. The second firing is given the same hitSource, so it
    // is left out too.
    if (logic != nullptr && hitSource != HitSource::Five) logic->bombNum += 1;
}

void BombLogic::execHitRing(const Clone& item1, const Clone& item2, int32_t row, int32_t col,
                            const HitProperty& prop, const CodeRingMap& rings, float fallForbidTime,
                            float delayTimePerRing, int32_t bombTimes) {
    GameLogic* logic = Level();
    if (logic == nullptr) return;
    auto run = std::make_shared<RingRun>();
    // Kept in the run so that the pointers given to SwapItem below stay valid until the last ring.
    run->item1 = item1;
    run->item2 = item2;
    run->centre = RowCol(row, col);
    run->prop = prop;
    run->ringCount = static_cast<int32_t>(rings.size());
    run->ext.SwapItem(item1.get(), item2.get());
    run->hitGuid = HitManager::GenHashCode();

    GameCell* centre = logic->getCell(row, col);
    // The centre is not part of the rings, so its colour is counted here, before the hit.
    if (centre != nullptr && IsPlain(centre->item())) CountColor(*run, centre->item());
    run->ext.BeforeHitCell(centre);
    // The specials of one colour-bomb combo share one hit guid per firing.
    if (item1 != nullptr && item1->GetItemGenMark(bombTimes) != 0) run->hitGuid = item1->GetItemGenMark(bombTimes);
    // The guid must be settled by now, as the ring steps read it from the run. With marks 701 and
    // 702, bombTimes 0 hits under 701 and bombTimes 1 under 702; a mark of 0 keeps the generated
    // guid.
    Hit(2002, run->centre, prop, run->hitGuid);
    run->ext.AfterHitCell(centre);

    float longest = 0;
    for (const auto& [ring, positions] : rings) {
        float delay = static_cast<float>(ring) * delayTimePerRing;
        longest = std::max(longest, delay);
        if (prop.hitSource == HitSource::Bomb) delay += Frames(4);
        // Named copies, because a lambda cannot portably capture structured bindings before C++20.
        const int32_t k = ring;
        // Points into the caller's map, which therefore has to outlive the queued step.
        const std::vector<int32_t>* list = &positions;
        Delay(delay, [run, k, list] { CodeRingWave(run, k, *list); });
    }
    // With two rings 0.1 s apart and a fallForbidTime of 0.05, cells are held for 2 x 0.1 + 0.05 =
    // 0.25 s. Inner cells are held as long as outer ones, so the area is released together.
    const float hold = longest + fallForbidTime;
    if (centre != nullptr) centre->temporaryForbidFall(hold);
    for (const auto& [ring, positions] : rings)
        for (int32_t code : positions) {
            if (!EffectHitPositionConfig::IsValidCode(code)) continue;
            const RowCol& off = EffectHitPositionConfig::Offset(code);
            if (logic->inMatchRect(row + off.row, col + off.col))
                if (GameCell* cell = logic->getCell(row + off.row, col + off.col)) cell->temporaryForbidFall(hold);
        }
}

void BombLogic::execHitRing(const Clone& item1, const Clone& item2, int32_t row, int32_t col,
                            const HitProperty& prop, const OffsetRingMap& rings, float fallForbidTime,
                            float delayTimePerRing, float delayHitTime) {
    GameLogic* logic = Level();
    if (logic == nullptr) return;
    auto run = std::make_shared<RingRun>();
    run->item1 = item1;
    run->item2 = item2;
    run->centre = RowCol(row, col);
    run->prop = prop;
    run->ext.SwapItem(item1.get(), item2.get());
    run->hitGuid = HitManager::GenHashCode();
    // The cast gives null for a null item1 as well as for another kind of item; code then stays
    // empty and no number views are played.
    auto* five = dynamic_cast<FiveItem*>(item1.get());
    const std::string code = five != nullptr ? five->fiveActivityEffectHashCode : std::string();

    float longest = 0;
    for (const auto& [ring, offsets] : rings) {
        const float delay = static_cast<float>(ring) * delayTimePerRing;
        longest = std::max(longest, delay);
        const std::vector<RowCol>* list = &offsets;
        // Takes code by value, so the step does not depend on the item for it.
        Delay(delay + delayHitTime, [run, list, code] {
            GameLogic* level = Level();
            if (level == nullptr) return;
            for (const RowCol& off : *list) {
                const RowCol at(run->centre.row + off.row, run->centre.col + off.col);
                // Stricter than the code rings: cells not in use on this board are skipped as
                // well, and they do not advance the index below.
                if (!level->inMatchRect(at.row, at.col) || !level->isUsed(at.row, at.col)) continue;
                RingHit(*run, at);
                if (!code.empty()) {
                    // Numbers the hits of the whole firing: if ring 1 hits two cells they are 1
                    // and 2, and ring 2 starts at 3.
                    run->nowSelectIndex += 1;
                    ViewBridge::PaperAirPlaneFiveAddNumViewCommandPlay(code, run->nowSelectIndex);
                }
                level->TryAddHitByFiveNum(1);
            }
            // Once per ring, not per cell.
            if (run->prop.hitSource == HitSource::FiveFive) level->preparePhoneShaken(1);
        });
    }
    Delay(longest + delayHitTime + fallForbidTime, [code] { ViewBridge::RemoveEffectViewByHashKey(code); });
    // The larger of the two times ensures that the hold reaches the last ring, which hits at
    // longest + delayHitTime. With 0.3, 0.1 and a longest of 0.2 the hold is 0.5 s and the last
    // hit comes at 0.3 s.
    const float hold = std::max(fallForbidTime, delayHitTime) + longest;
    if (GameCell* centre = logic->getCell(row, col)) centre->temporaryForbidFall(hold);
    for (const auto& [ring, offsets] : rings)
        for (const RowCol& off : offsets)
            if (logic->inMatchRect(row + off.row, col + off.col))
                if (GameCell* cell = logic->getCell(row + off.row, col + off.col)) cell->temporaryForbidFall(hold);
}

// Hits the root and its four borders at once, then the cells of each ring with their four borders.
// Unlike the bomb's waves, borders are hit in all directions, so no list of the previous ring is
// needed.
void BombLogic::execHitWindMill(int32_t row, int32_t col, const HitProperty& prop, const OffsetRingMap& rings,
                                float fallForbidTime, float delayTimePerRing, float delayHitTime) {
    GameLogic* logic = Level();
    if (logic == nullptr) return;
    // Shared by the root and all ring cells.
    const int32_t hitGuid = HitManager::GenHashCode();
    const int32_t four = static_cast<int32_t>(AroundDir::FourDir);
    HitManager::execHitInfoToBorder(2008, RowCol(row, col), prop, four, HitManager::GenHashCode());
    Hit(2008, RowCol(row, col), prop, hitGuid);
    float longest = 0;
    for (const auto& [ring, offsets] : rings) {
        const float delay = static_cast<float>(ring) * delayTimePerRing;
        longest = std::max(longest, delay);
        const std::vector<RowCol>* list = &offsets;
        Delay(delay + delayHitTime, [row, col, prop, hitGuid, list] {
            GameLogic* level = Level();
            if (level == nullptr) return;
            for (const RowCol& off : *list) {
                const RowCol at(row + off.row, col + off.col);
                if (!level->inMatchRect(at.row, at.col)) continue;
                HitManager::execHitInfoToBorder(2008, at, prop, four, HitManager::GenHashCode());
                Hit(2008, at, prop, hitGuid);
            }
            level->preparePhoneShaken(1);
        });
    }
    if (logic->execWindMillNum == 0) {
        // Reads the counter when the step runs, after the last ring's delay, and sends that one
        // figure for each of the six colours.
        Delay(longest + delayHitTime, [row, col] {
            if (GameLogic* level = Level())
                for (int32_t c = 1; c <= 6; ++c)
                    ViewBridge::ActivityItemCollectViewCommand(row, col, static_cast<ColorType>(c), ItemType::Color,
                                                               level->hitNumFromFiveFiveActivity1, false);
        });
        // Zeroed now, before the rings run, so the delayed report holds what was added from here
        // on.
        logic->hitNumFromFiveFiveActivity1 = 0;
        logic->hitNumFromFiveFiveActivity2 = 0;
    }
    const float hold = std::max(fallForbidTime, delayHitTime) + longest;
    if (GameCell* centre = logic->getCell(row, col)) centre->temporaryForbidFall(hold);
    for (const auto& [ring, offsets] : rings)
        for (const RowCol& off : offsets)
            if (logic->inMatchRect(row + off.row, col + off.col))
                if (GameCell* cell = logic->getCell(row + off.row, col + off.col)) cell->temporaryForbidFall(hold);
    logic->triggerBoardShaken(12);
    logic->preparePhoneShaken(10);
}

// Does everything before returning, so the run can live on the stack and the item needs no clone.
void BombLogic::execBombRingRange(GameItem* item, int32_t row, int32_t col, const HitProperty& prop,
                                  int32_t hitRange) {
    GameLogic* logic = Level();
    if (logic == nullptr) return;
    RingRun run;
    run.centre = RowCol(row, col);
    run.prop = prop;
    run.ext.SwapItem(item, nullptr);
    GameCell* centre = logic->getCell(row, col);
    run.ext.BeforeHitCell(centre);
    // The centre gets this hit and then a 2002 as well, because the square below includes it.
    Hit(2001, run.centre, prop, HitManager::GenHashCode());
    run.ext.AfterHitCell(centre);
    run.hitGuid = HitManager::GenHashCode();
    // A hitRange of 1 covers 3 x 3 cells, 2 covers 5 x 5; parts outside the match area are
    // skipped.
    for (int32_t r = row - hitRange; r <= row + hitRange; ++r)
        for (int32_t c = col - hitRange; c <= col + hitRange; ++c) {
            if (!logic->inMatchRect(r, c)) continue;
            if (GameCell* cell = logic->getCell(r, c)) {
                GameItem* piece = cell->item();
                if (IsPlain(piece) && !piece->isProtection() && IsPlain(cell->getTopItem())) CountColor(run, piece);
            }
            RingHit(run, RowCol(r, c));
        }
    SendColorCounts(run);
}

// Hits the borders between the previous ring and this one. Ring 1 starts from the centre and
// crosses all four sides; later rings leave from the cells in lastList, through the sides that
// face away from the centre.
void BombLogic::HitBorderItem(int32_t ring, const HitProperty& prop, const std::vector<RowCol>* lastList,
                              RowCol centre) {
    auto border = [&](const RowCol& at, int32_t mask) {
        HitManager::execHitInfoToBorder(2002, at, prop, mask, HitManager::GenHashCode());
    };
    const auto top = static_cast<int32_t>(AroundDir::Top), bottom = static_cast<int32_t>(AroundDir::Bottom);
    const auto left = static_cast<int32_t>(AroundDir::Left), right = static_cast<int32_t>(AroundDir::Right);
    if (ring == 1) {
        border(centre, static_cast<int32_t>(AroundDir::FourDir));
        return;
    }
    if (lastList == nullptr) return;
    for (const RowCol& at : *lastList) {
        // With the centre at (4, 4), cell (4, 5) gives top, bottom and right; (3, 4) gives top,
        // left and right; the diagonal (3, 5) gives top and right. Cells in the centre's column do
        // not use this value.
        const int32_t outer = at.col > centre.col ? right : left;
        int32_t mask;
        if (at.row == centre.row)
            mask = top | bottom | outer;
        else if (at.col == centre.col)
            mask = (at.row > centre.row ? bottom : top) | left | right;
        else
            mask = (at.row > centre.row ? bottom : top) | outer;
        border(at, mask);
    }
}

// ---- pairs ----------------------------------------------------------------------------------

namespace {

// Holds the cells the two clones report as theirs; a null clone is skipped.
void BombLogicHoldBoth(const Clone& a, const Clone& b, float seconds) {
    for (const Clone& piece : {a, b})
        if (piece != nullptr)
            if (GameCell* cell = CellAt(piece->row(), piece->col())) cell->temporaryForbidFall(seconds);
}

}  // namespace

void BombBombLogic::exec(GameItem* item1, GameItem* item2) {
    Clone a = MakeClone(item1), b = MakeClone(item2);
    if (a == nullptr) return;
    GameLogic* logic = Level();
    if (logic != nullptr) logic->bombItemNum += 2;
    // Fixed before the delays: both the animation and the rings refer to the place where the swap
    // ended.
    const RowCol endCell = a->getRowCol();
    // Two waits in a row: the swap has to finish before the pair's animation starts, and the rings
    // start when that ends. The hold begins with the animation.
    Delay(GameConfig::EffectSwapDelayTime, [a, b, endCell] {
        BombLogicHoldBoth(a, b, GameConfig::BombBombAniTime);
        Delay(GameConfig::BombBombAniTime, [a, b, endCell] {
            // Bomb as the source also gives these rings the four extra frames in execHitRing.
            const HitProperty prop(HitSource::Bomb, ColorType::None, HitSource::Swap, -1);
            BombLogic::execHitRing(a, b, endCell.row, endCell.col, prop, EffectHitPositionConfig::BombBombHitPositionRing,
                                   GameConfig::BombBombFallForbidTime, GameConfig::BombBombDelayTime, 0);
        });
    });
    if (logic != nullptr) logic->bombCombinationNum += 1;
}

namespace {

// Three rows through the centre now, three columns after the delay, one hit guid.
void ThreeByThree(const Clone& a, const Clone& b, RowCol endCell, float columnDelay, float columnHold,
                  float rowHold) {
    // Rows and columns cross in nine cells, which are hit by both passes under this same guid.
    const int32_t hitGuid = HitManager::GenHashCode();
    LineLineLogic::execThreeLine(a, b, endCell.row, endCell.col, LineType::Row, hitGuid);
    Delay(columnDelay, [a, b, endCell, hitGuid] {
        LineLineLogic::execThreeLine(a, b, endCell.row, endCell.col, LineType::Column, hitGuid);
    });
    // Both holds count from now, not from the column pass, so columnHold has to include
    // columnDelay. With endCell at (4, 4) this covers columns 3 to 5 and the next line rows 3 to
    // 5.
    for (int32_t d : {-1, 0, 1}) LineLogic::temporaryForbidFallColumn(endCell.row, endCell.col + d, columnHold);
    for (int32_t d : {-1, 0, 1}) LineLogic::temporaryForbidFallRow(endCell.row + d, endCell.col, rowHold);
}

}  // namespace

void BombLineLogic::exec(GameItem* item1, GameItem* item2) {
    Clone a = MakeClone(item1), b = MakeClone(item2);
    if (a == nullptr) return;
    GameLogic* logic = Level();
    const RowCol endCell = a->getRowCol();
    // One bomb in this pair, against two in BombBombLogic.
    if (logic != nullptr) logic->bombItemNum += 1;
    Delay(GameConfig::EffectSwapDelayTime, [a, b, endCell] {
        BombLogicHoldBoth(a, b, GameConfig::BombLineAniTime);
        Delay(GameConfig::BombLineAniTime, [a, b, endCell] {
            ThreeByThree(a, b, endCell, GameConfig::BombLineDelayTime,
                         GameConfig::BombLineDelayTime + GameConfig::LineFallForbidTimeCol +
                             GameConfig::BombLineFallForbidTimeCol,
                         GameConfig::BombLineDelayTime + GameConfig::LineFallForbidTimeRow +
                             GameConfig::BombLineFallForbidTimeRow);
        });
    });
    if (logic != nullptr) logic->bombCombinationNum += 1;
}

void BombFourLogic::exec(GameItem* item1, GameItem* item2) {
    Clone a = MakeClone(item1), b = MakeClone(item2);
    if (a == nullptr) return;
    GameLogic* logic = Level();
    const RowCol endCell = a->getRowCol();
    // In this mode the plane logic takes over the whole pair, so neither the delays nor the count
    // below apply.
    if (GameLogic::isNewMatch) {
        PlaneBombFourLogic::execLogic(logic, a, b, CellAt(endCell.row, endCell.col));
        return;
    }
    Delay(GameConfig::EffectSwapDelayTime, [a, b, endCell] {
        BombLogicHoldBoth(a, b, GameConfig::BombFourAniTime);
        Delay(GameConfig::BombFourAniTime, [a, b, endCell] {
            // Columns are held just until their own pass begins; rows have a separate time.
            ThreeByThree(a, b, endCell, GameConfig::BombFourDelayTime, GameConfig::BombFourDelayTime,
                         GameConfig::BombFourFallForbidTime);
        });
    });
    if (logic != nullptr) logic->bombCombinationNum += 1;
}

}  // namespace Core
