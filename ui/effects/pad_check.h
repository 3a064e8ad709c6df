#pragma once
// The run-wide tablet decision (screen aspect below 1.77) and the components
// that apply it when created: orthographic cameras keep a world width of
// 13.34 units visible, UI canvases change which dimension they scale by, and
// CameraClear keeps its camera across scene loads.

#include <cstdint>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Camera;
class CanvasScaler;
}  // namespace engine

class PadCheck {
public:
    static void Initialize();
    static bool CheckTheCurrentDevice();
    // 0 until an orthographic size was stored.
    static float getMaskOffset();
    static void SetOrthographicSize(float size) { _orthographicSize = size; }
    // 13.34 / aspect * 0.5.
    static float TabletOrthographicSize();
    // Forgets the decision (tests).
    static void ResetForTests();

private:
    static inline bool _isInitialized = false;
    static inline bool _isTablet = false;
    static inline float _orthographicSize = 0;
};

class CameraRatio : public engine::Component {
public:
    engine::ObjectRef<engine::Camera> m_OrthographicCamera;

protected:
    void Start() override;
};

class GameCameraRatio : public engine::Component {
public:
    engine::ObjectRef<engine::Camera> m_OrthographicCamera;

protected:
    void Start() override;
};

class CanvasRatio : public engine::Component {
public:
    void AdaptCanvasScale(bool ignoreSceneName);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::ObjectRef<engine::CanvasScaler> _canvasScaler;
    uint32_t _createdTempSceneHandle = 0;
    int _sceneLoadedHandle = 0;
};

class CameraClear : public engine::Component {
protected:
    void Awake() override;
};
