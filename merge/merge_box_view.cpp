/*
 * Draws the reward box from its item's stack and runs its clips and moves. Play is the way in by
 * step name: "InitView" redraws badge, cover and icon, three other steps start a clip, and an
 * unknown step does nothing. A move lives in one tween handle, which a new move, KillTweens and
 * the destructor end. Icon loads gather in requests until the destructor releases them.
 */
#include "merge/merge_box_view.h"

#include <utility>

#include "engine/tween_shortcuts.h"
#include "merge/merge_item_view.h"
#include "merge/merge_manager.h"

namespace merge {

MergeBoxView::~MergeBoxView() {
    if (engine::TweenPtr dying = std::exchange(moveTween_, nullptr)) dying->Kill();
    MergeSprites::Release(requests);
}

engine::Vector3 MergeBoxView::GetPosition() const { return transform()->position(); }
void MergeBoxView::SetPosition(engine::Vector3 pos) { transform()->SetPosition(pos); }

void MergeBoxView::SetOverLayer(bool over) {
    engine::Transform* layer = over ? overLayer : pieceLayer;
    if (layer && transform()->parent() != layer) transform()->SetParent(layer, true);
}

void MergeBoxView::ShowNum(int32_t count) {
    if (numGreenPoint) numGreenPoint->SetActive(count > 0);
    if (numGreenText) numGreenText->SetText(std::to_string(count));
    // Badge and cover exclude each other: a count of 0 hides the badge and shows the cover, a
    // count of 1 does the reverse.
    if (cover) cover->SetActive(count < 1);
}

void MergeBoxView::ShowIcon(const ActivityMergeEvent::MergeItemData* row) {
    if (!icon) return;
    // A null row, or one without a picture path, clears the icon.
    icon->sprite = row && row->PicturePath()
                       ? MergeSprites::LoadSync(std::string(MergeItemView::kAtlasFolder) + row->PicturePath()->c_str(), requests)
                       : nullptr;
}

// An item without a StackCom counts as empty. The icon follows the back of the stack, its top; an
// empty box keeps its former icon, which the cover then hides.
void MergeBoxView::InitView(const MergeItem& box) {
    const StackCom* stack = box.GetCom<StackCom>();
    const int32_t n = stack ? static_cast<int32_t>(stack->items.size()) : 0;
    ShowNum(n);
    if (n >= 1 && box.manager)
        if (const auto* row = box.manager->GetMergeItemData(stack->items.back())) ShowIcon(row);
}

void MergeBoxView::Play(std::string_view step, const MergeItem& item, int32_t) {
    if (step == "InitView") return InitView(item);
    const std::string* played = step == "ShowClick" ? &ClickClip
                                : step == "ShowOpen"  ? &OpenClip
                                : step == "ShowClose" ? &CloseClip
                                                      : nullptr;
    if (!played) return;
    clip = *played;
    if (Ani) Ani->Play(clip);
}

void MergeBoxView::ShowMoveAni(engine::Vector3 target, float time, bool, std::function<void()> done) {
    // The earlier move is ended first, as two tweens would otherwise drive the same transform.
    if (moveTween_) moveTween_->Kill(true);
    moveTween_ = engine::DOMove(transform(), target, time);
    moveTween_->OnComplete(std::move(done));
}

// The box is no reward piece: a flight asked of it lands at once.
void MergeBoxView::ShowFlyAni(engine::Vector3 target, float, std::function<void(bool)> landed) {
    SetPosition(target);
    if (landed) landed(true);
}

void MergeBoxView::KillTweens() {
    if (engine::TweenPtr t = std::exchange(moveTween_, nullptr)) t->Kill();
}

}  // namespace merge
