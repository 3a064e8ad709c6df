/*
 * Carries out view requests for items and effects: views are made and registered through
 * NewViewManager, found again by hash code or text key, and given the clips that ViewDataConfig
 * holds for them. The functions are static and keep no state here; the registry, MaskEffect and
 * the animation runner belong to other classes and are shared. A clip request goes from the
 * configuration lookup to the view lookup and then to ViewExecClipSystem, which gets the whole
 * group at once. Destroying an item takes it out of the registry first and may then play fade
 * frames before the view is finally removed.
 */
#include "match3/scene/view_controller.h"

#include <cmath>
#include <string>

#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/action_clip_table_cache.h"
#include "match3/config/key_frame_data_config.h"
#include "match3/config/view_data_config.h"
#include "match3/core/view_databases.h"
#include "match3/scene/clips/trigger_stop_self_all_clip_view_exec_clip.h"
#include "match3/scene/game_scene.h"
#include "match3/scene/test_scene_board.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/key_frame_action.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"
#include "match3/view/view_exec_clip_system.h"

namespace Core {

namespace {

// Types without a name are shown by their number, so a log line still tells them apart.
std::string viewControllerTypeText(ItemType t) {
    const char* name = ItemTypeName(t);
    return name != nullptr ? std::string(name) : std::to_string(static_cast<int32_t>(t));
}

// Serves twice: it is compared with the numeric value of the hit source and is also the key of the
// fade frames in the destroy table.
constexpr int32_t DestroyByGenEffect = 12;
// Only a key into the destroy table; no hit source is compared with it.
constexpr int32_t DestroyMasked = 8;
constexpr ItemType MaskDestroyType = static_cast<ItemType>(40001);

// Runs the frames on a view already out of the registry and removes it at
// their end (at once without a runner); until then it waits among the delayed
// removals, so the end of the level still takes it.
void playThenRemove(const std::shared_ptr<View>& view, const std::shared_ptr<KeyFrameArray>& frames) {
    // Without a runner or frames no end callback would come, so the view has to be removed here.
    GameViewLogic* v = GameViewLogic::Instance;
    if (v == nullptr || v->animRunner == nullptr || frames == nullptr || frames->empty()) {
        view->remove();
        return;
    }
    // The view goes among the delayed removals before the action starts, because the callback
    // holds only a raw pointer and the caller's shared pointer ends with the call. At the end the
    // callback takes an owner of its own first, so that leaving the delayed removals cannot free
    // the view before remove() runs on it.
    NewViewManager::AddDelayRemoveView(view);
    View* raw = view.get();
    v->animRunner->addAction(KeyFrameAction::GetAction(v->animRunner.get(), raw, frames),
                             [raw] {
                                 std::shared_ptr<View> keep = NewViewManager::Owner(raw);
                                 NewViewManager::RemoveDelayRemoveView(raw);
                                 raw->remove();
                             },
                             raw);
}

// Hands every clip over at once, in track and clip order; the executors wait
// for the clips' start times.
void runTracks(View* view, const ActionGroupTableCache& group, const ViewDatabases& data) {
    ViewExecClipSystem::Instance().ExecAll(view, group.AllClips(), data);
}

// The view is looked up through find only once a clip group is known, so an effect without tracks
// costs no search. The result comes from the group's configured times, not from what the executors
// do. A result of 0 can mean no group, no view or a group without length.
template <class Find>
float trigger(Find find, int32_t effectId, int32_t lod, const std::vector<int32_t>& dataArray,
              const ViewDatabases& userData) {
    // The lookup gets its own copy of the keys; the caller's array stays as it was.
    std::vector<int32_t> keys = dataArray;
    const ActionGroupTableCache* group = nullptr;
    if (!ViewDataConfig::TryGetEffectViewTracks(effectId, lod, keys, group) || group == nullptr) return 0.0f;
    View* view = find();
    if (view == nullptr) return 0.0f;
    runTracks(view, *group, userData);
    return ViewController::PlayTime(*group);
}

void placeAt(View* view, int32_t row, int32_t col) {
    if (view == nullptr) return;
    const Point p = NewViewManager::CellPoint(row, col);
    view->setPosition(p.x, p.y);
}

}  // namespace

namespace {

// The new item view, at the middle of its cells; null (logged) without one.
std::shared_ptr<View> viewControllerPlaceItemView(int32_t hashCode, ItemType itemType, int32_t row, int32_t col,
                                                  int32_t height, int32_t width) {
    std::shared_ptr<View> view = NewViewManager::CreateItemViewByItem(hashCode, itemType, true);
    if (!view) {
        Match3LogBridge::LogError("执行GetItemView失败,item不存在 item.GetHashCode():" + std::to_string(hashCode) +
                                  " item.itemType:" + viewControllerTypeText(itemType));
        return nullptr;
    }
    // Sizes of zero or less count as one cell. A 2 x 2 item at row 2, column 3 has its corner
    // cells at (2, 3) and (3, 4), and the view is put halfway between their points.
    const int32_t h = height > 0 ? height : 1;
    const int32_t w = width > 0 ? width : 1;
    const Point a = NewViewManager::CellPoint(row, col);
    const Point b = NewViewManager::CellPoint(row + h - 1, col + w - 1);
    view->setPosition((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    // The view remembers the first cell of its block, although it is drawn at the middle.
    view->setRowCol(RowCol(row, col));
    return view;
}

}  // namespace

void ViewController::CreateItemView(int32_t hashCode, ItemType itemType, int32_t row, int32_t col, int32_t height,
                                    int32_t width) {
    // A view already under the hash is left untouched, even when the type or the cell asked for is
    // different.
    if (NewViewManager::FindItemViewByHashCode(hashCode) != nullptr) return;
    // Nobody reads which view the registry holds: no second lookup.
    viewControllerPlaceItemView(hashCode, itemType, row, col, height, width);
}

View* ViewController::GetItemView(int32_t hashCode, ItemType itemType, int32_t row, int32_t col, int32_t height,
                                  int32_t width) {
    // The local shared pointer ends with this call, so the raw pointer may go out only when the
    // registry holds the same view.
    std::shared_ptr<View> view = viewControllerPlaceItemView(hashCode, itemType, row, col, height, width);
    if (!view) return nullptr;
    // The registry holds it; a hash already taken leaves it to this call alone.
    return NewViewManager::FindItemViewByHashCode(hashCode) == view.get() ? view.get() : nullptr;
}

// The hit source is tested first, so a source of 12 picks its fade for an item of whatever type.
// Otherwise only MaskDestroyType fades, and only while MaskEffect is off. Everything else is
// removed at once.
void ViewController::DestroyItemView(int32_t hashCode, ItemType itemType, HitSource source) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    if (view == nullptr) return;
    int32_t entry = -1;
    if (static_cast<int32_t>(source) == DestroyByGenEffect)
        entry = DestroyByGenEffect;
    else if (itemType == MaskDestroyType && !NewViewManager::MaskEffect)
        entry = DestroyMasked;
    if (entry < 0) {
        RemoveItemView(hashCode);
        return;
    }
    const auto& table = KeyFrameDataConfig::GameItemDestroyAnim();
    // The two entries differ when the table lacks them: without entry 8 the item stays registered
    // and visible, while without entry 12 it goes on with null frames and playThenRemove removes
    // it at once.
    auto it = table.find(entry);
    // A plain piece without its fade frames stays as it is.
    if (it == table.end() && entry == DestroyMasked) return;
    // The owner is fetched while the hash still leads to the view. After that the hash is free, so
    // a new item can use it while the old view is still fading.
    std::shared_ptr<View> keep = NewViewManager::Owner(view);
    NewViewManager::RemoveItemViewByHashCode(hashCode, false);
    if (keep != nullptr) playThenRemove(keep, it != table.end() ? it->second : nullptr);
}

void ViewController::RemoveItemView(int32_t hashCode) { NewViewManager::RemoveItemViewByHashCode(hashCode, true); }

void ViewController::RemoveEffectItemViewByHashCode(int32_t hashCode) {
    NewViewManager::RemoveEffectViewByHashCode(hashCode);
}

void ViewController::RemoveEffectItemView(View* view) { NewViewManager::RemoveEffectView(view); }

int32_t ViewController::GetEffectNewHashCode() { return NewViewManager::GetEffectNewHashCode(); }

// A failure is logged only when lod is 0 after the creation call; with another level the caller
// just gets null.
std::shared_ptr<View> ViewController::GetEffectView(int32_t effectType, int32_t hashCode, int32_t row, int32_t col,
                                                    int32_t& lod) {
    std::shared_ptr<View> view = NewViewManager::CreateEffectView(effectType, row, col, hashCode, lod);
    if (view == nullptr) {
        if (lod == 0)
            Match3LogBridge::LogError("执行GetEffectView失败,effectView不存在 key:" + std::to_string(hashCode) +
                                      " effectType:" + std::to_string(effectType));
        return nullptr;
    }
    placeAt(view.get(), row, col);
    return view;
}

// Same course as GetEffectView, with the text key in place of the hash code, including the silent
// null for a lod other than 0.
std::shared_ptr<View> ViewController::GetEffectViewByHashKey(int32_t effectType, const std::string& hashKey,
                                                             int32_t row, int32_t col, int32_t& lod) {
    std::shared_ptr<View> view = NewViewManager::CreateEffectViewByHashKey(effectType, row, col, hashKey, lod);
    if (view == nullptr) {
        if (lod == 0)
            Match3LogBridge::LogError("执行GetEffectView失败,effectView不存在 hashKey:" + hashKey +
                                      " effectType:" + std::to_string(effectType));
        return nullptr;
    }
    placeAt(view.get(), row, col);
    return view;
}

float ViewController::OnTriggerEffect(int32_t effectId, int32_t lod, int32_t hashCode,
                                      const std::vector<int32_t>& dataArray, const ViewDatabases& userData) {
    return trigger([hashCode] { return NewViewManager::FindEffectView(hashCode); }, effectId, lod, dataArray, userData);
}

float ViewController::OnTriggerEffectByHashKey(int32_t effectId, int32_t lod, const std::string& hashKey,
                                               const std::vector<int32_t>& dataArray, const ViewDatabases& userData) {
    // The key can be captured by reference because trigger calls the lambda before it returns.
    return trigger([&hashKey] { return NewViewManager::FindEffectViewByHashKey(hashKey); }, effectId, lod, dataArray,
                   userData);
}

// Without a matching group ExecClip is not reached, so the jumps still waiting go on.
void ViewController::OnItemBaseDataChange(ItemType itemType, int32_t hashCode, const std::vector<int32_t>& dataArray,
                                          const ViewDatabases& userData) {
    std::vector<int32_t> keys = dataArray;
    const ActionGroupTableCache* group = nullptr;
    if (ViewDataConfig::TryGetViewTracks(itemType, 0, keys, group) && group != nullptr)
        ExecClip(hashCode, group, userData);
}

// The stop comes before the new clips are handed over, so jumps within the new group are not
// caught by it. It also runs when the group is null.
void ViewController::ExecClip(int32_t hashCode, const ActionGroupTableCache* group, const ViewDatabases& userData) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    // A new data change ends the item's jumps still waiting.
    TriggerStopSelfAllClipViewExecClip::StopActionWhereType(userData, ViewClipActionType::JumpViewClipAction);
    if (group != nullptr) runTracks(view, *group, userData);
}

void ViewController::ExecClip(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    ViewExecClipSystem::Instance().Exec(view, clip, userData);
}

// While the test board is available the level scene is not asked, even if the board has no
// callback set.
void ViewController::CaptureGameCamera() {
    if (TestSceneBoard::IsAvailable()) {
        if (TestSceneBoard::CaptureGameCamera) TestSceneBoard::CaptureGameCamera();
    } else if (GameScene* scene = GameScene::Instance) {
        scene->CaptureGameCamera();
    }
}

void ViewController::SetCanCapture(bool can) {
    if (can) NewViewManager::SetCanCheckViewCell();
    if (TestSceneBoard::IsAvailable()) {
        if (TestSceneBoard::SetCanCapture) TestSceneBoard::SetCanCapture(can);
    } else if (GameScene* scene = GameScene::Instance) {
        scene->SetCanCapture(can);
    }
}

// Clips (0.2, 0.5), (0, 1) and (0, -1) end at 0.7, 1.0 and -1.0, so the result is -1.0.
float ViewController::PlayTime(const ActionGroupTableCache& group) {
    float time = 0.0f;
    for (const ActionClipTableCache* clip : group.AllClips()) {
        // Stops at the first negative sum; otherwise a later clip of (3, 2) would raise -1 to 5
        // and hide the endless one.
        if (time < 0.0f) return time;
        const float end = clip->StartTime() + clip->LastTime();
        // Only the sum decides: a clip of (2, -1) ends at 1 and counts as a normal end.
        if (end < 0.0f || end > time) time = end;
    }
    return time;
}

}  // namespace Core
