/*
 * Feeds shaders through globals, material properties and render textures. The camera components
 * work on their own camera's image through CameraHooks, while VirtualLight publishes from its
 * update and DrawLineInRuntime draws from a camera callback. CarProjectorShadow owns its target,
 * whereas HomeCoverCameraPost holds a plain pointer to a temporary one that has to be given back.
 * CloudNoiseGen has no per-object state, so its settings and material are shared across the
 * program.
 */
#pragma once
// Components that feed shaders: a blurred projected shadow texture and its
// matrix (CarProjectorShadow), a cover map rendered by a follower camera
// (HomeCoverCameraPost), a virtual directional light (VirtualLight), debug
// polylines over a camera (DrawLineInRuntime) and 3-D cloud noise from
// stored slices (CloudNoiseGen).

#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/color.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/vector.h"

namespace engine {
class RenderTexture;
class Texture3D;
}  // namespace engine

class CarProjectorShadow : public engine::Component, public engine::CameraHooks {
public:
    int rtWidth = 1024, rtHeight = 1024;
    std::shared_ptr<engine::Shader> replaceshader;
    bool useReplaceShader = true;
    std::shared_ptr<engine::Material> gaussBlurMaterial;
    int iterations = 2;
    float blurSize = 0.6f;
    // Divides the target size for the blur passes: 1024 / 2 gives the 512-wide blits the shadow
    // test expects, so a larger value makes the blur cheaper and coarser.
    int downSample = 2;
    engine::ObjectRef<engine::Camera> shadowCam;
    std::unique_ptr<engine::RenderTexture> shadowRT;
    engine::Matrix4x4 projectMatrix;
    bool inited = false;

    bool HasRenderImage() const override { return true; }
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
    // Defined out of line because shadowRT is a unique_ptr and this header merely forward-declares
    // RenderTexture; deleting it needs the complete type.
    ~CarProjectorShadow() override;

protected:
    void Start() override;
    void Update() override;
};

class HomeCoverCameraPost : public engine::Component, public engine::CameraHooks {
public:
    std::shared_ptr<engine::Material> material;
    // Borrowed temporary, not owned like shadowRT: disabling the component is expected to release
    // it.
    engine::RenderTexture* rt = nullptr;
    engine::ObjectRef<engine::Camera> homeCoverCamera;

    bool HasRenderImage() const override { return true; }
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void TakeTarget();
};

class VirtualLight : public engine::Component {
public:
    engine::Vector3 LightDir{0, -1, 0};
    engine::Color LightColor = engine::Color::white();
    float LightIntensity = 1;
    bool UseFlowLight = false;

protected:
    void Update() override;
};

class DrawLineInRuntime : public engine::Component {
public:
    engine::Color lineColor{1, 0, 0, 1};
    bool drawLines = true;
    std::shared_ptr<engine::Material> lineMaterial;
    std::vector<std::vector<engine::Vector2>> polys;
    engine::ObjectRef<engine::Camera> cam;

    void OnCameraPostRender(engine::Camera& camera);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int listener_ = 0;
};

struct NoiseSettings {
    int octaves = 1;
    int periods = 1;
    float brightness = 0;
    float contrast = 1;
    // Packs x octaves, y periods, z brightness, w contrast, the order in which the material's
    // _PerlinParams carries them; {4, 8, 0.5, 1.5} puts 8 in y.
    engine::Vector4 GetParams() const {
        return {static_cast<float>(octaves), static_cast<float>(periods), brightness, contrast};
    }
};

class CloudNoiseGen {
public:
    enum class Mode { LoadAvailableElseGenerate = 0, LoadAvailableElseAbort = 1, ForceGenerate = 2 };
    // The numbers reach the generator material as _Mode (WorleyOnly arrives as 2), so renumbering
    // them changes what its shader is told to draw.
    enum class NoiseMode { Mix = 0, PerlinOnly = 1, WorleyOnly = 2 };

    static inline NoiseSettings perlin;
    static inline NoiseSettings worley;
    static inline float previewSliceZ = 0;
    static std::shared_ptr<engine::Material>& generatorMat();

    static void UpdateGenerator();
    // Resolution is the edge of a cube: 64 stands for 64 slices of 64 x 64, or 262144 pixels. The
    // texture comes back through noise and the bool reports success.
    static bool InitializeNoise(std::unique_ptr<engine::Texture3D>& noise, const std::string& folderName, int resolution,
                                Mode mode);
    // The slices stored for "CloudNoiseGen/<folder>" among the built-in
    // resources, one after another in depth order.
    static bool LoadNoise(std::unique_ptr<engine::Texture3D>& noise, const std::string& folderName, int resolution);
    static void GetSlice(engine::RenderTexture* target, float z, NoiseMode mode);
};
