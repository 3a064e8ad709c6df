/*
 * Runs the merge board's rules as a list of small logics, each working through the group of items
 * that carry its component. Taps, holds and drops arrive as command components; a logic reads the
 * command, changes the item grid, PosCom and timers, then asks the piece views for animations. A
 * command can pass from one logic to a later one in the same update, as a tap on a generator does,
 * so the order built in Init matters. The grid and each item's PosCom describe the same placement
 * and have to change together. The main screen is optional and is checked before use.
 */
#include "merge/merge_logic.h"

#include <algorithm>
#include <cmath>

#include "merge/merge_main.h"
#include "merge/merge_manager.h"
#include "runtime/logging/zb_debug.h"

namespace merge {

namespace {
// The kind a guided production gives in place of the weighted draw. It must exist in the item
// data, like a drawn kind, or nothing is produced.
constexpr int32_t kGuideProduceKind = 520101;

// Gives 0 both for an item without data and for one without a requirement list, so callers can
// compare against it without checking either.
size_t RequiredCount(const MergeItem& item) {
    return item.data && item.data->RequiredItem() ? item.data->RequiredItem()->size() : 0;
}

// Flattens z to 0, so flights start and end in the board's plane whatever depth the grid center
// has.
engine::Vector3 Center(MergeManager& m, int32_t row, int32_t col) {
    engine::Vector3 c = m.GetGridCenterXY(row, col);
    return {c.x, c.y, 0.0f};
}

// Guided steps name a fixed cell; an occupied one falls back to the nearest empty cell.
bool GuideCell(MergeManager& m, int32_t row, int32_t col, Vector2Int& cell, const char* what) {
    // Vector2Int holds the column in x and the row in y, the reverse of the row, col argument
    // order; callers pass cell.y as the row.
    if (!m.GetMergeItemByRowCol(row, col)) {
        cell = {col, row};
        return true;
    }
    if (m.NearestEmptyGrid(row, col, cell)) return true;
    ZBDebug::LogWarning(std::string("merge board: no empty cell for the guided ") + what);
    return false;
}
}  // namespace

// Looks at the held piece's cover only. The target may be covered, so callers have to decide from
// its cover type whether a merge is allowed.
bool CanTakeByMerge(const MergeItem& target, const MergeItem& held) {
    return !held.HasCom<CoverCom>() && target.HasCom<MergeCom>() && held.HasCom<MergeCom>() &&
           target.itemId == held.itemId;
}

// True while an empty generator that is not cooling down still lacks the held kind. With 102 and
// 103 required and 102 delivered, a held 103 is wanted and a second 102 is not.
bool RequiresItem(const MergeItem& generator, const MergeItem& held) {
    const ProduceCom* p = generator.GetCom<ProduceCom>();
    if (!p || held.HasCom<CoverCom>() || p->residueNum > 0 || p->cdEndTimestamp > 0) return false;
    size_t need = RequiredCount(generator);
    // Also guards the data access below: a generator without data needs 0 kinds, and no delivered
    // count is below 0, so it leaves here.
    if (p->hasRequires.size() >= need) return false;
    const auto* req = generator.data->RequiredItem();
    for (size_t i = need; i-- > 0;) {
        int32_t kind = req->Get(static_cast<flatbuffers::uoffset_t>(i));
        if (kind == held.itemId)
            return std::find(p->hasRequires.begin(), p->hasRequires.end(), kind) == p->hasRequires.end();
    }
    return false;
}

// Finds the cell under the held piece's current position and refuses points off the grid, the
// piece's own cell and, in a guided step, every cell but guideTo. Use row and col only when it
// returns true.
bool UsableTarget(MergeManager& m, MergeItem& held, int32_t& row, int32_t& col) {
    engine::Vector3 at = held.GetPosition();
    if (!MergeManager::GetRowCol(at.y, at.x, row, col)) return false;
    const PosCom* own = held.GetCom<PosCom>();
    if (own && own->row == row && own->col == col) return false;
    if (m.isNeedGuide && m.guideTo != Vector2Int{col, row}) return false;
    return true;
}

// Expects a non-null item. Calls the guide only for an uncovered generator that has requirements
// and no productions left.
void GuideIfWaitingForRequires(MergeManager& m, MergeItem* item) {
    const ProduceCom* p = item->GetCom<ProduceCom>();
    if (m.main && RequiredCount(*item) > 0 && p && p->residueNum == 0 && !item->HasCom<CoverCom>())
        m.main->GuideMergeGenRequire();
}

// --- framework ---

void MergeLogic::Init() {
    // The order here is the order within one update. Hints come first so that they still see the
    // pending taps and holds; production follows clicks so that a tapped generator produces in the
    // same update; selection comes last and sees the result of a merge.
    logics_.clear();
    logics_.push_back(std::make_unique<MergeHintLogic>());
    logics_.push_back(std::make_unique<ClickItemLogic>());
    logics_.push_back(std::make_unique<HoldOnItemLogic>());
    logics_.push_back(std::make_unique<PutDownItemLogic>());
    logics_.push_back(std::make_unique<ProduceItemLogic>());
    logics_.push_back(std::make_unique<CoverItemLogic>());
    logics_.push_back(std::make_unique<SelectLogic>());
}

void MergeLogic::Update(MergeManager& manager) {
    for (auto& l : logics_) l->Update(manager);
}

// --- selection ---

void SelectLogic::Update(MergeManager& m) {
    // Shows the selection mark for the first selected item only, and only while that item rests on
    // its cell.
    MergeMain* main = m.main;
    BaseGroup& g = m.GetGroup(GroupId::SelectCMDGroup);
    if (g.Count() == 0) {
        if (main) main->selectImgActive = false;
        return;
    }
    ItemSnapshot selected = g.GetItems();
    MergeItem* item = selected->front();
    // Done ahead of the time limit below, so the mark vanishes as soon as the piece moves instead
    // of lingering for up to 0.1 s.
    if (item->HasCom<MoveCMDCom>() && main) main->selectImgActive = false;
    SelectCMDCom* s = item->GetCom<SelectCMDCom>();
    if (s->needRefreshDetails) {
        s->needRefreshDetails = false;
        if (main) main->ShowItemDetails(item);
    }
    float now = m.services.realtime ? m.services.realtime() : 0.0f;
    // Limits the position check to once per 0.1 s. A preRefreshTime of 0 lifts the limit, which is
    // also what happens without a realtime service, as now is then 0.
    if (now - preRefreshTime <= 0.1f && preRefreshTime != 0.0f) return;
    preRefreshTime = now;
    if (!main) return;
    const PosCom* p = item->GetCom<PosCom>();
    engine::Vector3 at = item->GetPosition(), c = m.GetGridCenterXY(p->row, p->col);
    // A piece within 0.05 of its cell center on both axes counts as resting; one without a view
    // never does. A piece being dragged has no MoveCMDCom, so the distance is what hides its mark.
    bool rest = item->transform && std::fabs(at.x - c.x) <= 0.05f && std::fabs(at.y - c.y) <= 0.05f;
    if (!item->HasCom<MoveCMDCom>() && rest) {
        main->selectImgActive = true;
        main->selectImgPos = at;
    } else {
        main->selectImgActive = false;
    }
}

// --- clicks ---

void ClickItemLogic::Update(MergeManager& m) {
    BaseGroup& g = m.GetGroup(GroupId::ClickCMDGroup);
    if (g.Count() == 0) return;
    // Pending deletions and the running hint are dealt with before any tap is handled.
    m.RealDeleteMergeItem();
    m.HideMergeHintMergeItem();
    ItemSnapshot clicked = g.GetItems();
    for (MergeItem* item : *clicked) {
        if (!item->inited) continue;
        Clicked(m, item);
        item->RemoveCom<ClickCMDCom>();
        m.stepOverTag = true;
        m.PlaySound(200160);
    }
}

// The first matching component decides, so a generator under a cover is treated as covered and
// does not produce.
void ClickItemLogic::Clicked(MergeManager& m, MergeItem* item) {
    if (item->HasCom<StackCom>())
        ClickStack(m, item);
    else if (item->HasCom<ToolCom>())
        ClickTool(m, item);
    else if (item->HasCom<CoverCom>())
        ClickCover(item);
    else if (item->HasCom<ProduceCom>())
        ClickProduce(item);
    else
        ClickNormal(item);
}

void ClickItemLogic::ClickStack(MergeManager& m, MergeItem* item) {
    item->Forward("ShowClick");
    StackCom* stack = item->GetCom<StackCom>();
    Vector2Int cell;
    // The free cell is found before the stack is popped, so a full board leaves the box's contents
    // as they are.
    if (stack->items.empty() || !m.GetEmptyGrid(cell)) return;
    if (m.isNeedGuide && !GuideCell(m, 3, 3, cell, "box item")) return;
    // Rewards leave from the back: a stack of 101, 102 gives 102 first.
    int32_t kind = stack->items.back();
    stack->items.pop_back();
    m.IsNeedRecord = true;
    const PosCom* from = item->GetCom<PosCom>();
    FlyItem(m, kind, from->row, from->col, cell.y, cell.x);
    if (stack->items.empty()) item->Forward("ShowClose");
    item->Forward("InitView");
    m.PlaySound(200671);
}

// Creates a piece that belongs to its target cell from the start and only looks as if it travels
// there for 0.2 s. The cell is therefore taken while the flight still runs. Returns null, with
// nothing placed, when the item can't be created.
MergeItem* ClickItemLogic::FlyItem(MergeManager& m, int32_t itemId, int32_t fromRow, int32_t fromCol,
                                   int32_t targetRow, int32_t targetCol, bool toolHook) {
    MergeItem* item = m.CreateMergeItem(itemId, 0);
    if (!item) return nullptr;
    m.PlaceItem(item, targetRow, targetCol);
    if (m.main) m.main->GenOneMergeItem(itemId);
    item->ShowMoveAni(Center(m, fromRow, fromCol), Center(m, targetRow, targetCol), 0.2f, true);
    GuideIfWaitingForRequires(m, item);
    if (toolHook && item->HasCom<ToolCom>() && m.main) m.main->GuideMergeGenTool();
    return item;
}

// Shortens every running cooldown by the tool's CoolDownTime, then uses the tool up. At time 1000,
// a tool of 600 turns an end of 1300 into 700, which has passed, so that generator is reset at
// once; an end of 2000 becomes 1400 and keeps running.
void ClickItemLogic::ClickTool(MergeManager& m, MergeItem* item) {
    const int32_t s = item->data ? item->data->CoolDownTime() : 0, now = m.nowTime;
    ItemSnapshot gens = m.GetGroup(GroupId::ProduceGroup).GetItems();
    for (MergeItem* g : *gens) {
        ProduceCom* p = g->GetCom<ProduceCom>();
        // An end time below 1 means no cooldown is running.
        if (p->cdEndTimestamp < 1) continue;
        p->cdEndTimestamp -= s;
        m.IsNeedRecord = true;
        if (p->cdEndTimestamp <= now) m.ResetProduceCD(g);
    }
    item->ShowAcceleratorEffect();
    m.RemoveMergeItem(item, 0.5f);
    m.PlaySound(200125);
}

void ClickItemLogic::ClickCover(MergeItem* item) {
    if (item->GetCom<CoverCom>()->coverType() == CoverType::bubble) item->ShowClick();
}

// With productions left, the tap only leaves a ProduceCMDCom for ProduceItemLogic. An empty
// generator that is not cooling down shows its bubble while deliveries are outstanding.
void ClickItemLogic::ClickProduce(MergeItem* item) {
    item->ShowClick();
    const ProduceCom* p = item->GetCom<ProduceCom>();
    if (p->residueNum >= 1) {
        item->AddCom<ProduceCMDCom>();
        return;
    }
    if (p->cdEndTimestamp != 0 || RequiredCount(*item) == 0) return;
    if (p->hasRequires.size() < RequiredCount(*item)) item->ShowTipsEffect();
}

void ClickItemLogic::ClickNormal(MergeItem* item) { item->ShowClick(); }

// --- holding ---

void HoldOnItemLogic::Update(MergeManager& m) {
    BaseGroup& g = m.GetGroup(GroupId::HoldOnCMDGroup);
    if (g.Count() == 0) return;
    m.RealDeleteMergeItem();
    m.HideMergeHintMergeItem();
    ItemSnapshot held = g.GetItems();
    for (MergeItem* item : *held)
        if (item->inited) CheckHold(m, item);
}

// Decides the glow by the same tests PutDown uses for a merge or a delivery, so the two should
// change together. A move to an empty cell or a swap gets no glow.
void HoldOnItemLogic::CheckHold(MergeManager& m, MergeItem* held) {
    int32_t row, col;
    MergeItem* target = UsableTarget(m, *held, row, col) ? m.GetMergeItemByRowCol(row, col) : nullptr;
    if (!target) {
        held->HideHoldOnEffect();
        return;
    }
    // A covered target is settled here: only a cobweb over the same kind glows, and a covered
    // generator is never offered a delivery.
    if (const CoverCom* c = target->GetCom<CoverCom>()) {
        if (c->coverType() == CoverType::cobweb && CanTakeByMerge(*target, *held))
            held->ShowHoldOnEffect(*target);
        else
            held->HideHoldOnEffect();
        return;
    }
    if (RequiresItem(*target, *held) || CanTakeByMerge(*target, *held))
        held->ShowHoldOnEffect(*target);
    else
        held->HideHoldOnEffect();
}

// --- dropping ---

void PutDownItemLogic::Update(MergeManager& m) {
    BaseGroup& g = m.GetGroup(GroupId::PutDownCMDGroup);
    if (g.Count() == 0) return;
    ItemSnapshot dropped = g.GetItems();
    for (MergeItem* item : *dropped) {
        if (!item->inited) continue;
        PutDown(m, item);
        // A merge or delivery removes the dropped item, so its command is taken off only if it is
        // still inited.
        if (item->inited) item->RemoveCom<PutDownCMDCom>();
    }
}

// Chooses one outcome for a drop: move, return, swap, delivery or merge. Covered targets are
// decided first, because their cover limits what may happen to the piece below.
void PutDownItemLogic::PutDown(MergeManager& m, MergeItem* item) {
    item->HideHoldOnEffect();
    int32_t row, col;
    if (!item->GetCom<PutDownCMDCom>()->effective || !UsableTarget(m, *item, row, col)) return GoBack(m, item);
    MergeItem* target = m.GetMergeItemByRowCol(row, col);
    if (!target) return Occupy(m, item);
    if (target->HasCom<StackCom>()) return GoBack(m, item);
    if (const CoverCom* c = target->GetCom<CoverCom>()) {
        // A covered piece can't merge or be delivered; on a covered target it may only change
        // places with a bubble.
        if (item->HasCom<CoverCom>())
            return c->coverType() == CoverType::bubble ? Swap(m, item, target) : GoBack(m, item);
        switch (c->coverType()) {
        case CoverType::cobweb: return CanTakeByMerge(*target, *item) ? Merge(m, item, target) : GoBack(m, item);
        case CoverType::paperBox: return GoBack(m, item);
        case CoverType::bubble: return Swap(m, item, target);
        }
    }
    // Delivery is tried before merging, so a generator still waiting for this kind takes it even
    // if the two could merge.
    if (RequiresItem(*target, *item)) return Require(m, item, target);
    if (CanTakeByMerge(*target, *item)) return Merge(m, item, target);
    Swap(m, item, target);
}

// Dragging leaves PosCom and the grid untouched, so PosCom still names the cell to return to.
void PutDownItemLogic::GoBack(MergeManager& m, MergeItem* item) {
    const PosCom* p = item->GetCom<PosCom>();
    item->ShowMoveAni(Center(m, p->row, p->col), 0.2f, false);
}

// Works out the cell again from the position; PutDown has already found it to be on the grid and
// empty.
void PutDownItemLogic::Occupy(MergeManager& m, MergeItem* item) {
    engine::Vector3 at = item->GetPosition();
    int32_t row, col;
    if (!MergeManager::GetRowCol(at.y, at.x, row, col)) return;
    PosCom* p = item->GetCom<PosCom>();
    // The old slot is found through PosCom, so it must be cleared before row and col are
    // overwritten.
    m.items[p->row][p->col] = nullptr;
    m.items[row][col] = item;
    p->row = row;
    p->col = col;
    m.IsNeedRecord = true;
    item->ShowMoveAni(Center(m, row, col), 0.1f, false);
}

// The grid writes and both moves read the old positions, so PosCom is exchanged last. For item1 at
// 0,0 and item2 at 2,3, slot 0,0 gets item2 and slot 2,3 gets item1; only then do the two PosComs
// trade values.
void PutDownItemLogic::Swap(MergeManager& m, MergeItem* item1, MergeItem* item2) {
    PosCom* p1 = item1->GetCom<PosCom>();
    PosCom* p2 = item2->GetCom<PosCom>();
    m.items[p1->row][p1->col] = item2;
    m.items[p2->row][p2->col] = item1;
    item2->ShowMoveAni(Center(m, p1->row, p1->col), 0.2f, false);
    item1->ShowMoveAni(Center(m, p2->row, p2->col), 0.1f, false);
    std::swap(p1->row, p2->row);
    std::swap(p1->col, p2->col);
    m.IsNeedRecord = true;
}

// item1 is the delivered piece and is used up; item2 is the generator. With two kinds required,
// the first delivery advances the bar and the second starts the cooldown.
void PutDownItemLogic::Require(MergeManager& m, MergeItem* item1, MergeItem* item2) {
    ProduceCom* p = item2->GetCom<ProduceCom>();
    p->hasRequires.push_back(item1->itemId);
    m.RemoveMergeItem(item1, 0.0f);
    if (p->hasRequires.size() < RequiredCount(*item2)) {
        item2->ShowRequireProgress();
    } else {
        // Emptied so that the next round of deliveries starts from nothing. Until the cooldown is
        // over, RequiresItem turns pieces away because of cdEndTimestamp.
        p->hasRequires.clear();
        p->cdStartTimestamp = m.nowTime;
        p->cdEndTimestamp = m.nowTime + item2->data->CoolDownTime();
        item2->RefreshProduceConer();
    }
    m.stepOverTag = true;
    m.PlaySound(200035);
}

// item1 is the dropped piece, item2 the one it lands on, and the result takes item2's cell. A kind
// with no next one can't merge, so the dropped piece goes back.
void PutDownItemLogic::Merge(MergeManager& m, MergeItem* item1, MergeItem* item2) {
    m.stepOverTag = true;
    const ActivityMergeEvent::MergeItemData* next = m.GetNextMergeItemData(item1->itemId);
    if (!next) return GoBack(m, item1);
    if (m.main) m.main->OnMergeItem();
    const CoverCom* c = item2->GetCom<CoverCom>();
    // Cover and cell are copied out now because item2 is removed before they are used; -1 stands
    // for no cover.
    const int32_t coverId = c ? c->coverId : -1;
    const int32_t row = item2->GetCom<PosCom>()->row, col = item2->GetCom<PosCom>()->col;
    MergeItem* result = m.CreateMergeItem(next, 0);
    result->AddCom<SelectCMDCom>()->needRefreshDetails = true;
    // The result is the one selected item.
    ItemSnapshot selected = m.GetGroup(GroupId::SelectCMDGroup).GetItems();
    for (MergeItem* s : *selected)
        if (s != result && s != item1 && s != item2) s->RemoveCom<SelectCMDCom>();
    m.RemoveMergeItem(item1, 0.0f);
    m.RemoveMergeItem(item2, 0.0f);
    // Follows both removals, so item2 has left the cell before the result takes it.
    m.PlaceItem(result, row, col);
    if (coverId != -1) result->ShowCoverBreakEffect(coverId);
    if (m.main) {
        m.main->GenOneMergeItem(result->itemId);
        m.main->selectImgActive = true;
        m.main->selectImgPos = result->GetPosition();
    }
    m.ChangeGridColor(result);
    result->ShowCompose();
    result->ShowReleaseEffect();
    GuideIfWaitingForRequires(m, result);
    m.PlaySound(200074);
    m.OpenPaperBoxesAround(row, col);
    if (const ActivityMergeEvent::MergeUpgradeData* up = m.GetMergeUpgradeData(result->itemId)) {
        Vector2Int cell;
        // The roll comes first and a free cell is looked for only if it succeeds; on a full board
        // the extra piece is dropped without notice.
        if (m.random().Range(0, 100) < up->Probability() && m.GetEmptyGrid(cell)) {
            MergeItem* bubble = m.CreateMergeItem(next, 0);
            CoverCom* cover = bubble->AddCom<CoverCom>();
            // The extra piece has the result's kind but sits under cover 4 with an end time.
            // CoverItemLogic removes it once that time has passed.
            cover->coverId = 4;
            cover->cdStartTimestamp = m.nowTime;
            cover->cdEndTimestamp = m.nowTime + MergeConst::BubbleTime;
            m.PlaceItem(bubble, cell.y, cell.x);
            if (m.main) m.main->GenOneMergeItem(bubble->itemId);
            MergeMain* main = m.main;
            bubble->ShowMoveAni(Center(m, row, col), Center(m, cell.y, cell.x), 0.2f, true, [main] {
                // Runs when the flight ends, by which time the main screen may be another one or
                // gone; the pointer is compared with the current instance before it is used.
                if (main && MergeMain::Instance() == main) main->GuideMergeGenBubble();
            });
        }
    }
}

// --- generators ---

void ProduceItemLogic::Update(MergeManager& m) {
    BaseGroup& g = m.GetGroup(GroupId::ProduceGroup);
    if (g.Count() == 0) return;
    // The difference is taken once for the whole pass. The first generator refreshed updates
    // preRefreshProduceTime, and the others must still get their refresh in the same pass.
    const int32_t now = m.nowTime, d = now - preRefreshProduceTime;
    ItemSnapshot gens = g.GetItems();
    for (MergeItem* item : *gens) {
        if (!item->inited || !item->HasCom<ProduceCom>()) continue;
        ProduceCom* p = item->GetCom<ProduceCom>();
        if (p->cdEndTimestamp >= 1) {
            if (p->cdEndTimestamp < now) {
                m.ResetProduceCD(item);
                m.IsNeedRecord = true;
            } else if (d >= 1) {
                preRefreshProduceTime = now;
                item->RefreshProduceCD();
            }
            // A generator that is cooling down neither recovers productions nor handles a produce
            // command in this pass.
            continue;
        }
        const int32_t full = item->data ? item->data->GernerateNumber() : 0;
        if (p->autoRecoveryStartTimestamp >= 1 &&
            now - p->autoRecoveryStartTimestamp >= MergeConst::AutoRecoveryOneNumTime) {
            // Counts whole intervals only and moves the start by just those, so the remainder is
            // kept. After 2.5 intervals n is 2 and half an interval stays on the clock. Reaching
            // the full number stops the clock by setting it to 0.
            int32_t n = (now - p->autoRecoveryStartTimestamp) / MergeConst::AutoRecoveryOneNumTime;
            p->residueNum = std::min(full, p->residueNum + n);
            if (p->residueNum == full)
                p->autoRecoveryStartTimestamp = 0;
            else
                p->autoRecoveryStartTimestamp += n * MergeConst::AutoRecoveryOneNumTime;
            m.IsNeedRecord = true;
        }
        if (item->HasCom<ProduceCMDCom>()) {
            // Removed before the attempt, so a tap gives one try even if there is no free cell or
            // energy, and so that the item is not touched after ProduceItem may have removed it.
            item->RemoveCom<ProduceCMDCom>();
            ProduceItem(m, item);
        }
    }
}

// Checks cell, energy and kind before anything is spent, so a failed attempt costs neither a
// production nor energy. Without a main screen energy counts as 0 and nothing is produced.
void ProduceItemLogic::ProduceItem(MergeManager& m, MergeItem* item) {
    Vector2Int cell;
    if (!m.GetEmptyGrid(cell)) {
        if (m.main) m.main->NoEmptyGrid();
        return;
    }
    const int32_t energy = m.main ? m.main->GetEnergyValue() : 0;
    if (energy < 1) {
        if (m.main) m.main->ShowEnergyView();
        return;
    }
    ProduceCom* p = item->GetCom<ProduceCom>();
    const ActivityMergeEvent::MergeItemData* data = item->data;
    int32_t kind = 0;
    if (m.isNeedGuide) {
        kind = kGuideProduceKind;
        if (!GuideCell(m, 3, 4, cell, "production")) return;
    } else {
        std::vector<std::pair<int32_t, int32_t>> candidates;
        auto capped = tables::MergeTables::GetGuaranteed(data);
        const auto* ids = data->GenerateID();
        const auto* weights = data->GenerateWeight();
        size_t n = ids ? ids->size() : 0;
        for (size_t i = 0; i < n; ++i) {
            int32_t k = ids->Get(static_cast<flatbuffers::uoffset_t>(i));
            // The table entry works as an upper limit: with id 101 and weight 2, kind 101 leaves
            // the draw once it has been produced twice.
            if (capped && capped->id == k && p->Produced(k) >= capped->weight) continue;
            // A kind without a matching weight counts as 0, and negative weights are raised to 0.
            int32_t w = weights && i < weights->size() ? weights->Get(static_cast<flatbuffers::uoffset_t>(i)) : 0;
            candidates.emplace_back(k, std::max(w, 0));
        }
        kind = MergeUtility::RandomByWeight(candidates, m.random());
    }
    if (!m.GetMergeItemData(kind)) {
        ZBDebug::LogError("merge board: generator " + std::to_string(item->itemId) + " (item " +
                          std::to_string(item->id) + ") has nothing it can produce");
        return;
    }
    --p->residueNum;
    // Starts the recovery clock only if it is stopped, so further productions don't push back a
    // recovery already under way. Generators with requirements or limited times don't recover this
    // way.
    if (RequiredCount(*item) == 0 && data->GenerateTimes() == 0 && p->autoRecoveryStartTimestamp == 0)
        p->autoRecoveryStartTimestamp = m.nowTime;
    p->AddProduced(kind);
    const PosCom* from = item->GetCom<PosCom>();
    ClickItemLogic::FlyItem(m, kind, from->row, from->col, cell.y, cell.x, false);
    if (m.main) {
        m.main->SubEnergyValue(1);
        // energy is the value from before the subtraction, so this call comes when 2 has just
        // become 1.
        if (energy == 2) m.main->GuideMergeProduceNoEnergy();
    }
    if (p->residueNum != 0) return;
    // An emptied generator with requirements gets no cooldown here; it waits for deliveries, and
    // Require starts the cooldown after the last one.
    if (RequiredCount(*item) == 0) {
        p->cdStartTimestamp = m.nowTime;
        p->cdEndTimestamp = m.nowTime + data->CoolDownTime();
    }
    if (data->GenerateTimes() != 0) {
        // Counts down each time the generator runs empty. With times at 2 it survives two
        // emptyings, going to 1 and 0, and the third takes it to -1 and removes it.
        if (--p->times < 0) {
            item->ShowDisappear();
            m.RemoveMergeItem(item, 0.15f);
            return;
        }
    }
    item->RefreshProduceConer();
}

// --- covers ---

void CoverItemLogic::Update(MergeManager& m) {
    BaseGroup& g = m.GetGroup(GroupId::CoverGroup);
    if (g.Count() == 0) return;
    ItemSnapshot covered = g.GetItems();
    for (MergeItem* item : *covered) {
        if (!item->inited) continue;
        const CoverCom* c = item->GetCom<CoverCom>();
        // An end time of 0 marks a cover that does not expire. Once the time has passed, the whole
        // piece goes, not just its cover.
        if (c->cdEndTimestamp > 0 && c->cdEndTimestamp < m.nowTime) m.RemoveMergeItem(item, 0.0f);
    }
}

// --- merge hints ---

void MergeHintLogic::Update(MergeManager& m) {
    if (m.isNeedGuide || m.GetGroup(GroupId::ClickCMDGroup).Count() > 0 ||
        m.GetGroup(GroupId::HoldOnCMDGroup).Count() > 0)
        return;
    BaseGroup& hinted = m.GetGroup(GroupId::MergeHintCMDGroup);
    // One hinted item means its partner is gone. The leftover hint is ended now, and a new pair is
    // looked for in a later update.
    if (hinted.Count() == 1) {
        MergeItem* lone = hinted.GetItems()->front();
        lone->RemoveCom<MergeHintCMDCom>();
        lone->HideMergeHint();
        return;
    }
    if (hinted.Count() >= 2) return;
    BaseGroup& can = m.GetGroup(GroupId::CanMergeGroup);
    if (can.Count() < 2) return;
    ItemSnapshot all = can.GetItems();
    // The candidates: uncovered or under a cobweb, lowest kind first.
    MergeItem* best[2] = {nullptr, nullptr};
    MergeItem* prev = nullptr;
    std::vector<MergeItem*>& list = *all;
    // Sorting by kind puts equal pieces side by side, so comparing neighbours is enough; the id
    // settles ties, which keeps the choice stable.
    std::sort(list.begin(), list.end(), [](const MergeItem* a, const MergeItem* b) {
        return a->itemId != b->itemId ? a->itemId < b->itemId : a->id < b->id;
    });
    for (MergeItem* i : list) {
        const CoverCom* c = i->GetCom<CoverCom>();
        if (c && c->coverType() != CoverType::cobweb) continue;
        // Two cobwebbed pieces can't merge with each other, so at least one of the pair must be
        // uncovered. For a covered, a covered and an uncovered 101 in that order, the second and
        // third are chosen.
        if (prev && prev->itemId == i->itemId && !(prev->HasCom<CoverCom>() && c)) {
            best[0] = prev;
            best[1] = i;
            break;
        }
        prev = i;
    }
    if (!best[0]) return;
    best[0]->AddCom<MergeHintCMDCom>();
    best[1]->AddCom<MergeHintCMDCom>();
    best[0]->ShowMergeHint(*best[1]);
    best[1]->ShowMergeHint(*best[0]);
}

}  // namespace merge
