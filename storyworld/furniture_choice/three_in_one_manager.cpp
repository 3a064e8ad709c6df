/*
 * Runs one furniture style choice from opening to its end. Opening loads the group's styles into
 * parallel view vectors, announces them by event and previews the starting style; OnChange then
 * moves the preview. Confirm and cancel record the result in ThreeInOneData, clear the vectors,
 * finish the selection and call the opener back. A choice confirmed while a cut-scene plays is
 * applied in preview mode and queued until OnConfirm replays it. View indexes and select indexes
 * differ, so _viewToSelect has to be consulted before ClearData empties it.
 */
#include "storyworld/furniture_choice/three_in_one_manager.h"

#include <utility>

#include "engine/cutscene_player.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/core/singleton.h"
#include "storyworld/furniture/furniture_highlights.h"
#include "storyworld/furniture/furniture_selected_data_manager.h"
#include "tables/fid_math.h"

namespace storyworld {

namespace {
using ThreeInOneEv = Core::Event::GameEventDef;

void ThreeInOneRaise(uint32_t id) { Core::Event::EventManager::Instance()->DispatchEvent(id); }
}  // namespace

ThreeInOneManager& ThreeInOneManager::Instance() { return *Global::Singleton::GetInstance<ThreeInOneManager>(); }

void ThreeInOneManager::Reset4Tests() { Global::Singleton::RemoveInstance<ThreeInOneManager>(); }

// The payload points into the manager's vectors, which ClearData empties, so a listener that needs
// the lists later has to copy them.
void ThreeInOneManager::RaiseEnter(const ThreeInOneEnterData& data) const {
    Core::Event::EventManager::Instance()->DispatchEvent(ThreeInOneEv::ThreeInOneEnter, data);
}

bool ThreeInOneManager::TimelinePlaying() {
    // The hook answers the opposite question, hence the negation. With neither hook nor player
    // nothing counts as playing, and CheckPreView confirms at once.
    if (IsTimelineFinished) return !IsTimelineFinished();
    const engine::CutscenePlayer* player = engine::CutscenePlayer::Instance();
    return player && player->isPlaying();
}

// If the second of three styles has no icon, _viewToSelect is {0, 2}, and view index 1 gives
// select index 2.
int32_t ThreeInOneManager::SelectOfView(int32_t viewIndex) const {
    if (viewIndex < 0 || static_cast<size_t>(viewIndex) >= _viewToSelect.size()) return -1;
    return _viewToSelect[static_cast<size_t>(viewIndex)];
}

ThreeInOneManager::LoadIconState ThreeInOneManager::LoadAllIconAsset(int64_t groupId, bool taskOnly, int32_t previewGiftFurnitureId) {
    // Reuse depends on the group id alone. ClearData puts _fnId back to -1, which makes the next
    // call load afresh.
    if (groupId == _fnId) return LoadIconState::DontNeed;
    ClearData();
    // ClearData resets the list and the id, so both are set after it.
    _fnSelectList.emplace();
    _fnId = groupId;
    ThreeInOneData* data = Data();
    if (!data) {
        _fnSelectList.reset();
        _fnId = -1;
        return LoadIconState::Failed;
    }
    for (int64_t id : data->RelatedGroups(groupId)) {
        if (!data->GetFnGroupInfoAndSelectList(id, taskOnly, previewGiftFurnitureId, _fnGroupInfos, *_fnSelectList, _giftIdList, false)) {
            // One failing group fails the whole load. With _fnId at -1, the next load clears the
            // rows that earlier groups added.
            _fnSelectList.reset();
            _fnId = -1;
            return LoadIconState::Failed;
        }
    }
    for (size_t i = 0; i < _fnSelectList->size(); ++i) {
        const Int3& e = (*_fnSelectList)[i];
        if (e.z < 0 || static_cast<size_t>(e.z) >= _fnGroupInfos.size()) continue;
        const FIDConfig::FnGroupInfo* row = _fnGroupInfos[static_cast<size_t>(e.z)];
        std::string icon = ThreeInOneData::StyleIcon(row, e.x);
        // Skipping before the first push keeps the view vectors aligned, so one view index means
        // the same style in all of them.
        if (icon.empty()) continue;
        const int32_t giving = ThreeInOneData::StyleGivingType(row, e.x);
        _unlockTipIds.push_back({e.y, giving});
        _fIds.push_back(ThreeInOneData::StyleFid(row, e.x));
        _icons.push_back(std::move(icon));
        _givingTypes.push_back(giving);
        _viewToSelect.push_back(static_cast<int32_t>(i));
    }
    return LoadIconState::Success;
}

void ThreeInOneManager::Open4ThreeInOneView(int64_t fid, int32_t selected, bool longTouch, ThreeInOneSource source,
                                            std::function<void(ThreeInOneFinishReason)> onFinish, int32_t previewType,
                                            int32_t previewGiftFurnitureId, bool previewInGift, int32_t previewGiftNum,
                                            int32_t curSelectIndex, bool open4ReceiveShow) {
    ThreeInOneViewRequest r;
    r.fid = fid;
    r.selectedIndex = selected;
    r.longTouch = longTouch;
    r.source = source;
    r.onFinish = std::move(onFinish);
    r.previewType = previewType;
    r.previewGiftId = previewGiftFurnitureId;
    r.previewInGift = previewInGift;
    r.previewGiftCount = previewGiftNum;
    r.curSelectIndex = curSelectIndex;
    r.open4ReceiveShow = open4ReceiveShow;
    Open4ThreeInOneView(std::move(r));
}

void ThreeInOneManager::Open4ThreeInOneView(ThreeInOneViewRequest request) {
    // The choice already open wins: the new request is dropped and its onFinish is not called.
    if (_isOpened) return;
    // A successful opening leaves this true; the public setter, Reset or a failed load lowers it.
    _isLoadingState = true;
    _isOpened = true;
    // A long tap loads with taskOnly off, other openings with it on. DontNeed is no failure here,
    // since the lists of that group are still in place.
    if (LoadAllIconAsset(tables::fid::NodeFid(request.fid), !request.longTouch, request.previewGiftId) == LoadIconState::Failed) {
        _isLoadingState = false;
        _isOpened = false;
        if (request.onFinish) request.onFinish(ThreeInOneFinishReason::Error);
        return;
    }
    // Set after loading, because a load runs ClearData, which puts _oriIndex back to -1.
    _oriIndex = request.selectedIndex;
    if (request.selectedIndex < 0 && request.longTouch) _oriIndex = GetSelectIndex(request.fid);
    // A callback still held from before would be overwritten by the next line, so it is ended
    // first.
    ExeThreeInOneOpenFinish();
    _onThreeInOneOpenFinish = std::move(request.onFinish);
    _source = request.source;
    if (IFurnitureHighlights::Installed) IFurnitureHighlights::Installed->OpenFurnitureTwinkle(request.fid);
    _openView = request;
    // The live callback now sits in _onThreeInOneOpenFinish. A moved-from std::function has an
    // unspecified state, so the stored copy is emptied explicitly.
    _openView->onFinish = nullptr;

    ThreeInOneEnterData enter;
    enter.enterType = ThreeInOneEnterType::Default;
    enter.selectIndex = _oriIndex;
    enter.icons = &_icons;
    enter.givingTypes = &_givingTypes;
    enter.fIds = &_fIds;
    enter.unlockTipIds = &_unlockTipIds;
    enter.longTouch = request.longTouch;
    enter.previewType = request.previewType;
    enter.unlockTipId = 0;
    enter.previewInGift = request.previewInGift;
    enter.previewGiftNum = request.previewGiftCount;
    enter.curSelectIndex = request.curSelectIndex;
    enter.giftIdList = &_giftIdList;
    enter.previewGiftFurnitureId = request.previewGiftId;
    RaiseEnter(enter);
    // A starting index of -1 maps to -1, which ChangeToSelectedFurniture ignores, so the view
    // opens without a preview.
    if (ThreeInOneData* data = Data())
        data->ChangeToSelectedFurniture(_fnGroupInfos, _fnSelectList ? &*_fnSelectList : nullptr, SelectOfView(_oriIndex),
                                        request.open4ReceiveShow);
}

// Returns a view index. Ids match when they are equal without their state part or share an upgrade
// group. The fallback is 0, so a result of 0 does not prove a match.
int32_t ThreeInOneManager::GetSelectIndex(int64_t fid) const {
    const int64_t s = tables::fid::WithoutState(fid);
    // Asks whether the gift manager exists first, so that this lookup does not create it.
    std::shared_ptr<GiftFurnitureManager> gifts =
        Global::Singleton::IsCreateInstance<GiftFurnitureManager>() ? Global::Singleton::GetInstance<GiftFurnitureManager>() : nullptr;
    const int32_t u = gifts ? gifts->GetFurnitureUpgradeGroupIndex(s) : -1;
    if (!_fnSelectList) return 0;
    for (size_t v = 0; v < _viewToSelect.size(); ++v) {
        const Int3& e = (*_fnSelectList)[static_cast<size_t>(_viewToSelect[v])];
        if (e.z < 0 || static_cast<size_t>(e.z) >= _fnGroupInfos.size()) continue;
        const int64_t t = tables::fid::WithoutState(ThreeInOneData::StyleFid(_fnGroupInfos[static_cast<size_t>(e.z)], e.x));
        // Negative group indexes are not compared, otherwise two furnitures without a group would
        // match each other.
        if (t == s || (u >= 0 && gifts && gifts->GetFurnitureUpgradeGroupIndex(t) == u)) return static_cast<int32_t>(v);
    }
    return 0;
}

void ThreeInOneManager::ChangeIcon4ThreeInOneView(int64_t fid) {
    if (!_isOpened) return;
    _isLoadingState = true;
    // Unlike in opening, DontNeed also ends here: the group is already loaded, so no event is
    // needed.
    if (LoadAllIconAsset(tables::fid::NodeFid(fid), false, -1) != LoadIconState::Success) {
        _isLoadingState = false;
        return;
    }
    // The running selection belongs to the group just replaced. The opener's callback and
    // _openView stay, as the choice itself goes on.
    if (ThreeInOneData* data = Data(); data && data->context.selection) data->context.selection->SelectCancel();
    _oriIndex = GetSelectIndex(fid);
    FurnitureTwinkle(_oriIndex);
    ThreeInOneEnterData enter;
    enter.enterType = ThreeInOneEnterType::ChangeIcons;
    enter.selectIndex = _oriIndex;
    enter.icons = &_icons;
    enter.givingTypes = &_givingTypes;
    enter.fIds = &_fIds;
    enter.unlockTipIds = &_unlockTipIds;
    enter.giftIdList = &_giftIdList;
    enter.previewGiftFurnitureId = 0;
    RaiseEnter(enter);
}

void ThreeInOneManager::FurnitureTwinkle(int32_t index) {
    IFurnitureHighlights* h = IFurnitureHighlights::Installed;
    if (!h) return;
    // The old blinking ends before the index is checked, so an index outside the view simply stops
    // it.
    h->CloseFurnitureTwinkle();
    if (index >= 0 && static_cast<size_t>(index) < _fIds.size() && _fIds[static_cast<size_t>(index)] > 0)
        h->OpenFurnitureTwinkle(_fIds[static_cast<size_t>(index)]);
}

void ThreeInOneManager::OnChange(int32_t index) {
    FurnitureTwinkle(index);
    if (ThreeInOneData* data = Data())
        data->ChangeToSelectedFurniture(_fnGroupInfos, _fnSelectList ? &*_fnSelectList : nullptr, SelectOfView(index), false);
}

// Takes a select index, not a view index. The flags, lists and stored callback are reset before
// outside code runs, so a callback can open the next choice without having it wiped here.
void ThreeInOneManager::Confirm(int32_t selectIndex, bool inPreviewMode, int64_t fnId, bool raise) {
    curSelectStateReason = ThreeInOneFinishReason::Confirm;
    _isOpened = false;
    _openView.reset();
    // Zero stands for the group on show, which must be read before ClearData.
    if (fnId == 0) fnId = _fnId;
    ThreeInOneData* data = Data();
    if (data) data->SetThreeInOneData(fnId, selectIndex);
    auto done = std::move(_onThreeInOneOpenFinish);
    _onThreeInOneOpenFinish = nullptr;
    ClearData();
    if (data && data->context.selection) data->context.selection->SelectApply(inPreviewMode);
    if (done) done(ThreeInOneFinishReason::Confirm);
    if (raise) ThreeInOneRaise(ThreeInOneEv::ThreeInOneConfirm);
}

void ThreeInOneManager::OnThreeInOneOk(int32_t index, bool inPreviewMode, int64_t fnId) {
    const int32_t select = SelectOfView(index);
    // An index outside the view is passed on unchanged.
    Confirm(select >= 0 ? select : index, inPreviewMode, fnId);
}

// Returns true only when confirming outside a cut-scene has left one playing.
bool ThreeInOneManager::CheckPreView(int32_t index) {
    if (!TimelinePlaying()) {
        OnThreeInOneOk(index, false, 0);
        return TimelinePlaying();
    }
    const int32_t select = SelectOfView(index);
    // Queued before OnThreeInOneOk, which clears both _fnId and the index mapping.
    _preConfirmList.push_back({_fnId, select >= 0 ? select : index});
    OnThreeInOneOk(index, true, 0);
    return false;
}

// Queued indexes are already select indexes, so they go straight to Confirm; OnThreeInOneOk would
// map them a second time.
void ThreeInOneManager::OnConfirm() {
    if (_preConfirmList.empty()) return;
    // A callback may defer more; those wait for the next call.
    std::vector<PreConfirmData> pending = std::move(_preConfirmList);
    _preConfirmList.clear();
    // Each was announced when the player confirmed it in preview.
    for (const PreConfirmData& e : pending) Confirm(e.index, false, e.fnId, false);
}

void ThreeInOneManager::OnCancel(int32_t index, int32_t option) {
    (void)index;
    _isOpened = false;
    _openView.reset();
    curSelectStateReason = ThreeInOneFinishReason::Cancel;
    ThreeInOneData* data = Data();
    // Records the style the choice started with, not the last one previewed, and reads it before
    // ClearData drops it.
    const int32_t select = SelectOfView(_oriIndex);
    if (data) data->SetThreeInOneData(_fnId, select >= 0 ? select : _oriIndex);
    auto done = std::move(_onThreeInOneOpenFinish);
    _onThreeInOneOpenFinish = nullptr;
    ClearData();
    if (data && data->context.selection) data->context.selection->SelectCancel();
    // Cancel raises its event before the callback, while Confirm raises it afterwards.
    ThreeInOneRaise(option == ThreeInOneCancelOption::TokenNotEnough ? ThreeInOneEv::ThreeInOneTokenNotEnough : ThreeInOneEv::ThreeInOneCancel);
    if (done) done(ThreeInOneFinishReason::Cancel);
}

void ThreeInOneManager::Close(ThreeInOneFinishReason reason) {
    if (!_isOpened) return;
    if (reason == ThreeInOneFinishReason::Confirm)
        OnThreeInOneOk(_oriIndex < 0 ? 0 : _oriIndex, false, 0);
    else
        OnCancel(_oriIndex, ThreeInOneCancelOption::Manual);
}

// Drops the opener's callback without calling it, and leaves queued preview confirmations in
// place. The exit event goes out before ClearData, so its listeners can still read the lists.
void ThreeInOneManager::Reset() {
    // The long-tap helper of the world resets itself on the exit event.
    if (IFurnitureHighlights::Installed) IFurnitureHighlights::Installed->CloseFurnitureTwinkle();
    ThreeInOneRaise(ThreeInOneEv::ThreeInOneExit);
    ClearData();
    _onThreeInOneOpenFinish = nullptr;
    _isLoadingState = false;
    _isOpened = false;
    _openView.reset();
}

void ThreeInOneManager::ExeThreeInOneOpenFinish() {
    auto done = std::move(_onThreeInOneOpenFinish);
    _onThreeInOneOpenFinish = nullptr;
    if (done) done(ThreeInOneFinishReason::Confirm);
}

// Leaves _preConfirmList alone on purpose: CheckPreView queues an entry just before Confirm comes
// through here.
void ThreeInOneManager::ClearData() {
    _oriIndex = -1;
    _fnId = -1;
    _fnGroupInfos.clear();
    _fIds.clear();
    _icons.clear();
    _unlockTipIds.clear();
    _givingTypes.clear();
    _giftIdList.clear();
    _viewToSelect.clear();
    _fnSelectList.reset();
    _fnSelectList4Icons.reset();
}

// Looks up the icon of the gift's first furniture id only. Separate rows and a separate select
// list keep the index mapping of an open choice intact.
std::optional<std::string> ThreeInOneManager::GetFurnitureIcon(int32_t giftId) {
    _fnSelectList4Icons.emplace();
    const Gift::GiftFurniture* row = GiftFurnitureManager::GetGiftFurnitureTableDataByIndex(giftId);
    ThreeInOneData* data = Data();
    if (!row || !row->FurnitureIDs() || row->FurnitureIDs()->size() == 0 || !data) {
        _fnSelectList4Icons.reset();
        return std::nullopt;
    }
    const int64_t b = row->FurnitureIDs()->Get(0);
    _fnGroupInfos4Icons.clear();
    if (!data->GetFnGroupInfoAndSelectList(tables::fid::NodeFid(b), false, -1, _fnGroupInfos4Icons, *_fnSelectList4Icons, _giftIdList, true)) {
        _fnSelectList4Icons.reset();
        return std::nullopt;
    }
    for (const Int3& e : *_fnSelectList4Icons) {
        if (e.z < 0 || static_cast<size_t>(e.z) >= _fnGroupInfos4Icons.size()) continue;
        const FIDConfig::FnGroupInfo* r = _fnGroupInfos4Icons[static_cast<size_t>(e.z)];
        std::string icon = ThreeInOneData::StyleIcon(r, e.x);
        // The ids must be equal in full here, state part included, unlike in GetSelectIndex.
        if (!icon.empty() && ThreeInOneData::StyleFid(r, e.x) == b) return icon;
    }
    return std::nullopt;
}

// For 2 of 3 the values stay, and isLastFurnitureByCancel holds because 2 >= 3 - 1. For 3 of 3
// both become 0, so isFirstFurniture and isLastFurniture hold together.
void ThreeInOneManager::SetFurnitureProgress(int32_t current, int32_t max) {
    if (current >= max) current = max = 0;
    timelineIndex = current;
    timelineCount = max;
}

}  // namespace storyworld
