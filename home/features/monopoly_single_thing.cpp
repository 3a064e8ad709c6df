/*
 * Keeps the board indexes in step with the pieces that are streamed in. Each manager lets its base
 * class handle an activation first, then files the piece under keys taken from its function id; on
 * the way out it takes the piece off the index before the base class step. The indexes hold plain
 * pointers, so an entry may stay only while its piece is active. Taps leave as an event or through
 * MonopolyManager.
 */
#include "home/features/monopoly_single_thing.h"

#include <string>

#include "engine/game_object.h"
#include "engine/log_console.h"
#include "home/features/monopoly_manager.h"
#include "home/render/instance_object.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/zb_debug.h"

namespace home {

namespace {
// The building bound to this very object, if any.
template <class T, class M>
T* BoundTo(const M& manager, InstanceObject& object) {
    // Looks the piece up by function instance id, then compares objects: when another object holds
    // that id, the result is null and the callers leave the index alone.
    T* t = manager.GetBuild(object.Data().data.funcInstanceId);
    return t != nullptr && t->InstanceObject() == &object ? t : nullptr;
}
}  // namespace

void MonopolyGird::OnClick() {
    BaseFuncBuild::OnClick();
    // Only the index travels: a tap on function id 1234 raises 34, without the room.
    Core::Event::EventManager::Instance()->DispatchEvent(kMPGridClick, MonopolyGridManager::GetGridIndex(functionId));
}

void MonopolySingleThing::OnClick() {
    BaseFuncBuild::OnClick();
    MonopolyManager::Instance().SingleThingClicked(functionId);
}

void MonopolySingleThing::SetVisible(bool visible) {
    // With no engine object loaded the call does nothing, and the wish is not remembered for a
    // later load.
    if (instanceObject != nullptr && instanceObject->Instance() != nullptr) instanceObject->Instance()->SetActive(visible);
}

void MonopolyGridManager::OnActivated(InstanceObject& object) {
    BaseFuncBuildManager<MonopolyGird>::OnActivated(object);
    MonopolyGird* g = BoundTo<MonopolyGird>(*this, object);
    if (g == nullptr) return;
    const int32_t f = g->FunctionId(), room = GetRoomId(f), index = GetGridIndex(f);
    engine::LogConsole::Write(engine::LogType::Log, "OnActivated : " + std::to_string(f) + " - " + std::to_string(room) +
                                                        " - " + std::to_string(index));
    auto& squares = gridRoom2IndexObj[room];
    // A second square with the same index is logged and then replaces the first, so the map holds
    // one square per index.
    if (squares.count(index) != 0) {
        ZBDebug::LogError("重复加载棋格!!! 房间号:" + std::to_string(room) + " index:" + std::to_string(index));
        squares.erase(index);
    }
    squares[index] = g;
}

void MonopolyGridManager::OnUnactivated(InstanceObject& object) {
    if (MonopolyGird* g = BoundTo<MonopolyGird>(*this, object)) {
        const int32_t f = g->FunctionId(), room = GetRoomId(f), index = GetGridIndex(f);
        engine::LogConsole::Write(engine::LogType::Log, "OnUnactivated : " + std::to_string(f) + " - " +
                                                            std::to_string(room) + " - " + std::to_string(index));
        // Leaving squares empty the room's map but don't remove it, so GetGridByRoomId can return
        // an empty map instead of null.
        auto it = gridRoom2IndexObj.find(room);
        if (it == gridRoom2IndexObj.end())
            ZBDebug::LogError("移除不存在的棋格 房间不存在!!! 房间号:" + std::to_string(room) + " index:" + std::to_string(index));
        else if (it->second.erase(index) == 0)
            ZBDebug::LogError("移除不存在的棋格!!! 房间号:" + std::to_string(room) + " index:" + std::to_string(index));
    }
    BaseFuncBuildManager<MonopolyGird>::OnUnactivated(object);
}

void MonopolyGridManager::Destroy() {
    // The pointers go before the base class tears down its side.
    gridRoom2IndexObj.clear();
    BaseFuncBuildManager<MonopolyGird>::Destroy();
}

const MonopolyGridManager::Squares* MonopolyGridManager::GetGridByRoomId(int32_t roomId) const {
    auto it = gridRoom2IndexObj.find(roomId);
    return it != gridRoom2IndexObj.end() ? &it->second : nullptr;
}

bool MonopolyGridManager::IsAllGridPrepared(int32_t roomId) const {
    const Squares* s = GetGridByRoomId(roomId);
    // Counts different indexes only; whether the squares' engine objects are loaded isn't asked
    // here.
    return s != nullptr && s->size() == kBoardSquares;
}

void MonopolyBuildManager::OnActivated(InstanceObject& object) {
    BaseFuncBuildManager<MonopolyBuild>::OnActivated(object);
    // A building in a taken slot replaces the earlier one without a message.
    if (MonopolyBuild* b = BoundTo<MonopolyBuild>(*this, object))
        allBuilds[GetGroup(b->FunctionId())][GetSlot(b->FunctionId())] = b;
}

void MonopolyBuildManager::OnUnactivated(InstanceObject& object) {
    if (MonopolyBuild* b = BoundTo<MonopolyBuild>(*this, object)) {
        auto it = allBuilds.find(GetGroup(b->FunctionId()));
        if (it != allBuilds.end()) it->second.erase(GetSlot(b->FunctionId()));
    }
    BaseFuncBuildManager<MonopolyBuild>::OnUnactivated(object);
}

void MonopolyBuildManager::Destroy() {
    allBuilds.clear();
    BaseFuncBuildManager<MonopolyBuild>::Destroy();
}

const MonopolyBuildManager::Group* MonopolyBuildManager::GetBuildRoom(int32_t group) const {
    auto it = allBuilds.find(group);
    return it != allBuilds.end() ? &it->second : nullptr;
}

void MonopolySingleThingManager::OnActivated(InstanceObject& object) {
    BaseFuncBuildManager<MonopolySingleThing>::OnActivated(object);
    // try_emplace keeps the first thing under a function id; a second one with the same id isn't
    // indexed.
    if (MonopolySingleThing* t = BoundTo<MonopolySingleThing>(*this, object)) tings.try_emplace(t->FunctionId(), t);
}

void MonopolySingleThingManager::OnUnactivated(InstanceObject& object) {
    if (MonopolySingleThing* t = BoundTo<MonopolySingleThing>(*this, object)) {
        auto it = tings.find(t->FunctionId());
        // A duplicate that was never indexed must not take the first one's entry with it.
        if (it != tings.end() && it->second == t) tings.erase(it);
    }
    BaseFuncBuildManager<MonopolySingleThing>::OnUnactivated(object);
}

void MonopolySingleThingManager::Destroy() {
    tings.clear();
    BaseFuncBuildManager<MonopolySingleThing>::Destroy();
}

MonopolySingleThing* MonopolySingleThingManager::GetThing(int32_t funcId) const {
    auto it = tings.find(funcId);
    return it != tings.end() ? it->second : nullptr;
}

}  // namespace home
