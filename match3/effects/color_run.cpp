/*
 * Plays one colour-bomb run from its marks to the hit and the release. markAndBurst schedules a
 * mark per target, finishAfter takes the bomb's view away and leads to burst, and burst schedules
 * hit and release. The scheduled steps hold the run through a shared pointer, so its copy of the
 * bomb, its recycle locks and its cell list live until the last step is gone. The code that starts
 * a run must add the fall locks that release() takes off.
 */
#include "match3/effects/color_run.h"

#include "match3/board/hit_manager.h"
#include "match3/board/view_bridge.h"
#include "match3/core/view_databases.h"
#include "match3/effects/five_logic.h"
#include "match3/effects/super_pinwheel_logic.h"
#include "match3/items/special_items.h"

namespace Core {

using namespace Effects;

RecycleLockHold::RecycleLockHold(GameItem* item) : keep_(item != nullptr ? item->self() : nullptr), item_(item) {
    if (item_ != nullptr) item_->recycleLockAdd();
}

// Can run twice, at the hit and again from the destructor: item_ is cleared first, so the lock is
// taken off once. keep_ goes last because the piece must still exist for recycleLockSub.
void RecycleLockHold::release() {
    GameItem* item = item_;
    item_ = nullptr;
    if (item != nullptr) item->recycleLockSub();
    keep_.reset();
}

bool IsCover(const Item* item) {
    return item != nullptr && (item->itemType == ItemType::IceBall || item->itemType == ItemType::Cage ||
                               item->itemType == ItemType::IronChain);
}

void PulseSelected(GameItem* item, ItemState state) {
    if (item == nullptr) return;
    if (IsCover(item)) {
        GameItem* under = item->subItem();
        // A covered butterfly gets no pulse, and neither does its cover.
        if (under != nullptr && under->itemType != ItemType::Butterfly) Pulse(under, state);
        return;
    }
    Pulse(item, state);
}

void ColorRun::readTimes(bool superLine) {
    const ItemType type = item->itemType;
    EffectSwapDelayTime = Custom(type, "EffectSwapDelayTime");
    FiveSelectDelayTime = Custom(type, "FiveSelectDelayTime");
    FiveAdditionSpinningTime = Custom(type, "FiveAdditionSpinningTime");
    AfterFiveSelectItemDelayTime = Custom(type, "AfterFiveSelectItemDelayTime");
    FiveGenEffectItemTime = Custom(type, "FiveGenEffectItemTime");
    lineEffectId = RoundEven(Custom(type, superLine ? "Effect_Superpinwheel_Line" : "LineEffectId"));
}

std::string ColorRun::paperCode() const {
    auto* five = dynamic_cast<FiveItem*>(item.get());
    return five != nullptr ? five->fiveActivityEffectHashCode : std::string();
}

void ColorRun::mark(const RowCol& at, float lineDelay, ColorType markColor) {
    GameLogic* logic = Level();
    GameCell* cell = logic != nullptr ? logic->getCell(at) : nullptr;
    GameItem* piece = cell != nullptr ? cell->item() : nullptr;
    if (piece == nullptr) {
        // An emptied cell is still listed, because release() takes one fall lock off per entry.
        colorCells.push_back(at);
        return;
    }
    item->viewDatabases.AddValue(ViewDatabasesKey::SelectItemRow, at.row);
    item->viewDatabases.AddValue(ViewDatabasesKey::SelectItemCol, at.col);
    if (storeColor) {
        // An ice ball, cage or iron chain stands for the piece under it, so that piece's colour is
        // stored unless markColor overrides it.
        const GameItem* coloured = IsCover(piece) && piece->subItem() != nullptr ? piece->subItem() : piece;
        const ColorType shown = markColor != ColorType::None ? markColor : coloured->color();
        item->viewDatabases.AddValue(ViewDatabasesKey::Color, static_cast<int32_t>(shown));
    }
    ViewBridge::CreateEffectView(lineEffectId, {0}, item->viewDatabases, false, std::string(), lineDelay);
    PulseSelected(piece, ItemState::OnSelected);
    const std::string code = paperCode();
    if (!code.empty()) {
        nowSelectIndex += 1;
        ViewBridge::PaperAirPlaneFiveAddNumViewCommandPlay(code, nowSelectIndex);
    }
    logic->preparePhoneShaken(1);
    selectedItemList.push_back(std::make_unique<RecycleLockHold>(piece));
    colorCells.push_back(at);
    if (callAfterSelect && !piece->isStatus(GameItemStatus::Destroy)) fiveLogicExt.AfterSelectCell(cell);
    if (addHitByFivePerMark) logic->TryAddHitByFiveNum(1);
}

void ColorRun::burst(const std::shared_ptr<ColorRun>& self) {
    GameLogic* logic = Level();
    if (logic == nullptr) return;
    logic->triggerBoardShaken(4);
    logic->preparePhoneShaken(5);
    const std::optional<RowCol>& cell1 = pinwheelSwapCells ? SuperPinwheelLogic::Cell1 : FiveLogic::Cell1;
    const std::optional<RowCol>& cell2 = pinwheelSwapCells ? SuperPinwheelLogic::Cell2 : FiveLogic::Cell2;
    HandleMatch({cell1 ? logic->getCell(*cell1) : nullptr, cell2 ? logic->getCell(*cell2) : nullptr});
    // Both delays count from the burst, so which of the two steps runs first depends on
    // FiveGenEffectItemTime against 20 frames.
    Delay(FiveGenEffectItemTime, [self] { self->hit(); });
    Delay(Frames(20), [self] { self->release(); });
}

void ColorRun::finishAfter(const std::shared_ptr<ColorRun>& self, float marksTime) {
    Delay(marksTime + Frames(20), [self] { DestroyFiveView(self->item); });
    // Both delays start now, so the burst comes 5 frames plus AfterFiveSelectItemDelayTime after
    // the view is gone.
    Delay(marksTime + Frames(25) + self->AfterFiveSelectItemDelayTime, [self] { self->burst(self); });
}

void ColorRun::markAndBurst(const std::shared_ptr<ColorRun>& self, std::vector<RowCol> targets) {
    // With three targets and S = 0.1, marks fall at 0, 0.1 and 0.2 s and the finish is counted
    // from 0.3 s plus the spin. An empty list still finishes, which frees the bomb's cell.
    Delay(self->EffectSwapDelayTime, [self, targets = std::move(targets)] {
        const float S = self->FiveSelectDelayTime;
        for (size_t i = 0; i < targets.size(); ++i) {
            const RowCol at = targets[i];
            Delay(static_cast<float>(i) * S, [self, at] { self->mark(at, 0, ColorType::None); });
        }
        finishAfter(self, static_cast<float>(targets.size()) * S + self->FiveAdditionSpinningTime);
    });
}

void DestroyFiveView(const Clone& copy) {
    if (auto* five = dynamic_cast<FiveItem*>(copy.get())) five->DestroyView();
}

void GivePaperView(const Clone& copy) {
    if (!GameLogic::IsOpenPaperAirPlaneEvent()) return;
    // The code is stored on the copy, where mark and hit read it through paperCode, so this has to
    // come before the first mark.
    if (auto* five = dynamic_cast<FiveItem*>(copy.get()))
        five->fiveActivityEffectHashCode = ViewBridge::CreatePaperEffectView(EngineViewId::Effect_ActivityPaperAirplane1,
                                                                             copy->row(), copy->col(), copy->guid);
}

void ColorRun::hit() {
    GameLogic* logic = Level();
    if (logic == nullptr) return;
    // The ring around the bomb and the marked pieces share this guid; hit 2009 gets its own.
    const int32_t hitGuid = HitManager::GenHashCode();
    const HitProperty prop(HitSource::Five, pinwheel && hitPulses == HitPulses::ByHit ? ColorType::None : color,
                           HitSource::None, -1);
    if (!hit2009AtRelease) Hit(2009, fiveCell, prop, HitManager::GenHashCode());
    for (const RowCol& d : HitManager::Round4RowCols) {
        const RowCol at(fiveCell.row + d.row, fiveCell.col + d.col);
        if (logic->inMatchRect(at.row, at.col)) Hit(1006, at, prop, hitGuid);
    }
    for (auto& hold : selectedItemList) {
        GameItem* piece = hold->item();
        if (piece == nullptr) continue;
        if (IsCover(piece)) {
            // Goes through PulseSelected so that the piece under the cover gets the stop, as it
            // got the select pulse.
            PulseSelected(piece, ItemState::OnSelectStop);
        } else if (piece->itemType == ItemType::Pot ||
                   (hitPulses != HitPulses::Exec && piece->itemType == ItemType::Color)) {
            // Colour pieces stop here in ByHit and Pinwheel runs; in an Exec run they go on to
            // OnReleaseInit, unless pinwheel is set.
            Pulse(piece, ItemState::OnSelectStop);
        } else if (!pinwheel) {
            Pulse(piece, ItemState::OnReleaseInit);
        }
        // A piece destroyed since its mark is not matched again, but its lock is still released
        // below.
        if (!piece->isStatus(GameItemStatus::Destroy)) {
            // Read before onMatch so that both hooks get the same cell, whatever the match does to
            // the piece.
            GameCell* cell = piece->getCell();
            fiveLogicExt.BeforeHitCell(cell);
            piece->onMatch(MatchType::Selected, hitGuid);
            fiveLogicExt.AfterHitCell(cell);
        }
        hold->release();
    }
    const std::string code = paperCode();
    if (!code.empty()) ViewBridge::RemoveEffectViewByHashKey(code);
}

void ColorRun::release() {
    GameLogic* logic = Level();
    if (logic == nullptr) return;
    if (hit2009AtRelease)
        Hit(2009, fiveCell, HitProperty(HitSource::Five, color, HitSource::None, -1), HitManager::GenHashCode());
    // One fall lock comes off per entry, so a cell listed twice must have been locked twice.
    for (const RowCol& at : colorCells)
        if (GameCell* cell = logic->getCell(at)) {
            cell->forbidFallSub();
            if (clearSelected) cell->isFiveItemSelected = false;
        }
    if (GameCell* cell = logic->getCell(fiveCell)) {
        cell->forbidFallSub();
        cell->forbidMatchSub();
    }
}

}  // namespace Core
