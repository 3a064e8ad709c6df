/*
 * Measures how fast frames arrive and fits the application's target frame rate, and under strategy
 * A also the screen size, to what the device sustains. DynamicFrameRoot subscribes to game events
 * and scene loads when it wakes, and the first home pop-up makes it add one strategy component to
 * its own object, which then does its timing in Update. Strategy A keeps its cap and the app
 * version in Prefs, so the result outlives the run; B holds its average in memory and starts over
 * after pauses and scene loads. The strategies and the controller write one shared target rate, so
 * the last writer wins.
 */
#include "runtime/diagnostics/dynamic_frame.h"

#include <algorithm>
#include <any>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/prefs.h"
#include "runtime/platform/util.h"

namespace Global {

using Core::Prefs;
using Core::Event::EventManager;
using Core::Event::GameEvent;
using Core::Event::GameEventDef;

namespace {

// The controller that woke last, not owned here; its OnDestroy clears the pointer.
DynamicFrameRoot* g_root = nullptr;

bool IsTablet() {
    auto& h = DynamicFrameHooks::Current();
    return h.isTablet && h.isTablet();
}

void Log(const std::string& text) { ZBDebug::Log(text); }

}  // namespace

const char* DynamicEnumName(DynamicEnum e) {
    switch (e) {
        case DynamicEnum::Default: return "Default";
        case DynamicEnum::A: return "A";
        case DynamicEnum::B: return "B";
        case DynamicEnum::C: return "C";
    }
    return "Default";
}

// One mutable table for the whole process. Callers read it at the moment of use, so a replaced
// hook counts from the next read on.
DynamicFrameHooks& DynamicFrameHooks::Current() {
    static DynamicFrameHooks h;
    return h;
}

// ---- strategy A ----

DynamicFrameA::DynamicFrameA()
    : SystemScreenHeight(engine::Screen::height()), SystemScreenWidth(engine::Screen::width()) {}

// Applies the stored cap, but drops one stored under another app version for 60, so that a new
// release is measured afresh. The new version is written only by CalcFrameRate: with 60 stored, no
// default result is higher, so the first window to close records it.
void DynamicFrameA::Awake() {
    lostFrame = false;
    std::string version = Prefs::GetString(_frameSaveVersion, "");
    _curFrameRate = Prefs::GetInt(_frameSaveCount, 60);
    engine::Application::SetTargetFrameRate(_curFrameRate);
    if (version != engine::Application::version()) {
        Prefs::SetInt(_frameSaveCount, 60);
        engine::Application::SetTargetFrameRate(60);
    }
    OnSelectResolution();
    // The callback captures this, so the id is kept for OnDestroy to unregister.
    _selectObserver = EventManager::Instance()->RegisterObserver(
        static_cast<uint32_t>(GameEventDef::SelectResolution), [this](GameEvent& e) { OnSelectResolution(&e); });
}

void DynamicFrameA::OnDestroy() {
    if (_selectObserver) EventManager::Instance()->UnRegisterObserver(_selectObserver);
    _selectObserver = 0;
}

void DynamicFrameA::StartCalcFrame(GameEvent*) { _canCalcFrame = true; }

// Auto leaves the screen alone and only takes the system height as the starting point for
// SetTargetResolution. Standard, HD and UHD resize at once and turn the automatic steps off.
void DynamicFrameA::OnSelectResolution(GameEvent*) {
    int32_t choice = Prefs::GetInt(SelectResolutionKey, SelectResolution::Auto);
    enableAutoResolution = choice == SelectResolution::Auto;
    const bool pad = IsTablet();
    switch (choice) {
        case SelectResolution::Auto: resolution = SystemScreenHeight; return;
        case SelectResolution::Standard: resolution = pad ? PadLow : PhoneLow; break;
        case SelectResolution::HD: resolution = pad ? PadHigh : PhoneHigh; break;
        case SelectResolution::UHD: resolution = SystemScreenHeight; break;
        default: break;
    }
    FixedResolution(resolution);
}

// Scales the width by the same ratio as the height and truncates: 608 x 1080 at h = 720 gives 1 -
// 360 / 1080 = 0.667, and 0.667 * 608 = 405. H and W were read at construction, so repeated steps
// always scale from the system size and rounding does not add up. A height above H falls back to
// the system size.
void DynamicFrameA::FixedResolution(int32_t h) {
    const int32_t H = SystemScreenHeight, W = SystemScreenWidth;
    int32_t width, height;
    if (H < h) {
        height = H;
        width = W;
    } else {
        height = h;
        width = static_cast<int32_t>((1.0f - static_cast<float>(H - h) / static_cast<float>(H)) * static_cast<float>(W));
    }
    Log("分辨率 - 设置分辨率 width = " + std::to_string(width) + ", height = " + std::to_string(height));
    engine::Screen::SetResolution(width, height);
}

// Resuming throws away the open sample and window, since they would mix frames from before and
// after the pause. lostFrame makes the next frame, which may span the pause, go uncounted too.
void DynamicFrameA::OnApplicationPause(bool paused) {
    if (paused) return;
    lostFrame = true;
    _frameTotalCount = 0;
    _frameTotalTime = 0;
    _totalRecordTime = 0;
    _totalFrameList.clear();
}

void DynamicFrameA::Update() { CollectFrameRateData(engine::Time::unscaledDeltaTime()); }

void DynamicFrameA::CollectFrameRateData(float dt) {
    if (!_canCalcFrame) return;
    // A frame this long is a stall, not a rate. It also uses up lostFrame, so the frame after it
    // counts.
    if (dt >= 5.0f) {
        lostFrame = false;
        return;
    }
    if (lostFrame) {
        lostFrame = false;
        return;
    }
    _frameTotalCount += 1;
    _frameTotalTime += dt;
    _totalRecordTime += dt;
    // The sample divides by the time that really passed, not by calcInterval, because the last
    // frame overshoots it: 11 frames of 1/42 s close a sample after 0.262 s, not 0.25 s.
    if (_frameTotalTime >= calcInterval) {
        _curFrameRate = static_cast<int32_t>(_frameTotalCount / _frameTotalTime);
        _totalFrameList.push_back(_curFrameRate);
        _frameTotalCount = 0;
        _frameTotalTime = 0;
    }
    if (_totalRecordTime >= maxAverageTime) {
        // The order matters: CalcFrameRate sets the _middleFrame that SetTargetResolution tests,
        // and the list may be emptied only after both.
        CalcFrameRate();
        SetTargetResolution();
        ResetFrameRateData();
    }
}

// Returns the rate this window calls for, which is not always the one applied: a result above the
// stored cap changes nothing.
int32_t DynamicFrameA::CalcFrameRate() {
    std::sort(_totalFrameList.begin(), _totalFrameList.end());
    int32_t result;
    if (_totalFrameList.size() < 10) {
        _middleFrame = 0;
        result = _defaultHalfFrame;
    } else {
        // The list is ascending, so this is the tenth highest sample; nine brief peaks cannot lift
        // the result. 55 and up gives 60, 40 to 54 gives 45, and less gives 30.
        _middleFrame = _totalFrameList[_totalFrameList.size() - 10];
        result = _middleFrame >= 55 ? _defaultFrame : _middleFrame < 40 ? _defaultHalfFrame : _defaultMiddleFrame;
    }
    int32_t stored = Prefs::GetInt(_frameSaveCount, 60);
    if (stored < result) return result;  // the cap is never raised
    Prefs::SetString(_frameSaveVersion, engine::Application::version());
    Prefs::SetInt(_frameSaveCount, result);
    engine::Application::SetTargetFrameRate(result);
    // Reported only when the cap really drops. An equal result rewrites the same values and stays
    // silent.
    if (result != _defaultFrame && result != stored) {
        std::string average;
        for (int32_t f : _totalFrameList) average += std::to_string(f) + ",";
        auto& send = DynamicFrameHooks::Current().sendDynamicFrame;
        if (send) send(result, _middleFrame, average);
    }
    return result;
}

void DynamicFrameA::SetTargetResolution() {
    // Steps only when the tenth highest sample is 24 or less, which includes the 0 left by a
    // window with under ten samples. A phone at 1080 goes to 960, then 720, and stops here; a
    // tablet at 1536 goes to 1377, then 1152, and stops at the check below.
    if (!enableAutoResolution || _middleFrame > MinFrame - 1 || resolution <= PhoneLow) return;
    int32_t next;
    if (IsTablet()) {
        if (resolution < PadLow + 1) return;
        next = resolution == PadHigh ? PadLow : PadHigh;
    } else {
        next = resolution == PhoneHigh ? PhoneLow : PhoneHigh;
    }
    resolution = next;
    FixedResolution(next);
}

void DynamicFrameA::ResetFrameRateData() {
    _totalFrameList.clear();
    _totalRecordTime = 0;
}

// ---- strategy B ----

void DynamicFrameRate::Awake() {
    if (frameRateGear.empty()) frameRateGear = {30, 60};
    // Ascending order is required: front() is taken as the lowest gear, back() as the highest, and
    // GetFrameRateGear compares neighbours.
    std::sort(frameRateGear.begin(), frameRateGear.end());
    engine::Application::SetTargetFrameRate(frameRateGear.back());
}

void DynamicFrameRate::Start() {
    switch (frameRateLimitType) {
        case FrameRateLimitType::Min: SetLow(); break;
        case FrameRateLimitType::Max: SetHigh(); break;
        case FrameRateLimitType::Dynamic:
            SetEnabled(true);
            InitFrameData();
            break;
        case FrameRateLimitType::Off: SetEnabled(false); break;
    }
}

void DynamicFrameRate::SetLow() {
    frameRateLimitType = FrameRateLimitType::Min;
    engine::Application::SetTargetFrameRate(frameRateGear.front());
    SetEnabled(false);
}

void DynamicFrameRate::SetHigh() {
    frameRateLimitType = FrameRateLimitType::Max;
    engine::Application::SetTargetFrameRate(frameRateGear.back());
    SetEnabled(false);
}

// Leaves the current target rate in place; it can change only once timeAfterFrameRate has passed
// again, because InitFrameData restarts that wait.
void DynamicFrameRate::SetDynamic() {
    frameRateLimitType = FrameRateLimitType::Dynamic;
    SetEnabled(true);
    InitFrameData();
}

void DynamicFrameRate::OnSceneChanged(const std::string&) { SetDynamic(); }

// The 60 is only a placeholder: with _averageTime at 0, the first accepted interval replaces it.
void DynamicFrameRate::InitFrameData() {
    _averageFrameRate = 60;
    _averageTime = 0;
    _startDynamicTime = _lastTime = engine::Time::realtimeSinceStartup();
    _lastFrameCount = engine::Time::frameCount();
}

// Restarting on both edges keeps the paused time out of the next interval. On resume only Dynamic
// is switched back on, so a rate fixed by SetLow or SetHigh stays fixed.
void DynamicFrameRate::OnApplicationPause(bool paused) {
    InitFrameData();
    if (paused) SetEnabled(false);
    else if (frameRateLimitType == FrameRateLimitType::Dynamic) SetEnabled(true);
}

void DynamicFrameRate::Update() { Tick(engine::Time::realtimeSinceStartup(), engine::Time::frameCount()); }

// Intervals shorter than calcInterval keep growing until they are long enough. The average is fed
// from the start, but the target rate is left alone until timeAfterFrameRate has passed.
void DynamicFrameRate::Tick(float now, int32_t frameCount) {
    if (frameRateLimitType != FrameRateLimitType::Dynamic) return;
    if (now - _lastTime < calcInterval) return;
    CalcFrameRateAverage(now - _lastTime, frameCount - _lastFrameCount);
    _lastTime = now;
    _lastFrameCount = frameCount;
    if (now - _startDynamicTime >= timeAfterFrameRate) SetTargetFrameRate(now);
}

void DynamicFrameRate::CalcFrameRateAverage(float dt, int32_t frames) {
    // Drops stutters with fewer frames than half the lowest gear: at gear 30 and dt = 0.5 the
    // limit is 7.5, so 7 frames are ignored and 8 count.
    if (static_cast<float>(frameRateGear.front()) * dt * 0.5f > static_cast<float>(frames)) return;
    if (dt > _averageTime) {
        _averageFrameRate = static_cast<float>(frames) / dt;
        _averageTime = dt;
    } else {
        // Average weighted by time. With 10 s at 56 behind it, 25 frames in 0.5 s give (560 + 25)
        // / 10.5 = 55.7. Capping the weight at maxAverageTime lets old intervals fade.
        _averageFrameRate = (_averageTime * _averageFrameRate + static_cast<float>(frames)) / (_averageTime + dt);
        _averageTime = std::min(_averageTime + dt, maxAverageTime);
    }
}

int32_t DynamicFrameRate::GetFrameRateGear() const {
    const int32_t r = static_cast<int32_t>(_averageFrameRate);
    const int32_t top = static_cast<int32_t>(frameRateGear.size()) - 1;
    if (r >= frameRateGear[top]) return top;
    for (int32_t i = top; i > 0; --i) {
        // Just under a gear still counts as reaching it: with gears 30 and 60 and deviation 5, 56
        // picks 60 but 55 picks 30.
        if (frameRateGear[i - 1] <= r && r < frameRateGear[i]) return frameRateGear[i] - r < deviation ? i : i - 1;
    }
    return 0;
}

void DynamicFrameRate::SetTargetFrameRate(float now) {
    const int32_t top = static_cast<int32_t>(frameRateGear.size()) - 1;
    int32_t index = std::clamp(GetFrameRateGear(), 0, top);
    int32_t gear = frameRateGear[index];
    if (gear != engine::Application::targetFrameRate()) {
        engine::Application::SetTargetFrameRate(gear);
        // Under a cap of 30 the average can hardly show that 60 is possible, so after a long
        // stable stretch the next gear is simply tried. Moving _startDynamicTime gives the trial a
        // full wait before it is judged.
        _setAverageTime = now;
    } else if (stableToIncrease && now - _setAverageTime > timeStableToIncrease) {
        int32_t up = std::clamp(index + 1, 0, top);
        if (up != index) {
            engine::Application::SetTargetFrameRate(frameRateGear[up]);
            _startDynamicTime = now;
        }
    }
}

// ---- strategy C ----

void DynamicFrameC::Awake() { engine::Application::SetTargetFrameRate(30); }

void DynamicFrameC::OnSceneChanged(const std::string& sceneName) {
    if (sceneName == LevelSceneName) engine::Application::SetTargetFrameRate(60);
    else if (sceneName == HomeSceneName) engine::Application::SetTargetFrameRate(30);
}

void DynamicFrameC::EnterOrExitGameScene(bool enter) { engine::Application::SetTargetFrameRate(enter ? 60 : 30); }

// ---- the controller ----

DynamicFrameRoot* DynamicFrameRoot::Current() { return g_root; }

void DynamicFrameRoot::Awake() {
    engine::Screen::fullScreen = true;
    engine::Screen::autoRotation = true;
    engine::Screen::autorotateToLandscapeLeft = true;
    engine::Screen::autorotateToLandscapeRight = true;
    engine::Screen::autorotateToPortrait = false;
    engine::Screen::autorotateToPortraitUpsideDown = false;
    g_root = this;
    if (const auto& registerRoot = DynamicFrameHooks::Current().registerRoot) registerRoot(this);
    auto* bus = EventManager::Instance();
    auto enterExit = [this](GameEvent& e) {
        // The payload decides, not the event, as both events share this handler. The type is
        // checked first because any_cast throws on a mismatch; an empty or other payload counts as
        // leaving.
        bool enter = !e.Data().empty() && e.Data()[0].type() == typeid(bool) && std::any_cast<bool>(e.Data()[0]);
        EnterOrExitGameScene(enter);
    };
    _sceneEnterEvent = bus->RegisterObserver(static_cast<uint32_t>(GameEventDef::UIEnterGameScene), enterExit);
    _sceneExitEvent = bus->RegisterObserver(static_cast<uint32_t>(GameEventDef::UIExitGameScene), enterExit);
    _event = bus->RegisterObserver(static_cast<uint32_t>(GameEventDef::HomeSceneStartPopupDialog),
                                   [this](GameEvent& e) { HomeSceneEnterFinish(&e); });
    enableDynamic = Prefs::GetBool("DynamicFrameRootEnable", true);
    _sceneLoaded = engine::SceneManager::sceneLoaded().Add(
        [this](engine::Scene scene, engine::LoadSceneMode) { OnAfterSceneLoaded(scene.name()); });
}

void DynamicFrameRoot::OnDestroy() {
    if (_sceneLoaded > 0) engine::SceneManager::sceneLoaded().Remove(_sceneLoaded);
    _sceneLoaded = 0;
    auto* bus = EventManager::Instance();
    for (uint32_t* id : {&_event, &_sceneEnterEvent, &_sceneExitEvent}) {
        if (*id != 0) bus->UnRegisterObserver(*id);
        *id = 0;
    }
    // A controller that woke later may have taken the pointer over; it must then stay.
    if (g_root == this) g_root = nullptr;
}

void DynamicFrameRoot::HomeSceneEnterFinish(GameEvent*) {
    // The pop-up event can come again, and a second pass would attach another strategy.
    if (init) return;
    auto& hooks = DynamicFrameHooks::Current();
    bool mainland = hooks.isMainlandChannel ? hooks.isMainlandChannel() : Core::Util::IsMainlandChannel();
    if (mainland) {
        Log("framerate---: StartTestA");
        _curDynamicEnum = DynamicEnum::A;
        frameTestA = gameObject()->AddComponent<DynamicFrameA>();
        frameTestA->_canCalcFrame = true;
    } else {
        Log("framerate---: StartTestB");
        _curDynamicEnum = DynamicEnum::B;
        frameTestB = gameObject()->AddComponent<DynamicFrameRate>();
    }
    // Runs after the attachment because the strategy sets its own rate on waking, for example a
    // stored 30, which the fixed 60 must replace.
    if (!enableDynamic) {
        SetEnable(false);
        engine::Application::SetTargetFrameRate(60);
    }
    init = true;
}

// Before a strategy exists this only records the flag, which HomeSceneEnterFinish then applies.
void DynamicFrameRoot::SetEnable(bool enable) {
    enableDynamic = enable;
    if (frameTestA) frameTestA->SetEnabled(enable);
    if (frameTestB) frameTestB->SetEnabled(enable);
    if (frameTestC) frameTestC->SetEnabled(enable);
}

void DynamicFrameRoot::OnAfterSceneLoaded(const std::string& sceneName) {
    if (!enableDynamic || sceneName.empty()) return;
    Log("framerate---: Scene Changed: " + sceneName + " _curDynamicEnum:" + DynamicEnumName(_curDynamicEnum));
    // Only B starts over here, which also ends a rate held by SetHigh; A carries its window across
    // the load.
    if (frameTestB) frameTestB->SetDynamic();
}

void DynamicFrameRoot::EnterOrExitGameScene(bool enter) {
    if (!enableDynamic) return;
    Log(std::string("framerate---: EnterOrExitGameScene:") + (enter ? "True" : "False") +
        "  _curDynamicEnum:" + DynamicEnumName(_curDynamicEnum));
    if (frameTestC) frameTestC->EnterOrExitGameScene(enter);
}

void DynamicFrameRoot::SetDynamic() {
    if (enableDynamic) Log("framerate---: SetDynamic");
    if (frameTestB) frameTestB->SetDynamic();
}

void DynamicFrameRoot::SetHigh() {
    if (!enableDynamic) return;
    Log("framerate---: SetHigh");
    if (frameTestB) frameTestB->SetHigh();
}

}  // namespace Global
