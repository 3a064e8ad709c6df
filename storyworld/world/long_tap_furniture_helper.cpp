/*
 * Listens for furniture taps on the event bus and answers with further events or by opening and
 * updating the three-in-one view. A normal room registers long-tap start, long-tap end and
 * simple-tap observers, while a branch room handles everything from the simple tap. Handlers first
 * pass the loading and state gates, then the area lock and CheckLongTap4ThreeInOneValid.
 * _isInThreeInOneState decides whether a simple tap means interactive furniture or a new choice in
 * the open view, and curLongTouchFid remembers the furniture last accepted.
 */
#include "storyworld/world/long_tap_furniture_helper.h"

#include <any>
#include <exception>
#include <string>

#include "storyworld/furniture_choice/three_in_one_manager.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/logging/zb_debug.h"
#include "storyworld/furniture/furniture_slot_mutex.h"
#include "storyworld/scene/isometric_area_table.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/world/isometric_world.h"
#include "storyworld/world/isometric_world_behavior.h"

namespace storyworld {

namespace {

using Core::Event::EventManager;
using Core::Event::GameEvent;
using Core::Event::GameEventDef;

constexpr int32_t kTapLockedReason = 316;
constexpr int32_t kTapInvalidReason = 315;

// An unset hook counts as no; calling an empty std::function would throw.
bool TapAsk(const std::function<bool()>& f) { return f && f(); }

template <class T>
T TapDatum(const GameEvent& e, size_t i, T fallback = {}) {
    if (i >= e.Data().size()) return fallback;
    // The pointer form of any_cast gives null on a mismatch instead of throwing. The type must
    // match exactly: a datum boxed as int32_t and read as int64_t yields the fallback, not a
    // converted number.
    const T* v = std::any_cast<T>(&e.Data()[i]);
    return v ? *v : fallback;
}

// Datum 1 is the fid, boxed as a 64-bit integer; anything else is not a furniture tap.
bool TapHasFid(const GameEvent& e) { return e.Data().size() > 1 && std::any_cast<int64_t>(&e.Data()[1]) != nullptr; }

}  // namespace

void LongTapFurnitureHooks::Reset() {
    isInMainTask = isViewOpen = isThreeInOneLoading = isThreeInOneViewOpen = nullptr;
    isValidFn4ThreeInOne = nullptr;
    changeIcon4ThreeInOneView = nullptr;
    closeFurnitureTwinkle = nullptr;
}

LongTapFurnitureHelper::LongTapFurnitureHelper(IsometricWorldBehavior& host) : _host(host) {
    EventManager* bus = EventManager::Instance();
    // A branch room stores its one observer in the simple-tap handle, so Dispose removes it the
    // same way. The other two handles stay 0 and are skipped there.
    if (host.isBranchRoom) {
        _onSimpleTapHandle = bus->RegisterObserver(GameEventDef::SimpleTapFur, [this](GameEvent& e) { BranchRoomTapFur(e); });
    } else {
        _onLongTouchStartHandle = bus->RegisterObserver(GameEventDef::LongTapStartFur, [this](GameEvent& e) { OnLongTapStartFur(e); });
        _onLongTouchEndHandle = bus->RegisterObserver(GameEventDef::LongTapEndFur, [this](GameEvent& e) { OnLongTapEndFur(e); });
        _onSimpleTapHandle = bus->RegisterObserver(GameEventDef::SimpleTapFur, [this](GameEvent& e) { OnSimpleTapFur(e); });
    }
    ActiveLongTapFurniture = true;
}

void LongTapFurnitureHelper::Dispose() {
    EventManager* bus = EventManager::Instance();
    // The observers capture this, so they must be gone before the helper is. Zeroing each handle
    // lets the destructor call Dispose again after an explicit call without unregistering twice.
    for (uint32_t* h : {&_onLongTouchStartHandle, &_onLongTouchEndHandle, &_onSimpleTapHandle}) {
        if (*h != 0) bus->UnRegisterObserver(*h);
        *h = 0;
    }
}

bool LongTapFurnitureHelper::CheckLongTap4ThreeInOneValid(int64_t fid) const {
    const char* failed = nullptr;
    if (TapAsk(LongTapFurnitureHooks::isInMainTask)) {
        failed = "CheckLongTap4ThreeInOneValid  IsInMainTask";
    } else if (TapAsk(LongTapFurnitureHooks::isViewOpen)) {
        failed = "CheckLongTap4ThreeInOneValid  UIManager IsViewOpen";
    } else if (fid < 1) {
        ZBDebug::Log("CheckLongTap4ThreeInOneValid  fid <= 0 " + std::to_string(fid));
        // The test is on the last five digits: 201000000150 leaves 150 and is refused, while
        // 201000000200 leaves 200 and goes on to the style check.
        return false;
    } else if (fid % 100000 < 200) {
        ZBDebug::Log("CheckLongTap4ThreeInOneValid  fid % 100000 < 200 " + std::to_string(fid));
        // A set hook decides alone. Without it the loaded style data is asked, and with no data
        // loaded the fid is refused.
        return false;
    } else if (!(LongTapFurnitureHooks::isValidFn4ThreeInOne ? LongTapFurnitureHooks::isValidFn4ThreeInOne(fid)
                                                             : ThreeInOneData::Current && ThreeInOneData::Current->IsValidFn4ThreeInOne(fid))) {
        ZBDebug::Log("CheckLongTap4ThreeInOneValid  !IsValidFn4ThreeInOne " + std::to_string(fid));
        return false;
    }
    if (failed) {
        ZBDebug::Log(failed);
        return false;
    }
    return true;
}

void LongTapFurnitureHelper::OpenView(int64_t fid, std::function<void()> finished) {
    ThreeInOneViewRequest r;
    r.fid = fid;
    r.selectedIndex = -1;
    r.longTouch = true;
    r.source = ThreeInOneSource::Normal;
    // Runs for every finish reason. The caller's callback comes first and may be empty, as it is
    // for a branch room; the twinkle is closed after it.
    r.onFinish = [finished = std::move(finished)](ThreeInOneFinishReason) {
        if (finished) finished();
        if (LongTapFurnitureHooks::closeFurnitureTwinkle) LongTapFurnitureHooks::closeFurnitureTwinkle();
    };
    r.previewType = 0;
    r.previewGiftId = -1;
    r.previewInGift = false;
    r.previewGiftCount = 1;
    r.curSelectIndex = -1;
    r.open4ReceiveShow = false;
    ThreeInOneManager::Instance().Open4ThreeInOneView(std::move(r));
}

void LongTapFurnitureHelper::Open4ThreeInOneView(int64_t fid) {
    // Set before opening, so that a view which finishes during the call can still clear the flag.
    // In the other order the flag would stay set with no view left, and long taps would be ignored
    // until Reset.
    _isInThreeInOneState = true;
    OpenView(fid, [this] { _isInThreeInOneState = false; });
}

bool LongTapFurnitureHelper::AreaUnlocked(int32_t areaId) const {
    const IsometricWorld* w = IsometricWorldBehavior::Instance();
    // Without a world every area counts as locked.
    return w && w->IsUnlock4Task(areaId);
}

// Event data by index: 0 screen point, 1 fid, 2 area id, 3 scene position. Missing entries take
// fallbacks, except the fid, without which the event is dropped.
void LongTapFurnitureHelper::OnLongTapStartFur(GameEvent& e) {
    if (TapAsk(LongTapFurnitureHooks::isThreeInOneLoading) || !ActiveLongTapFurniture || _isInThreeInOneState || !TapHasFid(e))
        return;
    try {
        int32_t areaId = TapDatum<int32_t>(e, 2, -1);
        const engine::Vector2 screen = TapDatum<engine::Vector2>(e, 0);
        _clickScenePos = TapDatum<engine::Vector3>(e, 3);
        const int64_t fid = TapDatum<int64_t>(e, 1);
        // A real fid overrides the area sent with the event. For 203000000250 the divisions give
        // 203 and 2, so the area is 203 - 200 = 3. With fid -1 the sent area stands, and an
        // unlocked one still ends in the invalid reason because the check refuses fids below 1.
        if (fid != -1) areaId = static_cast<int32_t>(fid / 1000000000LL - (fid / 100000000000LL) * 100);
        if (areaId == -1) return;
        EventManager* bus = EventManager::Instance();
        if (!AreaUnlocked(areaId)) {
            bus->DispatchEvent(GameEventDef::ThreeInOneLongTouchExit, screen, kTapLockedReason);
        } else if (CheckLongTap4ThreeInOneValid(fid)) {
            bus->DispatchEvent(GameEventDef::ThreeInOneLongTouchEnter, screen, fid);
            // Recorded only once the dispatch has returned, so an exception from it leaves the
            // earlier fid in place.
            curLongTouchFid = fid;
        } else {
            bus->DispatchEvent(GameEventDef::ThreeInOneLongTouchExit, screen, kTapInvalidReason);
        }
    } catch (const std::exception&) {
        ZBDebug::LogError("HomeTouch.LongTapFurnitureHelper  fid: " + std::to_string(TapDatum<int64_t>(e, 1)) +
                          "  clickAreaId: " + std::to_string(TapDatum<int32_t>(e, 2)));
    }
}

void LongTapFurnitureHelper::OnLongTapEndFur(GameEvent& e) {
    // A missing npc id reads as 0 and therefore ends a furniture touch. None of the gates of the
    // start handler apply here.
    const int32_t npcId = TapDatum<int32_t>(e, 4);
    if (npcId < 1) EventManager::Instance()->DispatchEvent(GameEventDef::ThreeInOneLongTouchExit);
    else EventManager::Instance()->DispatchEvent(GameEventDef::LongTouchNpcExit, npcId);
}

void LongTapFurnitureHelper::OnSimpleTapFur(GameEvent& e) {
    if (TapAsk(LongTapFurnitureHooks::isThreeInOneLoading) || !ActiveLongTapFurniture || !TapHasFid(e)) return;
    const int64_t fid = TapDatum<int64_t>(e, 1);
    if (!_isInThreeInOneState) {
        int32_t clickType = 0;
        try {
            const IsometricWorld* w = IsometricWorldBehavior::Instance();
            // Same area digits as in the long-tap start, taken by remainder: 203 % 100 = 3. An
            // area without a table ends the tap silently.
            const IsometricAreaTable* t =
                w && w->Data() ? w->Data()->AreaTable(static_cast<int32_t>(fid / 1000000000LL % 100)) : nullptr;
            if (!t) return;
            clickType = t->GetFidClickType(fid);
        } catch (const std::exception& ex) {
            ZBDebug::LogWarning(std::string("OnSimpleTapFur Error:  ") + ex.what());
            return;
        }
        if (clickType < 1) return;
        EventManager::Instance()->DispatchEvent(GameEventDef::InteractiveFur, fid, clickType, TapDatum<engine::Vector3>(e, 3));
        return;
    }
    const IsometricWorld* w = IsometricWorldBehavior::Instance();
    // Asks about the furniture chosen so far, not the one just tapped: while that one is a mutex
    // furniture, a tap elsewhere does not move the choice.
    const bool mutex = w && w->FurnitureSlotMutexExtendMgr()->CheckIsMutexFur(curLongTouchFid);
    if (CheckLongTap4ThreeInOneValid(fid) && !mutex) {
        if (LongTapFurnitureHooks::changeIcon4ThreeInOneView) LongTapFurnitureHooks::changeIcon4ThreeInOneView(fid);
        // Follows the accepted tap even when no icon hook is set, so the next mutex question
        // concerns this furniture.
        curLongTouchFid = fid;
    }
}

void LongTapFurnitureHelper::BranchRoomTapFur(GameEvent& e) {
    if (TapAsk(LongTapFurnitureHooks::isThreeInOneLoading) || _isInThreeInOneState || !TapHasFid(e)) return;
    // The area comes from the event alone here and is never derived from the fid, so a tap without
    // an area is dropped.
    const int32_t areaId = TapDatum<int32_t>(e, 2, -1);
    const engine::Vector2 screen = TapDatum<engine::Vector2>(e, 0);
    _clickScenePos = TapDatum<engine::Vector3>(e, 3);
    if (areaId == -1) return;
    const int64_t fid = TapDatum<int64_t>(e, 1);
    EventManager* bus = EventManager::Instance();
    if (!AreaUnlocked(areaId)) {
        bus->DispatchEvent(GameEventDef::ThreeInOneLongTouchExit, screen, kTapLockedReason);
    } else if (!CheckLongTap4ThreeInOneValid(fid)) {
        bus->DispatchEvent(GameEventDef::ThreeInOneLongTouchExit, screen, kTapInvalidReason);
    } else if (TapAsk(LongTapFurnitureHooks::isThreeInOneViewOpen)) {
        if (LongTapFurnitureHooks::changeIcon4ThreeInOneView) LongTapFurnitureHooks::changeIcon4ThreeInOneView(fid);
    } else {
        bus->DispatchEvent(GameEventDef::ThreeInOneLongTouch, screen, fid);
        OpenView(fid, nullptr);
    }
}

}  // namespace storyworld
