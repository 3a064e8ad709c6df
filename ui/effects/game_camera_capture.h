#pragma once
// Camera captures: GameCameraCapture freezes the level's 3D view into a raw
// image and switches its camera off; GrapBackground copies each frame of its
// camera into "_MyGrabTexture" while it has users (UseGrapCamera is the
// user-side switch); GrapCamera renders into its own screen-sized target
// published under the same name. Every temporary target goes back to the
// pool on disable and destroy. A GameCameraCapture under the level scene (or
// with one open) takes the scene's capture switch and release.

#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class RawImage;
class RenderTexture;
}  // namespace engine
namespace Core {
class GameScene;
}  // namespace Core

class GameCameraCapture : public engine::Component, public engine::CameraHooks {
public:
    engine::RenderTexture* rt = nullptr;
    engine::ObjectRef<engine::RawImage> image;

    void SetCanCapture(bool value);
    void ReleaseRt();
    bool canCapture() const { return _canCapture; }

    bool HasRenderImage() const override { return true; }
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool _canCapture = false;
    engine::ObjectRef<Core::GameScene> scene_;
};

class GrapBackground : public engine::Component, public engine::CameraHooks {
public:
    static inline GrapBackground* Instance = nullptr;
    engine::RenderTexture* m_tex = nullptr;
    std::string _format = "RGB565";
    int m_enableCnt = 0;

    void Enable(bool on);
    void OnPostRender() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

class UseGrapCamera : public engine::Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

class GrapCamera : public engine::Component, public engine::CameraHooks {
public:
    static inline GrapCamera* Instance = nullptr;
    engine::ObjectRef<engine::Camera> m_camera;
    std::unique_ptr<engine::RenderTexture> m_tex;
    int m_enableCnt = 0;

    void Enable(bool on);
    // The device model, lower-cased and trimmed, starts with "ipad".
    static bool isIpad();
    void OnPreCull() override;
    ~GrapCamera() override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
