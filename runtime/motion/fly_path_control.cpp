/*
 * Moves one object along a cached path asset. Play stores the two ends, loads the asset if its
 * name is not cached yet and hands over to StartFlight, which pins its copy of the legs and builds
 * two sequences, one for position and one for spin. Scale has no tween: an updater calls
 * ScaleStep, which walks the legs by its own clock. Completion of the path sequence, or Destroy,
 * ends that updater. A flight must be owned by a shared_ptr, because Play and StartFlight call
 * shared_from_this.
 */
#include "runtime/motion/fly_path_control.h"

#include <stdexcept>

#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/transform.h"
#include "engine/tween_shortcuts.h"
#include "runtime/core/frame_clock.h"

namespace Core {

using engine::Vector3;
using Framework::Tasks::Task;
using Framework::Tasks::TaskCompletionSource;

namespace {
FlyPathControl::AssetLoader& Loader() {
    static FlyPathControl::AssetLoader loader;
    return loader;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    // The size test comes first because the subtraction is unsigned and would wrap round for a
    // string shorter than the suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void LogError(const std::string& line) { engine::LogConsole::Write(engine::LogType::Error, line); }
}  // namespace

void FlyPathControl::SetAssetLoader(AssetLoader loader) { Loader() = std::move(loader); }

bool FlyPathControl::HasAssetLoader() { return static_cast<bool>(Loader()); }

std::map<std::string, FlyPathAssetPtr>& FlyPathControl::FlyPathDataDic() {
    static std::map<std::string, FlyPathAssetPtr> dic;
    return dic;
}

// The name is taken by value so that it lives in the coroutine's frame while the load is pending.
// The cache uses it as given: "x" and "x.asset" load the same key but fill two entries.
Task<void> FlyPathControl::LoadFlyPathConfig(std::string name) {
    if (FlyPathDataDic().count(name)) co_return;
    std::string key = EndsWith(name, ".asset") ? name : name + ".asset";
    TaskCompletionSource<void> tcs;
    auto done = [tcs, name](std::any result) {
        FlyPathAssetPtr asset;
        // The pointer form of any_cast gives null for an empty or differently typed result instead
        // of throwing.
        if (auto* p = std::any_cast<FlyPathAssetPtr>(&result)) asset = *p;
        if (!asset) LogError("加载-当前的飞行曲线数据为空！！请检查是加载还是资源问题！：" + name);
        // Loads of one name that overlap each reach the loader; try_emplace keeps the first
        // result, so an asset already stored is not swapped.
        FlyPathDataDic().try_emplace(name, asset);
        tcs.TrySetResult();
    };
    if (Loader()) Loader()(key, done);
    else done(std::any());
    auto tcsTask = tcs.Task();
    co_await tcsTask;
}

Task<void> FlyPathControl::Play(engine::Transform* targetObj, Vector3 start, Vector3 end, std::string flyPathData,
                                bool resetScale) {
    startPos = start;
    endPos = end;
    // Keeps the flight alive across the wait below, even if its owner lets go meanwhile.
    auto self = shared_from_this();
    if (!FlyPathDataDic().count(flyPathData)) {
        auto loadFlyPathConfig = LoadFlyPathConfig(flyPathData);
        co_await loadFlyPathConfig;
    }
    FlyPathAssetPtr asset = FlyPathDataDic()[flyPathData];
    if (!asset || asset->FlyPathConfigs.empty()) {
        LogError("加载的飞行曲线数据无效: " + flyPathData);
        co_return;
    }
    _target = targetObj;
    _targetRef = targetObj ? targetObj->gameObject() : nullptr;
    StartFlight(*asset, resetScale);
}

void FlyPathControl::StartFlight(const FlyPathAsset& asset, bool resetScale) {
    if (!_target) throw std::invalid_argument("fly path: no target");
    if (resetScale) {
        _scalex = _scaley = 1;
    } else {
        Vector3 s = _target->localScale();
        _scalex = s.x;
        _scaley = s.y;
    }
    // The flight's own legs: pinning them never touches the cached asset.
    _flyPathConfigs = asset.FlyPathConfigs;
    auto& first = _flyPathConfigs.front();
    auto& last = _flyPathConfigs.back();
    if (first.PathPointsV3.empty() || last.PathPointsV3.empty())
        throw std::out_of_range("fly path: the first and last legs need a point");
    if (first.ScaleAnim.length() == 0) throw std::out_of_range("fly path: the first leg's scale curve has no key");
    // With a single leg, first and last are the same element: the start goes into its first point
    // and the end into its last.
    first.PathPointsV3.front() = startPos;
    last.PathPointsV3.back() = endPos;
    for (auto& leg : _flyPathConfigs) {
        // The whole path is flattened to the start's depth: from z 3 to an end at z 7, the object
        // still arrives at z 3.
        for (auto& p : leg.PathPointsV3) p.z = startPos.z;
        _flyDuration += leg.Duration;
    }

    _inFlyPath = true;
    seqPath = engine::Tweening::NewSequence();
    seqRotate = engine::Tweening::NewSequence();
    _target->SetPosition(first.PathPointsV3.front());
    for (const auto& leg : _flyPathConfigs) {
        auto path = engine::DOPath(_target, leg.PathPointsV3, leg.Duration, engine::PathType::CatmullRom,
                                   engine::PathMode::Sidescroller2D, 10);
        path->SetEase(leg.EaseType);
        seqPath->Append(path);
        // Turns per second become signed degrees: speed 2 over 0.5 s is one turn, +360 clockwise
        // and -360 otherwise.
        float turn = (leg.RotationClockwise ? 1.0f : -1.0f) * leg.RotationZSpeed * leg.Duration * 360.0f;
        auto spin = engine::DOLocalRotate(_target, {0, 0, turn}, leg.Duration, engine::RotateMode::LocalAxisAdd);
        spin->SetEase(leg.EaseType);
        seqRotate->Append(spin);
    }
    // The curve multiplies the base scale: a base of 2 and a first key of 0.5 start the object at
    // 1. The key exists, as checked above.
    float v = first.ScaleAnim.keys().front().value;
    _target->SetLocalScale({_scalex * v, _scaley * v, 1});
    _scaleTime = 0;
    _index = 0;
    std::weak_ptr<FlyPathControl> weak = shared_from_this();
    auto self = shared_from_this();
    // The updater holds the flight and the flight holds the timer, a cycle that lasts until timer
    // is reset on completion or in Destroy.
    timer = Core::Manager::TimeManager::Instance()->updater([self] {
        if (self->_inFlyPath) self->ScaleStep();
    });
    seqPath->OnComplete([weak] {
        auto s = weak.lock();
        if (!s) return;
        s->_inFlyPath = false;
        if (s->timer) s->timer->cancel();
        s->timer.reset();  // drops the updater's hold on the flight
    });
    // The sequences keep the flight alive until they end.
    seqPath->OnKill([self] {});
}

// The object reference is tested before the raw _target pointer is used, since the object may go
// away during the flight.
void FlyPathControl::ScaleStep() {
    if (!_targetRef) return;
    if (_index >= static_cast<int>(_flyPathConfigs.size())) return;
    const FlyPathConfig& leg = _flyPathConfigs[static_cast<size_t>(_index)];
    if (leg.ScaleAnim.length() == 0) return;
    if (_scaleTime < 1) {
        // The curve is read by the fraction of the leg, not by seconds: a 0.02 s frame in a 0.5 s
        // leg adds 0.04. Once the sum reaches 1, the next call only resets it and moves to the
        // next leg.
        _scaleTime += Global::FrameClock::Current().deltaTime() / leg.Duration;
        float v = leg.ScaleAnim.Evaluate(_scaleTime);
        Vector3 s = _target->localScale();
        _target->SetLocalScale({v * _scalex, v * _scaley, s.z});
    } else {
        _scaleTime = 0;
        ++_index;
    }
}

// The handles are tested, so this may be called before a flight has started. PlayFlyPath reads the
// duration one frame after the start, so a flight destroyed by then adds no further wait.
void FlyPathControl::Destroy() {
    if (timer) timer->cancel();
    timer.reset();
    _inFlyPath = false;
    _flyDuration = 0;
    if (seqPath) seqPath->Kill(false);
    if (seqRotate) seqRotate->Kill(false);
}

}  // namespace Core
