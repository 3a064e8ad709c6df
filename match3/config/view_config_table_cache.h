#pragma once
// The cache over one view clip table (one view kind and level of detail): its
// key and group caches and its custom values. The buffer is kept with it.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "match3/config/action_clip_table_cache.h"

namespace Core {

class ViewConfigTableCache {
public:
    // Verifies the bytes before reading them; an invalid buffer gives an empty cache.
    explicit ViewConfigTableCache(std::vector<uint8_t> buffer);

    bool valid() const { return table_ != nullptr; }
    int32_t KeysLength() const { return static_cast<int32_t>(keys_.size()); }
    int32_t GroupsLength() const { return static_cast<int32_t>(groups_.size()); }
    const ActionKeyCache& Keys(int32_t i) const { return *keys_.at(static_cast<std::size_t>(i)); }
    const ActionGroupTableCache& Groups(int32_t i) const { return *groups_.at(static_cast<std::size_t>(i)); }
    // 0 for a name the table does not hold.
    float GetCustomValue(const std::string& name) const;

private:
    std::vector<uint8_t> buffer_;
    const LevelDataViewConfig::ViewConfigTable* table_ = nullptr;
    std::vector<std::unique_ptr<ActionKeyCache>> keys_;
    std::vector<std::unique_ptr<ActionGroupTableCache>> groups_;
    std::unordered_map<std::string, float> custom_;
};

}  // namespace Core
