#pragma once
// The cloud meshes and their mask: each mesh's shader reads its own fade
// strength; a mask camera under the main camera renders every cloud mesh
// (the "Cloud" layer, replacement shader "ZB/CloudMask") into a
// half-resolution target that the scene's shaders read as "_CloudMask". The
// camera is open while at least one cloud mesh is registered. Main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/tween.h"
#include "engine/tween_ease.h"
#include "runtime/core/singleton.h"

namespace engine {
class Camera;
class RenderTexture;
}  // namespace engine

namespace storyworld {

class CloudMask : public engine::Component {
public:
    static constexpr float CacheIgnoreError = 0.0001f;
    static constexpr const char* FadeStrengthName = "_fadeStrength";

    float fade() const { return _cacheFadeStrength; }
    void fade(float value);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::MeshRenderer* _meshRenderer = nullptr;
    bool _hasBlock = false;
    engine::Material _materialPropertyBlock{"PropertyBlock"};
    float _cacheFadeStrength = 1;
};

class CloudFadeController : public engine::Component {
public:
    static constexpr float CacheIgnoreError = 0.0001f;
    engine::Ease fadeInEaseType = engine::Ease::Linear;

    void FadeOut(float duration);
    void FadeIn(float duration);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::ObjectRef<CloudMask> _cloudMask;
};

class CloudMaskCamera : public engine::Component {
public:
    static constexpr float CacheIgnoreError = 0.001f;
    static constexpr float CameraScale = 4;
    static constexpr const char* CloudMaskName = "_CloudMask";

    void Init(engine::Camera* maskCamera, engine::Camera* sceneCamera);
    void Open();
    void Close();
    void Release();
    bool IsOpen() const { return _renderTexture != nullptr; }
    const std::string& SelectedFormat() const;
    engine::RenderTexture* Target() const { return _renderTexture; }

protected:
    void LateUpdate() override;
    void OnDestroy() override { Release(); }

private:
    engine::ObjectRef<engine::Camera> _maskCamera, _sceneCamera;
    bool _isInitialized = false;
    engine::RenderTexture* _renderTexture = nullptr;
    std::vector<std::string> _formats{"ARGBHalf", "ARGBFloat"};
    int32_t _curSelectFormat = -1;
    float _cacheCamSize = 0;
};

class CloudMaskCameraManager : public Global::SingletonInstanceBase {
public:
    void Init() override { _isInitialized = true; }
    void OnDestroy() override { Clear(); }
    bool IsInitialized() const override { return _isInitialized; }

    void RegisterCloud();
    void UnregisterCloud();
    void CreateCloudMaskCamera();
    void Clear();
    int32_t CloudCount() const { return _cloudCount; }
    CloudMaskCamera* MaskCamera() const { return _cloudMaskCamera.get(); }

private:
    bool _isInitialized = false;
    engine::ObjectRef<CloudMaskCamera> _cloudMaskCamera;
    int32_t _cloudCount = 0;
};

}  // namespace storyworld
