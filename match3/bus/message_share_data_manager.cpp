#include "match3/bus/message_share_data_manager.h"

#include <algorithm>

namespace Core {

uint32_t MessageShareDataManager::AddShareData(std::shared_ptr<IShareData> data) {
    uint32_t id = _instanceId;
    // After a wrap an id may still be in use: never hand it out twice.
    while (_shareDatas.contains(id)) ++id;
    _instanceId = id + 1;
    if (data) data->SetInstanceId(id);
    _shareDatas.put(id, data);
    _registered.emplace_back(id, std::move(data));
    return id;
}

void MessageShareDataManager::PublishRegistrations() {
    if (_registered.empty()) return;
    if (_published.empty()) {
        _published.swap(_registered);
    } else {
        for (auto& entry : _registered) _published.push_back(std::move(entry));
        _registered.clear();
    }
}

void MessageShareDataManager::AutoRelease() {
    const uint32_t requested = _requestReleaseCount.load(std::memory_order_acquire);
    if (_autoReleaseCount.load(std::memory_order_relaxed) == requested) return;
    std::vector<uint32_t>& ids = _needReleaseShareDataIds[_autoReleaseId];
    for (uint32_t id : ids) {
        std::shared_ptr<IShareData> data;
        if (!_shareDatas.take(id, data)) continue;
        if (data) data->Release();
    }
    ids.clear();
    _autoReleaseCount.store(requested, std::memory_order_release);
}

void MessageShareDataManager::TakeRegistrations() {
    purgeReleased();
    for (auto& [id, data] : _published) _readable.put(id, std::move(data));
    _published.clear();
}

void MessageShareDataManager::purgeReleased() {
    if (_handedRelease.empty()) return;
    if (_autoReleaseCount.load(std::memory_order_acquire) != _requestReleaseCount.load(std::memory_order_relaxed))
        return;
    for (uint32_t id : _handedRelease) _readable.erase(id);
    _handedRelease.clear();
}

std::shared_ptr<IShareData> MessageShareDataManager::GetReadOnly(uint32_t instanceId) {
    purgeReleased();
    const std::shared_ptr<IShareData>* data = _readable.find(instanceId);
    return data == nullptr ? nullptr : *data;
}

void MessageShareDataManager::AddRequestRelease(uint32_t instanceId) {
    std::vector<uint32_t>& ids = _needReleaseShareDataIds[_requestReleaseId];
    if (!ids.empty() && ids.back() == instanceId) return;
    ids.push_back(instanceId);
}

void MessageShareDataManager::BatchReleaseShareData() {
    purgeReleased();
    const uint32_t requested = _requestReleaseCount.load(std::memory_order_relaxed);
    if (_autoReleaseCount.load(std::memory_order_acquire) != requested) return;
    std::vector<uint32_t>& ids = _needReleaseShareDataIds[_requestReleaseId];
    if (ids.empty()) return;
    // A set: each id once.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    _handedRelease.assign(ids.begin(), ids.end());
    std::swap(_requestReleaseId, _autoReleaseId);
    _requestReleaseCount.store(requested + 1, std::memory_order_release);
}

void MessageShareDataManager::Dispose() {
    _needReleaseShareDataIds[0].clear();
    _needReleaseShareDataIds[1].clear();
    _handedRelease.clear();
    _readable.clear();
    _published.clear();
    _registered.clear();
    _shareDatas.forEach([](uint32_t, const std::shared_ptr<IShareData>& data) {
        if (data) data->Release();
    });
    _shareDatas.clear();
}

}  // namespace Core
