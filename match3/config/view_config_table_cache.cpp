/*
 * Verifies a view clip table, wraps its keys and groups in caches and lays the keys out for
 * lookup. The constructor does all of this once; the lookups in the class then only read the
 * finished arrays. layOutKeys sorts the keys by how specific they are and writes one list per
 * first value, so that a search can stop at its first match.
 */
#include "match3/config/view_config_table_cache.h"

#include <flatbuffers/flatbuffers.h>

#include "data/tables/flat_buffer_verifier.h"

namespace Core {

ViewConfigTableCache::ViewConfigTableCache(std::vector<uint8_t> buffer) : buffer_(std::move(buffer)) {
    if (!config::FlatBufferVerifier::Verify<LevelDataViewConfig::ViewConfigTable>(buffer_, nullptr, {})) return;
    // _table points into buffer_, which must stay unchanged from here on.
    _table = flatbuffers::GetRoot<LevelDataViewConfig::ViewConfigTable>(buffer_.data());
    const auto* keys = _table->Keys();
    const auto* groups = _table->Groups();
    const auto* names = _table->CustomKeys();
    const auto* values = _table->CustomValues();
    keyslength = keys != nullptr ? static_cast<int32_t>(keys->size()) : 0;
    customkeyslength = names != nullptr ? static_cast<int32_t>(names->size()) : 0;
    for (int32_t i = 0; i < keyslength; ++i)
        _keys.push_back(std::make_unique<ActionKeyCache>(keys->Get(static_cast<uint32_t>(i))));
    if (groups != nullptr)
        for (uint32_t i = 0; i < groups->size(); ++i) _groups.push_back(std::make_unique<ActionGroupTableCache>(groups->Get(i)));
    for (int32_t i = 0; i < customkeyslength; ++i) {
        const auto* s = names->Get(static_cast<uint32_t>(i));
        _customKeys.push_back(s != nullptr ? s->str() : std::string());
    }
    if (values != nullptr)
        for (uint32_t i = 0; i < values->size(); ++i) _customValues.push_back(values->Get(i));
    // Comes after the groups are made, because each laid-out key takes the pointer of the group at
    // its own index.
    layOutKeys(keys);
    isInit = true;
}

// Example with three groups: keys [5, -1, 3], [-1, 2] and [5] have counts 2, 1 and 1. List 0 holds
// the second key and list 1, for value 5, holds all three in table order, so _listStarts is 0, 1,
// 4.
void ViewConfigTableCache::layOutKeys(
    const flatbuffers::Vector<flatbuffers::Offset<LevelDataViewConfig::ActionKey>>* keys) {
    struct Laid {
        int32_t first;  // -1: any first data key
        int32_t count;  // non-wildcard sub-keys
        MatchKey key;
    };
    std::vector<Laid> laid;
    for (int32_t i = 0; i < keyslength; ++i) {
        const auto* key = keys->Get(static_cast<uint32_t>(i));
        const auto* sub = key != nullptr ? key->SubKeys() : nullptr;
        const uint32_t n = sub != nullptr ? sub->size() : 0;
        const int32_t first = n > 0 ? sub->Get(0) : -1;
        // Recorded before the group check, so a key without a group still counts for
        // HasKeyStartingWith although no lookup can choose it.
        if (first != -1) _firstValues.push_back(first);
        if (i >= GroupsLength()) continue;
        // The first sub-key adds to the count but is not stored in _subKeys: choosing the list by
        // first value has already tested it.
        Laid l{first, first != -1 ? 1 : 0, MatchKey{_groups[static_cast<std::size_t>(i)].get(), 0, 0}};
        l.key.from = static_cast<uint32_t>(_subKeys.size());
        for (uint32_t j = 1; j < n; ++j) {
            const int32_t v = sub->Get(j);
            if (v == -1) continue;
            // The position is kept with the value because skipped wildcards leave gaps: [5, -1, 3]
            // stores only position 2 with value 3.
            _subKeys.push_back(SubKey{j, v});
            ++l.count;
        }
        l.key.to = static_cast<uint32_t>(_subKeys.size());
        laid.push_back(l);
    }
    std::sort(_firstValues.begin(), _firstValues.end());
    _firstValues.erase(std::unique(_firstValues.begin(), _firstValues.end()), _firstValues.end());
    // Stable, so keys with equal counts stay in table order and the earlier one wins.
    std::stable_sort(laid.begin(), laid.end(), [](const Laid& a, const Laid& b) { return a.count > b.count; });
    auto list = [&](bool withFirst, int32_t first) {
        _listStarts.push_back(static_cast<uint32_t>(_matchKeys.size()));
        for (const Laid& l : laid)
            if (l.first == -1 || (withFirst && l.first == first)) _matchKeys.push_back(l.key);
    };
    list(false, 0);
    for (int32_t v : _firstValues) list(true, v);
    // A closing entry gives the last list an end, as list l runs from _listStarts[l] to
    // _listStarts[l + 1].
    _listStarts.push_back(static_cast<uint32_t>(_matchKeys.size()));
    const ActionGroupTableCache* any = nullptr;
    for (std::size_t l = 0; l + 1 < _listStarts.size(); ++l) {
        const MatchKey* lead = _listStarts[l] != _listStarts[l + 1] ? &_matchKeys[_listStarts[l]] : nullptr;
        // An empty range means nothing is left to compare once the list is chosen, so the lead key
        // always matches. One list that is empty, leads with a stricter key or leads to another
        // group rules out the shortcut.
        if (lead == nullptr || lead->from != lead->to || lead->group == nullptr || (any != nullptr && lead->group != any)) {
            any = nullptr;
            break;
        }
        any = lead->group;
    }
    _anyKeysGroup = any;
    // Item states are small numbers: most tables index their lists directly.
    constexpr int64_t kDenseSpan = 256;
    // The difference is taken in 64 bits, since two far-apart int32_t values could overflow.
    if (!_firstValues.empty() && int64_t{_firstValues.back()} - _firstValues.front() < kDenseSpan) {
        _denseFrom = _firstValues.front();
        _denseLists.assign(static_cast<std::size_t>(_firstValues.back() - _denseFrom + 1), 0);
        // Stores i + 1 because list 0 is the wildcard list; values in the gaps keep 0. First
        // values 3 and 5 give 1, 0, 2 from _denseFrom 3.
        for (std::size_t i = 0; i < _firstValues.size(); ++i)
            _denseLists[static_cast<std::size_t>(_firstValues[i] - _denseFrom)] = static_cast<uint32_t>(i + 1);
    }
}

}  // namespace Core
