/*
 * Plays the views of things being collected: pieces and curtain targets flying to a goal, cloud
 * and dog ball animations, winning-streak rewards and the "+N" counters. A flight puts its view at
 * the start, reads that position, builds key frames from a Bezier path with scaling, and hands
 * them to RunViewKeyFrames, whose end callback removes the view. Placing must therefore come
 * before the frames are built. Waiting closures hold raw view pointers, so the delays here are
 * tied to the view they use. The scene, the script host and the runner may each be absent, and the
 * code checks for them before use.
 */
#include "match3/scene/viewactions/collect_view_actions.h"

#include <algorithm>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/layer_mask.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "match3/board/game_logic.h"
#include "match3/core/game_status.h"
#include "match3/core/issue_registry.h"
#include "match3/core/logic_time.h"
#include "match3/items/milk_box_item.h"
#include "match3/scene/game_scene.h"
#include "match3/scene/scene_view_actions.h"
#include "match3/view/scene_ui_layers.h"
#include "match3/view/anim_runner.h"
#include "match3/view/cropper_item_view_com.h"
#include "match3/view/engine_view_z_order.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/level_view_com.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/quor_layer_mask.h"
#include "match3/view/view.h"
#include "runtime/motion/bezier_tool.h"

namespace Core {

namespace {

using engine::Vector3;

// Null both before the view logic exists and while it has no runner, so callers need only one
// check.
AnimRunner* collectViewActionsRunner() {
    GameViewLogic* v = GameViewLogic::Instance;
    return v != nullptr ? v->animRunner.get() : nullptr;
}

// Accepts a null view or one without a scene object and gives null, which lets the callers below
// pass on a failed lookup unchecked.
template <class C>
C* Under(View* view) {
    engine::GameObject* go = view != nullptr ? view->getSceneObject() : nullptr;
    return go != nullptr ? go->GetComponentInChildren<C>(true) : nullptr;
}

// Without the layer or a transform the view keeps its present parent. The view itself must not be
// null.
void ToUiLayer(View* view, int32_t layer) {
    engine::Transform* ui = SceneUiLayers::GetLayer(layer);
    if (ui != nullptr && view->transform() != nullptr) view->transform()->SetParent(ui, false);
}

// The view follows its scene object after the object was moved directly.
void SyncFromTransform(View* view) {
    if (engine::Transform* t = view->transform()) {
        // Only x and y are taken over; the depth stays with the scene object.
        const Vector3 p = t->localPosition();
        view->setPosition(p.x, p.y);
    }
}

// One MoveToX and MoveToY per path point, each lasting step seconds.
void PushPath(OneKeyFrameDataList& list, const std::vector<Vector3>& points, float step) {
    // The moves follow one another without a gap: with a step of 0.1 the third point is approached
    // from 0.2 to 0.3. The whole path lasts the number of points times step.
    for (size_t i = 0; i < points.size(); ++i) {
        const float start = step * static_cast<float>(i);
        list.pushData(KeyFrameType::MoveToX, start, step, points[i].x);
        list.pushData(KeyFrameType::MoveToY, start, step, points[i].y);
    }
}

void PushScale(OneKeyFrameDataList& list, float start, float length, float value) {
    list.pushData(KeyFrameType::ScaleToX, start, length, value);
    list.pushData(KeyFrameType::ScaleToY, start, length, value);
}

}  // namespace

// ---- named animations ------------------------------------------------------------------------

void ViewActionTools::PlayAni(View* view, std::string_view name) {
    if (view == nullptr || view->getSceneObject() == nullptr) return;
    // An Animation component wins over an Animator; with neither, nothing is played.
    if (auto* legacy = Under<engine::Animation>(view)) {
        legacy->Play(name);
        return;
    }
    if (auto* animator = Under<engine::Animator>(view)) {
        // The animator is reset and switched off and on before Play, so the named state starts
        // from time 0 and is not undone by the reset.
        animator->Rebind();
        animator->SetEnabled(false);
        animator->SetEnabled(true);
        animator->Play(name, 0, 0.0f);
    }
}

// ---- a piece flying to its goal ----------------------------------------------------------------

std::shared_ptr<OneKeyFrameDataList> FlightCollectViewAction::Frames(Vector3 start, Vector3 end, float duration) {
    // For a duration of 1.2 seconds the piece grows to 1.2 until 0.9, shrinks to 0.8 until 1.2,
    // and fades out from 1.0 to 1.2. Each path point gets duration / Segments, so the flight keeps
    // time with the scaling when the list has Segments points.
    const Vector3 control = BezierTool::getMidPos(start, end);
    auto list = OneKeyFrameDataList::GetItem();
    PushPath(*list, BezierTool::GetBeizerList(start, control, end, Segments), duration / Segments);
    PushScale(*list, 0.0f, 0.75f * duration, 1.2f);
    PushScale(*list, 0.75f * duration, 0.25f * duration, 0.8f);
    list->pushData(KeyFrameType::OpacityTo, duration * 5.0f / 6.0f, duration / 6.0f, 0.0f);
    return list;
}

void FlightCollectViewAction::Play(int32_t hashCode, int32_t row, int32_t col, float duration, Vector3 vector,
                                   float statDelay) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    AnimRunner* r = collectViewActionsRunner();
    if (view == nullptr || r == nullptr) return;
    const Point cell = NewViewManager::CellPoint(row, col);
    // The view is put on its cell at once and waits there for statDelay. The start is read right
    // after this, so the path begins at the cell even if the view is moved during the wait.
    view->setPosition(cell.x, cell.y);
    view->setZOrder(EngineViewZOrder::getZOrder(EngineViewId::Color));
    view->canSetRowCol = true;
    view->ChangeLayer(engine::LayerMask::LayerToName(QuorLayerMask::GameFront));
    const Vector3 start{view->x(), view->y(), 0.0f};
    auto fly = [view, hashCode, duration, start, vector] {
        // Raised only at take-off; until then the view keeps the order of an ordinary colour
        // piece.
        view->setZOrder(1000);
        // The flying copy has no piece behind it any more: it goes when it lands.
        RunViewKeyFrames(view, Frames(start, vector, duration), [view, hashCode] {
            // By landing time the hash may belong to another view, which must not be removed in
            // place of this one.
            if (NewViewManager::FindItemViewByHashCode(hashCode) == view)
                NewViewManager::RemoveItemViewByHashCode(hashCode, true);
        });
    };
    // The closure uses the raw view pointer later, hence the view is passed along as the delay's
    // owner.
    r->delay(statDelay, std::move(fly), view);
}

// ---- a curtain handing over its target -------------------------------------------------------

SpritePtr CurtainCollect::GetTargetSprite(View* view) {
    auto* com = Under<CurtainViewCom>(view);
    return com != nullptr ? com->GetTargetSprite() : nullptr;
}

void CurtainCollect::SetSprite(View* view, SpritePtr sprite) {
    if (auto* com = Under<SetSpriteViewCom>(view)) com->setSprite(std::move(sprite));
}

// Without the component the position is the origin, which Play then takes as the end of the path.
Vector3 CurtainCollect::GetTargetGoPosition(View* view) {
    auto* com = Under<CurtainViewCom>(view);
    return com != nullptr ? com->GetTargetGoPosition() : Vector3{0.0f, 0.0f, 0.0f};
}

// Shows the curtain's target sprite on an effect view that flies from the cell to the curtain's
// target position. The curtain itself is not moved or removed here.
void CurtainCollect::Play(int32_t hashCode, int32_t row, int32_t col, ItemType itemType, int32_t level) {
    View* curtain = NewViewManager::FindItemViewByHashCode(hashCode);
    View* effect = KeptEffectOnCell(CurtainCollectId, row, col);
    if (effect == nullptr) return;
    SetSprite(effect, GetTargetSprite(curtain));
    // The start is shifted to where the collected thing is drawn: a little higher for a coin, at
    // the level's bottle for a milk box. This has to happen before start is read from the effect.
    if (itemType == ItemType::Coin) {
        effect->setY(effect->y() + 0.2f);
    } else if (itemType == ItemType::MilkBox) {
        const Point offset = MilkBoxItem::getBottlePosOffest(level);
        effect->setPosition(effect->x() + offset.x, effect->y() + offset.y);
    }
    const Vector3 end = GetTargetGoPosition(curtain);
    const float segment = GameLogic::GetCustomData(ItemType::CurtainMap, "CollectDelayTime");
    const Vector3 start{effect->x(), effect->y(), 0.0f};
    // One path point per frame of the segment, and each point lasts one deltaTime: 30 points at
    // 1/60 second make half a second. A negative count is raised to 0.
    const int32_t points = std::max(0, LogicTime::AniTimeToFrame(segment));
    auto list = OneKeyFrameDataList::GetItem();
    PushPath(*list, BezierTool::GetBeizerList(start, BezierTool::getMidPos(start, end), end, points),
             GameStatus::deltaTime.load());
    // With a segment of 0.6 the effect grows to 1.2 until 0.2, keeps that size until 0.48 and
    // shrinks to 0.8 at 0.6.
    PushScale(*list, 0.0f, segment / 3.0f, 1.2f);
    PushScale(*list, segment * 4.0f / 5.0f, segment / 5.0f, 0.8f);
    // A null result means no animation was started and no end callback will come, so the effect is
    // removed directly.
    if (RunViewKeyFrames(effect, std::move(list), [effect] { NewViewManager::RemoveEffectView(effect); }) == nullptr)
        NewViewManager::RemoveEffectView(effect);
}

// ---- clouds and dog balls ----------------------------------------------------------------------

void CloudItemCollectView::Play(int32_t row, int32_t col, float endPosY) {
    View* effect = KeptEffectOnCell(CloudsHitId, row, col);
    if (effect == nullptr) return;
    // A goal level with the cell counts as up; only a lower y plays the downward animation.
    ViewActionTools::PlayAni(effect, endPosY < NewViewManager::CellPoint(row, col).y ? "effect_Cloudshit_collectDown"
                                                                                     : "effect_Cloudshit_collectUp");
    RemoveEffectWhenDone(effect);
}

void DogBallCollectView::Play(int32_t hashCode) {
    // A missing view needs no check here, because PlayAni returns on null.
    ViewActionTools::PlayAni(NewViewManager::FindItemViewByHashCode(hashCode), "TrainTrack_Collect");
}

// ---- winning-streak rewards --------------------------------------------------------------------

std::string WinningStreakCRewardView::AddStepChunk(int32_t step) {
    // The chunk tests for the game scene itself, so it does nothing when run elsewhere. For 3
    // steps it ends in addLeftStep(3).
    return "if SceneManager and SceneManager:IsGameScene() then local scene = SceneManager:GetCurScene() "
           "if scene and scene.gameScene then scene.gameScene:addLeftStep(" +
           std::to_string(step) + ") end end";
}

namespace {

void AddSteps(int32_t step) {
    // Returns after the script call, so the steps are not added a second time through the scene.
    if (GameViewLogic::host.doString) {
        GameViewLogic::host.doString(WinningStreakCRewardView::AddStepChunk(step));
        return;
    }
    // No script host: the level scene is asked directly, as the chunk would.
    if (GameScene* scene = GameScene::Instance) scene->addLeftStep(step);
}

// Sends one icon from its place on the banner to its goal. The index pairs the tool with the
// banner's reward object, so the list must keep the order given to the banner.
void FlyRewardIcon(View* banner, const ToolVo& tool, size_t index) {
    View* icon = KeptEffectOnCell(WinningStreakCRewardView::RewardIconId, 0, 0);
    if (icon == nullptr) return;
    ToUiLayer(icon, WinningStreakCRewardView::UiLayer);
    const bool steps = tool.type == WinningStreakCRewardView::StepActivity;
    Vector3 target;
    if (GameScene* scene = GameScene::Instance) {
        // Step rewards fly to the scene's step display, other tools to their cell. Scene positions
        // are brought to the layer's scale by a factor of 100, so (1.5, 2) becomes (150, 200), and
        // the icon is enlarged to match.
        target = steps ? scene->leftViewPos : scene->getWorldPositionByRowCol(tool.rowCol.row, tool.rowCol.col);
        icon->setScaleX(100.0f);
        icon->setScaleY(100.0f);
        target = target * 100.0f;
    } else {
        const Point p = NewViewManager::CellPoint(tool.rowCol.row, tool.rowCol.col);
        target = {p.x, p.y, 0.0f};
    }
    // The banner's own position is the fallback when the index has no reward object.
    Vector3 from = banner->transform() != nullptr ? banner->transform()->position() : Vector3{};
    if (auto* reward = Under<WinningToolRewardViewCom>(banner); reward != nullptr && index < reward->rewardGos.size()) {
        engine::GameObject* go = reward->rewardGos[index];
        from = go->transform()->position();
        // The icon takes the place of the object on the banner, which is hidden so that the reward
        // does not appear twice.
        go->SetActive(false);
    }
    // The transform is moved directly, so the view's own coordinates must be brought into line
    // before the key frames run.
    if (engine::Transform* t = icon->transform()) t->SetPosition(from);
    SyncFromTransform(icon);
    const Vector3 start = from * 100.0f;
    if (auto* com = Under<WinningToolRewardIconViewCom>(icon)) com->init(tool);
    // The control point lies above one end, 100 over the higher of the two. From (0, 0) to (300,
    // 200) it is (0, 300), so the icon rises first; from (0, 200) to (300, 0) it is (300, 300), so
    // it drops at the end.
    const Vector3 control = target.y > start.y ? Vector3{start.x, target.y + 100.0f, 0.0f}
                                               : Vector3{target.x, start.y + 100.0f, 0.0f};
    // At least one point, since the flight time is divided by this number.
    const int32_t points = std::max(1, LogicTime::AniTimeToFrame(WinningStreakCRewardView::IconFlight));
    const float s = WinningStreakCRewardView::IconFlight / static_cast<float>(points);
    auto list = OneKeyFrameDataList::GetItem();
    PushPath(*list, BezierTool::GetBeizerList(start, control, target, points), s);
    // Tools swell to 150 during the first six path steps and return to 100 over the rest of the
    // flight. Step rewards keep their size.
    if (!steps) {
        PushScale(*list, 0.0f, 6.0f * s, 150.0f);
        PushScale(*list, 6.0f * s, WinningStreakCRewardView::IconFlight - 6.0f * s, 100.0f);
    }
    // Copied out because tool is only a reference and the landing comes after this call.
    const int32_t step = tool.step;
    // The steps are added on landing, after the icon has been removed, so the count changes when
    // the icon arrives.
    auto landed = [icon, steps, step] {
        NewViewManager::RemoveEffectView(icon);
        if (steps) AddSteps(step);
    };
    // When no flight starts the landing is run at once, so the steps of a reward are still added.
    if (RunViewKeyFrames(icon, std::move(list), landed) == nullptr) landed();
}

}  // namespace

// Shows the banner for the reward level and, after IconDelay, lets one icon fly per tool. Gives
// null when there are no tools or no banner view.
View* WinningStreakCRewardView::Play(const std::vector<ToolVo>& toolList, int32_t rewardLevel) {
    if (toolList.empty()) return nullptr;
    // The banner id is the base plus the level; this ties level 3 to its view id at compile time.
    static_assert(WinningStreakCRewardView::RewardViewIdBase + 3 ==
                  static_cast<int32_t>(EngineViewId::EffectWinningStreakCReward03));
    View* banner = KeptEffectOnCell(RewardViewIdBase + rewardLevel, 0, 0);
    if (banner == nullptr) return nullptr;
    banner->RePlay();
    ToUiLayer(banner, UiLayer);
    // Centred in the layer; only the depth is kept.
    if (engine::Transform* t = banner->transform()) t->SetLocalPosition({0.0f, 0.0f, t->localPosition().z});
    SyncFromTransform(banner);
    if (auto* reward = Under<WinningToolRewardViewCom>(banner)) reward->init(toolList);
    RemoveEffectWhenDone(banner);
    if (GameViewLogic* v = GameViewLogic::Instance) v->playCommandSoundEffect(RewardSoundId);
    AnimRunner* r = collectViewActionsRunner();
    if (r == nullptr) return banner;
    // Tied to the banner: its reward objects give the icons their start.
    r->delay(IconDelay, [banner, tools = toolList] {
        // The closure has its own copy of the tools, because the caller's list may be gone when
        // the delay ends.
        for (size_t i = 0; i < tools.size(); ++i) FlyRewardIcon(banner, tools[i], i);
    }, banner);
    return banner;
}

// ---- "+N" counters of event items ---------------------------------------------------------------

void CommonEffectViewAction::showEffectView(View* effect, int32_t audioId, int32_t count) {
    // The effect lookup may have failed, so callers can pass its result on directly.
    if (effect == nullptr) return;
    ToUiLayer(effect, UiLayer);
    effect->RePlay();
    if (engine::Transform* t = effect->transform()) {
        // The count is written only if the effect has this node with a Text on it; otherwise the
        // effect plays as it is.
        if (engine::Transform* node = t->Find("Ani/Icon/Text"))
            if (auto* text = node->gameObject()->GetComponent<engine::Text>()) text->text = "+" + std::to_string(count);
    }
    // An audio id of 0 means no sound is asked for.
    if (GameViewLogic* v = GameViewLogic::Instance; v != nullptr && audioId != 0) v->playCommandSoundEffect(audioId);
    RemoveEffectWhenDone(effect);
}

// Takes the issue list from the registry; the overload below accepts it as an argument.
void CommonEffectViewAction::ActivityItemCollectViewCommand(int32_t row, int32_t col, ColorType color,
                                                            ItemType itemType, int32_t num, bool isSuccessState,
                                                            bool isStepTrans) {
    ActivityItemCollectViewCommand(row, col, color, itemType, num, isSuccessState, isStepTrans,
                                   IssueRegistry::getIssue());
}

void CommonEffectViewAction::ActivityItemCollectViewCommand(int32_t row, int32_t col, ColorType color,
                                                            ItemType itemType, int32_t num, bool isSuccessState,
                                                            bool isStepTrans, const std::vector<int32_t>& issueList) {
    // Nothing is shown while the paper airplane event is open or for a count below 1.
    if (GameLogic::IsOpenPaperAirPlaneEvent() || num < 1) return;
    const bool viewSuccess = GameViewLogic::Instance != nullptr && GameViewLogic::Instance->gameViewData.isSuccess;
    const bool piece = itemType == ItemType::Color;
    int32_t sound = 0;
    // The issues are tested one by one, so two that match show two effects on the same cell. An id
    // not listed shows nothing.
    for (int32_t issue : issueList) {
        bool hit = false;
        switch (issue) {
            case 901110001:
                // A piece from a step transformation counts in whatever colour; otherwise it must
                // be Color6 and the level not yet won according to the view data.
                hit = piece && (isStepTrans || (color == ColorType::Color6 && !viewSuccess));
                if (hit) sound = 200532;
                break;
            case 901110007:
            case 901110008:
                hit = piece && color == ColorType::Color6;
                if (hit) sound = 200745;
                break;
            case 901110009:
            case 901110010:
                hit = piece && color == ColorType::Color4;
                break;
            case 901110005:
                // Here the isSuccessState argument decides, not the view data: bombs count before
                // success, and afterwards only pieces from a step transformation.
                hit = (itemType == ItemType::Bomb && !isSuccessState) || (piece && isSuccessState && isStepTrans);
                break;
            default:
                break;
        }
        if (hit) showEffectView(KeptEffectOnCell(ActivityItemId, row, col), sound, num);
    }
}

}  // namespace Core
