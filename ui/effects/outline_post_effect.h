#pragma once
// Two optional story-world features switched by PerformanceManager: the
// outline post effect (objects on the "Outline" layer get a soft coloured
// outline over the final image, drawn from a silhouette camera) and double
// character shadows (one per foot, following the foot bones).

#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/color.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/renderer.h"

namespace engine {
class RenderTexture;
class Transform;
}  // namespace engine

class OutlinePostEffect : public engine::Component, public engine::CameraHooks {
public:
    static inline OutlinePostEffect* Instance = nullptr;
    engine::Color _OutlineColor{1, 0, 0, 1};
    float outlineScale = 1;
    float outlineStrength = 1;
    int downSample = 1;
    int iteration = 2;
    std::shared_ptr<engine::Shader> shader;
    engine::ObjectRef<engine::Camera> _mainCamera;
    engine::ObjectRef<engine::Camera> _additionalCamera;
    engine::RenderTexture* _renderTexture = nullptr;
    bool _startFade = false;
    float _curTime = 0;

    engine::Material* Material();
    void Init();
    void Clear();
    void StartFadeAni();

    void OnPreRender() override;
    bool HasRenderImage() const override { return true; }
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
    ~OutlinePostEffect() override;

protected:
    void Awake() override { Instance = this; }
    void Start() override { Init(); }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetupCamera();
    std::unique_ptr<engine::Material> _material;
    bool started_ = false;
};

class PerformanceManager : public engine::Component {
public:
    static inline PerformanceManager* Instance = nullptr;
    bool useDoubleShadow = true;
    bool useOutlineEffect = true;
    bool currDoubleShadow = false;
    bool currOutlineEffect = false;

    void SetDoubleShadow();
    void SetOutlineEffect();
    // The scene editor changed a setting: re-apply the one that changed.
    void OnValidate();
    ~PerformanceManager() override;

protected:
    void Awake() override { Instance = this; }
    void Start() override;
    void OnDestroy() override;
};

// The story characters' shadow shifts, in world units.
enum class ZShiftDist { D0 = 0, D1, D2, D3, D4, D5, D6, D7, D8, D9 };

class RoleDoubleShadow : public engine::Component {
public:
    float shadowSize = 1;
    ZShiftDist zShiftDistance = ZShiftDist::D1;
    engine::ObjectRef<engine::GameObject> leftShadowProxy, rightShadowProxy;
    engine::ObjectRef<engine::GameObject> npcShadow3, rootShadow, leftShadowObj, rightShadowObj;
    std::shared_ptr<engine::Material> npcShadowMaterial;
    bool currDoubleShadow = true;

    void Init();
    void clear();
    void ShowShadow1(bool visible);
    void OnValidate();

protected:
    void Start() override;
    void Update() override;
    // Removal from a destroy runs at the end of the frame.
    void OnDestroy() override { Drop(false); }

private:
    void Drop(bool now);
    float zShift() const { return static_cast<float>(static_cast<int>(zShiftDistance)); }
    engine::GameObject* FootShadow(const std::string& suffix, engine::GameObject* root);
};
