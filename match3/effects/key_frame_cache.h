#pragma once
// Key-frame records of the ring maps as the key-frame lists read them: one
// record per pushed position (its Key and its entries), each entry a start,
// kind, length and value. The ring-map caches of the special effects fill
// records of this shape from their tables; the five-five map has its own
// record form with the same members.

#include <cstdint>
#include <vector>

namespace Core {

struct KeyFrameDataCache {
    float t = 0.0f;
    int32_t type = 0;
    float dur = 0.0f;
    float v = 0.0f;
    float T() const { return t; }
    int32_t Type() const { return type; }
    float Dur() const { return dur; }
    float V() const { return v; }
};

struct KeyFrameCache {
    int32_t key = 0;
    std::vector<KeyFrameDataCache> datas;
    int32_t Key() const { return key; }
    int32_t KeyFrameDatasLength() const { return static_cast<int32_t>(datas.size()); }
    const KeyFrameDataCache& KeyFrameDatas(int32_t i) const { return datas.at(static_cast<std::size_t>(i)); }
};

struct FiveFiveKeyFrameDataCache : KeyFrameDataCache {};

struct FiveFiveKeyFrameCache {
    int32_t key = 0;
    std::vector<FiveFiveKeyFrameDataCache> datas;
    int32_t Key() const { return key; }
    int32_t KeyFrameDatasLength() const { return static_cast<int32_t>(datas.size()); }
    const FiveFiveKeyFrameDataCache& KeyFrameDatas(int32_t i) const { return datas.at(static_cast<std::size_t>(i)); }
};

}  // namespace Core
