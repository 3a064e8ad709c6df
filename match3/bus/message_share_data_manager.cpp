#include "match3/bus/message_share_data_manager.h"

#include <algorithm>

namespace Core {

// Flattened: the list append is otherwise a call of its own for every record.
[[gnu::flatten]] uint32_t MessageShareDataManager::AddShareData(std::shared_ptr<IShareData> data) {
    uint32_t id = _instanceId;
    // A free cell and nothing aside: the id is not in use, and it goes there.
    if (_shareDatas.putFresh(id, data)) {
        _instanceId = id + 1;
        if (data) data->SetInstanceId(id);
        _registered.emplace_back(id, std::move(data));
        return id;
    }
    return addShareDataSlow(std::move(data));
}

uint32_t MessageShareDataManager::addShareDataSlow(std::shared_ptr<IShareData> data) {
    uint32_t id = _instanceId;
    // After a wrap an id may still be in use: never hand it out twice.
    while (_shareDatas.contains(id)) ++id;
    _instanceId = id + 1;
    if (data) data->SetInstanceId(id);
    _shareDatas.put(id, data);
    _registered.emplace_back(id, std::move(data));
    return id;
}

void MessageShareDataManager::publishRegistrations() {
    if (_published.empty()) {
        _published.swap(_registered);
    } else {
        for (auto& entry : _registered) _published.push_back(std::move(entry));
        _registered.clear();
    }
}

void MessageShareDataManager::releaseBatch() {
    const uint32_t requested = _requestReleaseCount.load(std::memory_order_acquire);
    if (_autoReleaseCount.load(std::memory_order_relaxed) == requested) return;
    std::vector<uint32_t>& ids = _needReleaseShareDataIds[_autoReleaseId];
    for (uint32_t id : ids) {
        std::shared_ptr<IShareData> data;
        if (!_shareDatas.take(id, data)) continue;
        if (data) data->Release();
    }
    // The consumer clears the batch once it has dropped the ids on its side.
    _autoReleaseCount.store(requested, std::memory_order_release);
}

void MessageShareDataManager::takeRegistrations() {
    for (auto& [id, data] : _published) _readable.put(id, std::move(data));
    _published.clear();
}

void MessageShareDataManager::ReleaseRegistrationsUnread() {
    purgeReleased();
    for (const auto& entry : _published) AddRequestRelease(entry.first);
    _published.clear();
}

void MessageShareDataManager::dropReleased() {
    if (_autoReleaseCount.load(std::memory_order_acquire) != _requestReleaseCount.load(std::memory_order_relaxed))
        return;
    // The producer is done with the batch: it is this side's again.
    std::vector<uint32_t>& ids = _needReleaseShareDataIds[_autoReleaseId];
    for (uint32_t id : ids) _readable.erase(id);
    ids.clear();
    _handedOver = false;
}

std::shared_ptr<IShareData> MessageShareDataManager::GetReadOnly(uint32_t instanceId) {
    purgeReleased();
    const std::shared_ptr<IShareData>* data = _readable.find(instanceId);
    return data == nullptr ? nullptr : *data;
}

void MessageShareDataManager::addRequestReleaseSlow(uint32_t instanceId) {
    _needReleaseShareDataIds[_requestReleaseId].push_back(instanceId);
}

void MessageShareDataManager::handOverBatch() {
    purgeReleased();
    const uint32_t requested = _requestReleaseCount.load(std::memory_order_relaxed);
    if (_autoReleaseCount.load(std::memory_order_acquire) != requested) return;
    std::vector<uint32_t>& ids = _needReleaseShareDataIds[_requestReleaseId];
    if (ids.empty()) return;
    // A set: each id once. Requests mostly come in id order already.
    if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    _handedOver = true;
    std::swap(_requestReleaseId, _autoReleaseId);
    _requestReleaseCount.store(requested + 1, std::memory_order_release);
}

void MessageShareDataManager::Dispose() {
    _needReleaseShareDataIds[0].clear();
    _needReleaseShareDataIds[1].clear();
    _handedOver = false;
    _readable.clear();
    _published.clear();
    _registered.clear();
    _shareDatas.forEach([](uint32_t, const std::shared_ptr<IShareData>& data) {
        if (data) data->Release();
    });
    _shareDatas.clear();
}

}  // namespace Core
