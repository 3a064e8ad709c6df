/*
 * Keeps a map from path name to its newest FlyPathControl and answers queries about flights
 * through it. PlayFlyPath registers a flight, starts it and then waits out its duration by a timed
 * delay rather than by watching the tweens. The asset cache belongs to FlyPathControl, so clearing
 * this map in Init or OnDestroy leaves loaded curves in place. The camera and name source are
 * static and outlast any one manager.
 */
#include "runtime/motion/fly_path_manager.h"

#include <cmath>
#include <stdexcept>

#include "engine/camera.h"
#include "engine/log_console.h"
#include "runtime/core/co_scheduler.h"

namespace Core {

using Framework::Tasks::CoScheduler;
using Framework::Tasks::Task;

namespace {
std::function<engine::Camera*()>& CameraProvider() {
    static std::function<engine::Camera*()> provider;
    return provider;
}
std::function<std::vector<std::string>()>& NameSource() {
    static std::function<std::vector<std::string>()> source;
    return source;
}
void Warn(const std::string& name) {
    engine::LogConsole::Write(engine::LogType::Warning, "当前不存在对应的飞行曲线数据，请排查问题！" + name);
}
}  // namespace

void FlyPathManager::SetUiCameraProvider(std::function<engine::Camera*()> provider) {
    CameraProvider() = std::move(provider);
}

void FlyPathManager::SetFlyPathNameSource(std::function<std::vector<std::string>()> source) {
    NameSource() = std::move(source);
}

Task<void> FlyPathManager::PreLoadFlyPathData() {
    std::vector<std::string> names = NameSource() ? NameSource()() : std::vector<std::string>();
    // All the curves are asked for at once, each by its key: that is the
    // name the flights ask for, so a preloaded curve flies without a load.
    std::vector<Task<void>> loads;
    loads.reserve(names.size());
    for (const std::string& name : names) loads.push_back(FlyPathControl::LoadFlyPathConfig(name + ".asset"));
    // The loads are awaited one after another, so the task ends only when the last of them has.
    for (Task<void>& load : loads) co_await load;
}

void FlyPathManager::Init() {
    _isInitialized = true;
    _flyPathDic.clear();
}

void FlyPathManager::OnDestroy() {
    _isInitialized = false;
    _flyPathDic.clear();
}

std::shared_ptr<FlyPathControl> FlyPathManager::Find(const std::string& name) {
    auto it = _flyPathDic.find(name);
    return it == _flyPathDic.end() ? nullptr : it->second;
}

std::shared_ptr<FlyPathControl> FlyPathManager::CurrentFlight(const std::string& name) const {
    auto it = _flyPathDic.find(name);
    return it == _flyPathDic.end() ? nullptr : it->second;
}

Task<void> FlyPathManager::PlayFlyPath(engine::Transform* targetObj, engine::Vector3 start, engine::Vector3 end,
                                       std::string flyPathData, bool resetScale, float timeScale) {
    // Written as a negation so that NaN is refused too; a test for timeScale <= 0 would let it
    // through to the division below.
    if (!(timeScale > 0)) throw std::invalid_argument("PlayFlyPath: timeScale must be greater than 0");
    auto control = std::make_shared<FlyPathControl>();
    // Registered before the load, so lookups by name find the flight while it still waits for its
    // asset. An older flight of the name is not stopped; lookups simply reach the new one.
    _flyPathDic[flyPathData] = control;
    auto play = control->Play(targetObj, start, end, flyPathData, resetScale);
    co_await play;
    co_await CoScheduler::YieldTask();
    // Seconds become milliseconds: a 2 s flight at timeScale 2 waits 1000. After an invalid asset
    // the duration is still 0, so no real delay follows.
    auto pause = CoScheduler::DelayTask(control->flyDuration() / timeScale * 1000.0f);
    co_await pause;
}

Task<void> FlyPathManager::LoadFlyPathData(std::string flyPathData) {
    auto loadFlyPathConfig = FlyPathControl::LoadFlyPathConfig(std::move(flyPathData));
    co_await loadFlyPathConfig;
}

// A result of 0 can mean an unknown name, which is also logged, a flight still loading or one that
// was destroyed.
float FlyPathManager::GetFlyDuration(const std::string& flyPathData) {
    auto c = Find(flyPathData);
    if (!c) {
        Warn(flyPathData);
        return 0;
    }
    return c->flyDuration();
}

bool FlyPathManager::IsFlyFinished(const std::string& flyPathData) {
    auto c = Find(flyPathData);
    if (!c) {
        Warn(flyPathData);
        return false;
    }
    return c->inFlyPath();
}

void FlyPathManager::SetFlyFinish(const std::string& flyPathData) {
    auto c = Find(flyPathData);
    if (!c) {
        Warn(flyPathData);
        return;
    }
    // The entry stays in the map, so later queries find the stopped flight and log no warning.
    c->Destroy();
}

std::string FlyPathManager::GetHandleFlyPathName(int number, engine::Vector3 position, const std::string& flyPathName) {
    engine::Camera* cam = CameraProvider() ? CameraProvider()() : nullptr;
    if (!cam) return flyPathName;
    double x = cam->WorldToViewportPoint(position).x;
    // Floating-point division by the column width, rounded up: x = 0.3 with 4 columns gives 0.3 /
    // 0.25 = 1.2, hence column 2.
    int column = static_cast<int>(std::ceil(x / (1.0 / number)));
    return flyPathName + "_" + std::to_string(column);
}

}  // namespace Core
