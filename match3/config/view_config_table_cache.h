#pragma once
// One decoded view clip table (one view config at one level of detail): its
// keys, its groups of tracks of clips and its custom values. The bytes are
// verified and kept with the cache; keys and groups decode their contents
// once, on first use, safely from two threads. The keys are also laid out
// flat when the table is read, for the lookup of the group that matches an
// item's data keys.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <flatbuffers/flatbuffers.h>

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

    // Whether some key has the value as its first sub-key (a wildcard, -1,
    // is no value).
    bool HasKeyStartingWith(int32_t value) const { return listFor(value) != 0; }
    // The group of the key with the most matching sub-keys (-1 matches
    // anything and does not count; a sub-key beyond the data keys does not
    // match), the earlier key on ties; a key without its group is never
    // chosen. Null when no key matches.
    const ActionGroupTableCache* FindGroupByKeys(const std::vector<int32_t>& dataKeys) const {
        return FindGroupByKeys(dataKeys.data(), dataKeys.size());
    }
    const ActionGroupTableCache* FindGroupByKeys(const int32_t* data, std::size_t size) const {
        if (_anyKeysGroup != nullptr) return _anyKeysGroup;
        if (_listStarts.empty()) return nullptr;
        const std::size_t list = size == 0 ? 0 : listFor(data[0]);
        const MatchKey* end = _matchKeys.data() + _listStarts[list + 1];
        for (const MatchKey* k = _matchKeys.data() + _listStarts[list]; k != end; ++k) {
            const SubKey* s = _subKeys.data() + k->from;
            const SubKey* last = _subKeys.data() + k->to;
            while (s != last && s->at < size && data[s->at] == s->value) ++s;
            if (s == last) return k->group;
        }
        return nullptr;
    }

private:
    void layOutKeys(const flatbuffers::Vector<flatbuffers::Offset<LevelDataViewConfig::ActionKey>>* keys);

    // The list of the keys that can match this first data key (0: the
    // wildcard ones only).
    std::size_t listFor(int32_t first) const {
        if (!_denseLists.empty()) {
            const int64_t at = int64_t{first} - _denseFrom;
            return at >= 0 && at < static_cast<int64_t>(_denseLists.size()) ? _denseLists[static_cast<std::size_t>(at)]
                                                                            : 0;
        }
        const auto it = std::lower_bound(_firstValues.begin(), _firstValues.end(), first);
        return it != _firstValues.end() && *it == first ? static_cast<std::size_t>(it - _firstValues.begin()) + 1 : 0;
    }

    // A non-wildcard sub-key past the first.
    struct SubKey {
        uint32_t at;
        int32_t value;
    };
    // A key in the order of the lookup, with its sub-keys in _subKeys[from, to).
    struct MatchKey {
        const ActionGroupTableCache* group;
        uint32_t from;
        uint32_t to;
    };

    std::vector<uint8_t> buffer_;
    const LevelDataViewConfig::ViewConfigTable* _table = nullptr;
    int32_t keyslength = 0;
    int32_t customkeyslength = 0;
    std::vector<std::unique_ptr<ActionKeyCache>> _keys;
    std::vector<std::unique_ptr<ActionGroupTableCache>> _groups;
    std::vector<std::string> _customKeys;
    std::vector<float> _customValues;

    // The keys that can match a first data key, each list by most sub-keys
    // then key order, so the first that matches is the best: list i + 1 for
    // _firstValues[i] (its keys and those with a wildcard first sub-key),
    // list 0 for any other first data key (the wildcard ones only).
    std::vector<int32_t> _firstValues;
    // The list of each value from _denseFrom on, when the first values lie
    // close together (empty otherwise: _firstValues is searched).
    int32_t _denseFrom = 0;
    std::vector<uint32_t> _denseLists;
    std::vector<uint32_t> _listStarts;
    std::vector<MatchKey> _matchKeys;
    std::vector<SubKey> _subKeys;
    // The group every lookup finds, when each list leads with a key that
    // matches any data keys and all those keys share it (most tables hold one
    // all-wildcard key); null otherwise.
    const ActionGroupTableCache* _anyKeysGroup = nullptr;
};

}  // namespace Core
