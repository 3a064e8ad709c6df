/*
 * Effects are fetched with KeptEffectOnCell, started, and then given a way to disappear:
 * RemoveEffectWhenDone for those played in place, or the end callback of the key frames for those
 * that sweep. Jam effects first have a component set up for the spreading direction, which also
 * supplies the animation's name. The paper airplane counter is the exception: one call creates it
 * hidden under a hash key and a later call with the same key fills in its number, so the key is
 * all that links the two.
 */
#include "match3/scene/viewactions/effect_view_actions.h"

#include <algorithm>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "match3/config/one_key_frame_data.h"
#include "match3/scene/game_scene.h"
#include "match3/scene/scene_view_actions.h"
#include "match3/scene/test_scene_board.h"
#include "match3/view/scene_ui_layers.h"
#include "match3/scene/viewactions/collect_view_actions.h"
#include "match3/view/jam_grow_ani_view_com.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"

namespace Core {

namespace {

// The legacy animation of the effect's "Ani" node, and that node.
engine::Animation* AniNode(engine::GameObject* go, engine::GameObject*& aniNode) {
    // Cleared first, so the caller reads null when there is no "Ani" node. The node can be set
    // while the returned animation is null.
    aniNode = nullptr;
    engine::Transform* t = go->transform()->Find("Ani");
    if (t == nullptr) return nullptr;
    aniNode = t->gameObject();
    return aniNode->GetComponent<engine::Animation>();
}

// Grows the jam with its component, its "Ani" animation switched off meanwhile.
template <class Com, class Init>
void Grow(View* jam, Init init) {
    engine::GameObject* go = jam->getSceneObject();
    if (go == nullptr) return;
    auto* com = go->GetComponentInChildren<Com>(true);
    if (com == nullptr) return;
    engine::GameObject* aniNode = nullptr;
    engine::Animation* ani = AniNode(go, aniNode);
    // The animation stays off while init sets the component up, and is enabled again before Play.
    if (ani != nullptr) ani->SetEnabled(false);
    // Runs even without an animation, so the component is still set up; only the returned name
    // then goes unused.
    const std::string name = init(*com, aniNode);
    if (ani != nullptr) {
        ani->SetEnabled(true);
        ani->Play(name);
    }
}

void Sweep(int32_t viewId, float degrees, int32_t oriRow, int32_t oriCol, int32_t endRow, int32_t endCol,
           bool needRotate) {
    // Scissors and rake share this path and differ only in view id and turning angle.
    View* view = KeptEffectOnCell(viewId, oriRow, oriCol);
    if (view == nullptr) return;
    view->RePlay();
    const Point start = NewViewManager::CellPoint(oriRow, oriCol);
    view->setPosition(start.x, start.y);
    if (needRotate) view->setRotation(degrees);
    const Point end = NewViewManager::CellPoint(endRow, endCol);
    // The sweep follows one axis: x when both cells share a row, otherwise y. From (2, 1) to (2,
    // 7) the view waits until frame 40, then moves in x for 3 * 6 = 18 frames and is removed at
    // frame 58.
    const bool sameRow = oriRow == endRow;
    auto list = OneKeyFrameDataList::GetItem();
    list->pushData(sameRow ? KeyFrameType::MoveToX : KeyFrameType::MoveToY, 40,
                   ScissorEffectItemView::SweepFrames(oriRow, oriCol, endRow, endCol), sameRow ? end.x : end.y);
    // A null result means no animation was started, so the end callback cannot be relied on to
    // remove the view and it is removed here.
    if (RunViewKeyFrames(view, std::move(list), [view] { NewViewManager::RemoveEffectView(view); }) == nullptr)
        NewViewManager::RemoveEffectView(view);
}

void PlayOnCell(int32_t viewId, int32_t row, int32_t col) {
    View* view = KeptEffectOnCell(viewId, row, col);
    if (view == nullptr) return;
    view->RePlay();
    RemoveEffectWhenDone(view);
}

}  // namespace

void JamItemExtendView::Play(int32_t toRow, int32_t toCol, AroundDir dir) {
    View* jam = KeptEffectOnCell(JamId, toRow, toCol);
    if (jam == nullptr || jam->getSceneObject() == nullptr) return;
    // The direction is handed over before the name is asked for, so the name is read from a
    // component already set up.
    Grow<JamGrowAniViewCom>(jam, [dir](JamGrowAniViewCom& com, engine::GameObject* ani) {
        com.initAround(ani, dir);
        return com.getAniName();
    });
    RemoveEffectWhenDone(jam);
    // The water effect needs no direction; it plays beside the jam and is removed on its own.
    RemoveEffectWhenDone(KeptEffectOnCell(JamWaterExtendId, toRow, toCol));
}

void RichJamItemExtendView::Play(int32_t toRow, int32_t toCol, AroundDir dir, AroundDir dstDir) {
    View* jam = KeptEffectOnCell(RichJamId, toRow, toCol);
    if (jam == nullptr || jam->getSceneObject() == nullptr) return;
    // This component takes both directions and has no use for the "Ani" node, though Grow still
    // plays the returned name on that node's animation.
    Grow<RichJamGrowAniViewCom>(jam, [dir, dstDir](RichJamGrowAniViewCom& com, engine::GameObject*) {
        com.InitAround(dir, dstDir);
        return com.animatorName();
    });
    RemoveEffectWhenDone(jam);
}

void RefreshView::Play() {
    // The effect belongs to no single cell: 0, 0 only serves to fetch it, and its position is then
    // set to the origin.
    View* view = KeptEffectOnCell(RefreshEffectId, 0, 0);
    if (view == nullptr) return;
    view->RePlay();
    view->setPosition(0.0f, 0.0f);
    RemoveEffectWhenDone(view);
}

void BasketEffectItemView::Play(int32_t row, int32_t col) { PlayOnCell(BasketId, row, col); }

void HammerB_HitedEffectItemView::Play(int32_t row, int32_t col) { PlayOnCell(ShovelId, row, col); }

int32_t ScissorEffectItemView::SweepFrames(int32_t oriRow, int32_t oriCol, int32_t endRow, int32_t endCol) {
    // Adding row and column gives the distance in cells because a sweep keeps one of them fixed.
    // From (2, 1) to (2, 7) it is 9 - 3 = 6 cells, so 18 frames; from (5, 3) to (1, 3) it is 4 - 8
    // = -4, clamped to 0.
    return 3 * std::max(0, (endRow + endCol) - (oriRow + oriCol));
}

void ScissorEffectItemView::Play(int32_t oriRow, int32_t oriCol, int32_t endRow, int32_t endCol, bool needRotate) {
    Sweep(ScissorId, 90.0f, oriRow, oriCol, endRow, endCol, needRotate);
}

void RakeB_EffectItemView::Play(int32_t oriRow, int32_t oriCol, int32_t endRow, int32_t endCol, bool needRotate) {
    Sweep(RakeId, -90.0f, oriRow, oriCol, endRow, endCol, needRotate);
}

void CreatePaperEffectView::Play(EngineViewId effectId, int32_t row, int32_t col, const std::string& hashKey) {
    int32_t lod = 0;
    std::shared_ptr<View> made = NewViewManager::CreateEffectViewByHashKey(effectId, row, col, hashKey, lod);
    if (made == nullptr) return;
    // A view missing from this map was not registered under the key, so the later call could not
    // find it.
    if (NewViewManager::EffectView2HashKey.find(made.get()) == nullptr) {
        // Its key was taken: nobody else would ever remove it.
        made->remove();
        return;
    }
    View* view = made.get();
    engine::GameObject* go = view->getSceneObject();
    if (go == nullptr) return;
    ViewActionTools::PlayAni(view, "Ani_PaperAirPlaneCollect1");
    // Blanked so that no old number shows before the second call writes one.
    if (auto* text = go->GetComponentInChildren<engine::Text>(true)) text->text = "";
    view->setActive(false);
    // Must come before the placing below, which reads back a local position, and that depends on
    // the parent.
    if (engine::Transform* ui = SceneUiLayers::GetLayer(UiLayer)) go->transform()->SetParent(ui, false);
    // The test board is asked first, then the running scene, and plain cell coordinates are the
    // last resort. Both world positions are set on the transform and read back as local ones, so
    // the view holds coordinates of its new parent. Row - 1 puts a counter for row 4 at row 3.
    if (TestSceneBoard::IsAvailable() && TestSceneBoard::getWorldPositionByRowCol) {
        go->transform()->SetPosition(TestSceneBoard::getWorldPositionByRowCol(row - 1, col));
        const engine::Vector3 p = go->transform()->localPosition();
        view->setPosition(p.x, p.y);
    } else if (GameScene* scene = GameScene::Instance) {
        go->transform()->SetPosition(scene->getWorldPositionByRowCol(row - 1, col));
        const engine::Vector3 p = go->transform()->localPosition();
        view->setPosition(p.x, p.y);
    } else {
        const Point p = NewViewManager::CellPoint(row - 1, col);
        view->setPosition(p.x, p.y);
    }
    view->setScaleX(1.0f);
    view->setScaleY(1.0f);
}

void PaperAirPlane_Five_EffectItemView::Play(int32_t num, const std::string& hashKey) {
    View* view = NewViewManager::FindEffectViewByHashKey(hashKey);
    if (view == nullptr) return;
    // Activation depends on hiddenCount being negative, but the number is written either way.
    if (view->hiddenCount < 0) view->setActive(true);
    if (engine::GameObject* go = view->getSceneObject())
        if (auto* text = go->GetComponentInChildren<engine::Text>(true)) text->text = "+" + std::to_string(num);
}

}  // namespace Core
