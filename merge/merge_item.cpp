/*
 * Holds a board item's components, its borrowed view and its answers to gestures. There is one
 * slot per component type; a change updates the mask and, for types that groups match on, has the
 * manager match the item again. Gestures leave command components on the item instead of carrying
 * out the drop or click here. InitItemView takes a view from services.views and DestroyView gives
 * it back; without one the view methods do nothing.
 */
#include "merge/merge_item.h"

#include "merge/merge_main.h"
#include "merge/merge_manager.h"
#include "services/lua/binding/lua_call.h"

namespace merge {

// A type already present is returned as it stands, with its fields kept. Groups are matched before
// the caller gets a new component, so fields set on the result, such as effective in OnEndDrag,
// are not yet filled in at that point.
BaseCom* MergeItem::AddCom(ComType type) {
    auto& slot = coms_[static_cast<size_t>(type)];
    if (slot) return slot.get();
    slot = ComPool::Get(type);
    mask_ |= Bit(type);
    if (manager && MergeManager::NeedMatch(type)) manager->MatchGroup(this);
    return slot.get();
}

// Null means either an unknown name or a component the item does not have.
BaseCom* MergeItem::GetCom(std::string_view typeName) const {
    for (size_t i = 0; i < kComTypeCount; ++i)
        if (ComTypeName(static_cast<ComType>(i)) == typeName) return coms_[i].get();
    return nullptr;
}

// The component goes back to the pool, so a pointer got from GetCom earlier must not be used after
// this.
void MergeItem::RemoveCom(ComType type) {
    auto& slot = coms_[static_cast<size_t>(type)];
    if (!slot) return;
    ComPool::Put(std::move(slot));
    mask_ &= ~Bit(type);
    if (manager && MergeManager::NeedMatch(type)) manager->MatchGroup(this);
}

void MergeItem::RemoveAllCom() {
    for (auto& slot : coms_)
        if (slot) ComPool::Put(std::move(slot));
    mask_ = 0;
    // Matched once after the last slot is emptied, so no group sees a half-stripped item.
    if (manager) manager->MatchGroup(this);
}

Lua::LuaTable MergeItem::Serialize(const Lua::LuaTable& table) const {
    table.Set("id", id);
    table.Set("itemId", itemId);
    return table;
}

void MergeItem::DeSerialize(const IMergeItem& record) {
    int32_t i = record.GetId(), k = record.GetItemId();
    id = i;
    itemId = k;
}

// --- views ---

void MergeItem::InitItemView() {
    if (!manager || !manager->services.views || transform) return;
    transform = manager->services.views->TakeView(*this, IsBox());
    if (!transform) return;
    const PosCom* pos = GetCom<PosCom>();
    engine::Vector3 c = pos ? manager->GetGridCenterXY(pos->row, pos->col) : engine::Vector3{};
    engine::Vector3 p = transform->GetPosition();
    // The cell gives x and y while the view keeps its own z. An item without a PosCom is placed at
    // x and y 0.
    transform->SetPosition({c.x, c.y, p.z});
    transform->Play("InitView", *this, 0);
}

void MergeItem::DestroyView(float delayTime) {
    if (!transform) return;
    IMergeItemView* view = transform;
    // Cleared before the tweens are killed, so whatever that sets off finds no view here, and a
    // second call returns at once.
    transform = nullptr;
    view->KillTweens();
    // A killed move never completes; its mark would keep a sold and restored
    // item from being tapped, dragged or hinted.
    if (inited) RemoveCom<MoveCMDCom>();
    if (manager && manager->services.views) manager->services.views->ReturnView(view, *this, IsBox(), delayTime);
}

void MergeItem::Forward(std::string_view step, int32_t arg) {
    if (transform) transform->Play(step, *this, arg);
}

void MergeItem::ShowCoverBreakEffect(int32_t coverId) {
    if (!transform) return;
    // Cover 4 is the bubble and has its own sound; the other covers share one.
    if (manager) manager->PlaySound(coverId == 4 ? 200716 : 200849);
    transform->Play("ShowCoverBreakEffect", *this, coverId);
}

void MergeItem::ShowHoldOnEffect(MergeItem& target) {
    if (!transform || !target.transform) return;
    // The held piece's glow sits on the target it hovers over.
    transform->Play("ShowHoldOnMergeEffect", *this, target.id);
}

void MergeItem::HideMoveAni() {
    RemoveCom<MoveCMDCom>();
    Forward("HideMoveAni");
}

void MergeItem::ShowMoveAni(engine::Vector3 targetPos, float time, bool bazier, std::function<void()> callback) {
    if (!transform) return;
    // While this mark is on the item, isCanDrag and OnTap refuse it.
    AddCom<MoveCMDCom>();
    // The view may go back to the pool before its move ends; the entity may be reused.
    MergeItem* self = this;
    int32_t boundId = id;
    transform->ShowMoveAni(targetPos, time, bazier, [self, boundId, callback = std::move(callback)] {
        // The mark goes before the callback runs, so a callback that starts another move keeps the
        // new move's mark.
        if (self->inited && self->id == boundId) self->RemoveCom<MoveCMDCom>();
        if (callback) callback();
    });
}

void MergeItem::ShowMoveAni(engine::Vector3 fromPos, engine::Vector3 targetPos, float time, bool bazier,
                            std::function<void()> callback) {
    if (!transform) return;
    transform->SetPosition(fromPos);
    ShowMoveAni(targetPos, time, bazier, std::move(callback));
}

// --- gestures ---

bool MergeItem::isCanDrag() const {
    // A box stays put, and so does a piece under a cobweb or paper box; a bubble may be dragged.
    // While a guide runs, equal guide cells ask for a tap, so nothing drags. With a guide from
    // column 2, row 3 to another cell, only the piece at column 2, row 3 drags.
    if (IsBox()) return false;
    if (const CoverCom* c = Cover(); c && c->coverType() != CoverType::bubble) return false;
    const PosCom* pos = GetCom<PosCom>();
    if (!pos) return false;
    if (manager && manager->isNeedGuide) {
        if (manager->guideFrom == manager->guideTo) return false;
        if (manager->guideFrom != Vector2Int{pos->col, pos->row}) return false;
    }
    return !HasCom<MoveCMDCom>();
}

namespace {
void SelectOnly(MergeManager& m, MergeItem* item) {
    BaseGroup& selected = m.GetGroup(GroupId::SelectCMDGroup);
    if (selected.Contains(item)) return;
    // Walks a snapshot, because removing the component matches the groups again and can change the
    // selection during the loop.
    ItemSnapshot others = selected.GetItems();
    for (MergeItem* o : *others) o->RemoveCom<SelectCMDCom>();
    item->AddCom<SelectCMDCom>()->needRefreshDetails = true;
}
}  // namespace

void MergeItem::OnBeginDrag() {
    if (!isCanDrag() || !manager) return;
    HideMergeHint();
    HideMoveAni();
    SelectOnly(*manager, this);
    AddCom<HoldOnCMDCom>();
    manager->ChangeGridColor(this);
}

void MergeItem::OnDrag(engine::Vector3 pos) {
    if (!isCanDrag() || !transform) return;
    transform->SetOverLayer(true);
    transform->SetPosition({pos.x, pos.y, transform->GetPosition().z});
}

void MergeItem::OnEndDrag() {
    if (!isCanDrag()) return;
    if (transform) transform->SetOverLayer(false);
    RemoveCom<HoldOnCMDCom>();
    // A PutDownCMDCom already waiting is left alone, so an end cannot turn a cancelled drag into
    // an effective drop. OnCancelDrag does write over one.
    if (!HasCom<PutDownCMDCom>()) AddCom<PutDownCMDCom>()->effective = true;
    if (SelectCMDCom* s = GetCom<SelectCMDCom>()) s->needRefreshDetails = true;
}

void MergeItem::OnCancelDrag() {
    if (!isCanDrag()) return;
    RemoveCom<HoldOnCMDCom>();
    AddCom<PutDownCMDCom>()->effective = false;
    if (SelectCMDCom* s = GetCom<SelectCMDCom>()) s->needRefreshDetails = true;
}

void MergeItem::OnTap() {
    const PosCom* pos = GetCom<PosCom>();
    if (!pos || HasCom<MoveCMDCom>() || !manager) return;
    // The reverse of the guide rule in isCanDrag: a tap counts only when both guide cells are
    // equal and are this item's cell.
    if (manager->isNeedGuide &&
        (manager->guideFrom != manager->guideTo || manager->guideFrom != Vector2Int{pos->col, pos->row}))
        return;
    if (const CoverCom* c = Cover(); c && c->coverType() == CoverType::paperBox) return;
    SelectItem();
}

void MergeItem::SelectItem() {
    if (!manager || !inited) return;
    // A box with a stack takes each tap as a click and is never selected here. Another item is
    // selected by the first tap, and a tap while it is selected adds the click.
    if (HasCom<StackCom>()) {
        AddCom<ClickCMDCom>();
        if (manager->main) manager->main->GuideShopBoxClick();
        return;
    }
    if (!manager->GetGroup(GroupId::SelectCMDGroup).Contains(this))
        SelectOnly(*manager, this);
    else
        AddCom<ClickCMDCom>();
    if (SelectCMDCom* s = GetCom<SelectCMDCom>()) s->needRefreshDetails = true;
    manager->RealDeleteMergeItem();
}

}  // namespace merge
