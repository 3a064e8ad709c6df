/*
 * Wraps two parallel families of ring-map tables, a plain one and a FiveFive one, in trees of
 * small objects: a map table holds rings and key frames, and a key frame holds its data entries.
 * Constructors only store a raw pointer; the const getters hand out values kept in mutable
 * members. Children live by value in their parent's vectors, so a reference to a child lasts no
 * longer than the parent. The families differ in ring positions: one keeps an array, the other
 * goes back to the buffer.
 */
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
    float T() const;
    int32_t Type() const;
    float Dur() const;
    float V() const;

private:
    void fill() const;
    const MatchGameCore::KeyFrameData* data_;
    // Zero can be a genuine table value, so this flag, not the numbers, must tell whether the fill
    // has run. Const getters may write these members, so first reads from two threads at once need
    // a lock held outside.
    mutable bool filled_ = false;
    mutable float t_ = 0, dur_ = 0, v_ = 0;
    mutable int32_t type_ = 0;
};

class KeyFrameCache {
public:
    explicit KeyFrameCache(const MatchGameCore::KeyFrame* frame) : frame_(frame) {}
    int32_t Key() const;
    int32_t KeyFrameDatasLength() const;
    // A const method can give out a non-const reference because datas_ is mutable.
    KeyFrameDataCache& KeyFrameDatas(int32_t i) const;

private:
    void fill() const;
    const MatchGameCore::KeyFrame* frame_;
    mutable bool filled_ = false;
    mutable int32_t key_ = 0;
    // Every entry carries its own filled_, so filling the frame leaves the entries' values unread
    // until someone asks for them.
    mutable std::vector<KeyFrameDataCache> datas_;
};

class RingCache {
public:
    explicit RingCache(const MatchGameCore::Ring* ring) : ring_(ring) {}
    int32_t Key() const;
    // The same array on every call.
    const std::vector<int16_t>& GetPositionsArray() const;

private:
    void fill() const;
    const MatchGameCore::Ring* ring_;
    mutable bool filled_ = false;
    mutable int32_t key_ = 0;
    // Copying a filled ring copies this array into new storage.
    mutable std::vector<int16_t> positions_;
};

class RingMapTableCache {
public:
    explicit RingMapTableCache(const MatchGameCore::RingMapTable* table) : table_(table) {}
    int32_t HitRingLength() const;
    int32_t AnimRingLength() const;
    int32_t AnimKeyFrameLength() const;
    RingCache& HitRing(int32_t i) const;
    RingCache& AnimRing(int32_t i) const;
    KeyFrameCache& AnimKeyFrame(int32_t i) const;

private:
    void fill() const;
    const MatchGameCore::RingMapTable* table_;
    mutable bool filled_ = false;
    mutable int32_t hitLen_ = 0, animLen_ = 0, keyFrameLen_ = 0;
    // Hit and anim rings share a type but not objects: filling one ring leaves its namesake in the
    // other vector untouched.
    mutable std::vector<RingCache> hit_;
    mutable std::vector<RingCache> anim_;
    mutable std::vector<KeyFrameCache> keyFrames_;
};

// Mirrors KeyFrameDataCache over another table type with no common base, so a change to one has to
// be repeated by hand in the other.
class FiveFiveKeyFrameDataCache {
public:
    explicit FiveFiveKeyFrameDataCache(const MatchGameCore::FiveFiveKeyFrameData* data) : data_(data) {}
    float T() const;
    int32_t Type() const;
    float Dur() const;
    float V() const;

private:
    void fill() const;
    const MatchGameCore::FiveFiveKeyFrameData* data_;
    mutable bool filled_ = false;
    mutable float t_ = 0, dur_ = 0, v_ = 0;
    mutable int32_t type_ = 0;
};

class FiveFiveKeyFrameCache {
public:
    explicit FiveFiveKeyFrameCache(const MatchGameCore::FiveFiveKeyFrame* frame) : frame_(frame) {}
    int32_t Key() const;
    int32_t KeyFrameDatasLength() const;
    FiveFiveKeyFrameDataCache& KeyFrameDatas(int32_t i) const;

private:
    void fill() const;
    const MatchGameCore::FiveFiveKeyFrame* frame_;
    mutable bool filled_ = false;
    mutable int32_t key_ = 0;
    mutable std::vector<FiveFiveKeyFrameDataCache> datas_;
};

// Keeps only the key and the count, so a pointer from Positions depends on the buffer's lifetime
// rather than on this object's.
class FiveFiveRingCache {
public:
    explicit FiveFiveRingCache(const MatchGameCore::FiveFiveRing* ring) : ring_(ring) {}
    int32_t Key() const;
    int32_t PositionsLength() const;
    // Read from the buffer on each call.
    const MatchGameCore::FiveFivePosition* Positions(int32_t i) const;

private:
    void fill() const;
    const MatchGameCore::FiveFiveRing* ring_;
    mutable bool filled_ = false;
    mutable int32_t key_ = 0;
    mutable int32_t length_ = 0;
};

class FiveFiveRingMapTableCache {
public:
    explicit FiveFiveRingMapTableCache(const MatchGameCore::FiveFiveRingMapTable* table) : table_(table) {}
    int32_t HitRingLength() const;
    int32_t AnimRingLength() const;
    int32_t AnimKeyFrameLength() const;
    FiveFiveRingCache& HitRing(int32_t i) const;
    FiveFiveRingCache& AnimRing(int32_t i) const;
    FiveFiveKeyFrameCache& AnimKeyFrame(int32_t i) const;

private:
    void fill() const;
    const MatchGameCore::FiveFiveRingMapTable* table_;
    mutable bool filled_ = false;
    mutable int32_t hitLen_ = 0, animLen_ = 0, keyFrameLen_ = 0;
    mutable std::vector<FiveFiveRingCache> hit_;
    mutable std::vector<FiveFiveKeyFrameCache> keyFrames_;
    mutable std::vector<FiveFiveRingCache> anim_;
};

}  // namespace Core
