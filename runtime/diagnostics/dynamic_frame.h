#pragma once
// Adaptive frame rate and resolution. DynamicFrameRoot sits on a scene
// object; at the home scene's first pop-up it attaches strategy A (mainland
// channels: 20 s windows that only ever lower the stored cap, and step the
// render height down on slow devices) or B (a running average moving between
// gears), and steers it from scene and level events. C (30 at home, 60 in
// levels) can be steered but nothing selects it. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"

namespace Core::Event {
class GameEvent;
}

namespace Global {

enum class DynamicEnum : int32_t { Default = 0, A = 1, B = 2, C = 3 };
const char* DynamicEnumName(DynamicEnum e);

// What the strategies need of the rest of the app; each has a headless default.
class DynamicFrameRoot;

struct DynamicFrameHooks {
    std::function<bool()> isTablet;          // default: false
    std::function<bool()> isMainlandChannel;  // default: Util::IsMainlandChannel
    // "dynamic_frame" with result_frame, middle_frame and average_frame.
    std::function<void(int32_t resultFrame, int32_t middleFrame, const std::string& averageFrame)> sendDynamicFrame;
    // The scene manager the controller registers with when it wakes (none: it registers nowhere).
    std::function<void(DynamicFrameRoot* root)> registerRoot;
    static DynamicFrameHooks& Current();
};

class DynamicFrameA : public engine::Component {
public:
    struct SelectResolution {
        static constexpr int32_t Auto = 1, Standard = 2, HD = 3, UHD = 4;
    };
    static constexpr int32_t PhoneLow = 720, PhoneHigh = 960, PadLow = 1152, PadHigh = 1377, MinFrame = 25;
    static constexpr const char* SelectResolutionKey = "SelectResolutionKey";

    DynamicFrameA();

    float calcInterval = 0.25f;
    float maxAverageTime = 20.0f;
    float _frameTotalCount = 0;
    float _frameTotalTime = 0;
    float _totalRecordTime = 0;
    int32_t _curFrameRate = 0;
    bool _canCalcFrame = false;
    std::vector<int32_t> _totalFrameList;
    std::string _frameSaveVersion = "FrameSaveVersion";
    std::string _frameSaveCount = "FrameSaveCount";
    int32_t _defaultHalfFrame = 30;
    int32_t _defaultMiddleFrame = 45;
    int32_t _defaultFrame = 60;
    int32_t _middleFrame = 0;
    bool lostFrame = false;
    int32_t resolution = 0;
    bool enableAutoResolution = false;
    int32_t SystemScreenHeight;
    int32_t SystemScreenWidth;

    void StartCalcFrame(Core::Event::GameEvent* e = nullptr);
    void OnSelectResolution(Core::Event::GameEvent* e = nullptr);
    void FixedResolution(int32_t h);
    // One frame of dt unscaled seconds; closes samples and windows.
    void CollectFrameRateData(float dt);
    int32_t CalcFrameRate();
    void SetTargetResolution();
    void ResetFrameRateData();

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    uint32_t _selectObserver = 0;
};

class DynamicFrameRate : public engine::Component {
public:
    enum class FrameRateLimitType : int32_t { Min = 0, Max = 1, Dynamic = 2, Off = 3 };

    FrameRateLimitType frameRateLimitType = FrameRateLimitType::Dynamic;
    std::vector<int32_t> frameRateGear{30, 60};
    int32_t deviation = 5;
    float calcInterval = 0.5f;
    float maxAverageTime = 10.0f;
    float timeAfterFrameRate = 120.0f;
    bool stableToIncrease = true;
    float timeStableToIncrease = 300.0f;
    float _lastTime = 0;
    int32_t _lastFrameCount = 0;
    float _averageFrameRate = 60;
    float _averageTime = 0;
    float _startDynamicTime = 0;
    float _setAverageTime = 0;

    void SetLow();
    void SetHigh();
    void SetDynamic();
    void OnSceneChanged(const std::string& sceneName);
    void InitFrameData();
    // One frame at real time `now` with the engine's frame count.
    void Tick(float now, int32_t frameCount);
    void CalcFrameRateAverage(float dt, int32_t frames);
    int32_t GetFrameRateGear() const;
    void SetTargetFrameRate(float now);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
};

class DynamicFrameC : public engine::Component {
public:
    static constexpr const char* LevelSceneName = "GameScene";
    static constexpr const char* HomeSceneName = "HomeSceneQuor";
    void OnSceneChanged(const std::string& sceneName);
    void EnterOrExitGameScene(bool enter);

protected:
    void Awake() override;
};

class DynamicFrameRoot : public engine::Component {
public:
    static constexpr const char* frameABTest = "FrameABTest";

    DynamicFrameA* frameTestA = nullptr;
    DynamicFrameRate* frameTestB = nullptr;
    DynamicFrameC* frameTestC = nullptr;
    uint32_t _event = 0, _sceneEnterEvent = 0, _sceneExitEvent = 0;
    int _sceneLoaded = 0;  // the engine's after-load subscription
    DynamicEnum _curDynamicEnum = DynamicEnum::Default;
    std::string _frameSaveVersion = "FrameSaveVersion";
    std::string _frameSaveCount = "FrameSaveCount";
    bool enableDynamic = true;
    bool init = false;

    // The scene manager's frame-rate root (the world shell reads it).
    static DynamicFrameRoot* Current();

    void SetEnable(bool enable);
    void SetDynamic();
    void SetHigh();
    void HomeSceneEnterFinish(Core::Event::GameEvent* e = nullptr);
    void EnterOrExitGameScene(bool enter);
    // The scene manager's after-load notification.
    void OnAfterSceneLoaded(const std::string& sceneName);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Global
