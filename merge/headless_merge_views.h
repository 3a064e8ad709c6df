#pragma once
// Piece and box views without a renderer: positions, layers, the steps the
// board asked them to show, and moves that advance on the frame clock. One
// pool per template name ("piece", "box"); a reused view forgets its item.

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "merge/merge_item.h"

namespace merge {

class HeadlessMergeView final : public IMergeItemView {
public:
    engine::Vector3 GetPosition() const override { return pos_; }
    void SetPosition(engine::Vector3 pos) override { pos_ = pos; }
    void SetOverLayer(bool over) override { over_ = over; }
    void Play(std::string_view step, const MergeItem& item, int32_t arg) override;
    void ShowMoveAni(engine::Vector3 target, float time, bool bazier, std::function<void()> done) override;
    void ShowFlyAni(engine::Vector3 target, float time, std::function<void(bool arrived)> landed) override;
    void KillTweens() override;

    // Moves the view along its move; runs the completion when it arrives.
    void Advance(float dt);
    bool moving() const { return moving_; }
    bool overLayer() const { return over_; }
    bool active = false;
    int32_t iconKind = 0;  // the kind an icon view shows
    // The latest steps shown, oldest first: "InitView", "ShowCoverBreakEffect:1", ...
    // A view that lives through a long run keeps the last kKeptSteps only.
    static constexpr size_t kKeptSteps = 64;
    std::vector<std::string> steps;
    float removeDelay = -1.0f;       // the delay of the last return to the pool

private:
    engine::Vector3 pos_, from_, target_;
    float time_ = 0.0f, elapsed_ = 0.0f;
    bool moving_ = false;
    bool over_ = false;
    std::function<void()> done_;
    std::function<void(bool)> landed_;
};

class HeadlessMergeViews final : public IMergeViewFactory {
public:
    IMergeItemView* TakeView(MergeItem& item, bool box) override;
    void ReturnView(IMergeItemView* view, MergeItem& item, bool box, float delayTime) override;
    IMergeItemView* TakeIconView(const ActivityMergeEvent::MergeItemData* row) override;
    void ReturnIconView(IMergeItemView* view) override;
    // Every view, pooled or not, one frame on.
    void Advance(float dt);
    size_t Made() const { return views_.size(); }
    size_t Pooled(const std::string& templateName) const;
    void Clear();

private:
    HeadlessMergeView* Take(const std::string& templateName);
    std::vector<std::unique_ptr<HeadlessMergeView>> views_;
    std::map<std::string, std::deque<HeadlessMergeView*>> pool_;
};

}  // namespace merge
