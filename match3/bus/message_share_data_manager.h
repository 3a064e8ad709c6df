#pragma once
// The share-data store of one level: records by instance id, added by the
// logic thread, read and released by the view. Safe across the two threads.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "match3/bus/message_share_data.h"

namespace Core {

class MessageShareDataManager {
public:
    // Stores the record under the next instance id (counting up from 1).
    uint32_t Add(std::shared_ptr<IMessageShareData> record);
    std::shared_ptr<IMessageShareData> Get(uint32_t id) const;
    template <class T>
    std::shared_ptr<T> GetAs(uint32_t id) const {
        return std::dynamic_pointer_cast<T>(Get(id));
    }
    void Release(uint32_t id);
    // Drops every record, with the level's message bus.
    void Dispose();
    std::size_t Count() const;

private:
    mutable std::mutex lock_;
    std::unordered_map<uint32_t, std::shared_ptr<IMessageShareData>> records_;
    uint32_t nextId_ = 0;
};

}  // namespace Core
