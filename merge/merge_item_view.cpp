#include "merge/merge_item_view.h"

#include <cmath>
#include <utility>

#include "engine/tween_shortcuts.h"
#include "merge/merge_manager.h"

namespace merge {

engine::Vector3 MergeItemView::GetPosition() const { return transform()->position(); }
void MergeItemView::SetPosition(engine::Vector3 pos) { transform()->SetPosition(pos); }

void MergeItemView::SetOverLayer(bool over) {
    engine::Transform* layer = over ? overLayer : pieceLayer;
    if (layer && transform()->parent() != layer) transform()->SetParent(layer, true);
}

void MergeItemView::ShowIcon(const ActivityMergeEvent::MergeItemData* row) {
    if (!iconImage) return;
    const char* path = row && row->PicturePath() ? row->PicturePath()->c_str() : "";
    iconImage->sprite = std::make_shared<engine::Sprite>(std::string(kAtlasFolder) + path);
}

// The count and icon follow the stack only: pending pieces count once landed.
void MergeItemView::InitBoxView(const MergeItem& box) {
    const StackCom* stack = box.GetCom<StackCom>();
    const int32_t n = stack ? static_cast<int32_t>(stack->items.size()) : 0;
    numGreenPoint = n > 0;
    numGreenText = std::to_string(n);
    boxCover = n < 1;
    if (n >= 1 && box.manager)
        if (const auto* row = box.manager->GetMergeItemData(stack->items.back())) ShowIcon(row);
}

void MergeItemView::InitView(const MergeItem& item) {
    if (item.IsBox()) return InitBoxView(item);
    ShowIcon(item.data);
    if (coverImage) {
        const CoverCom* cover = item.Cover();
        coverImage->gameObject()->SetActive(cover != nullptr);
        if (cover) coverImage->sprite = std::make_shared<engine::Sprite>("Cover_" + std::to_string(cover->coverId));
    }
}

void MergeItemView::Play(std::string_view step, const MergeItem& item, int32_t arg) {
    if (step == "InitView") InitView(item);
    std::string s(step);
    if (arg != 0) s += ":" + std::to_string(arg);
    steps.push_back(std::move(s));
}

void MergeItemView::ShowMoveAni(engine::Vector3 target, float time, bool bazier, std::function<void()> done) {
    if (moveTween_) moveTween_->Kill(true);
    if (bazier) {
        auto path = MergeUtility::getBazierPath(GetPosition(), target, false, EngineRandom());
        path.erase(path.begin());
        moveTween_ = engine::DOPath(transform(), std::move(path), time);
    } else {
        moveTween_ = engine::DOMove(transform(), target, time);
    }
    moveTween_->OnComplete(std::move(done));
}

void MergeItemView::ShowFlyAni(engine::Vector3 target, float time, std::function<void(bool)> landed) {
    if (flyTween_) std::exchange(flyTween_, nullptr)->Kill();
    auto path = MergeUtility::getBazierPath(GetPosition(), target, false, EngineRandom());
    path.erase(path.begin());
    flyTween_ = engine::DOPath(transform(), std::move(path), time);
    engine::Tween* t = flyTween_.get();
    flyTween_->OnKill([t, landed = std::move(landed)] {
        if (landed) landed(t->IsComplete());
    });
}

void MergeItemView::KillTweens() {
    if (moveTween_) moveTween_->Kill();
    moveTween_.reset();
    // Held until the kill returns: its landing may give this view back.
    if (engine::TweenPtr fly = std::exchange(flyTween_, nullptr)) fly->Kill();
}

void MergeItemView::InitIcon(const ActivityMergeEvent::MergeItemData* row) {
    ShowIcon(row);
    if (coverImage) coverImage->gameObject()->SetActive(false);
    if (touchArea) touchArea->SetEnabled(false);
}

IMergeItemView* EngineMergeViews::TakeView(MergeItem& item, bool box) {
    MergeItemView* view = Take(box ? "box" : "piece");
    view->touchArea->SetEnabled(true);
    view->Bind(&item, !box);
    return view;
}

IMergeItemView* EngineMergeViews::TakeIconView(const ActivityMergeEvent::MergeItemData* row) {
    MergeItemView* view = Take("piece");
    view->InitIcon(row);
    return view;
}

void EngineMergeViews::ReturnIconView(IMergeItemView* v) {
    auto* view = static_cast<MergeItemView*>(v);
    view->KillTweens();
    view->gameObject()->SetActive(false);
    pool_["piece"].push_back(view);
}

MergeItemView* EngineMergeViews::Take(const std::string& templateName) {
    const bool box = templateName == "box";
    auto& q = pool_[templateName];
    MergeItemView* view;
    if (!q.empty()) {
        view = q.front();
        q.pop_front();
        view->transform()->SetParent(pieceLayer_->transform(), false);
        view->gameObject()->SetActive(true);
    } else {
        engine::GameObject* go = engine::GameObject::Create(box ? "MergePieceShop" : "MergePiece");
        go->transform()->SetParent(pieceLayer_->transform(), false);
        view = go->AddComponent<MergeItemView>();
        view->iconImage = go->AddComponent<engine::Image>();
        engine::GameObject* cover = engine::GameObject::Create("cover");
        cover->transform()->SetParent(go->transform(), false);
        view->coverImage = cover->AddComponent<engine::Image>();
        view->touchArea = go->AddComponent<engine::BoxCollider2D>();
        view->touchArea->size = {std::fabs(MergeConst::CellWidth), std::fabs(MergeConst::CellHeight)};
        view->pieceLayer = pieceLayer_->transform();
        view->overLayer = overLayer_->transform();
    }
    view->steps.clear();
    return view;
}

void EngineMergeViews::ReturnView(IMergeItemView* v, MergeItem&, bool box, float delayTime) {
    auto* view = static_cast<MergeItemView*>(v);
    view->Unbind();
    view->touchArea->SetEnabled(false);
    view->KillTweens();
    auto park = [this, view, box] {
        view->gameObject()->SetActive(false);
        pool_[box ? "box" : "piece"].push_back(view);
    };
    if (delayTime <= 0.0f) return park();
    // The delayed removal waits 1 s whatever delay was asked.
    engine::Tweening::To<float>([](float) {}, 0.0f, 1.0f, 1.0f)->OnComplete(park);
}

size_t EngineMergeViews::Pooled(const std::string& templateName) const {
    auto it = pool_.find(templateName);
    return it == pool_.end() ? 0 : it->second.size();
}

}  // namespace merge
