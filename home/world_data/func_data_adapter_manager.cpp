/*
 * Sends each event of the home world to the feature adapters that handle it. Object events go to
 * the single adapter registered for the object's function type, while free clicks and room
 * switches go to lists filled from each adapter's filter mask. These lists and the type list share
 * ownership of the adapters, so registering, unregistering and disposing must keep them in step.
 * Init reads the installed maker, so the maker has to be set first.
 */
#include "home/world_data/func_data_adapter_manager.h"

#include <algorithm>
#include <exception>

#include "home/render/instance_object.h"
#include "runtime/logging/zb_debug.h"

namespace home {

namespace {
// The function-local static is built on first use and shared by all managers. While it holds no
// maker, Init registers nothing.
FuncDataAdapterManager::AdapterMaker& Maker() {
    static FuncDataAdapterManager::AdapterMaker maker;
    return maker;
}
// Matches by pointer identity, not by function type, and drops duplicates too. The adapter
// reference must not point into the list itself, because remove shifts elements while still
// comparing against it.
void Erase(std::vector<FuncDataAdapterPtr>& list, const FuncDataAdapterPtr& adapter) {
    list.erase(std::remove(list.begin(), list.end(), adapter), list.end());
}
std::string Position(float3 p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}
}  // namespace

void FuncDataAdapterManager::SetAdapterMaker(AdapterMaker maker) { Maker() = std::move(maker); }
const FuncDataAdapterManager::AdapterMaker& FuncDataAdapterManager::GetAdapterMaker() { return Maker(); }

void FuncDataAdapterManager::Init() {
    _funcDataAdapters.reserve(6);
    if (!Maker()) return;
    for (auto& adapter : Maker()()) RegisterFuncDataAdapter(std::move(adapter));
}

int32_t FuncDataAdapterManager::FuncTypeOf(const InstanceObjData& object) {
    return Utility::UnpackFuncId(object.data.funcInstanceId, FuncUnpackMode::Type).type;
}

void FuncDataAdapterManager::Unlist(const FuncDataAdapterPtr& adapter) {
    Erase(_customClickAdapters, adapter);
    Erase(_enterRoomAdapters, adapter);
    Erase(_exitRoomAdapters, adapter);
}

void FuncDataAdapterManager::RegisterFuncDataAdapter(FuncDataAdapterPtr adapter) {
    if (!adapter) return;
    const int32_t type = adapter->FuncType();
    auto it = std::find_if(_funcDataAdapters.begin(), _funcDataAdapters.end(), [&](const auto& e) { return e.first == type; });
    if (it != _funcDataAdapters.end()) {
        // The replaced adapter keeps its place in the update order.
        if (it->second) Unlist(it->second);
        it->second = adapter;
    } else {
        _funcDataAdapters.emplace_back(type, adapter);
    }
    // The mask is read once, here. A replacement joins the end of these lists although it kept its
    // place in the type list: after registering types 1, 2 and 1 again, Update runs 1 before 2,
    // but a room enter both support reaches 2 first.
    const FuncFilterType mask = adapter->FuncFilterMask();
    if (HasFilter(mask, FuncFilterType::SupportCustomClick)) _customClickAdapters.push_back(adapter);
    if (HasFilter(mask, FuncFilterType::SupportEnterRoom)) _enterRoomAdapters.push_back(adapter);
    if (HasFilter(mask, FuncFilterType::SupportExitRoom)) _exitRoomAdapters.push_back(adapter);
}

void FuncDataAdapterManager::UnregisterFuncDataAdapter(const FuncDataAdapterPtr& adapter) {
    if (!adapter) return;
    const int32_t type = adapter->FuncType();
    _funcDataAdapters.erase(std::remove_if(_funcDataAdapters.begin(), _funcDataAdapters.end(),
                                           [&](const auto& e) { return e.first == type; }),
                            _funcDataAdapters.end());
    Unlist(adapter);
}

IFuncDataAdapter* FuncDataAdapterManager::GetFuncDataAdapter(int32_t funcType) const {
    for (const auto& [type, adapter] : _funcDataAdapters)
        if (type == funcType) return adapter.get();
    return nullptr;
}

// Null when no adapter has the object's type; the three object events below then do nothing.
IFuncDataAdapter* FuncDataAdapterManager::AdapterOf(const InstanceObject& object) const {
    return GetFuncDataAdapter(FuncTypeOf(object.Data()));
}

void FuncDataAdapterManager::OnActivated(InstanceObject& object) {
    if (auto* a = AdapterOf(object)) a->OnActivated(object);
}
void FuncDataAdapterManager::OnUnactivated(InstanceObject& object) {
    if (auto* a = AdapterOf(object)) a->OnUnactivated(object);
}
void FuncDataAdapterManager::OnClick(InstanceObject& object) {
    if (auto* a = AdapterOf(object)) a->OnClick(object);
}

bool FuncDataAdapterManager::OnCustomClick(float3 position) {
    ZBDebug::Log("CustomClick", "CheckClickFuncObj_FuncDataAdapterManager_OnCustomClick");
    // The copy shares ownership, so an adapter unregistered during the loop stays alive and is
    // still asked this round, while one registered meanwhile waits for the next click.
    const auto adapters = _customClickAdapters;  // an adapter may register or unregister others
    for (const auto& adapter : adapters) {
        if (!adapter) continue;
        try {
            // An adapter that throws counts as not having taken the click: the error is logged and
            // the next one is asked.
            if (adapter->OnCustomClick(position)) return true;
        } catch (const std::exception& e) {
            ZBDebug::LogError("OnCustomClick " + std::to_string(adapter->FuncType()) + " " + Position(position) + ":" + e.what());
        }
    }
    return false;
}

void FuncDataAdapterManager::OnEnterRoom(int32_t roomId) {
    // Copied for the same reason as in OnCustomClick: changing the list inside a handler could
    // invalidate the loop's iterators.
    const auto adapters = _enterRoomAdapters;
    for (const auto& adapter : adapters) {
        if (!adapter) continue;
        try {
            adapter->OnEnterRoom(roomId);
        } catch (const std::exception& e) {
            ZBDebug::LogError("OnEnterRoom " + std::to_string(adapter->FuncType()) + " " + std::to_string(roomId) + ":" + e.what());
        }
    }
}

void FuncDataAdapterManager::OnExitRoom(int32_t roomId) {
    const auto adapters = _exitRoomAdapters;
    for (const auto& adapter : adapters) {
        if (!adapter) continue;
        try {
            adapter->OnExitRoom(roomId);
        } catch (const std::exception& e) {
            ZBDebug::LogError("OnExitRoom " + std::to_string(adapter->FuncType()) + " " + std::to_string(roomId) + ":" + e.what());
        }
    }
}

void FuncDataAdapterManager::Update() {
    for (const auto& [type, adapter] : _funcDataAdapters)
        if (adapter) adapter->Update();
}

void FuncDataAdapterManager::Dispose() {
    for (const auto& [type, adapter] : _funcDataAdapters)
        if (adapter) adapter->Destroy();
    // Drops only this manager's references, so an adapter that is also held elsewhere outlives its
    // Destroy call.
    _funcDataAdapters.clear();
    // Nothing is dispatched once disposed.
    _customClickAdapters.clear();
    _enterRoomAdapters.clear();
    _exitRoomAdapters.clear();
}

}  // namespace home
