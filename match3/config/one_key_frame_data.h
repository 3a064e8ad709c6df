#pragma once
// One key frame of a view animation (a property of an item's view changing to
// or by a value from a start time for a length) and its pooled list form.
// Frames and lists belong to the main thread.

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/pools/main_thread_pool.h"
#include "runtime/pools/pool.h"
#include "match3/bus/message_share_data.h"

namespace Core {

enum class KeyFrameType : int32_t {
    None = 0,
    MoveByX = 1,
    MoveByY = 2,
    ScaleTo = 3,
    ScaleToX = 4,
    ScaleToY = 5,
    OpacityBy = 6,
    RotationBy = 7,
    OpacityTo = 8,
    RotationTo = 9,
    MoveToX = 10,
    MoveToY = 11,
    ZOrderTo = 12,
};

class OneKeyFrameData : public IReusable {
public:
    static MainThreadCommonPool<OneKeyFrameData>& ObjectPool();

    float t = 0.0f;
    float dur = 0.0f;
    KeyFrameType type = KeyFrameType::None;
    float v = 0.0f;
    float total = -1.0f;     // end time; -1 while not filled in
    std::vector<float> ease;  // x1, y1, x2, y2 of a cubic Bezier, or empty
    bool needRecycle = true;

    static std::shared_ptr<OneKeyFrameData> GetItem();
    // Times in whole frames of 1/60 s.
    OneKeyFrameData& SetFrameData(int32_t startFrame, int32_t lengthFrames, KeyFrameType kind, float value,
                                  bool recycle);
    // Times in seconds.
    OneKeyFrameData& SetDurationData(float start, float length, KeyFrameType kind, float value, bool recycle);

    // A frame made outside the pool from an entry of a ring map's key-frame record.
    template <class Entry>
    static std::shared_ptr<OneKeyFrameData> Deserialize(const Entry& e) {
        auto f = std::make_shared<OneKeyFrameData>();
        f->type = static_cast<KeyFrameType>(e.Type());
        f->t = e.T();
        f->dur = e.Dur();
        f->v = e.V();
        f->total = -1.0f;
        f->needRecycle = false;
        return f;
    }
    template <class Record>
    static std::shared_ptr<KeyFrameArray> DeserializeArr(const Record& record) {
        auto arr = std::make_shared<KeyFrameArray>();
        for (int32_t i = 0; i < record.KeyFrameDatasLength(); ++i) arr->push_back(Deserialize(record.KeyFrameDatas(i)));
        return arr;
    }
    // From loosely typed values: "type" (integer), "t", "dur", "v" (numbers).
    static std::shared_ptr<OneKeyFrameData> DeserializeByTime(const std::map<std::string, std::any>& values);
    static std::shared_ptr<KeyFrameArray> DeserializeArrByTime(const std::vector<std::map<std::string, std::any>>& list);

    // Fills in end times and sorts by end time, unless already prepared.
    static void InitArrData(KeyFrameArray& frames);
    // The comparison: smaller end time first.
    bool operator<(const OneKeyFrameData& other) const { return total < other.total; }

    void reuse() override;
    // Back to the pool when it has one and may be recycled.
    void destroy();
};

class OneKeyFrameDataList : public IReusable {
public:
    static constexpr float MinDurationTime = 0.0001f;
    static MainThreadCommonPool<OneKeyFrameDataList>& ObjectPool();
    static std::shared_ptr<OneKeyFrameDataList> GetItem();

    // Times in whole frames.
    OneKeyFrameDataList& pushData(KeyFrameType kind, int32_t startFrame, int32_t lengthFrames, float value);
    // Times in seconds.
    OneKeyFrameDataList& pushData(KeyFrameType kind, float start, float length, float value);
    // Times in whole frames, with an easing curve.
    OneKeyFrameDataList& pushData(KeyFrameType kind, int32_t startFrame, int32_t lengthFrames, float value,
                                  const std::vector<float>& ease);
    // Fills in end times and sorts by end time (stable); the list holds at least one frame.
    void initData();
    const KeyFrameArray& frames() const { return frames_; }

    void reuse() override;
    void destroy();

private:
    KeyFrameArray frames_;
};

}  // namespace Core
