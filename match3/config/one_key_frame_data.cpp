/*
 * Fills, orders and releases the key frames of view animations and the lists that hold them.
 * Pooled frames come from GetItem and are marked for return, while frames read from data are made
 * with make_shared and left out of recycling. Both forms share one marker: an end time of -1 means
 * not prepared yet. Preparing sets each end to start plus length and sorts by it, and a reused
 * frame gets the marker back.
 */
#include "match3/config/one_key_frame_data.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "match3/core/logic_time.h"

namespace Core {

// Allocated once and never deleted, so a frame released while the process is shutting down still
// finds its pool.
MainThreadCommonPool<OneKeyFrameData>& OneKeyFrameData::ObjectPool() {
    static auto* p = new MainThreadCommonPool<OneKeyFrameData>();
    return *p;
}

std::shared_ptr<OneKeyFrameData> OneKeyFrameData::GetItem() { return ObjectPool().getItem(); }

OneKeyFrameData& OneKeyFrameData::SetFrameData(int32_t startFrame, int32_t lengthFrames, KeyFrameType kind, float value,
                                               bool recycle) {
    // Frame counts become seconds here, so the rest of the code deals with one unit: 6 frames of
    // 1/60 s are stored as 0.1.
    return SetDurationData(LogicTime::OriFrameToTime(startFrame), LogicTime::OriFrameToTime(lengthFrames), kind,
                           value, recycle);
}

OneKeyFrameData& OneKeyFrameData::SetDurationData(float start, float length, KeyFrameType kind, float value,
                                                  bool recycle) {
    t = start;
    dur = length;
    type = kind;
    v = value;
    // A pooled frame may carry the end time and curve of its last use. Left in place, the old end
    // would make the frame look prepared, and it would be sorted by it.
    total = -1.0f;
    ease.clear();
    needRecycle = recycle;
    return *this;
}

namespace {
// any_cast matches the exact type only and does no conversion, so each accepted type is tried in
// turn. Anything else, a string or a 16-bit integer included, throws bad_any_cast.
float Number(const std::any& a) {
    if (const auto* d = std::any_cast<double>(&a)) return static_cast<float>(*d);
    if (const auto* f = std::any_cast<float>(&a)) return *f;
    if (const auto* i = std::any_cast<int32_t>(&a)) return static_cast<float>(*i);
    if (const auto* l = std::any_cast<int64_t>(&a)) return static_cast<float>(*l);
    throw std::bad_any_cast();
}
}  // namespace

std::shared_ptr<OneKeyFrameData> OneKeyFrameData::DeserializeByTime(const std::map<std::string, std::any>& values) {
    auto f = std::make_shared<OneKeyFrameData>();
    // A missing key makes at() throw out_of_range, so all four values are required.
    f->type = static_cast<KeyFrameType>(static_cast<int32_t>(Number(values.at("type"))));
    f->t = Number(values.at("t"));
    f->dur = Number(values.at("dur"));
    f->v = Number(values.at("v"));
    f->needRecycle = false;
    return f;
}

std::shared_ptr<KeyFrameArray> OneKeyFrameData::DeserializeArrByTime(
    const std::vector<std::map<std::string, std::any>>& list) {
    auto arr = std::make_shared<KeyFrameArray>();
    for (const auto& m : list) arr->push_back(DeserializeByTime(m));
    return arr;
}

namespace {
// Quicksort with the last element of the range as pivot; elements strictly
// smaller than the pivot go to the lower part.
void QuickSort(KeyFrameArray& a, int lo, int hi) {
    if (lo >= hi) return;
    const float pivot = a[hi]->total;
    // next marks where the next smaller element goes. Ends 3, 1, 2 have pivot 2: the 1 moves to
    // the front, then the pivot swaps with the 3, giving 1, 2, 3. The sort isn't stable: two
    // frames with equal ends change places.
    int next = lo;
    for (int i = lo; i < hi; ++i)
        if (a[i]->total < pivot) std::swap(a[i], a[next++]);
    std::swap(a[next], a[hi]);
    QuickSort(a, lo, next - 1);
    QuickSort(a, next + 1, hi);
}
}  // namespace

void OneKeyFrameData::InitArrData(KeyFrameArray& frames) {
    // Only the first frame is examined, so add all frames before the first call; later calls
    // return here. The exact comparison works because -1 is assigned, never computed.
    if (frames.empty() || frames[0]->total != -1.0f) return;
    for (auto& f : frames)
        if (f->total == -1.0f) f->total = f->t + f->dur;
    QuickSort(frames, 0, static_cast<int>(frames.size()) - 1);
}

void OneKeyFrameData::reuse() {
    ease.clear();
    total = -1.0f;
}

void OneKeyFrameData::destroy() {
    // Does nothing for frames read from data, whose needRecycle is false.
    if (pool != nullptr && needRecycle) pool->recycle(shared_from_this());
}

MainThreadCommonPool<OneKeyFrameDataList>& OneKeyFrameDataList::ObjectPool() {
    static auto* p = new MainThreadCommonPool<OneKeyFrameDataList>();
    return *p;
}

std::shared_ptr<OneKeyFrameDataList> OneKeyFrameDataList::GetItem() { return ObjectPool().getItem(); }

OneKeyFrameDataList& OneKeyFrameDataList::pushData(KeyFrameType kind, int32_t startFrame, int32_t lengthFrames,
                                                   float value) {
    auto f = OneKeyFrameData::GetItem();
    // Marked for recycling, so the list's reuse can hand the frame back.
    f->SetFrameData(startFrame, lengthFrames, kind, value, true);
    frames_.push_back(std::move(f));
    return *this;
}

OneKeyFrameDataList& OneKeyFrameDataList::pushData(KeyFrameType kind, float start, float length, float value) {
    auto f = OneKeyFrameData::GetItem();
    f->SetDurationData(start, length, kind, value, true);
    frames_.push_back(std::move(f));
    return *this;
}

OneKeyFrameDataList& OneKeyFrameDataList::pushData(KeyFrameType kind, int32_t startFrame, int32_t lengthFrames,
                                                   float value, const std::vector<float>& ease) {
    pushData(kind, startFrame, lengthFrames, value);
    // Set after the push, because filling in the frame clears its curve.
    frames_.back()->ease = ease;
    return *this;
}

void OneKeyFrameDataList::initData() {
    if (frames_.empty()) return;
    if (std::fabs(frames_[0]->total - (-1.0f)) >= MinDurationTime) return;
    for (auto& f : frames_)
        if (std::fabs(f->total - (-1.0f)) < MinDurationTime) f->total = f->t + f->dur;
    // Stable insertion sort: lists are short, and a timeline started every
    // step must not allocate (stable_sort takes a temporary buffer).
    for (std::size_t i = 1; i < frames_.size(); ++i) {
        // The strict comparison stops at an equal end time, so frames that end together keep the
        // order they were pushed in.
        for (std::size_t j = i; j > 0 && frames_[j]->total < frames_[j - 1]->total; --j) std::swap(frames_[j], frames_[j - 1]);
    }
}

void OneKeyFrameDataList::reuse() {
    for (auto& f : frames_) {
        f->total = -1.0f;
        f->ease.clear();
        // Frames go back one by one while the list still holds them; the clear afterwards drops
        // the list's own references.
        f->destroy();
    }
    frames_.clear();
}

void OneKeyFrameDataList::destroy() {
    // Returns the list object only; its frames go back when reuse runs.
    if (pool != nullptr) pool->recycle(shared_from_this());
}

}  // namespace Core
