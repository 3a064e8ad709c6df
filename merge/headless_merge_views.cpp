/*
 * Stands in for rendered piece and box views by recording steps and moving positions on calls to
 * Advance. A move interpolates from the current position and runs its completion on arrival; a
 * flight is a move that also reports whether it landed. The factory owns every view it makes in
 * views_, while the pools hold plain pointers to the ones not in use.
 */
#include "merge/headless_merge_views.h"

#include <utility>

namespace merge {

void HeadlessMergeView::Play(std::string_view step, const MergeItem&, int32_t arg) {
    std::string s(step);
    if (arg != 0) s += ":" + std::to_string(arg);
    // At 64 steps this drops the oldest one, leaving 63 and room for the new one.
    if (steps.size() >= kKeptSteps) steps.erase(steps.begin(), steps.end() - (kKeptSteps - 1));
    steps.push_back(std::move(s));
}

void HeadlessMergeView::ShowMoveAni(engine::Vector3 target, float time, bool, std::function<void()> done) {
    // A new move replaces a running one; the old completion still runs.
    if (moving_ && done_) {
        auto old = std::move(done_);
        done_ = nullptr;
        old();
    }
    // Read after the old completion has run, so a position set there becomes the start of the new
    // move.
    from_ = pos_;
    target_ = target;
    time_ = time;
    elapsed_ = 0.0f;
    moving_ = true;
    done_ = std::move(done);
    if (time <= 0.0f) Advance(0.0f);
}

void HeadlessMergeView::ShowFlyAni(engine::Vector3 target, float time, std::function<void(bool)> landed) {
    KillTweens();
    ShowMoveAni(target, time, true, nullptr);
    landed_ = std::move(landed);
    // A flight without duration ends inside ShowMoveAni, before landed_ is set, so its landing is
    // reported here.
    if (!moving_ && landed_) std::exchange(landed_, nullptr)(true);
}

void HeadlessMergeView::KillTweens() {
    moving_ = false;
    done_ = nullptr;
    // Unlike done_, which is dropped silently, a flight is told that it did not arrive. The
    // exchange empties landed_ before the call, so it cannot fire twice.
    if (landed_) std::exchange(landed_, nullptr)(false);
}

void HeadlessMergeView::Advance(float dt) {
    if (!moving_) return;
    elapsed_ += dt;
    float t = time_ > 0.0f ? std::min(1.0f, elapsed_ / time_) : 1.0f;
    pos_ = {from_.x + (target_.x - from_.x) * t, from_.y + (target_.y - from_.y) * t,
            from_.z + (target_.z - from_.z) * t};
    if (t < 1.0f) return;
    // Cleared before the completion runs, so a completion that starts another move finds the view
    // idle.
    moving_ = false;
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done();
    if (landed_) std::exchange(landed_, nullptr)(true);
}

IMergeItemView* HeadlessMergeViews::TakeView(MergeItem&, bool box) { return Take(box ? "box" : "piece"); }

IMergeItemView* HeadlessMergeViews::TakeIconView(const ActivityMergeEvent::MergeItemData* row) {
    // Icon views share the pool of ordinary pieces.
    HeadlessMergeView* v = Take("piece");
    v->iconKind = row ? row->ItemID() : 0;
    return v;
}

void HeadlessMergeViews::ReturnIconView(IMergeItemView* view) {
    auto* v = static_cast<HeadlessMergeView*>(view);
    v->KillTweens();
    v->active = false;
    v->iconKind = 0;
    pool_["piece"].push_back(v);
}

HeadlessMergeView* HeadlessMergeViews::Take(const std::string& templateName) {
    auto& q = pool_[templateName];
    HeadlessMergeView* v;
    if (!q.empty()) {
        // Takes the view that has been back longest. Its position is left from its last use.
        v = q.front();
        q.pop_front();
    } else {
        views_.push_back(std::make_unique<HeadlessMergeView>());
        v = views_.back().get();
    }
    v->active = true;
    v->steps.clear();
    v->SetOverLayer(false);
    return v;
}

void HeadlessMergeViews::ReturnView(IMergeItemView* view, MergeItem&, bool box, float delayTime) {
    auto* v = static_cast<HeadlessMergeView*>(view);
    v->KillTweens();
    v->active = false;
    v->removeDelay = delayTime;
    // The view can be reused at once; the delay is just recorded. box must be the same as when the
    // view was taken, or it lands in the other pool.
    pool_[box ? "box" : "piece"].push_back(v);
}

void HeadlessMergeViews::Advance(float dt) {
    // Goes by index because a completion may take a new view and grow views_, which would
    // invalidate iterators.
    for (size_t i = 0; i < views_.size(); ++i) views_[i]->Advance(dt);
}

size_t HeadlessMergeViews::Pooled(const std::string& templateName) const {
    auto it = pool_.find(templateName);
    return it == pool_.end() ? 0 : it->second.size();
}

void HeadlessMergeViews::Clear() {
    // Pointers to views handed out earlier are invalid after this, and running moves end without
    // their callbacks.
    pool_.clear();
    views_.clear();
}

}  // namespace merge
