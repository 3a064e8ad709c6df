#pragma once
// A piece or reward box view on an engine object: its icon and cover images
// on a moving part, the clips, corner badges, effects and merge hint the
// board asks for, moves and flights as tweens of its transform, and the
// gestures of its MergeDragItem base bound to its item.

#include <map>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/renderer.h"
#include "engine/tween.h"
#include "engine/ui_graphics.h"
#include "merge/merge_box_view.h"
#include "merge/merge_coner_clock.h"
#include "merge/merge_coner_require.h"
#include "merge/merge_drag_item.h"
#include "merge/merge_item.h"
#include "merge/merge_sprites.h"

namespace merge {

class EngineMergeViews;

class MergeItemView final : public MergeDragItem, public IMergeItemView {
public:
    static constexpr const char* kAtlasFolder = "Assets/ArtAssetBuild/UIXasset/Merge/AtlasImg/";

    engine::Image* iconImage = nullptr;
    engine::Image* coverImage = nullptr;
    // What pointers hit: one cell, off while the view has no item.
    engine::BoxCollider2D* touchArea = nullptr;
    engine::Transform* pieceLayer = nullptr;
    engine::Transform* overLayer = nullptr;
    // The icon's material under a cobweb; the default one otherwise.
    std::shared_ptr<engine::Material> IconGrayMaterial;
    // The piece's animation player; its object is the moving part.
    engine::Animation* Ani = nullptr;
    // The moving part (icon and cover), nudged by the merge hint: Ani's object.
    engine::Transform* ani = nullptr;
    engine::Transform* conermarkObject = nullptr;  // where the corner badges sit
    // The clips Ani plays, by name.
    std::string ClickClip = "ClickClip";
    std::string DisappearClip = "DisappearClip";
    std::string RevokeSaleClip = "RevokeSaleClip";
    std::string CDCompleteClip = "CDCompleteClip";
    std::string PieceLoopClip = "PieceLoopClip";
    std::string ComposeClip = "ComposeClip";
    std::string clip;  // the clip last played on Ani
    // The generator's corner badge: lock with clock, requirement bar or ready.
    enum class Coner { None, Lock, Charging, Lightning };
    Coner coner = Coner::None;
    MergeConerClock* conerClock = nullptr;      // on the lock badge
    MergeConerRequire* conerRequire = nullptr;  // on the charging badge
    // A shown effect ("Effect_Merge_Release", "BreakEffect_3", "mergePieceTips", ...), else null.
    engine::GameObject* Effect(std::string_view name) const;
    bool hinting() const { return hintTween_ != nullptr; }
    // The sprite loads made for the shown pictures, given back when the view is removed.
    std::vector<engine::AssetRequestPtr> requests;

    ~MergeItemView() override;
    engine::Vector3 GetPosition() const override;
    void SetPosition(engine::Vector3 pos) override;
    void SetOverLayer(bool over) override;
    void Play(std::string_view step, const MergeItem& item, int32_t arg) override;
    void ShowMoveAni(engine::Vector3 target, float time, bool bazier, std::function<void()> done) override;
    void ShowFlyAni(engine::Vector3 target, float time, std::function<void(bool arrived)> landed) override;
    void KillTweens() override;
    // The kind's icon only: no cover, nothing to touch.
    void InitIcon(const ActivityMergeEvent::MergeItemData* row);
    bool flying() const { return flyTween_ && flyTween_->IsActive(); }
    bool moving() const { return moveTween_ && moveTween_->IsActive() && !moveTween_->IsComplete(); }

private:
    friend class EngineMergeViews;
    void InitView(const MergeItem& item);
    void ShowIcon(const ActivityMergeEvent::MergeItemData* row, bool generatePicture = false);
    void InitProduceView(const MergeItem& item);
    void ShowConerView(const MergeItem& item);
    void ShowCDProgress(const MergeItem& item);
    void ShowRequireProgress(const MergeItem& item, float time);
    void PlayClip(const std::string& name, bool thenLoop);
    void StopAnimation();
    void ShowTipsEffect(const MergeItem& item);
    void ShowEffect(const std::string& name, engine::Transform* parent, engine::Vector3 at, float seconds);
    void HideEffect(std::string name);
    void ShowMergeHint(const MergeItem& item, const MergeItem& target);
    void HideMergeHint();
    // Ends a running move at once: the piece lands at its target.
    void HideMoveAni();
    void RecoverySubView();
    engine::TweenPtr moveTween_;
    bool dying_ = false;  // a move killed by the destructor lands nowhere
    engine::TweenPtr aniDelayTween_;
    std::shared_ptr<engine::Sequence> hintTween_;
    engine::TweenPtr aniHintTween_;
    std::map<std::string, engine::GameObject*, std::less<>> effects_;  // shown, from the pool by template
    EngineMergeViews* pool_ = nullptr;
    std::map<std::string, engine::TweenPtr> effectWaits_;
    engine::GameObject* conerObjects_[3] = {nullptr, nullptr, nullptr};
    engine::TweenPtr flyTween_;
};

// Piece and box views made on engine objects under the piece layer, pooled
// by template ("piece": MergeItemView, "box": MergeBoxView). A view given back with a delay stays
// shown for 1 s first.
class EngineMergeViews final : public IMergeViewFactory {
public:
    EngineMergeViews(engine::GameObject* pieceLayer, engine::GameObject* overLayer)
        : pieceLayer_(pieceLayer), overLayer_(overLayer) {}
    IMergeItemView* TakeView(MergeItem& item, bool box) override;
    void ReturnView(IMergeItemView* view, MergeItem& item, bool box, float delayTime) override;
    IMergeItemView* TakeIconView(const ActivityMergeEvent::MergeItemData* row) override;
    void ReturnIconView(IMergeItemView* view) override;
    size_t Pooled(const std::string& templateName) const;
    // Effects and tips bubbles by template name, shared by every view; one
    // given back waits hidden under the over layer.
    engine::GameObject* TakeEffect(const std::string& templateName);
    void ReturnEffect(const std::string& templateName, engine::GameObject* effect);
    size_t PooledEffects(const std::string& templateName) const;

private:
    MergeItemView* Take();
    // A view or effect from the scene's template of that name, else none.
    static engine::GameObject* FromTemplate(engine::GameObject* original, engine::Transform* parent);
    std::map<std::string, std::deque<engine::GameObject*>> effectPool_;
    MergeBoxView* TakeBox();
    engine::GameObject* pieceLayer_;
    engine::GameObject* overLayer_;
    std::deque<MergeItemView*> piecePool_;
    std::deque<MergeBoxView*> boxPool_;
};

}  // namespace merge
