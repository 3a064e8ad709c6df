#pragma once
// The reward box's view: the top item's icon, the count badge, the cover over
// an empty box and its click, open and close clips. Taps reach the box item
// through its MergeDragItem base; the box never moves or flies itself.

#include <string>

#include "engine/animation.h"
#include "engine/physics.h"
#include "engine/tween.h"
#include "engine/ui_graphics.h"
#include "merge/merge_drag_item.h"
#include "merge/merge_item.h"
#include "merge/merge_sprites.h"

namespace merge {

class MergeBoxView final : public MergeDragItem, public IMergeItemView {
public:
    engine::Image* icon = nullptr;
    engine::Animation* Ani = nullptr;
    engine::GameObject* cover = nullptr;          // shown while the box is empty
    engine::GameObject* numGreenPoint = nullptr;  // the count badge
    engine::Text* numGreenText = nullptr;         // the count, inside the badge
    // The clips Ani plays, by name.
    std::string ClickClip = "ClickClip";
    std::string OpenClip = "OpenClip";
    std::string CloseClip = "CloseClip";
    std::string clip;  // the clip last played
    engine::BoxCollider2D* touchArea = nullptr;
    engine::Transform* pieceLayer = nullptr;
    engine::Transform* overLayer = nullptr;
    std::vector<engine::AssetRequestPtr> requests;  // the icon's sprite loads, given back when removed

    ~MergeBoxView() override;
    engine::Vector3 GetPosition() const override;
    void SetPosition(engine::Vector3 pos) override;
    void SetOverLayer(bool over) override;
    void Play(std::string_view step, const MergeItem& item, int32_t arg) override;
    void ShowMoveAni(engine::Vector3 target, float time, bool bazier, std::function<void()> done) override;
    void ShowFlyAni(engine::Vector3 target, float time, std::function<void(bool arrived)> landed) override;
    void KillTweens() override;

    void ShowNum(int32_t count);
    void ShowIcon(const ActivityMergeEvent::MergeItemData* row);
    // The count and icon follow the stack only: pending pieces count once landed.
    void InitView(const MergeItem& box);

private:
    engine::TweenPtr moveTween_;
};

}  // namespace merge
