/*
 * Builds the panel as rows of data on each OnGUI pass and keeps a copy, against which Press checks
 * the text it is given. Press then changes the resolution, frame-rate cap or camera state, and the
 * next pass shows the result. Awake must run first, because it records the starting resolution
 * from which the scales and the layout size are derived. Frame times come from a source shared by
 * all FrameTime objects under a mutex.
 */
#include "runtime/diagnostics/performance_debug.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/time.h"

namespace Global {

namespace {

const engine::Color kGreen(0, 1, 0, 1), kWhite(1, 1, 1, 1), kMagenta(1, 0, 1, 1), kRed(1, 0, 0, 1);

// A function-local static is built on first use, so SetSource works even when called during static
// initialisation.
std::mutex& SourceMutex() {
    static std::mutex m;
    return m;
}
FrameTime::Source& SourceSlot() {
    static FrameTime::Source s;
    return s;
}

std::string FloatText(float v) {
    char num[32];
    auto r = std::to_chars(num, num + sizeof num, v);
    return std::string(num, r.ptr);
}

// The custom format "#.#": one decimal at most, rounded half away from zero,
// no trailing ".0" and no leading zero.
std::string OneDecimal(double v) {
    // Handled first because llround has no defined result for infinity or NaN.
    if (!std::isfinite(v)) return v > 0 ? "∞" : v < 0 ? "-∞" : "NaN";
    // Working in whole tenths avoids a second rounding: 16.67 gives 167 and prints "16.7", 30
    // gives 300 and prints "30", 0.5 gives 5 and prints ".5".
    long long tenths = std::llround(v * 10);
    std::string sign = tenths < 0 ? "-" : "";
    tenths = std::llabs(tenths);
    long long whole = tenths / 10, frac = tenths % 10;
    std::string out = sign + (whole ? std::to_string(whole) : "");
    if (frac) out += "." + std::to_string(frac);
    return out;
}

const char* const kResolutionLabels[6] = {"原始分辨率",       "原始分辨率*0.75", "原始分辨率*0.5",
                                          "原始分辨率*0.25", "固定分辨率 1080", "固定分辨率 960"};
constexpr const char* kCameraLabel = "开启/关闭所有的Camera";
constexpr const char* kHdrLabel = "开启/关闭所有的CameraHDR";
constexpr const char* kMsaaLabel = "开启/关闭所有的CameraMSAA";

}  // namespace

void FrameTime::SetSource(Source source) {
    std::lock_guard lock(SourceMutex());
    SourceSlot() = std::move(source);
}

void FrameTime::Update() {
    std::optional<std::pair<double, double>> sample;
    {
        std::lock_guard lock(SourceMutex());
        // The source runs with the mutex held, so it must not call SetSource itself.
        if (SourceSlot()) sample = SourceSlot()();
    }
    // The source reports seconds, hence the factor 1000; without a source or a sample both times
    // read 0.
    cpu_ = sample ? static_cast<float>(sample->first * 1000) : 0.0f;
    gpu_ = sample ? static_cast<float>(sample->second * 1000) : 0.0f;
}

void FpsCounter::Update(float dt) {
    if (dt <= 0) return;  // a frame without time says nothing about the rate
    // The weight grows with the frame's length, so a long frame moves the average further. From 0,
    // a frame of 0.5 s has weight 0.5 and rate 2, giving 1.
    fps_ += (1.0f / dt - fps_) * std::clamp(dt / (dt + 0.5f), 0.0f, 1.0f);
}

void PerformanceDebug::Awake() {
    engine::Object::DontDestroyOnLoad(gameObject());
    // Later changes are computed from this starting size and not from the current one, so repeated
    // presses do not compound.
    _resolutionValue[0] = static_cast<float>(engine::Screen::width());
    _resolutionValue[1] = static_cast<float>(engine::Screen::height());
    // The layout is scaled to a height of 750: a screen 1500 high doubles fonts and buttons.
    _size = _resolutionValue[1] / 750.0f;
    _setting = false;
    _resolutionSelected = 1;
    // Picks the first cap that is not above the current target: 50 skips 60 and selects 45. A
    // target below 15 runs off the table and is clamped to the last entry.
    const int target = engine::Application::targetFrameRate();
    int i = 0;
    while (i < 4 && target < _targetFpSs[i]) ++i;
    _fpsSelected = std::min(i, 3);
    SetFps();
}

void PerformanceDebug::SetFps() { engine::Application::SetTargetFrameRate(_targetFpSs[_fpsSelected]); }

void PerformanceDebug::SetResolution(float scale) {
    engine::Screen::SetResolution(static_cast<int>(_resolutionValue[0] * scale),
                                  static_cast<int>(_resolutionValue[1] * scale));
}

void PerformanceDebug::SetResolution(int w, int h) {
    // Only ever shrinks: nothing happens unless the starting height is greater than h.
    if (_resolutionValue[1] > static_cast<float>(h)) engine::Screen::SetResolution(w, h);
}

void PerformanceDebug::FixedResolution(int h) {
    const int H = static_cast<int>(_resolutionValue[1]);
    if (H < h) return;
    // f is the share of height removed, and the width loses the same share to keep the
    // proportions. From 1080 x 1920 to height 960, f is 0.5 and the width 540.
    const float f = static_cast<float>(H - h) / static_cast<float>(H);
    const int width = static_cast<int>(static_cast<float>(static_cast<int>(_resolutionValue[0])) * (1 - f));
    engine::LogConsole::Write(engine::LogType::Log,
                              "w=" + std::to_string(width) + "，h=" + std::to_string(h) + ",f=" + FloatText(f));
    engine::Screen::SetResolution(width, h);
}

// Works as a toggle: saved states mean the cameras are off, so this call restores them; otherwise
// it saves each state and disables every camera found.
void PerformanceDebug::SetCamera() {
    if (!_cameraStates.empty()) {
        // Both lists are indexed together, so states are restored only when their lengths agree.
        if (_cameraStates.size() == _cameras.size())
            for (size_t i = 0; i < _cameras.size(); ++i) _cameras[i]->SetEnabled(_cameraStates[i]);
        _cameraStates.clear();
        _cameras.clear();
        return;
    }
    std::vector<engine::Camera*> cams = engine::Camera::allCamerasInScenes();
    if (cams.empty()) return;
    _cameras = std::move(cams);
    _cameraStates.reserve(16);
    for (engine::Camera* c : _cameras) {
        // The state must be saved before disabling; a camera that was already off then stays off
        // after the restore.
        _cameraStates.push_back(c->enabled());
        c->SetEnabled(false);
    }
}

void PerformanceDebug::SetCameraHdr() {
    // Refused while the cameras are switched off, matching OnGUI, which hides this button and the
    // MSAA one then.
    if (!_cameraStates.empty()) return;
    auto cams = engine::Camera::allCamerasInScenes();
    if (cams.empty()) return;
    // One flag is flipped and applied to every camera, so cameras with differing settings end up
    // alike.
    _enabledCameraHDR = !_enabledCameraHDR;
    for (engine::Camera* c : cams) c->allowHDR = _enabledCameraHDR;
}

void PerformanceDebug::SetCameraMsaa() {
    if (!_cameraStates.empty()) return;
    auto cams = engine::Camera::allCamerasInScenes();
    if (cams.empty()) return;
    _enabledMSAA = !_enabledMSAA;
    for (engine::Camera* c : cams) c->allowMSAA = _enabledMSAA;
}

std::string PerformanceDebug::FrameRateText(float fps) {
    // Nearest integer with ties to even.
    const long long rounded = std::llrint(static_cast<double>(fps));
    // 60 gives 1000 / 60 = 16.67 and the text "16.7 msf  ---  (60 FPS)". Before any frame is
    // counted the rate is 0 and the time prints as "∞".
    return OneDecimal(static_cast<double>(MsPerSec) / fps) + " msf  ---  (" + std::to_string(rounded) + " FPS)";
}

PerformanceDebug::Draw PerformanceDebug::OnGUI(int labelFontSize) {
    // Only a negative _fontSize takes over the skin's size; the default of 20 is kept.
    if (_fontSize < 0) _fontSize = static_cast<float>(labelFontSize);
    Draw d;
    d.fontSize = static_cast<int>(_size * _fontSize);
    d.width = static_cast<float>(engine::Screen::width()) * 0.6f;
    d.height = static_cast<float>(engine::Screen::height()) * 0.5f;
    d.buttonHeight = _size * ButtonSize;
    if (_setting) {
        // Both meters advance only while the panel is open, once per pass, so extra passes in a
        // frame would count its time again.
        _frameTime.Update();
        _fpsCounter.Update(engine::Time::unscaledDeltaTime());
        std::vector<Item> res;
        // _resolutionSelected counts from 1 while _fpsSelected counts from 0, hence the i + 1 here
        // and in Press.
        for (int i = 0; i < 6; ++i) res.push_back({kResolutionLabels[i], _resolutionSelected == i + 1 ? kGreen : kWhite, true});
        d.rows.push_back(std::move(res));
        std::vector<Item> fps;
        for (int i = 0; i < 4; ++i) fps.push_back({_targetFpsText[i], _fpsSelected == i ? kGreen : kWhite, true});
        d.rows.push_back(std::move(fps));
        std::vector<Item> cams{{kCameraLabel, kWhite, true}};
        if (_cameraStates.empty()) {
            cams.push_back({kHdrLabel, _enabledCameraHDR ? kGreen : kWhite, true});
            cams.push_back({kMsaaLabel, _enabledMSAA ? kGreen : kWhite, true});
        }
        d.rows.push_back(std::move(cams));
        d.rows.push_back({{"当前分辨率：" + std::to_string(engine::Screen::width()) + "x" +
                               std::to_string(engine::Screen::height()),
                           kMagenta, false}});
        d.rows.push_back({{"开销：CPU:" + FloatText(_frameTime.CpuFrameTime()) + "ms,GPU:" +
                               FloatText(_frameTime.GpuFrameTime()) + "ms",
                           kRed, false}});
        d.rows.push_back({{FrameRateText(_fpsCounter.Fps()), kMagenta, false}});
    }
    d.toggle = {_setting ? "《折叠" : "展开》", kWhite, true};
    d.toggleWidth = _size * 70;
    // Press accepts only texts found in this copy, so a pass has to run before a newly shown
    // button can be pressed.
    last_ = d;
    return d;
}

bool PerformanceDebug::Press(const std::string& text) {
    auto drawn = [&](const std::string& t) {
        if (last_.toggle.text == t) return true;
        for (const auto& row : last_.rows)
            for (const Item& i : row)
                if (i.button && i.text == t) return true;
        return false;
    };
    if (!drawn(text)) return false;
    if (text == last_.toggle.text) {
        // Only the flag changes here; the rows appear or vanish with the next OnGUI pass.
        _setting = !_setting;
        return true;
    }
    for (int i = 0; i < 6; ++i) {
        if (text != kResolutionLabels[i]) continue;
        static constexpr float scales[4] = {1.0f, 0.75f, 0.5f, 0.25f};
        // The first four labels scale the starting size through the float overload; the last two
        // ask for a fixed height.
        if (i < 4) SetResolution(scales[i]);
        else FixedResolution(i == 4 ? 1080 : 960);
        _resolutionSelected = i + 1;
        return true;
    }
    for (int i = 0; i < 4; ++i) {
        if (text != _targetFpsText[i]) continue;
        _fpsSelected = i;
        SetFps();
        return true;
    }
    if (text == kCameraLabel) SetCamera();
    else if (text == kHdrLabel) SetCameraHdr();
    else if (text == kMsaaLabel) SetCameraMsaa();
    return true;
}

}  // namespace Global
