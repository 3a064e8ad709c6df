#pragma once
// What was picked around the last click: instance ids, never objects, so a
// pick the streaming recycled since is looked up again and simply missed.
// The box is the first click of a run plus and minus the click range.

#include <cstdint>
#include <optional>
#include <unordered_set>

#include "home/world_data/math_types.h"

namespace home {

class IsoQtSelectCache {
public:
    void Init(float clickRange) {
        _clickRange = clickRange;
        _instanceIds.emplace();
    }
    void CheckClickCacheValidity(float x, float y) {
        if (CacheCount() > 0 && _lastClickAabb.x <= x && x <= _lastClickAabb.z && _lastClickAabb.y <= y &&
            y <= _lastClickAabb.w)
            return;
        ResetCache();
        _lastClickAabb = {x - _clickRange, y - _clickRange, x + _clickRange, y + _clickRange};
    }
    bool IsSelectInsCache(uint64_t instanceId) const { return _instanceIds && _instanceIds->count(instanceId) != 0; }
    void RecordSelectIns(uint64_t instanceId) {
        if (_instanceIds) _instanceIds->insert(instanceId);
    }
    void ResetCache() {
        if (_instanceIds) _instanceIds->clear();
        _lastClickAabb = {};
    }
    void Dispose() {
        ResetCache();
        _instanceIds.reset();
    }
    int32_t CacheCount() const { return _instanceIds ? static_cast<int32_t>(_instanceIds->size()) : 0; }
    float ClickRange() const { return _clickRange; }
    float4 LastClickAabb() const { return _lastClickAabb; }

private:
    float _clickRange = 0;
    std::optional<std::unordered_set<uint64_t>> _instanceIds;
    float4 _lastClickAabb;
};

}  // namespace home
