// GiftFurnitureManager, presentation side: the receive show, the previews and
// the build cut-scenes. Main thread only; the show runs on by callbacks.

#include <algorithm>

#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/world/npc_behaviour_hooks.h"
#include "engine/screen.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/debug.h"
#include "storyworld/furniture/furniture_highlights.h"
#include "storyworld/furniture/gift_furniture_display_asset_controller.h"
#include "storyworld/furniture/gift_furniture_manager.h"
#include "storyworld/world/long_tap_furniture_helper.h"
#include "storyworld/furniture/gift_furniture_timeline_controller.h"
#include "storyworld/furniture_choice/three_in_one_manager.h"
#include "tables/table_accessor.h"

namespace storyworld {

namespace {

using Core::Event::EventManager;
using Core::Event::GameEventDef;
using storyworld::ThreeInOneFinishReason;
using storyworld::ThreeInOneManager;

// Can still return null when there is neither a world camera nor a root one, so each caller checks
// the result before using it.
BaseCameraController* Camera() {
    return GiftFurnitureManager::currentWorld.camera ? GiftFurnitureManager::currentWorld.camera : BaseCameraController::Root();
}

// Moves the world camera and then runs next; at once without a size or a camera.
void MoveCameraThen(engine::Vector2 pos, float size, std::function<void()> next) {
    // A size of 0 is how CameraOf reports a row without a target, so next runs inside this call.
    // Callers must therefore have stored everything that next reads before they come here.
    BaseCameraController* camera = size > 0 ? Camera() : nullptr;
    if (!camera) {
        next();
        return;
    }
    camera->MoveCamera(engine::Vector3{pos.x, pos.y, BaseCameraController::DefaultZ}, size, 1.0f, engine::Ease::InOutQuart, std::move(next));
}

// The row's camera target: used only with exactly x, y and size.
void CameraOf(const Gift::GiftFurniture& row, engine::Vector2& pos, float& size) {
    // Both outputs are set first, because a row with any other number of values leaves them as
    // they are here. A row with [1, 2, 6] gives position (1, 2) and size 6, while [1, 2] gives
    // size 0 and the camera does not move.
    pos = {0, 0};
    size = 0;
    const auto* p = row.PreviewCameraPos();
    if (p && p->size() == 3) {
        pos = {p->Get(0), p->Get(1)};
        size = p->Get(2);
    }
}

void Dispatch(uint32_t id) { EventManager::Instance()->DispatchEvent(id); }

}  // namespace

GiftFurnitureManager::GiftFurnitureManager() : _displayAssetController(std::make_unique<GiftFurnitureDisplayAssetController>(*this)) {}

// Nothing of the world or the scripts is called back from here: what still
// refers to the manager checks its life token first.
GiftFurnitureManager::~GiftFurnitureManager() = default;

// Created on first use and again after ClearPresentation has dropped it, so callers need no null
// check.
GiftFurnitureTimelineController& GiftFurnitureManager::TimelineController() {
    if (!_timelineController) _timelineController = std::make_unique<GiftFurnitureTimelineController>();
    return *_timelineController;
}

// Lists the row's own furniture first, in table order, then the current furniture of each upgrade
// group. Groups without an index, a state or a furniture id are left out. With ids [A, B] and a
// group now at B, skipListed gives [A, B] and otherwise the result is [A, B, B]; repeats within
// the row's own ids stay either way.
std::vector<int64_t> GiftFurnitureManager::ShownFurniture(const Gift::GiftFurniture& row, bool skipListed) const {
    std::vector<int64_t> out;
    const auto* ids = row.FurnitureIDs();
    const auto* groups = row.FurnitureUpgradeGroupIDs();
    out.reserve((ids ? ids->size() : 0) + (groups ? groups->size() : 0));
    if (ids) out = tables::Values(ids);
    if (!groups) return out;
    for (int32_t g : *groups) {
        auto it = _furnitureUpgradeId2IndexMap.find(g);
        if (it == _furnitureUpgradeId2IndexMap.end()) continue;
        auto st = GetFurnitureUpgradeStateByIndex(it->second);
        if (!st || st->Fid == 0) continue;
        if (skipListed && std::find(out.begin(), out.end(), st->Fid) != out.end()) continue;
        out.push_back(st->Fid);
    }
    return out;
}

// Starts the show and returns a finished task: its result tells whether the show began, not that
// it ended. The end is reported through onFinish, which also runs, before this returns, when the
// show is refused.
Framework::Tasks::Task<bool> GiftFurnitureManager::ReceiveShow(int32_t giftId, std::function<void()> onFinish) {
    storyworld::NpcBehaviourHooks::pauseAI(true);
    IsIdleState = false;
    const Gift::GiftFurniture* row = GetGiftFurnitureTableData(GetGetGiftFurnitureIndex(giftId));
    if (!_isInitialized || !IsAcquired(giftId) || !row) {
        IsIdleState = true;
        if (onFinish) onFinish();
        storyworld::NpcBehaviourHooks::pauseAI(false);
        return Framework::Tasks::Task<bool>::FromResult(false);
    }
    // The furniture at position i belongs with the cut-scene name at position i. A null name is
    // stored as an empty string so that later names keep their positions. Names are appended, so
    // the array has to be empty when a show starts.
    _wheelShowCache = ShownFurniture(*row, true);
    if (const auto* names = row->GiftBuildTimeline())
        for (const auto* n : *names) _giftBuildTimeLineArray.push_back(n ? n->str() : std::string());
    engine::Vector2 pos;
    float size = 0;
    CameraOf(*row, pos, size);
    // Stored before the camera call, since without a camera target the whole first step runs
    // inside MoveCameraThen and can already need it.
    _wheelShowOnFinish = std::move(onFinish);
    ThreeInOneManager::Instance().curSelectStateReason = ThreeInOneFinishReason::Confirm;
    // The camera may finish its move after the manager is gone. The weak token is tested before
    // anything is reached through this, here and in the other callbacks of the show.
    std::weak_ptr<int> life = _life;
    MoveCameraThen(pos, size, [this, life, giftId] {
        if (!life.expired()) OnFinishToChange(0, giftId);
    });
    return Framework::Tasks::Task<bool>::FromResult(true);
}

// One step of the show: index is the furniture to present now, and an index past the end finishes
// the show. With two furniture the calls are 0, 1 and 2, and the call with 2 clears the lists and
// ends it. If the lists were already dropped by _WheelShowImpl, it goes straight to EndWheelShow.
void GiftFurnitureManager::OnFinishToChange(int32_t index, int32_t giftId) {
    ThreeInOneManager::Instance().SetFurnitureProgress(index, static_cast<int32_t>(_giftBuildTimeLineArray.size()));
    if (_wheelShowCache) {
        if (index >= 0 && index < static_cast<int32_t>(_wheelShowCache->size())) {
            std::weak_ptr<int> life = _life;
            // Size 0 keeps the camera where ReceiveShow sent it. The view gets a position counted
            // from 1, so index 0 is passed as 1; a preview outside the show passes 0.
            PreviewOneFurnitureInGift(
                giftId, (*_wheelShowCache)[static_cast<size_t>(index)], {0, 0}, 0, 0,
                [this, life, index, giftId] {
                    if (!life.expired()) _WheelShowImpl(index, giftId);
                },
                index + 1, true);
            return;
        }
        _wheelShowCache.reset();
        _giftBuildTimeLineArray.clear();
    }
    EndWheelShow();
}

void GiftFurnitureManager::EndWheelShow() {
    IsIdleState = true;
    // The callback is taken out of the member before it runs, so it runs once for a show, and a
    // callback that stores a new one by starting another show does not have it wiped afterwards.
    auto done = std::move(_wheelShowOnFinish);
    _wheelShowOnFinish = nullptr;
    if (done) done();
    // While a cut-scene is still playing the characters stay paused here.
    if (!TimelineController()._timelinePlaying) storyworld::NpcBehaviourHooks::pauseAI(false);
    GiftFurnitureTimelineController::MarkEmptyAssetName();
}

// Runs when the view for index has closed. A cancelled view leads to the next furniture without a
// cut-scene, once the close is reported; a confirmed one plays its cut-scene, whose end callback
// takes the next step. The callers do not await the task, so the chain is carried by these
// callbacks alone.
Framework::Tasks::Task<void> GiftFurnitureManager::_WheelShowImpl(int32_t index, int32_t giftId) {
    std::weak_ptr<int> life = _life;
    // Cleared for each view, so a close reported for an earlier one cannot end this wait.
    _isRealClose = false;
    ThreeInOneManager& view = ThreeInOneManager::Instance();
    if (view.curSelectStateReason == ThreeInOneFinishReason::Cancel) {
        if (!_wheelShowCache || index < 0 || index >= static_cast<int32_t>(_wheelShowCache->size())) co_return;
        // The scripts report the view's real close; a view that never does
        // must not hold the show forever.
        for (int32_t frames = 0; !_isRealClose; ++frames) {
            // With a limit of 5 the loop yields for five frames, and the sixth check, with frames
            // at 5, logs the warning and goes on.
            if (frames >= RealCloseWaitFrameLimit) {
                Debug::LogWarning("Gift receive show: the view did not report its close within " + std::to_string(frames) +
                                  " frames; showing the next furniture");
                break;
            }
            auto yield = Framework::Tasks::CoScheduler::YieldTask();
            co_await yield;
            // Must come straight after the await: the loop condition reads a member, and the
            // manager may have been destroyed during the frame.
            if (life.expired()) co_return;
        }
        OnFinishToChange(index + 1, giftId);
        co_return;
    }
    view.curSelectStateReason = ThreeInOneFinishReason::Cancel;  // the next view must be confirmed again
    const int32_t names = static_cast<int32_t>(_giftBuildTimeLineArray.size());
    // Reached with no names at all, or with fewer names than furniture: with one name and two
    // furniture, cancelling the first and confirming the second arrives here with index 1.
    if (names == 0 || index >= names) {
        // No build cut-scene for this furniture: on to the next one.
        GiftFurnitureTimelineController::MarkEmptyAssetName();
        OnFinishToChange(index + 1, giftId);
        co_return;
    }
    auto play = PlayGiftTimeline(_giftBuildTimeLineArray[static_cast<size_t>(index)], [this, life, index, giftId] {
        if (!life.expired()) OnFinishToChange(index + 1, giftId);
    });
    // The awaited value tells whether the cut-scene started, not that it is over. The choice is
    // therefore applied while it plays, and only if the lists still exist after the wait.
    const bool started = co_await play;
    if (life.expired()) co_return;
    if (started && _wheelShowCache && index < static_cast<int32_t>(_wheelShowCache->size()) && currentWorld.selection)
        currentWorld.selection->Apply((*_wheelShowCache)[static_cast<size_t>(index)]);
    // Once the last named cut-scene is running the lists are no longer needed. Dropping them makes
    // its end callback go directly to EndWheelShow. IsIdleState is thus already true during the
    // last cut-scene, before onFinish has run.
    if (index == names - 1 || !started) {
        _giftBuildTimeLineArray.clear();
        _wheelShowCache.reset();
        IsIdleState = true;
    }
    // Only the cut-scene's end leads on; one that did not start ends the show here.
    if (!started) EndWheelShow();
}

Framework::Tasks::Task<bool> GiftFurnitureManager::PlayGiftTimeline(std::optional<std::string> giftBuildTimeLineMsg,
                                                                     std::function<void()> onFinish) {
    // Without a name the result is false and onFinish is not called, so the caller has to carry on
    // by itself.
    if (!giftBuildTimeLineMsg) return Framework::Tasks::Task<bool>::FromResult(false);
    return TimelineController().Play(std::move(*giftBuildTimeLineMsg), std::move(onFinish));
}

// Previews a gift that is not yet acquired. Every return of false comes before the event that
// hides the HUD, so a refused call leaves nothing to restore. True means the preview was begun;
// CantPreviewThreeInOne may still turn it down, and then restore runs.
bool GiftFurnitureManager::Preview(int32_t giftId, int32_t previewType) {
    if (!_isInitialized || IsAcquired(giftId)) return false;
    const Gift::GiftFurniture* row = GetGiftFurnitureTableData(GetGetGiftFurnitureIndex(giftId));
    if (!row || row->ThreeInOnePreview() == 0) return false;
    engine::Vector2 pos;
    float size = 0;
    CameraOf(*row, pos, size);
    const int32_t n = row->FurnitureIDs() ? static_cast<int32_t>(row->FurnitureIDs()->size()) : 0;
    const int32_t m = row->FurnitureUpgradeGroupIDs() ? static_cast<int32_t>(row->FurnitureUpgradeGroupIDs()->size()) : 0;
    auto restore = [] { Dispatch(GameEventDef::CancelHideInQueueUIAndHUD); };
    // Exactly one furniture opens the single view, whether it is listed directly or through a
    // group. Two or more, and also none, take the group path.
    if (n + m == 1) {
        int64_t fid = 0;
        if (n == 1) {
            fid = tables::At(row->FurnitureIDs(), 0);
        } else {
            // Takes the first furniture of the group's chain, whatever its current level, unlike
            // ShownFurniture, which takes the current one.
            auto g = _furnitureUpgradeId2IndexMap.find(row->FurnitureUpgradeGroupIDs()->Get(0));
            const auto* upgrades = _furnitureUpgradeTable ? _furnitureUpgradeTable->table->Data() : nullptr;
            if (g == _furnitureUpgradeId2IndexMap.end() || !upgrades || g->second >= static_cast<int32_t>(upgrades->size())) return false;
            const auto* chain = upgrades->Get(static_cast<flatbuffers::uoffset_t>(g->second))->FurnitureID();
            if (!chain || chain->size() == 0) return false;
            fid = tables::At(chain, 0);
        }
        if (fid == 0) return false;
        Dispatch(GameEventDef::HideInQueueUIAndHUD);
        PreviewOneFurnitureInGift(giftId, fid, pos, size, previewType, restore, 0, false);
    } else {
        Dispatch(GameEventDef::HideInQueueUIAndHUD);
        PreviewFurnitureGroupInGift(row, pos, size, restore);
    }
    return true;
}

// Shared by Preview and the receive show. After the camera move it locks camera control and long
// taps and opens the view; ProcessPreviewFinish undoes both locks when the view finishes.
void GiftFurnitureManager::PreviewOneFurnitureInGift(int32_t furnitureGiftId, int64_t fid, engine::Vector2 previewCameraPos,
                                                     float previewCameraSize, int32_t previewType, std::function<void()> onFinish,
                                                     int32_t curSelectIndex, bool open4ReceiveShow) {
    std::weak_ptr<int> life = _life;
    MoveCameraThen(previewCameraPos, previewCameraSize, [=, this] {
        // The token is tested first because the second check is a member call. When that check
        // refuses, it has already run onFinish, so nothing may follow here.
        if (life.expired() || CantPreviewThreeInOne(fid, onFinish)) return;
        if (BaseCameraController* camera = Camera()) camera->pauseCameraController();
        LongTapFurnitureHelper::ActiveLongTapFurniture = false;
        ThreeInOneViewRequest request;
        request.fid = fid;
        request.selectedIndex = -1;
        request.longTouch = true;
        request.source = ThreeInOneSource::Bonus;
        // The finish reason is dropped at this point; _WheelShowImpl reads it from the view
        // manager instead.
        request.onFinish = [onFinish](ThreeInOneFinishReason) { ProcessPreviewFinish(onFinish); };
        request.previewType = previewType;
        request.previewGiftId = furnitureGiftId;
        request.previewInGift = true;
        request.previewGiftCount = _wheelShowCache ? static_cast<int32_t>(_wheelShowCache->size()) : 0;
        request.curSelectIndex = curSelectIndex;
        request.open4ReceiveShow = open4ReceiveShow;
        ThreeInOneManager::Instance().Open4ThreeInOneView(std::move(request));
    });
}

// Returns true when the preview is refused, and onFinish has then already run. Without a world or
// a record for the furniture nothing is refused. The four listed nodes skip the area check; for
// the others the area must be unlocked for tasks.
bool GiftFurnitureManager::CantPreviewThreeInOne(int64_t fid, const std::function<void()>& onFinish) {
    IFurnitureWorld* world = currentWorld.world;
    auto rec = world ? world->GetFidStruct(fid) : std::nullopt;
    if (!rec) return false;
    const int32_t node = rec->FNodeId;
    if (node == 42 || node == 51 || node == 44 || node == 45 || world->IsUnlock4Task(rec->AreaId)) return false;
    EventManager::Instance()->DispatchEvent(
        GameEventDef::ThreeInOneLongTouchExit,
        engine::Vector2(static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) / 2), 316);
    // Finishing here as a closed view would brings the HUD back after a Preview, and moves a
    // receive show on instead of leaving it stuck.
    ProcessPreviewFinish(onFinish);
    return true;
}

void GiftFurnitureManager::ProcessPreviewFinish(const std::function<void()>& onFinish) {
    if (IFurnitureHighlights::Installed) IFurnitureHighlights::Installed->CloseFurnitureTwinkle();
    if (BaseCameraController* camera = Camera()) camera->resumeCameraController();
    LongTapFurnitureHelper::ActiveLongTapFurniture = true;
    // Has to come last: in a receive show the callback can open the next view at once, which locks
    // the camera and long taps again. Unlocking after it would release the locks of that new view.
    if (onFinish) onFinish();
}

// Puts the new styles into the world as patches, remembers the old ones, and waits for the patches
// to load before anything is highlighted or opened. The preview stays until RecoverPreview, which
// also runs onFinish.
void GiftFurnitureManager::PreviewFurnitureGroupInGift(const Gift::GiftFurniture* row, engine::Vector2 previewCameraPos,
                                                       float previewCameraSize, std::function<void()> onFinish) {
    if (!row) return;
    _previewFidCache = ShownFurniture(*row, false);
    _prePreviewFidCache.emplace();
    _prePreviewFidCache->reserve(_previewFidCache->capacity());
    IFurnitureWorld* world = currentWorld.world;
    for (int64_t f : *_previewFidCache) {
        auto rec = world ? world->GetFidStruct(f) : std::nullopt;
        if (!rec) continue;
        world->ChangeFnProperty(FnPatch{rec->AreaId, rec->FNodeId, FnPropertyType::Style, f, 0}, true, false);
        // Still the style from before: the patch takes effect when the scene applies it.
        int64_t before = world->GetFnProperty(rec->AreaId, rec->FNodeId, FnPropertyType::Style);
        _prePreviewFidCache->push_back({rec->AreaId, rec->FNodeId, before});
    }
    _previewGroupOnFinish = std::move(onFinish);
    _previewGroupData = {world ? world->CurVersion() : 0, previewCameraPos, previewCameraSize, row->ThreeInOneUnlockTipsID()};
    // A listener must be removed from the world it was added to, which may differ from the current
    // one, so this precedes the assignment below.
    if (_previewLoadWorld) _previewLoadWorld->RemoveEndPatchLoadListener(_previewLoadListener);
    _previewLoadWorld = world;
    if (world) {
        std::weak_ptr<int> life = _life;
        _previewLoadListener = world->AddEndPatchLoadListener([this, life](int32_t version) {
            if (!life.expired()) PreviewLoadFinish(version);
        });
    }
}

void GiftFurnitureManager::PreviewLoadFinish(int32_t version) {
    if (_previewGroupData.Version < version) return;
    // Removed on the first accepted load, so later patches, including those of RecoverPreview, do
    // not open the preview again.
    if (_previewLoadWorld) _previewLoadWorld->RemoveEndPatchLoadListener(_previewLoadListener);
    _previewLoadWorld = nullptr;
    if (IFurnitureHighlights::Installed && _previewFidCache) IFurnitureHighlights::Installed->OpenFurnitureGroupTwinkle(*_previewFidCache);
    _previewFidCache.reset();
    std::weak_ptr<int> life = _life;
    MoveCameraThen(_previewGroupData.PreviewCameraPos, _previewGroupData.PreviewCameraSize, [this, life] {
        if (!life.expired()) PreviewLoadFinishSub();
    });
}

void GiftFurnitureManager::PreviewLoadFinishSub() {
    if (BaseCameraController* camera = Camera()) camera->pauseCameraController();
    LongTapFurnitureHelper::ActiveLongTapFurniture = false;
    ThreeInOneEnterData data;
    data.enterType = ThreeInOneEnterType::Preview;
    data.unlockTipId = _previewGroupData.ThreeInOneUnlockTipsId;
    EventManager::Instance()->DispatchEvent(GameEventDef::ThreeInOneEnter, data);
}

// Undoes a group preview: releases the locks, queues the remembered styles as new patches and runs
// the stored onFinish. It may be called before the patches have loaded, and a second call finds
// neither styles nor a callback left.
void GiftFurnitureManager::RecoverPreview() {
    if (IFurnitureHighlights::Installed) IFurnitureHighlights::Installed->CloseFurnitureGroupTwinkle();
    if (BaseCameraController* camera = Camera()) camera->resumeCameraController();
    LongTapFurnitureHelper::ActiveLongTapFurniture = true;
    // A preview undone before its patches loaded never highlights afterwards.
    if (_previewLoadWorld) _previewLoadWorld->RemoveEndPatchLoadListener(_previewLoadListener);
    _previewLoadWorld = nullptr;
    if (_prePreviewFidCache && currentWorld.world)
        for (const FidCache& e : *_prePreviewFidCache)
            currentWorld.world->ChangeFnProperty(FnPatch{e.AreaId, e.FnIndex, FnPropertyType::Style, e.Fid, 0}, true, false);
    _prePreviewFidCache.reset();
    auto done = std::move(_previewGroupOnFinish);
    _previewGroupOnFinish = nullptr;
    if (done) done();
}

// Drops the state without telling anyone: no onFinish runs and no old style is put back. The
// display controller is released but kept, while the timeline controller is disposed of and
// destroyed.
void GiftFurnitureManager::ClearPresentation() {
    if (_displayAssetController) _displayAssetController->Release();
    _wheelShowCache.reset();
    _giftBuildTimeLineArray.clear();
    _previewFidCache.reset();
    _prePreviewFidCache.reset();
    if (_previewLoadWorld) _previewLoadWorld->RemoveEndPatchLoadListener(_previewLoadListener);
    _previewLoadWorld = nullptr;
    if (_timelineController) _timelineController->Dispose();
    _timelineController.reset();
}

}  // namespace storyworld
