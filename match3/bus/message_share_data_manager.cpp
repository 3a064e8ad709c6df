#include "match3/bus/message_share_data_manager.h"

namespace Core {

uint32_t MessageShareDataManager::Add(std::shared_ptr<IMessageShareData> record) {
    std::lock_guard<std::mutex> g(lock_);
    uint32_t id = ++nextId_;
    records_[id] = std::move(record);
    return id;
}

std::shared_ptr<IMessageShareData> MessageShareDataManager::Get(uint32_t id) const {
    std::lock_guard<std::mutex> g(lock_);
    auto it = records_.find(id);
    return it == records_.end() ? nullptr : it->second;
}

void MessageShareDataManager::Release(uint32_t id) {
    std::lock_guard<std::mutex> g(lock_);
    records_.erase(id);
}

void MessageShareDataManager::Dispose() {
    std::lock_guard<std::mutex> g(lock_);
    records_.clear();
}

std::size_t MessageShareDataManager::Count() const {
    std::lock_guard<std::mutex> g(lock_);
    return records_.size();
}

}  // namespace Core
