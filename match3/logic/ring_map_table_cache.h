#pragma once
// Lazily filled readers over the ring-map tables. Each cache reads all of its
// own values from the buffer on the first access to any of them; child caches
// are made when their parent fills, still unfilled. The buffer must outlive them.

#include <cstdint>
#include <memory>
#include <vector>

#include "match3/logic/five_five_ring_map_table_generated.h"
#include "match3/logic/ring_map_table_generated.h"

namespace Core {

class KeyFrameDataCache {
public:
    explicit KeyFrameDataCache(const MatchGameCore::KeyFrameData* data) : data_(data) {}
    float T();
    int32_t Type();
    float Dur();
    float V();

private:
    void fill();
    const MatchGameCore::KeyFrameData* data_;
    bool filled_ = false;
    float t_ = 0, dur_ = 0, v_ = 0;
    int32_t type_ = 0;
};

class KeyFrameCache {
public:
    explicit KeyFrameCache(const MatchGameCore::KeyFrame* frame) : frame_(frame) {}
    int32_t Key();
    int32_t KeyFrameDatasLength();
    KeyFrameDataCache& KeyFrameDatas(int32_t i);

private:
    void fill();
    const MatchGameCore::KeyFrame* frame_;
    bool filled_ = false;
    int32_t key_ = 0;
    std::vector<KeyFrameDataCache> datas_;
};

class RingCache {
public:
    explicit RingCache(const MatchGameCore::Ring* ring) : ring_(ring) {}
    int32_t Key();
    // The same array on every call.
    const std::vector<int16_t>& GetPositionsArray();

private:
    void fill();
    const MatchGameCore::Ring* ring_;
    bool filled_ = false;
    int32_t key_ = 0;
    std::vector<int16_t> positions_;
};

class RingMapTableCache {
public:
    explicit RingMapTableCache(const MatchGameCore::RingMapTable* table) : table_(table) {}
    int32_t HitRingLength();
    int32_t AnimRingLength();
    int32_t AnimKeyFrameLength();
    RingCache& HitRing(int32_t i);
    RingCache& AnimRing(int32_t i);
    KeyFrameCache& AnimKeyFrame(int32_t i);

private:
    void fill();
    const MatchGameCore::RingMapTable* table_;
    bool filled_ = false;
    int32_t hitLen_ = 0, animLen_ = 0, keyFrameLen_ = 0;
    std::vector<RingCache> hit_;
    std::vector<RingCache> anim_;
    std::vector<KeyFrameCache> keyFrames_;
};

class FiveFiveKeyFrameDataCache {
public:
    explicit FiveFiveKeyFrameDataCache(const MatchGameCore::FiveFiveKeyFrameData* data) : data_(data) {}
    float T();
    int32_t Type();
    float Dur();
    float V();

private:
    void fill();
    const MatchGameCore::FiveFiveKeyFrameData* data_;
    bool filled_ = false;
    float t_ = 0, dur_ = 0, v_ = 0;
    int32_t type_ = 0;
};

class FiveFiveKeyFrameCache {
public:
    explicit FiveFiveKeyFrameCache(const MatchGameCore::FiveFiveKeyFrame* frame) : frame_(frame) {}
    int32_t Key();
    int32_t KeyFrameDatasLength();
    FiveFiveKeyFrameDataCache& KeyFrameDatas(int32_t i);

private:
    void fill();
    const MatchGameCore::FiveFiveKeyFrame* frame_;
    bool filled_ = false;
    int32_t key_ = 0;
    std::vector<FiveFiveKeyFrameDataCache> datas_;
};

class FiveFiveRingCache {
public:
    explicit FiveFiveRingCache(const MatchGameCore::FiveFiveRing* ring) : ring_(ring) {}
    int32_t Key();
    int32_t PositionsLength();
    // Read from the buffer on each call.
    const MatchGameCore::FiveFivePosition* Positions(int32_t i);

private:
    void fill();
    const MatchGameCore::FiveFiveRing* ring_;
    bool filled_ = false;
    int32_t key_ = 0;
    int32_t length_ = 0;
};

class FiveFiveRingMapTableCache {
public:
    explicit FiveFiveRingMapTableCache(const MatchGameCore::FiveFiveRingMapTable* table) : table_(table) {}
    int32_t HitRingLength();
    int32_t AnimRingLength();
    int32_t AnimKeyFrameLength();
    FiveFiveRingCache& HitRing(int32_t i);
    FiveFiveRingCache& AnimRing(int32_t i);
    FiveFiveKeyFrameCache& AnimKeyFrame(int32_t i);

private:
    void fill();
    const MatchGameCore::FiveFiveRingMapTable* table_;
    bool filled_ = false;
    int32_t hitLen_ = 0, animLen_ = 0, keyFrameLen_ = 0;
    std::vector<FiveFiveRingCache> hit_;
    std::vector<FiveFiveKeyFrameCache> keyFrames_;
    std::vector<FiveFiveRingCache> anim_;
};

}  // namespace Core
