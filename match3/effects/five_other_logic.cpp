/*
 * Runs the swap of a colour bomb with another special as a chain of delayed steps. exec copies the
 * bomb and picks the path; the pair with a rocket, bomb or Four locks its targets at once, then
 * genAllEffectItem marks and converts them and one of the hitAll methods sets them off. The steps
 * carry positions, a copy of the bomb and a guid-checked partner instead of cell pointers, because
 * the board can change between them. The locks must be given back once per target, which
 * FiveTargetLocks keeps track of.
 */
#include "match3/effects/five_other_logic.h"

#include "match3/board/view_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/bridge/test_game_assert_bridge.h"
#include "match3/config/effect_hit_position_config.h"
#include "match3/core/level_eliminate.h"
#include "match3/core/step_eliminate.h"
#include "match3/core/view_databases.h"
#include "match3/effects/bomb_logic.h"
#include "match3/effects/color_run.h"
#include "match3/effects/five_logic.h"
#include "match3/effects/super_pinwheel_logic.h"
#include "match3/items/fly_items.h"
#include "match3/items/special_items.h"

namespace Core {

using namespace Effects;

namespace {

// The partner as the later steps see it: the same piece only while its guid holds.
struct Partner {
    // Type and position are copied now, so they remain readable after the piece is gone. Without a
    // partner the guid is 0 and the type None.
    explicit Partner(GameItem* item)
        : keep(item != nullptr ? item->self() : nullptr),
          guid(item != nullptr ? item->guid : 0),
          type(item != nullptr ? item->itemType : ItemType::None),
          at(item != nullptr ? item->getRowCol() : RowCol()) {}
    GameItem* live() const {
        // Holding the object is not enough, since a pooled object can come back as another piece:
        // the guid must still match and the object must not be queued in the pool.
        GameItem* item = keep != nullptr ? keep->asGameItem() : nullptr;
        return item != nullptr && item->guid == guid && !item->IsQueuedInPool() ? item : nullptr;
    }
    std::shared_ptr<Item> keep;
    int32_t guid;
    ItemType type;
    RowCol at;
};

bool IsPotOrCover(const Item* item) { return item != nullptr && (IsCover(item) || item->itemType == ItemType::Pot); }

std::string PaperCode(const Clone& five) {
    auto* f = dynamic_cast<FiveItem*>(five.get());
    return f != nullptr ? f->fiveActivityEffectHashCode : std::string();
}

// One cell of a set-off step: pulses, hooks and hit 2002.
void SetOffCell(GameCell* cell, FiveLogicExt& ext) {
    GameItem* item = cell->item();
    if (IsCover(item))
        PulseSelected(item, ItemState::OnSelectStop);
    else if (item != nullptr && item->itemType == ItemType::Pot)
        Pulse(item, ItemState::OnSelectStop);
    ext.BeforeHitCell(cell);
    Hit(2002, cell->getRowCol(), HitProperty(HitSource::Five, ColorType::None, HitSource::None, -1),
        HitManager::GenHashCode());
    ext.AfterHitCell(cell);
}

bool WillSetOff(GameCell* cell) {
    // Null and empty are tested first because item() is read after them. A plain coloured piece,
    // one that was not converted, gives false.
    return cell != nullptr && !cell->isEmpty() && (cell->item()->isEffect() || IsPotOrCover(cell->item()));
}

}  // namespace

void FiveTargetLocks::release(size_t i, GameCell* cell) {
    // The holds work as add and sub pairs, so a second release of the same target could take away
    // a hold that another effect still needs. The flag goes down even when the cell is null.
    if (!isHeld(i)) return;
    held_[i] = false;
    FiveOtherLogic::releaseCell(cell);
}

// Undoes three of the four marks that execWithEffect sets; the Four-fly hit hold is lifted
// separately in genAllEffectItem.
void FiveOtherLogic::releaseCell(GameCell* cell) {
    if (cell == nullptr) return;
    cell->isFiveItemSelected = false;
    cell->forbidFallSub();
    cell->forbidMatchSub();
}

void FiveOtherLogic::exec(FiveItem* fiveItem, GameItem* otherItem) {
    if (fiveItem == nullptr) return;
    GameLogic* logic = Level();
    Clone copy = MakeClone(fiveItem);
    if (copy == nullptr || logic == nullptr) return;
    GivePaperView(copy);
    if (otherItem != nullptr && otherItem->isEffect()) {
        if (otherItem->itemType == ItemType::Five) {
            // With isSuperPinwheel set the waves run twice, the second time
            // SuperFiveEffectSwapDelayTime plus FiveFiveAniTime later. The partner may be gone by
            // then, and execWithFive uses the bomb's own cell in its place. The pair still counts
            // as one combination.
            const bool twice = logic->isSuperPinwheel;
            logic->fiveExecWithFiveNum += 1;
            execWithFive(copy, otherItem, 0);
            if (twice) {
                Partner partner(otherItem);
                Delay(Custom(copy->itemType, "SuperFiveEffectSwapDelayTime") + Custom(copy->itemType, "FiveFiveAniTime"),
                      [copy, partner] { execWithFive(copy, partner.live(), 0); });
            }
        } else {
            execWithEffect(copy, otherItem);
        }
        logic->bombCombinationNum += 1;
    } else if (dynamic_cast<ButterflyItem*>(otherItem) != nullptr) {
        FiveLogic::exec(copy, ItemType::Butterfly, HitSource::Swap);
    }
    // execWithFive writes the partner's position to the copy before any delay, so the original
    // bomb gets it here.
    fiveItem->viewDatabases = copy->viewDatabases;
}

void FiveOtherLogic::execWithFive(const Clone& fiveItem, GameItem* otherItem, int32_t) {
    const ItemType type = fiveItem->itemType;
    const float E = Custom(type, "EffectSwapDelayTime"), ani = Custom(type, "FiveFiveAniTime");
    const float fallForbid = Custom(type, "FiveFiveFallForbidTime"), delay = Custom(type, "FiveFiveDelayTime");
    const float delayHit = Custom(type, "FiveFiveDelayHitTime");
    const RowCol other = otherItem != nullptr ? otherItem->getRowCol() : fiveItem->getRowCol();
    fiveItem->viewDatabases.AddValue(ViewDatabasesKey::SwapWithItemRow, other.row);
    fiveItem->viewDatabases.AddValue(ViewDatabasesKey::SwapWithItemCol, other.col);
    const RowCol endCell = fiveItem->getRowCol();
    Clone otherCopy = MakeClone(otherItem);
    // With E 0.2, ani 0.5 and delayHit 0.3, both cells are held from 0.2 s, the ring starts at 0.7
    // s, the border hit falls 25 frames after 1.0 s and the collected numbers are sent 30 frames
    // after 1.0 s, so the report comes after the last wave.
    Delay(E, [=] {
        for (const RowCol& at : {endCell, other})
            if (GameCell* cell = CellAt(at.row, at.col)) cell->temporaryForbidFall(ani);
        Delay(ani, [=] {
            const HitProperty prop(HitSource::FiveFive, ColorType::None, HitSource::None, -1);
            BombLogic::execHitRing(fiveItem, otherCopy, endCell.row, endCell.col, prop,
                                   EffectHitPositionConfig::FiveFiveHitPositionRing, fallForbid, delay, delayHit);
            Delay(delayHit, [prop] { Delay(Frames(25), [prop] { HitManager::execHitInfoToAllBorder(2002, prop); }); });
        });
        if (GameLogic* logic = Level()) {
            logic->triggerBoardShaken(9);
            logic->preparePhoneShaken(9);
        }
    });
    Delay(E + ani + delayHit + Frames(30), [endCell] {
        GameLogic* logic = Level();
        if (logic == nullptr) return;
        // All six colours report the same number, so the counter may be cleared only after the
        // loop.
        for (int32_t c = 1; c <= 6; ++c)
            ViewBridge::ActivityItemCollectViewCommand(endCell.row, endCell.col, static_cast<ColorType>(c),
                                                       ItemType::Color, logic->hitNumFromFiveFiveActivity1, false);
        logic->hitNumFromFiveFiveActivity1 = 0;
        logic->hitNumFromFiveFiveActivity2 = 0;
    });
}

void FiveOtherLogic::execWithEffect(const Clone& fiveItem, GameItem* otherItem) {
    auto* five = dynamic_cast<FiveItem*>(fiveItem.get());
    if (five != nullptr && five->isSuperPinwheel()) {
        SuperPinwheelLogic::execWithEffect(fiveItem, otherItem);
        return;
    }
    execWithEffect(fiveItem, otherItem, FiveLogic::getMaxCells());
}

void FiveOtherLogic::execWithEffect(const Clone& fiveItem, GameItem* otherItem, std::vector<GameCell*> cells) {
    GameLogic* logic = Level();
    if (logic == nullptr || fiveItem == nullptr || otherItem == nullptr) return;
    const ItemType type = fiveItem->itemType;
    const float E = Custom(type, "EffectSwapDelayTime"), S = Custom(type, "FiveSelectDelayTime");
    const float spin = Custom(type, "FiveAdditionSpinningTime"), gen = Custom(type, "FiveGenEffectItemTime");
    const float after = Custom(type, "AfterFiveSelectItemDelayTime");
    const RowCol fiveItemCell = fiveItem->getRowCol();
    // The partner is a target too, so it is locked, counted and set off with the rest: five pieces
    // and the partner make six. Sorting comes after it joins, and from then on the index of a
    // target is also its index in the locks.
    if (GameCell* partnerCell = otherItem->getCell())
        cells.push_back(partnerCell);
    SortByDistance(cells, fiveItemCell);
    if (logic->levelEliminate)
        logic->levelEliminate->addFiveGenEffectNum(static_cast<int32_t>(cells.size()), ToInt(otherItem->itemType));
    // StartSetOff lifts this hold on the bomb's own cell, so exactly one hitAll method has to
    // follow each pass through here.
    if (GameCell* cell = logic->getCell(fiveItemCell)) cell->forbidFallAdd();
    std::vector<RowCol> targets;
    for (GameCell* cell : cells) {
        // The locks are taken before the delay E; otherwise a target could fall or be matched
        // before its turn to be marked.
        cell->isFiveItemSelected = true;
        cell->forbidFallAdd();
        cell->forbidMatchAdd();
        cell->forbidFourFlyHitAdd();
        targets.push_back(cell->getRowCol());
    }
    Partner partner(otherItem);
    auto locks = std::make_shared<FiveTargetLocks>(targets.size());
    Delay(E, [=] {
        genAllEffectItem(targets, fiveItemCell, partner.live(), fiveItem, locks);
        const float n = static_cast<float>(targets.size());
        // With five targets, S 0.1, spin 0.2, gen 0.3 and after 0.4, the marks run from 0 to 0.4
        // s, the last conversion and the end of the bomb's view come at 0.7 s, and the set-off
        // starts at 1.4 s. The set-off has to follow the last conversion, since it looks for the
        // specials in the cells.
        Delay(n * S + spin, [fiveItem] { DestroyFiveView(fiveItem); });
        Delay(n * S + spin + gen + after, [=] {
            if (partner.type == ItemType::Bomb && GameLogic::isNewMatch)
                hitAllBombItem(targets, fiveItemCell, fiveItem, partner.live(), locks);
            else
                hitAllEffectItem(targets, fiveItemCell, fiveItem, partner.live(), locks);
        });
    });
}

void FiveOtherLogic::genAllEffectItem(const std::vector<RowCol>& cells, RowCol fiveItemCell, GameItem* otherItem,
                                      const Clone& fiveItemClone, const FiveTargetLocksPtr& locks) {
    GameLogic* logic = Level();
    if (logic == nullptr || fiveItemClone == nullptr) return;
    const ItemType type = fiveItemClone->itemType;
    const float S = Custom(type, "FiveSelectDelayTime"), gen = Custom(type, "FiveGenEffectItemTime");
    const int32_t lineEffectId =
        RoundEven(Custom(type, logic->isSuperPinwheel ? "Effect_Superpinwheel_Line" : "LineEffectId"));
    // All specials of one run and the partner share the same marks; a super pinwheel run carries
    // two.
    std::vector<int32_t> itemGenMarks = {HitManager::GenHashCode()};
    if (logic->isSuperPinwheel) itemGenMarks.push_back(HitManager::GenHashCode());
    if (otherItem != nullptr)
        for (int32_t mark : itemGenMarks) otherItem->SetItemGenMark(mark);
    // A partner that is already gone gives type None, for which genEffectItemRandom returns null,
    // so the pieces are marked but stay as they are. One that goes later leaves its type behind
    // and the conversion continues.
    Partner partner(otherItem);
    // Shared by the delayed steps, which each hold copies of their captures. It counts marked
    // targets only: if the second of three is dropped, the numbers sent are 1 and 2.
    auto selectIndex = std::make_shared<int32_t>(0);
    for (size_t i = 0; i < cells.size(); ++i) {
        const RowCol at = cells[i];
        Delay(static_cast<float>(i) * S, [=] {
            GameLogic* level = Level();
            GameCell* cell = level != nullptr ? level->getCell(at) : nullptr;
            if (cell == nullptr) return;
            GameItem* item = cell->item();
            // Neither a coloured piece nor the partner stands here any more. The Four-fly hold
            // must be lifted in this branch because the conversion step, which does it for the
            // other targets, is not scheduled.
            if (item == nullptr || (!item->hasColor() && item->guid != partner.guid)) {
                locks->release(i, cell);
                cell->forbidFourFlyHitSub();
                return;
            }
            fiveItemClone->viewDatabases.AddValue(ViewDatabasesKey::SelectItemRow, at.row);
            fiveItemClone->viewDatabases.AddValue(ViewDatabasesKey::SelectItemCol, at.col);
            if (IsCover(item)) {
                GameItem* under = item->subItem();
                fiveItemClone->viewDatabases.AddValue(ViewDatabasesKey::Color,
                                                      static_cast<int32_t>(under != nullptr ? under->color() : ColorType::None));
                PulseSelected(item, ItemState::OnSelected);
            } else {
                fiveItemClone->viewDatabases.AddValue(ViewDatabasesKey::Color, static_cast<int32_t>(item->color()));
                Pulse(item, ItemState::OnSelected);
                if (partner.type == ItemType::Bomb)
                    ViewBridge::ActivityItemCollectViewCommand(at.row, at.col, ColorType::None, ItemType::Bomb, 1,
                                                               false);
                level->fiveClonedItems.push_back(at);
            }
            ViewBridge::CreateEffectView(lineEffectId, {0}, fiveItemClone->viewDatabases, false, std::string(), 0);
            const std::string code = PaperCode(fiveItemClone);
            if (!code.empty()) {
                *selectIndex += 1;
                ViewBridge::PaperAirPlaneFiveAddNumViewCommandPlay(code, *selectIndex);
            }
            Delay(gen, [=] {
                GameLogic* l = Level();
                GameCell* c = l != nullptr ? l->getCell(at) : nullptr;
                if (c == nullptr) return;
                FiveLogicExt ext;
                ext.SwapItem(l->getCell(fiveItemCell) != nullptr ? l->getCell(fiveItemCell)->item() : nullptr,
                             partner.live());
                ext.AfterSelectCell(c);
                c->forbidFourFlyHitSub();
                GameItem* now = c->item();
                if (now == nullptr) {
                    locks->release(i, c);
                    return;
                }
                // The partner is already a special and is not replaced; a bomb only takes over the
                // super pinwheel flag.
                if (now->guid == partner.guid) {
                    if (auto* bomb = dynamic_cast<BombItem*>(now)) bomb->setIsGenFromSuperFive(l->isSuperPinwheel);
                    Pulse(now, ItemState::OnSelected);
                } else if (now->itemType == ItemType::Color || now->itemType == ItemType::Butterfly ||
                           now->itemType == ItemType::NewBalloon) {
                    std::shared_ptr<GameItem> special = genEffectItemRandom(partner.type, at.row, at.col, itemGenMarks);
                    if (special != nullptr) {
                        c->replaceItem(special.get());
                        Pulse(special.get(), ItemState::OnSelected);
                    }
                } else if (!IsPotOrCover(now)) {
                    // Pots and covers stay locked until the set-off, which hits them as they are;
                    // another kind of piece found here leaves the run.
                    locks->release(i, c);
                }
                l->preparePhoneShaken(1);
            });
            level->TryAddHitByFiveNum(1);
        });
    }
    const std::string code = PaperCode(fiveItemClone);
    // The empty test also guards the subtraction, as size() - 1 on an unsigned zero would wrap to
    // a huge delay. For five targets and S 0.1 the removal comes 40 frames after 0.4 s.
    if (!code.empty() && !cells.empty())
        Delay(static_cast<float>(cells.size() - 1) * S + Frames(40), [code] { ViewBridge::RemoveEffectViewByHashKey(code); });
}

std::shared_ptr<GameItem> FiveOtherLogic::genEffectItemRandom(ItemType type, int32_t row, int32_t col,
                                                              const std::vector<int32_t>& itemGenMarks) {
    GameLogic* logic = Level();
    std::shared_ptr<GameItem> special;
    switch (type) {
        case ItemType::Four: special = FourItem::getItem(row, col, false, false); break;
        case ItemType::Bomb: {
            auto bomb = BombItem::getItem(row, col, false, false);
            bomb->setIsGenFromSuperFive(logic != nullptr && logic->isSuperPinwheel);
            special = bomb;
            break;
        }
        case ItemType::Line: {
            const int32_t draw = logic != nullptr ? logic->rand(1, 2, "FiveOtherLogic") : 1;
            special = LineItem::getItem(static_cast<LineType>(draw), row, col, false, false);
            break;
        }
        default: return nullptr;
    }
    for (int32_t mark : itemGenMarks) special->SetItemGenMark(mark);
    ViewBridge::CreateItemView(special.get());
    special->initView();
    if (logic != nullptr) {
        if (logic->stepEliminate) logic->stepEliminate->addStepMakePowerUp(ToInt(type));
        if (logic->levelEliminate) logic->levelEliminate->addLevelMakePowerUp(ToInt(type));
    }
    return special;
}

namespace {

void StartSetOff(RowCol fiveItemCell, GameItem* otherItem, FiveLogicExt& ext) {
    GameLogic* logic = Level();
    GameCell* fiveCell = logic != nullptr ? logic->getCell(fiveItemCell) : nullptr;
    if (fiveCell != nullptr) fiveCell->forbidFallSub();
    ext.SwapItem(fiveCell != nullptr ? fiveCell->item() : nullptr, otherItem);
}

}  // namespace

void FiveOtherLogic::hitAllEffectItem(const std::vector<RowCol>& cells, RowCol fiveItemCell,
                                      const Clone& fiveItemClone, GameItem* otherItem,
                                      const FiveTargetLocksPtr& locks) {
    // Shared because the hits run after this method returns, and all targets must report to the
    // same hook object.
    auto ext = std::make_shared<FiveLogicExt>();
    StartSetOff(fiveItemCell, otherItem, *ext);
    const float D = Custom(fiveItemClone != nullptr ? fiveItemClone->itemType : ItemType::Five,
                           "FiveEffectTriggerDelayTime");
    for (size_t i = 0; i < cells.size(); ++i) {
        GameCell* cell = CellAt(cells[i].row, cells[i].col);
        if (!WillSetOff(cell)) {
            locks->release(i, cell);
            continue;
        }
        const RowCol at = cells[i];
        // The delay goes by index, so a skipped target leaves a gap: with four targets, D 0.1 and
        // target 1 skipped, the hits come at 0, 0.2 and 0.3 s.
        Delay(static_cast<float>(i) * D, [ext, at, locks, i] {
            GameCell* c = CellAt(at.row, at.col);
            if (c == nullptr) return;
            // An earlier hit may have emptied the cell by now; its locks still have to be given
            // back.
            if (!c->isEmpty()) SetOffCell(c, *ext);
            locks->release(i, c);
        });
    }
}

void FiveOtherLogic::hitAllEffectItemAtOneTime(const std::vector<RowCol>& cells, RowCol fiveItemCell,
                                               const Clone&, GameItem* otherItem,
                                               const FiveTargetLocksPtr& locks) {
    FiveLogicExt ext;
    StartSetOff(fiveItemCell, otherItem, ext);
    for (size_t i = 0; i < cells.size(); ++i) {
        GameCell* cell = CellAt(cells[i].row, cells[i].col);
        // There is no delay here, so ext can live on the stack. Each cell is tested just before
        // its own hit because the hits before it may have changed it.
        if (WillSetOff(cell)) SetOffCell(cell, ext);
        locks->release(i, cell);
    }
}

void FiveOtherLogic::hitAllBombItem(const std::vector<RowCol>& cells, RowCol fiveItemCell, const Clone&,
                                    GameItem* otherItem, const FiveTargetLocksPtr& locks) {
    FiveLogicExt ext;
    StartSetOff(fiveItemCell, otherItem, ext);
    for (size_t i = 0; i < cells.size(); ++i) {
        const RowCol& at = cells[i];
        GameCell* cell = CellAt(at.row, at.col);
        // A target that dropped out of the run when it was marked (its piece was gone) is
        // no fault: only a target still held that lost its special is reported.
        if (!locks->isHeld(i)) continue;
        if (!WillSetOff(cell)) {
            const std::string type = cell != nullptr && cell->item() != nullptr
                                         ? std::to_string(ToInt(cell->item()->itemType))
                                         : std::string();
            Match3LogBridge::LogError(std::string(TestGameAssertBridge::NeedSendLogFlag) +
                                      "Five hitAllEffectItem else row " + std::to_string(at.row) + " col " +
                                      std::to_string(at.col) + " itemType " + type);
        } else {
            SetOffCell(cell, ext);
        }
        // Done after a logged miss as well, or the cell would keep its fall and match holds.
        locks->release(i, cell);
    }
}

}  // namespace Core
