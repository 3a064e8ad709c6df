#include "match3/bus/message_share_data_manager.h"

#include <algorithm>

namespace Core {

namespace {
// Nodes this thread has made: the spares never outnumber them.
thread_local size_t tNodesMade = 0;
}  // namespace

MessageShareDataManager::Spares& MessageShareDataManager::spares() {
    static thread_local Spares nodes;
    return nodes;
}

void MessageShareDataManager::insert(Map& map, uint32_t id, std::shared_ptr<IShareData> data) {
    Spares& spares = MessageShareDataManager::spares();
    if (spares.empty()) {
        map.insert_or_assign(id, std::move(data));
        // Room for every node made, so that giving one back never allocates.
        if (spares.capacity() < ++tNodesMade) spares.reserve(tNodesMade * 2);
        return;
    }
    Map::node_type node = std::move(spares.back());
    spares.pop_back();
    node.key() = id;
    node.mapped() = std::move(data);
    auto result = map.insert(std::move(node));
    // An id already there keeps its node and takes the new object.
    if (!result.inserted) {
        result.position->second = std::move(result.node.mapped());
        result.node.mapped().reset();
        spares.push_back(std::move(result.node));
    }
}

void MessageShareDataManager::erase(Map& map, Map::iterator it) {
    Map::node_type node = map.extract(it);
    node.mapped().reset();
    spares().push_back(std::move(node));
}


uint32_t MessageShareDataManager::AddShareData(std::shared_ptr<IShareData> data) {
    uint32_t id = _instanceId;
    // After a wrap an id may still be in use: never hand it out twice.
    while (_shareDatas.count(id) != 0) ++id;
    _instanceId = id + 1;
    if (data) data->SetInstanceId(id);
    insert(_shareDatas, id, data);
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
        auto it = _shareDatas.find(id);
        if (it == _shareDatas.end()) continue;
        std::shared_ptr<IShareData> data = std::move(it->second);
        erase(_shareDatas, it);
        if (data) data->Release();
    }
    ids.clear();
    _autoReleaseCount.store(requested, std::memory_order_release);
}

void MessageShareDataManager::TakeRegistrations() {
    purgeReleased();
    for (auto& [id, data] : _published) insert(_readable, id, std::move(data));
    _published.clear();
}

void MessageShareDataManager::purgeReleased() {
    if (_handedRelease.empty()) return;
    if (_autoReleaseCount.load(std::memory_order_acquire) != _requestReleaseCount.load(std::memory_order_relaxed))
        return;
    for (uint32_t id : _handedRelease) {
        const auto it = _readable.find(id);
        if (it != _readable.end()) erase(_readable, it);
    }
    _handedRelease.clear();
}

std::shared_ptr<IShareData> MessageShareDataManager::GetReadOnly(uint32_t instanceId) {
    purgeReleased();
    auto it = _readable.find(instanceId);
    return it == _readable.end() ? nullptr : it->second;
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
    // The few nodes still in the maps are freed: only play feeds the spares.
    _readable.clear();
    _published.clear();
    _registered.clear();
    for (auto& [id, data] : _shareDatas)
        if (data) data->Release();
    _shareDatas.clear();
}

}  // namespace Core
