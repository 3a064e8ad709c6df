/*
 * Rendering helpers that mostly hand their results to shaders through global properties. Two of
 * them render a camera into a texture and publish it, one for car shadows and one for a cover map,
 * with the cover camera following the main camera. The others publish light settings, draw debug
 * lines after the main camera has rendered, and load or generate cloud noise. Temporary render
 * textures are paired with a release by the code that takes them.
 */
#include "ui/effects/car_projector_shadow.h"

#include <vector>

#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/render_texture.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine/transform.h"
#include "runtime/logging/debug.h"
#include "ui/effects/particle_loader.h"

using engine::Graphics;
using engine::RenderTexture;

CarProjectorShadow::~CarProjectorShadow() = default;

void CarProjectorShadow::Start() {
    inited = false;
    shadowRT = std::make_unique<RenderTexture>(rtWidth, rtHeight, 0, 1, "R8");
    shadowRT->name = "RoleShadowRT";
    shadowRT->filterMode = "Bilinear";
    shadowRT->wrapMode = "Clamp";
    shadowCam = GetComponent<engine::Camera>();
    if (engine::Camera* c = shadowCam.get()) {
        // Redirects the camera into the shadow texture, so its view goes there and not to the
        // screen.
        c->targetTexture = shadowRT->colorBuffer;
        if (useReplaceShader) c->SetReplacementShader(replaceshader, "");
    }
    inited = true;
}

void CarProjectorShadow::Update() {
    engine::Camera* c = shadowCam.get();
    if (!inited || c == nullptr) return;
    // The product applies the right-hand matrix first: world to camera, then projection. It is
    // republished on each update because the camera may move.
    projectMatrix = c->projectionMatrix() * c->worldToCameraMatrix();
    engine::Shader::SetGlobalMatrix("_CarShadowProjMatrix", projectMatrix);
    engine::Shader::SetGlobalTexture("_CarShadowTexture", shadowRT->colorBuffer);
}

void CarProjectorShadow::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
    if (!inited) Graphics::Blit(source, destination);
    if (!gaussBlurMaterial) {
        Graphics::Blit(source, destination);
        return;
    }
    // A downSample of zero or less counts as 1, which avoids a division by zero. A 1920 wide
    // source with 2 gives 960.
    const int ds = downSample > 0 ? downSample : 1;
    const int w = source->width / ds, h = source->height / ds;
    RenderTexture* a = RenderTexture::GetTemporary(w, h);
    a->filterMode = "Bilinear";
    Graphics::Blit(source, a);
    // Each round runs pass 0 from a to b and pass 1 from b to a fresh a, so a holds the latest
    // result on exit. With no iterations the output is just the downsampled copy.
    for (int i = 0; i < iterations; ++i) {
        // The blur widens from round to round: a blurSize of 0.6 gives 1, 1.6 and 2.2.
        gaussBlurMaterial->SetFloat("_BlurSize", blurSize * static_cast<float>(i) + 1);
        RenderTexture* b = RenderTexture::GetTemporary(w, h);
        Graphics::Blit(a, b, gaussBlurMaterial.get(), 0);
        // Released only after the blit has read it; at most two temporaries are held at a time.
        RenderTexture::ReleaseTemporary(a);
        a = RenderTexture::GetTemporary(w, h);
        Graphics::Blit(b, a, gaussBlurMaterial.get(), 1);
        RenderTexture::ReleaseTemporary(b);
    }
    Graphics::Blit(a, destination);
    RenderTexture::ReleaseTemporary(a);
}

void HomeCoverCameraPost::Start() {
    engine::Camera* mainCam = engine::Camera::main();
    engine::GameObject* go = engine::GameObject::Create("HomeCoverCamera");
    auto* c = go->AddComponent<engine::Camera>();
    homeCoverCamera = c;
    if (mainCam != nullptr) {
        go->transform()->SetParent(mainCam->transform(), true);
        c->orthographic = mainCam->orthographic;
        c->farClipPlane = mainCam->farClipPlane;
        c->nearClipPlane = mainCam->nearClipPlane;
        c->targetWidth = mainCam->targetWidth;
        c->targetHeight = mainCam->targetHeight;
        // A lower depth renders earlier, so the cover map is filled before the main camera draws.
        c->depth = mainCam->depth - 1;
    }
    // Only objects on layer 28 are drawn into the cover map.
    c->cullingMask = 1 << 28;
    c->backgroundColor = {0, 0, 0, 1};
    c->clearFlags = engine::CameraClearFlags::SolidColor;
    c->orthographicSize = 3.5f;
    // Has to follow the creation of the camera, because TakeTarget does nothing without one.
    TakeTarget();
    c->SetReplacementShader(engine::Shader::Find("Custom/HomeCoverShader"), "RenderType");
    if (material) material->shader = engine::Shader::Find("Custom/HomeCoverCamraShader");
}

void HomeCoverCameraPost::TakeTarget() {
    engine::Camera* c = homeCoverCamera.get();
    // Both Start and OnEnable come through here. The first OnEnable runs before Start, when there
    // is no camera yet, and the rt check keeps a second call from taking another texture.
    if (c == nullptr || rt != nullptr) return;
    rt = RenderTexture::GetTemporary(engine::Screen::width(), engine::Screen::height(), 0, "RG32");
    c->targetTexture = rt->colorBuffer;
    engine::Shader::SetGlobalTexture("_CoverMap", rt->colorBuffer);
}

void HomeCoverCameraPost::OnEnable() { TakeTarget(); }

void HomeCoverCameraPost::OnDisable() {
    RenderTexture::ReleaseTemporary(rt);
    // Clearing the pointer prevents a second release of the same texture and lets the next
    // OnEnable take a new one.
    rt = nullptr;
}

void HomeCoverCameraPost::Update() {
    engine::Camera* mainCam = engine::Camera::main();
    if (engine::Camera* c = homeCoverCamera.get(); c != nullptr && mainCam != nullptr)
        c->transform()->SetPosition(mainCam->transform()->position());
}

// Copying the size after the Update calls picks up a zoom made in the same frame.
void HomeCoverCameraPost::LateUpdate() {
    engine::Camera* mainCam = engine::Camera::main();
    if (engine::Camera* c = homeCoverCamera.get(); c != nullptr && mainCam != nullptr)
        c->orthographicSize = mainCam->orthographicSize;
}

void HomeCoverCameraPost::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
    Graphics::Blit(source, destination, material.get());
}

void HomeCoverCameraPost::OnDestroy() {
    RenderTexture::ReleaseTemporary(rt);
    rt = nullptr;
}

void VirtualLight::Update() {
    // The zero in w marks the vector as a direction, not a position.
    engine::Shader::SetGlobalVector("_WorldSpaceLightDir", {LightDir.x, LightDir.y, LightDir.z, 0});
    engine::Shader::SetGlobalColor("_WorldSpaceLightColor", LightColor);
    engine::Shader::SetGlobalFloat("_WorldSpaceLightIntensity", LightIntensity);
    engine::Shader::SetGlobalFloat("_UseFlowLight", UseFlowLight ? 1.0f : 0.0f);
}

void DrawLineInRuntime::Awake() {
    if (lineMaterial) {
        lineMaterial->hidden = lineMaterial->dontSave = true;
    }
    cam = engine::Camera::main();
    polys.push_back({{0, 0}, {1, 1}});
    // The listener holds an object reference instead of a raw this, so a call after the component
    // is gone does nothing.
    engine::ObjectRef<DrawLineInRuntime> self(this);
    listener_ = engine::Camera::AddPostRenderListener([self](engine::Camera& c) {
        if (DrawLineInRuntime* d = self.get()) d->OnCameraPostRender(c);
    });
}

void DrawLineInRuntime::OnDestroy() { engine::Camera::RemovePostRenderListener(listener_); }

void DrawLineInRuntime::OnCameraPostRender(engine::Camera& camera) {
    engine::Camera* c = cam.get();
    // The listener is called for other cameras too; lines are drawn only for the main camera found
    // in Awake.
    if (c == nullptr || !lineMaterial || !drawLines || &camera != c) return;
    lineMaterial->SetPass(0);
    const float z = c->transform()->position().z + c->nearClipPlane + 0.1f;
    engine::GL::PushMatrix();
    for (const auto& poly : polys) {
        if (poly.size() < 2) continue;
        engine::GL::Begin(engine::GL::LINES);
        engine::GL::Color(lineColor);
        // LINES consumes vertices in pairs, so inner points are sent twice: three points make two
        // segments. The polyline is not closed.
        for (size_t i = 0; i + 1 < poly.size(); ++i) {
            engine::GL::Vertex3(poly[i].x, poly[i].y, z);
            engine::GL::Vertex3(poly[i + 1].x, poly[i + 1].y, z);
        }
        engine::GL::End();
    }
    engine::GL::PopMatrix();
}

// One material is shared by all callers and built on first use, so parameters set through it stay
// until they are overwritten.
std::shared_ptr<engine::Material>& CloudNoiseGen::generatorMat() {
    static std::shared_ptr<engine::Material> m;
    if (!m) m = std::make_shared<engine::Material>(engine::Shader::Find("Hidden/CloudNoiseGen"));
    return m;
}

void CloudNoiseGen::UpdateGenerator() {
    generatorMat()->SetVector("_PerlinParams", perlin.GetParams());
    generatorMat()->SetVector("_WorleyParams", worley.GetParams());
}

bool CloudNoiseGen::InitializeNoise(std::unique_ptr<engine::Texture3D>& noise, const std::string& folderName,
                                    int resolution, Mode) {
    noise.reset();
    return LoadNoise(noise, folderName, resolution);
}

// Whenever this returns false, noise is left empty, since the old volume is dropped first. A parse
// error is logged; a missing resource or a size mismatch is reported only by the result.
bool CloudNoiseGen::LoadNoise(std::unique_ptr<engine::Texture3D>& noise, const std::string& folderName, int resolution) {
    noise.reset();
    if (resolution <= 0) return false;
    std::optional<std::string> text = engine::Resources::LoadText("CloudNoiseGen/" + folderName);
    if (!text) return false;
    std::string error;
    auto slices = ReadNoiseSlices(std::vector<uint8_t>(text->begin(), text->end()), &error);
    if (!slices) {
        Debug::LogError("CloudNoiseGen " + folderName + ": " + error);
        return false;
    }
    // The volume must be a cube: a resolution of 32 needs 32 slices of 32 by 32.
    if (slices->size() != static_cast<size_t>(resolution)) return false;
    for (const NoiseSliceData& s : *slices)
        if (s.width != resolution || s.height != resolution) return false;
    auto tex = std::make_unique<engine::Texture3D>(resolution, resolution, resolution, "ARGB32", true);
    const size_t plane = static_cast<size_t>(resolution) * resolution;
    std::vector<engine::Color32> pixels(plane * resolution, engine::Color32{255, 255, 255, 255});
    // Slices are stored one after another. At resolution 4 a plane has 16 texels, so slice 2
    // starts at 32.
    for (size_t k = 0; k < slices->size(); ++k)
        std::copy((*slices)[k].pixels.begin(), (*slices)[k].pixels.end(), pixels.begin() + static_cast<long>(k * plane));
    tex->SetPixels32(std::move(pixels));
    tex->Apply();
    // Handed over last, so the caller gets only a fully filled texture.
    noise = std::move(tex);
    return true;
}

void CloudNoiseGen::GetSlice(RenderTexture* target, float z, NoiseMode mode) {
    // The blit changes the active render target, so the caller's one is saved here and put back at
    // the end.
    RenderTexture* previous = RenderTexture::active;
    UpdateGenerator();
    generatorMat()->SetFloat("_Slice", z);
    generatorMat()->SetInt("_Mode", static_cast<int>(mode));
    // There is no source image; the shader computes the slice from the parameters set above.
    Graphics::Blit(nullptr, target, generatorMat().get());
    RenderTexture::active = previous;
}
