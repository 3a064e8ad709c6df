/*
 * Subscribes to the touch system while enabled and answers a gesture by working out a world point
 * and a ray, picking with them, and dispatching events for what was hit. The pick goes through the
 * shared StoryWorld manager into _clickItem and the ray into _ray; later gestures overwrite both,
 * so they hold the latest result and not a lasting selection. PointAndRay has to succeed before a
 * pick, because it fills both inputs. SendEventToFur picks again for itself and sends a fuller
 * payload.
 */
#include "storyworld/camera/home_touch.h"

#include <exception>
#include <string>

#include "engine/camera.h"
#include "engine/log_console.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/input/skivan.h"

namespace storyworld {

using Core::Event::EventManager;
using Core::Event::GameEventDef;
using Core::TouchSystem::EvtType;
using Core::TouchSystem::Gesture;
using Core::TouchSystem::Skivan;

void HomeTouch::OnEnable() {
    // Dropping old subscriptions first keeps a repeated enable from adding a second callback per
    // event and losing the first handle.
    UnsubscribeEvent();
    handles_[0] = {EvtType::On_SimpleTap, Skivan::On_SimpleTap.Add([this](const Gesture& g) { OnSimpleTap(g); })};
    handles_[1] = {EvtType::On_LongTapStart,
                   Skivan::On_LongTapStart.Add([this](const Gesture& g) { On_LongTapStart(g); })};
    handles_[2] = {EvtType::On_LongTapEnd, Skivan::On_LongTapEnd.Add([this](const Gesture& g) { On_LongTapEnd(g); })};
    handles_[3] = {EvtType::On_TouchEnd, Skivan::On_TouchEnd.Add([this](const Gesture& g) { On_TouchEnd(g); })};
}

void HomeTouch::UnsubscribeEvent() {
    for (auto& [type, handle] : handles_) {
        // Handle 0 marks an empty slot, as handles_ starts out; zeroing after removal makes a
        // second call do nothing.
        if (handle != 0) Skivan::EventOf(type).Remove(handle);
        handle = 0;
    }
}

bool HomeTouch::PointAndRay(const Gesture& gesture, engine::Vector3& point) {
    engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr) return false;
    const float x = gesture.position.x, y = gesture.position.y;
    // The point is taken at depth 0, while the ray runs from the near to the far clip plane, so
    // its direction holds for perspective and orthographic cameras alike.
    point = cam->ScreenToWorldPoint({x, y, 0});
    const engine::Vector3 nearPoint = cam->ScreenToWorldPoint({x, y, cam->nearClipPlane});
    const engine::Vector3 farPoint = cam->ScreenToWorldPoint({x, y, cam->farClipPlane});
    _ray.origin = nearPoint;
    _ray.direction = (farPoint - nearPoint).normalized();
    return true;
}

void HomeTouch::OnSimpleTap(const Gesture& gesture) {
    engine::Vector3 point;
    if (!PointAndRay(gesture, point) || StoryWorld == nullptr) return;
    StoryWorld->GetClickItem(point, _ray, _clickItem);
    // NPC, furniture and area are tested separately, so one tap can raise up to three events. An
    // id must be above 0, while area 0 already counts.
    if (_clickItem.NPCID > 0)
        EventManager::Instance()->DispatchEvent(GameEventDef::SimpleTapNpc, point, _clickItem.NPCID);
    if (_clickItem.FurnitureID > 0) SendEventToFur(&gesture, GameEventDef::SimpleTapFur);
    const int32_t area = StoryWorld->GetClickArea(point);
    if (area >= 0) EventManager::Instance()->DispatchEvent(GameEventDef::SimpleTapArea, point, area);
}

void HomeTouch::SendEventToFur(const Gesture* gesture, uint32_t eventId) {
    engine::Vector3 point;
    if (gesture == nullptr || !PointAndRay(*gesture, point)) return;
    // Without a story world the event still goes out, carrying the invalid area and a reset item,
    // so no earlier pick leaks into it.
    int32_t area = HomeClickMgr::InvalidClickAreaID;
    if (StoryWorld != nullptr) {
        area = StoryWorld->GetClickArea(point);
        StoryWorld->GetClickItem(point, _ray, _clickItem);
    } else {
        _clickItem.Reset();
    }
    EventManager::Instance()->DispatchEvent(eventId, gesture->position, _clickItem.FurnitureID, area, point,
                                            _clickItem.NPCID);
}

void HomeTouch::On_LongTapStart(const Gesture& gesture) {
    try {
        engine::Vector3 point;
        if (!PointAndRay(gesture, point)) return;
        // Decide on what lies under this long tap, not on the previous gesture's pick.
        if (StoryWorld != nullptr) StoryWorld->GetClickItem(point, _ray, _clickItem);
        if (_clickItem.FurnitureID <= 0) return;
        SendEventToFur(&gesture, GameEventDef::LongTapStartFur);
    } catch (const std::exception& e) {
        engine::LogConsole::Write(engine::LogType::Error, "HomeTouch.On_LongTapStart    _clickItem.FurnitureID: " +
                                                              std::to_string(_clickItem.FurnitureID) + " " + e.what());
    }
}

// Unlike the start, the end has no furniture check: it is sent even when the finger has moved off
// the furniture, with whatever the new pick gives.
void HomeTouch::On_LongTapEnd(const Gesture& gesture) { SendEventToFur(&gesture, GameEventDef::LongTapEndFur); }

void HomeTouch::On_TouchEnd(const Gesture& gesture) {
    engine::Vector3 point;
    if (!PointAndRay(gesture, point)) return;
    if (StoryWorld != nullptr) StoryWorld->GetClickItem(point, _ray, _clickItem);
    if (_clickItem.FurnitureID >= 1)
        EventManager::Instance()->DispatchEvent(GameEventDef::TouchEndFur, point, _clickItem.FurnitureID);
}

void HomeTouch::On_LongTap(const Gesture& gesture) {
    engine::Vector3 point;
    if (!PointAndRay(gesture, point) || StoryWorld == nullptr) return;
    StoryWorld->GetClickItem(point, _ray, _clickItem);
    if (_clickItem.FurnitureID > 0)
        EventManager::Instance()->DispatchEvent(GameEventDef::LongTapFur, point, _clickItem.FurnitureID);
    engine::LogConsole::Write(engine::LogType::Log,
                              "----------     LongTap    ----------        FID  " + std::to_string(_clickItem.FurnitureID));
}

}  // namespace storyworld
