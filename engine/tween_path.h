#pragma once
// Paths for path tweens: linear or Catmull-Rom through waypoints, traversed
// at constant speed by arc length (sampled `resolution` times per segment).

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween.h"
#include "engine/vector.h"

namespace engine {

enum class PathType { Linear, CatmullRom };
// Orientation modes of path tweens; they matter only to look-ahead turning,
// which headless path tweens do not do.
enum class PathMode { Ignore, Full3D, TopDown2D, Sidescroller2D };

class TweenPath {
public:
    TweenPath(std::vector<Vector3> waypoints, PathType type, int resolution);
    // Point at a fraction of the total length, clamped to [0, 1].
    Vector3 PointAt(float percent) const;
    float Length() const { return length_; }
    const std::vector<Vector3>& Waypoints() const { return wps_; }

private:
    Vector3 SegmentPoint(size_t seg, float t) const;
    std::vector<Vector3> wps_;
    PathType type_;
    // Cumulative lengths of the sampled polyline, with the (segment, t) of each sample.
    std::vector<float> cumLen_;
    std::vector<std::pair<size_t, float>> samples_;
    float length_ = 0;
};

class PathTweener : public Tween {
public:
    PathTweener(std::function<Vector3()> getter, std::function<void(Vector3)> setter, std::vector<Vector3> waypoints,
                float duration, PathType type, int resolution, PathMode mode);
    const TweenPath* Path() const { return path_.get(); }
    PathMode Mode() const { return mode_; }

protected:
    // The path starts at the target's position when the tween starts.
    void Startup() override;
    void Apply(float p) override;

private:
    std::function<Vector3()> getter_;
    std::function<void(Vector3)> setter_;
    std::vector<Vector3> waypoints_;
    PathType type_;
    int resolution_;
    PathMode mode_;
    std::unique_ptr<TweenPath> path_;
};

std::shared_ptr<PathTweener> TweenPathTo(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                         std::vector<Vector3> waypoints, float duration,
                                         PathType type = PathType::Linear, int resolution = 10,
                                         PathMode mode = PathMode::Full3D);

}  // namespace engine
