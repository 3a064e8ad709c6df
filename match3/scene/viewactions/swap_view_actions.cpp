/*
 * Turns swap results and move hints into key-frame actions on item views, queued on the runner of
 * the current level view. A play looks its view up by hash code, takes its frames and adds an
 * action. Swaps and bounces run once, while a hint loop is also noted in a static list with its
 * action id and the level view's lifetime. A stop walks that list and lets the matching loops
 * finish their pass. The lists outlive a level view, so an entry counts only if its lifetime is
 * the current one.
 */
#include "match3/scene/viewactions/swap_view_actions.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "match3/config/key_frame_data_config.h"
#include "match3/config/one_key_frame_data.h"
#include "match3/core/view_databases.h"
#include "match3/scene/scene_view_actions.h"
#include "match3/scene/view_controller.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/glow_view_com.h"
#include "match3/view/key_frame_action.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"
#include "match3/view/view_clip_action.h"
#include "runtime/logging/zb_debug.h"

namespace Core {

namespace {

const std::vector<float> SwapViewActionsCurveA{0.142f, 0.26f, 0.75f, 1.0f};
const std::vector<float> SwapViewActionsCurveB{0.375f, 0.5f, 0.75f, 1.0f};
const std::vector<float> SwapViewActionsCurveC{0.25f, 0.0f, 0.625f, 0.5f};
const std::vector<float> SwapViewActionsCurveD{0.25f, 0.0f, 0.75f, 1.0f};

AnimRunner* Runner() {
    GameViewLogic* v = GameViewLogic::Instance;
    return v != nullptr ? v->animRunner.get() : nullptr;
}

// An empty cell has nothing to move. The cat, magnet and dog groups of this
// tree send no move of their own when the logic swaps them, so their views
// move with the swap like any piece: held in place, a walking dog's view stays
// on the cell it left and the board check reports its position wrong.
bool Stays(ItemType t) { return t == ItemType::None; }

// Both moves add an offset over 8 frames: from x 1.0 with dx 1.0 the view ends at 2.0. The swell
// takes the first 4 frames and the return to scale 1.0 the last 4, so scale and move end together.
std::shared_ptr<OneKeyFrameDataList> SwapFrames(float dx, float dy) {
    auto list = OneKeyFrameDataList::GetItem();
    list->pushData(KeyFrameType::MoveByX, 0, 8, dx, SwapViewActionsCurveA)
        .pushData(KeyFrameType::MoveByY, 0, 8, dy, SwapViewActionsCurveA)
        .pushData(KeyFrameType::ScaleTo, 0, 4, 1.17f, SwapViewActionsCurveB)
        .pushData(KeyFrameType::ScaleTo, 4, 4, 1.0f, SwapViewActionsCurveC);
    return list;
}

// There and back; `first` swells first and is drawn on top while going out,
// the other shrinks first and is on top while coming back.
std::shared_ptr<OneKeyFrameDataList> BounceFrames(float dx, float dy, bool first, int32_t order) {
    auto list = OneKeyFrameDataList::GetItem();
    // The top place changes hands at frame 8, when the first view drops back to its own order and
    // the second rises to 1000. The second drops at 15, inside the 16-frame bounce.
    if (first)
        list->pushData(KeyFrameType::ZOrderTo, 0, 0, 1000.0f).pushData(KeyFrameType::ZOrderTo, 8, 0, static_cast<float>(order));
    else
        list->pushData(KeyFrameType::ZOrderTo, 8, 0, 1000.0f).pushData(KeyFrameType::ZOrderTo, 15, 0, static_cast<float>(order));
    // The second half adds the negated offset, so the moves sum to zero and the view ends where it
    // began.
    list->pushData(KeyFrameType::MoveByX, 0, 8, dx, SwapViewActionsCurveA)
        .pushData(KeyFrameType::MoveByX, 8, 8, -dx, SwapViewActionsCurveD)
        .pushData(KeyFrameType::MoveByY, 0, 8, dy, SwapViewActionsCurveA)
        .pushData(KeyFrameType::MoveByY, 8, 8, -dy, SwapViewActionsCurveD);
    const float a = first ? 1.17f : 0.83f, b = first ? 0.83f : 1.17f;
    list->pushData(KeyFrameType::ScaleTo, 0, 4, a, SwapViewActionsCurveB)
        .pushData(KeyFrameType::ScaleTo, 4, 4, 1.0f, SwapViewActionsCurveC)
        .pushData(KeyFrameType::ScaleTo, 8, 4, b, SwapViewActionsCurveB)
        .pushData(KeyFrameType::ScaleTo, 12, 4, 1.0f, SwapViewActionsCurveC);
    return list;
}

// One side of a refused swap. The view's cell is not touched, because the piece comes back to it.
void Bounce(const SwapItemInfoStruct& self, const SwapItemInfoStruct& other, bool first) {
    if (self.itemHashCode <= 0) return;
    View* view = NewViewManager::FindItemViewByHashCode(self.itemHashCode);
    AnimRunner* r = Runner();
    if (view == nullptr || r == nullptr) return;
    const float dx = other.cellX - self.cellX, dy = other.cellY - self.cellY;
    // The z order is read before the action can raise it to 1000, so the frames restore the view's
    // own value.
    r->addAction(KeyFrameAction::GetAction(r, view, BounceFrames(dx, dy, first, view->zOrder())));
    if (self.subItemHashCode > 0)
        if (View* sub = NewViewManager::FindItemViewByHashCode(self.subItemHashCode))
            r->addAction(KeyFrameAction::GetAction(r, sub, BounceFrames(dx, dy, first, sub->zOrder())));
}

bool SameView(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
    // Neither owner ordering before the other means one shared control block. This still tells
    // views apart after they are gone, when lock() would give null for both.
    return !a.owner_before(b) && !b.owner_before(a);
}

// A looping hint pass on the view: the frames, then a still pause of 40 frames.
GameAction* Loop(View* view, std::shared_ptr<KeyFrameArray> frames, std::vector<SwapTipLoop>* running,
                 std::function<void()> onPass = {}) {
    AnimRunner* r = Runner();
    if (r == nullptr || frames == nullptr) return nullptr;
    std::shared_ptr<KeyFrameAction> action = KeyFrameAction::GetAction(r, view, std::move(frames));
    action->enableLoop();
    action->addDuration(40);
    if (onPass) action->loopHandler.add(std::move(onPass));
    GameAction* raw = r->addAction(std::move(action), {}, view);
    if (raw != nullptr && running != nullptr) {
        // The id alone is not enough, as the runner of another level view may hand out the same
        // number.
        const SwapTipLoop loop{GameViewLogic::Instance->lifetime(), raw->guid};
        running->push_back(loop);
        // The list is captured by pointer and must outlive the action; the callers pass static
        // members. If a stop has already taken the entry out, the erase finds no match.
        raw->endHandler.add([running, loop] {
            std::erase_if(*running, [&](const SwapTipLoop& l) { return l.actionId == loop.actionId && SameView(l.view, loop.view); });
        });
    }
    return raw;
}

// Each loop still running in the current level view ends with its pass; one
// its runner let go, or of an earlier level, has nothing left to end.
void StopLoops(std::vector<SwapTipLoop>& running) {
    if (running.empty()) return;
    // Emptying the list first means an end handler that erases from it cannot disturb the walk
    // below, and old entries are dropped even without a runner.
    std::vector<SwapTipLoop> loops;
    loops.swap(running);
    GameViewLogic* v = GameViewLogic::Instance;
    AnimRunner* r = Runner();
    if (r == nullptr) return;
    const std::weak_ptr<const void> current = v->lifetime();
    for (const SwapTipLoop& l : loops)
        if (!l.view.expired() && SameView(l.view, current))
            if (GameAction* a = r->findAction(l.actionId)) a->disableLoop();
}

}  // namespace

// Offsets come from the coordinates in the two structs, not from the views, so moving the first
// piece does not change the offset of the second.
void SwapItemsViewAction::Play(const SwapItemInfoStruct& item1, const SwapItemInfoStruct& item2) {
    AnimRunner* r = Runner();
    auto one = [r](const SwapItemInfoStruct& self, const SwapItemInfoStruct& other) {
        if (Stays(self.itemType)) return;
        View* view = NewViewManager::FindItemViewByHashCode(self.itemHashCode);
        if (view == nullptr) return;
        View* sub = self.subItemHashCode != -1 ? NewViewManager::FindItemViewByHashCode(self.subItemHashCode) : nullptr;
        const float dx = other.cellX - self.cellX, dy = other.cellY - self.cellY;
        for (View* v : {view, sub}) {
            if (v == nullptr) continue;
            if (r != nullptr) r->addAction(KeyFrameAction::GetAction(r, v, SwapFrames(dx, dy)), [] {}, v);
            // The cell changes at once, while the picture is still on its way, and also when there
            // is no runner to animate it.
            v->setRowCol(other.rowCol);
        }
    };
    one(item1, item2);
    one(item2, item1);
}

// A row difference decides before a column difference, and row numbers grow downward: (3,2) to
// (2,2) is Top, (2,2) to (2,3) is Right. Equal cells would come out as Left.
int32_t SwapFailItemsViewAction::Direction(RowCol from, RowCol to) {
    if (from.row != to.row) return to.row < from.row ? static_cast<int32_t>(SwapTipDirection::Top)
                                                     : static_cast<int32_t>(SwapTipDirection::Bottom);
    return from.col < to.col ? static_cast<int32_t>(SwapTipDirection::Right) : static_cast<int32_t>(SwapTipDirection::Left);
}

void SwapFailItemsViewAction::Play(const SwapItemInfoStruct& item1, const SwapItemInfoStruct& item2) {
    Bounce(item1, item2, true);
    Bounce(item2, item1, false);
    ViewDatabases data;
    data.row = item1.rowCol.row;
    data.col = item1.rowCol.col;
    const int32_t hash = ViewController::GetEffectNewHashCode();
    int32_t lod = 0;
    std::shared_ptr<View> marker = ViewController::GetEffectView(SwapTipEffectId, hash, data.row, data.col, lod);
    // The bounces are already queued, so without a marker view the refusal still shows.
    if (marker == nullptr) return;
    const float length = ViewController::OnTriggerEffect(SwapTipEffectId, lod, hash,
                                                         {0, Direction(item1.rowCol, item2.rowCol)}, data);
    View* raw = marker.get();
    ViewClipAction::GetAction(length, raw, false, [raw] { NewViewManager::RemoveEffectView(raw); });
}

// Click, a missing view and a direction without frames all end in the same log line and start no
// loop.
void SwapTipView::Play(int32_t hashCode, SwapTipDirection direction) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    const auto& table = KeyFrameDataConfig::SwapTipItemAnimFrames();
    auto frames = table.find(static_cast<int32_t>(direction));
    if (direction == SwapTipDirection::Click || view == nullptr || frames == table.end()) {
        ZBDebug::Log("ShowSwapTip SwapTipViewCommand Error View is Null Hash = " + std::to_string(hashCode));
        return;
    }
    // The sound hangs on the loop handler, so it plays when a pass restarts and not at the first
    // start. The level view is looked up anew each time instead of being captured.
    Loop(view, frames->second, &_viewActions, [] {
        if (GameViewLogic* v = GameViewLogic::Instance) v->playCommandSoundEffect(PassSoundId);
    });
}

// The hash is ignored: the nudges stop as a group, each running on to the end of its pass so that
// no view is left halfway.
void SwapTipView::StopPlay(int32_t) { StopLoops(_viewActions); }

void OtherSwapTipView::Play(int32_t hashCode) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    if (view == nullptr) {
        ZBDebug::Log("ShowSwapTip OtherSwapTipViewCommand Error View is Null Hash = " + std::to_string(hashCode));
        return;
    }
    Loop(view, KeyFrameDataConfig::getSwapRotateTip(), &_viewActions);
}

void OtherSwapTipView::StopPlay(int32_t) { StopLoops(_viewActions); }

// Key-frame actions work on views, so the tip sprite's game object is wrapped in a pooled View for
// the loop. A piece without a glow or a tip sprite is skipped silently.
void ItemSwapTipLightView::Play(int32_t hashCode) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    engine::GameObject* go = view != nullptr ? view->getSceneObject() : nullptr;
    GlowViewCom* glow = go != nullptr ? go->GetComponentInChildren<GlowViewCom>() : nullptr;
    if (glow == nullptr || glow->swapTipSpriteRender == nullptr) return;
    glow->showSwapTip();
    _coms.push_back(glow);
    std::shared_ptr<View> light = NewViewManager::objectPool().getItem();
    light->setSceneObject(glow->swapTipSpriteRender->gameObject(), EngineViewId::None);
    light->setOpacity(0);
    AnimRunner* r = Runner();
    if (r == nullptr) return;
    std::shared_ptr<KeyFrameAction> action = KeyFrameAction::GetAction(r, light.get(), KeyFrameDataConfig::GetSwapLightItemAni());
    action->enableLoop();
    action->addDuration(40);
    // The light goes back to its pool only when its glow has ended.
    std::weak_ptr<View> weak = light;
    // The callback holds the light weakly; the entry in _glows is what keeps it alive during the
    // loop.
    GameAction* a = r->addAction(std::move(action),
                                 [weak] {
                                     auto it = std::find_if(_glows.begin(), _glows.end(),
                                                            [&](const Glow& g) { return g.light == weak.lock(); });
                                     // No entry means StopPlay has already handed the light back,
                                     // and a second return would put one view into the pool twice.
                                     if (it == _glows.end()) return;
                                     // This copy keeps the light alive past the erase, which
                                     // destroys the entry holding it.
                                     std::shared_ptr<View> l = it->light;
                                     _glows.erase(it);
                                     // The sprite's game object is let go first, as it belongs to
                                     // the item and must not follow the light into its next use.
                                     l->setSceneObject(nullptr, EngineViewId::None);
                                     l->remove();
                                 },
                                 view);
    // An id of 0 records that no action was added; StopPlay then frees the light itself instead of
    // waiting for the end callback.
    _glows.push_back({a != nullptr ? a->guid : 0, light, GameViewLogic::Instance->lifetime()});
}

void ItemSwapTipLightView::StopPlay(int32_t) {
    std::vector<engine::ObjectRef<GlowViewCom>> coms;
    coms.swap(_coms);
    // A reference gives null once its glow is destroyed, so a glow that went with its piece is
    // skipped.
    for (const engine::ObjectRef<GlowViewCom>& c : coms)
        if (GlowViewCom* glow = c.get()) glow->hideSwapTip();
    AnimRunner* r = Runner();
    // Entries are erased during the walk, so it runs over a copy, which also keeps g.light alive
    // after its entry is gone.
    std::vector<Glow> glows = _glows;
    for (const Glow& g : glows) {
        // An id from an earlier level view could name an unrelated action in this runner, so the
        // lifetime must match before the id is looked up.
        const bool here = r != nullptr && g.actionId != 0 && !g.view.expired() && SameView(g.view, GameViewLogic::Instance->lifetime());
        GameAction* a = here ? r->findAction(g.actionId) : nullptr;
        if (a != nullptr) {
            // The end callback still has to find this entry, so it stays in _glows until the pass
            // is over.
            a->disableLoop();
            continue;
        }
        // Its action went with the item's view: the light is free now.
        _glows.erase(std::find_if(_glows.begin(), _glows.end(), [&](const Glow& x) { return x.light == g.light; }));
        g.light->setSceneObject(nullptr, EngineViewId::None);
        g.light->remove();
    }
}

void InstallSwapTipViews() {
    // The host is a static member, so hooks set once serve later level views too.
    GameViewLogic::Host& h = GameViewLogic::host;
    h.swapTipPlay = [](int32_t hash, SwapTipDirection d) { SwapTipView::Play(hash, d); };
    h.swapTipStop = [](int32_t hash) { SwapTipView::StopPlay(hash); };
    h.otherSwapTipPlay = [](int32_t hash) { OtherSwapTipView::Play(hash); };
    h.otherSwapTipStop = [](int32_t hash) { OtherSwapTipView::StopPlay(hash); };
    h.lightPlay = [](int32_t hash) { ItemSwapTipLightView::Play(hash); };
    h.lightStop = [](int32_t hash) { ItemSwapTipLightView::StopPlay(hash); };
}

}  // namespace Core
