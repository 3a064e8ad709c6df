#pragma once
// One decoded view clip table (one view config at one level of detail): its
// keys, its groups of tracks of clips and its custom values. The bytes are
// verified and kept with the cache; keys and groups decode their contents
// once, on first use, safely from two threads.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "match3/config/action_clip_table_cache.h"

namespace Core {

class ViewConfigTableCache {
public:
    // An invalid buffer gives an empty cache (isInit false).
    explicit ViewConfigTableCache(std::vector<uint8_t> buffer);

    bool isInit = false;
    bool valid() const { return isInit; }
    int32_t KeysLength() const { return keyslength; }
    int32_t GroupsLength() const { return static_cast<int32_t>(_groups.size()); }
    int32_t CustomKeysLength() const { return customkeyslength; }
    int32_t CustomValuesLength() const { return static_cast<int32_t>(_customValues.size()); }
    // Index errors throw std::out_of_range.
    const ActionKeyCache& Keys(int32_t i) const { return *_keys.at(static_cast<std::size_t>(i)); }
    const ActionGroupTableCache& Groups(int32_t i) const { return *_groups.at(static_cast<std::size_t>(i)); }
    const std::string& CustomKeys(int32_t i) const { return _customKeys.at(static_cast<std::size_t>(i)); }
    float CustomValues(int32_t i) const { return _customValues.at(static_cast<std::size_t>(i)); }

private:
    std::vector<uint8_t> buffer_;
    const LevelDataViewConfig::ViewConfigTable* _table = nullptr;
    int32_t keyslength = 0;
    int32_t customkeyslength = 0;
    std::vector<std::unique_ptr<ActionKeyCache>> _keys;
    std::vector<std::unique_ptr<ActionGroupTableCache>> _groups;
    std::vector<std::string> _customKeys;
    std::vector<float> _customValues;
};

}  // namespace Core
