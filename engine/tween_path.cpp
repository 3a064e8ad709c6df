/*
 * Measures a path once into a table of cumulative lengths, then finds points by searching that
 * table, so equal steps of progress cover roughly equal distances. PathTweener keeps the raw
 * waypoints until the tween starts, because the getter supplies the first point, then builds the
 * TweenPath and feeds its points to the setter.
 */
#include "engine/tween_path.h"

#include <algorithm>

namespace engine {

TweenPath::TweenPath(std::vector<Vector3> waypoints, PathType type, int resolution)
    : wps_(std::move(waypoints)), type_(type) {
    // Keeps wps_ non-empty, so size() - 1 cannot wrap and back() is valid.
    if (wps_.empty()) wps_.push_back(Vector3::zero());
    // A straight leg needs a single sample, since its parameter is already proportional to
    // distance.
    const int res = type_ == PathType::Linear ? 1 : std::max(1, resolution);
    const size_t segs = wps_.size() - 1;
    // samples_ and cumLen_ stay parallel, with segs * res + 1 entries: three waypoints at
    // resolution 10 give 21.
    samples_.push_back({0, 0.0f});
    cumLen_.push_back(0);
    Vector3 prev = wps_[0];
    for (size_t s = 0; s < segs; ++s) {
        for (int i = 1; i <= res; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(res);
            Vector3 p = SegmentPoint(s, t);
            length_ += Vector3::Distance(prev, p);
            cumLen_.push_back(length_);
            samples_.push_back({s, t});
            prev = p;
        }
    }
}

Vector3 TweenPath::SegmentPoint(size_t seg, float t) const {
    const Vector3& p1 = wps_[seg];
    const Vector3& p2 = wps_[seg + 1];
    if (type_ == PathType::Linear) return Vector3::LerpUnclamped(p1, p2, t);
    // Phantom end points mirror the neighbours, so the curve leaves and
    // arrives along the first and last legs.
    Vector3 p0 = seg > 0 ? wps_[seg - 1] : p1 * 2.0f - p2;
    Vector3 p3 = seg + 2 < wps_.size() ? wps_[seg + 2] : p2 * 2.0f - p1;
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

Vector3 TweenPath::PointAt(float percent) const {
    if (wps_.size() == 1) return wps_[0];
    percent = std::clamp(percent, 0.0f, 1.0f);
    if (percent >= 1.0f) return wps_.back();
    if (length_ <= 0) return wps_.back();
    float target = percent * length_;
    // The first entry is 0 and target is not negative, so hi is at least 1. Lengths 0, 1, 3 with
    // target 1.5 give hi = 2, lo = 1 and f = 0.25. Looking for a strictly greater length skips the
    // zero-length steps of repeated waypoints.
    auto it = std::upper_bound(cumLen_.begin(), cumLen_.end(), target);
    size_t hi = static_cast<size_t>(it - cumLen_.begin());
    // Rounding in the product can bring target up to the full length, which leaves nothing greater
    // to find.
    if (hi >= cumLen_.size()) return wps_.back();
    size_t lo = hi - 1;
    float span = cumLen_[hi] - cumLen_[lo];
    float f = span > 0 ? (target - cumLen_[lo]) / span : 0;
    // Interpolate the curve parameter between the two samples.
    auto [sLo, tLo] = samples_[lo];
    auto [sHi, tHi] = samples_[hi];
    if (sLo != sHi) tLo = 0;  // sample lo is the end of the previous segment
    return SegmentPoint(sHi, tLo + (tHi - tLo) * f);
}

PathTweener::PathTweener(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                         std::vector<Vector3> waypoints, float duration, PathType type, int resolution, PathMode mode)
    : Tween(duration),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      waypoints_(std::move(waypoints)),
      type_(type),
      resolution_(resolution),
      mode_(mode) {}

void PathTweener::Startup() {
    std::vector<Vector3> wps;
    wps.reserve(waypoints_.size() + 1);
    if (getter_) {
        Vector3 from = getter_();
        // A second copy of the first point would add a zero-length segment and change the curve's
        // tangent there.
        if (waypoints_.empty() || !(waypoints_.front() == from)) wps.push_back(from);
    }
    wps.insert(wps.end(), waypoints_.begin(), waypoints_.end());
    path_ = std::make_unique<TweenPath>(std::move(wps), type_, resolution_);
}

void PathTweener::Apply(float p) {
    if (!path_) Startup();
    // Overshooting eases are held at the ends: p above 1 gives the last waypoint, p below 0 the
    // first.
    if (setter_) setter_(p >= 1.0f ? path_->Waypoints().back() : path_->PointAt(p));
}

std::shared_ptr<PathTweener> TweenPathTo(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                         std::vector<Vector3> waypoints, float duration, PathType type,
                                         int resolution, PathMode mode) {
    auto t = std::make_shared<PathTweener>(std::move(getter), std::move(setter), std::move(waypoints), duration, type,
                                           resolution, mode);
    Tweening::Register(t);
    return t;
}

}  // namespace engine
