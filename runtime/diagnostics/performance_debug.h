#pragma once
// The on-screen performance panel: resolution, frame-rate cap and camera
// switches, and the current resolution, frame times and frame rate. Headless
// its draw returns the rows as data and a press names a button. Main thread.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/color.h"
#include "engine/component.h"

namespace Global {

// The engine's CPU and GPU frame times of the last frame, in ms.
class FrameTime {
public:
    // The engine's frame-timing capture: seconds of CPU and GPU, or none.
    using Source = std::function<std::optional<std::pair<double, double>>()>;
    static void SetSource(Source source);

    void Update();
    float CpuFrameTime() const { return cpu_; }
    float GpuFrameTime() const { return gpu_; }

private:
    float cpu_ = 0, gpu_ = 0;
};

// Frame rate smoothed with a time constant of 0.5 s.
class FpsCounter {
public:
    void Update(float dt);
    float Fps() const { return fps_; }

private:
    float fps_ = 0;
};

class PerformanceDebug : public engine::Component {
public:
    static constexpr int ButtonSize = 50;
    static constexpr int MsPerSec = 1000;
    static constexpr const char* MsfFormat = "#.#";
    static constexpr const char* DisplayTextFormat = "{0} msf  ---  ({1} FPS)";

    struct Item {
        std::string text;
        engine::Color color;
        bool button = false;
    };
    struct Draw {
        int fontSize = 0;
        float width = 0, height = 0, buttonHeight = 0;
        std::vector<std::vector<Item>> rows;  // empty while collapsed
        Item toggle;                          // always last
        float toggleWidth = 0;
    };

    float _resolutionValue[2] = {0, 0};
    float _size = 1;
    float _fontSize = 20;
    int _resolutionSelected = 1;
    int _fpsSelected = 0;
    bool _enabledCameraHDR = true;
    bool _enabledMSAA = true;
    int _targetFpSs[4] = {60, 45, 30, 15};
    const char* _targetFpsText[4] = {"FPS 60", "FPS 45", "FPS 30", "FPS 15"};
    bool _setting = false;
    FrameTime _frameTime;
    FpsCounter _fpsCounter;
    std::vector<bool> _cameraStates;
    std::vector<engine::Camera*> _cameras;

    void SetFps();
    void SetResolution(float scale);
    void SetResolution(int w, int h);
    void FixedResolution(int height);
    void SetCamera();
    void SetCameraHdr();
    void SetCameraMsaa();

    // One immediate-mode pass; labelFontSize is the skin's label size.
    Draw OnGUI(int labelFontSize = 20);
    // Presses the button of that text in the last pass; false when there was none.
    bool Press(const std::string& text);
    // "{0} msf  ---  ({1} FPS)" for a frame rate.
    static std::string FrameRateText(float fps);

protected:
    void Awake() override;

private:
    Draw last_;
};

}  // namespace Global
