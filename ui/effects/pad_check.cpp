/*
 * Decides once from the screen's aspect ratio whether the device counts as a tablet, and adapts
 * cameras and canvases if it does. The components ask PadCheck in their Start and do nothing on
 * other screens. GameCameraRatio also stores its camera size there, which getMaskOffset needs.
 * CanvasRatio adapts again after scene events and announces each new weight through the event
 * manager.
 */
#include "ui/effects/pad_check.h"

#include <sstream>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/screen.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/string_format.h"

namespace {

float Aspect() { return static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height()); }

std::string FloatText(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

void ApplyTabletSize(engine::Camera* cam) {
    cam->SetEnabled(true);
    cam->orthographic = true;
    cam->orthographicSize = PadCheck::TabletOrthographicSize();
}

}  // namespace

void PadCheck::Initialize() {
    _isTablet = false;
    const float aspect = Aspect();
    // A 1920 x 1080 screen gives 1.778 and isn't a tablet; 4:3 gives 1.333 and is. A portrait
    // screen falls below the limit too.
    if (aspect < 1.77f) _isTablet = true;
    Debug::Log("PadCheck - aspect: " + FloatText(aspect));
    _isInitialized = true;
}

bool PadCheck::CheckTheCurrentDevice() {
    // The answer is kept after the first call, so a later change of resolution doesn't alter it.
    if (!_isInitialized) Initialize();
    return _isTablet;
}

float PadCheck::getMaskOffset() {
    // Before a tablet camera stored its size there is nothing to divide by.
    if (_orthographicSize == 0) return 0;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // The first factor is 1 on a 4:3 screen: 1536 * 4 / 3 / 2048. The second compares the stored
    // camera size with 5, so a larger size gives a smaller offset.
    return (h * 4.0f / 3.0f) / w * (5.0f / _orthographicSize);
}

// Orthographic size is half the visible height, so this keeps the visible width at 13.34 units for
// any aspect. At 4:3 it gives about 5.
float PadCheck::TabletOrthographicSize() { return 13.34f / Aspect() * 0.5f; }

void PadCheck::ResetForTests() {
    _isInitialized = false;
    _isTablet = false;
    _orthographicSize = 0;
}

void CameraRatio::Start() {
    if (!PadCheck::CheckTheCurrentDevice()) return;
    if (engine::Camera* cam = m_OrthographicCamera.get()) ApplyTabletSize(cam);
}

void GameCameraRatio::Start() {
    if (!PadCheck::CheckTheCurrentDevice()) return;
    if (engine::Camera* cam = m_OrthographicCamera.get()) {
        ApplyTabletSize(cam);
        PadCheck::SetOrthographicSize(cam->orthographicSize);
    }
}

void CanvasRatio::Start() {
    _canvasScaler = GetComponent<engine::CanvasScaler>();
    AdaptCanvasScale(false);
    // The callbacks hold an object reference and check it on each call, so one that arrives after
    // this component is gone does nothing.
    engine::ObjectRef<CanvasRatio> self(this);
    _sceneLoadedHandle = engine::SceneManager::sceneLoaded().Add([self](engine::Scene, engine::LoadSceneMode) {
        if (CanvasRatio* c = self.get()) c->AdaptCanvasScale(false);
    });
    _createdTempSceneHandle = Core::Event::EventManager::Instance()->RegisterObserver(
        Core::Event::GameEventDef::CreatedTempScene, [self](Core::Event::GameEvent&) {
            if (CanvasRatio* c = self.get()) c->AdaptCanvasScale(true);
        });
}

void CanvasRatio::OnDestroy() {
    if (_sceneLoadedHandle) engine::SceneManager::sceneLoaded().Remove(_sceneLoadedHandle);
    _sceneLoadedHandle = 0;
    Core::Event::EventManager::Instance()->UnRegisterObserver(_createdTempSceneHandle);
    _createdTempSceneHandle = 0;
}

void CanvasRatio::AdaptCanvasScale(bool ignoreSceneName) {
    if (!PadCheck::CheckTheCurrentDevice()) return;
    float weight = 1;
    // Only "Layer30" can get 0, which matches by width; that happens while "AppMain" isn't a valid
    // scene and the caller doesn't ignore the name. In the other cases 1 matches by height.
    if (gameObject()->name() == "Layer30")
        weight = (ignoreSceneName || engine::SceneManager::GetSceneByName("AppMain").IsValid()) ? 1.0f : 0.0f;
    if (engine::CanvasScaler* s = _canvasScaler.get()) s->matchWidthOrHeight = weight;
    Core::Event::EventManager::Instance()->DispatchEvent(Core::Event::GameEventDef::CanvasScaleChange, weight);
    Debug::LogFormat("CanvasRatio - {0} MatchWidthOrHeight: {1}", {gameObject()->name(), weight});
}

void CameraClear::Awake() { engine::Object::DontDestroyOnLoad(gameObject()); }
