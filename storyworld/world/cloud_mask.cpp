/*
 * Enabling a cloud mesh registers it with the manager, which creates the mask camera beneath the
 * main camera when it has none and closes it when the last mesh is disabled. Init must have run
 * with both cameras before Open or Close does anything. Fades take another path: the controller
 * tweens a strength into its mask, which writes a property block for its own renderer. A finished
 * fade-out deactivates the object, and that unregisters the cloud.
 */
#include "storyworld/world/cloud_mask.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/render_texture.h"
#include "engine/screen.h"
#include "engine/transform.h"
#include "runtime/core/layer_mask_define.h"

namespace storyworld {

using Global::LayerMaskDefine;
using Global::Singleton;

// ---- CloudMask ----

void CloudMask::Awake() {
    int layer = LayerMaskDefine::GetLayer(LayerMaskDefine::Cloud);
    if (layer >= 0) gameObject()->SetLayer(layer);
    _meshRenderer = GetComponent<engine::MeshRenderer>();
    _hasBlock = _meshRenderer != nullptr;
    if (auto* filter = GetComponent<engine::MeshFilter>(); filter && filter->mesh) {
        engine::Bounds b = filter->mesh->bounds;
        // Extents are half sizes, so doubling them makes the box twice as large on each axis about
        // the same centre: extents of 1 become a reach from -2 to 2.
        b.extents = b.extents * 2.0f;
        filter->mesh->bounds = b;
    }
}

void CloudMask::OnEnable() { Singleton::GetInstance<CloudMaskCameraManager>()->RegisterCloud(); }

void CloudMask::OnDisable() {
    // Asking first avoids creating a manager merely to unregister from it.
    if (Singleton::IsCreateInstance<CloudMaskCameraManager>()) Singleton::GetInstance<CloudMaskCameraManager>()->UnregisterCloud();
}

void CloudMask::fade(float value) {
    // The comparison is with the value last written, not last requested, so small steps add up
    // until they are worth a write. From 1, 0.99995 is dropped because it differs by 0.00005,
    // while 0.9998 is written.
    if (!_meshRenderer || !_hasBlock || std::fabs(value - _cacheFadeStrength) < CacheIgnoreError) return;
    _cacheFadeStrength = value;
    _materialPropertyBlock.SetFloat(FadeStrengthName, value);
    _meshRenderer->SetPropertyBlock(_materialPropertyBlock);
}

// ---- CloudFadeController ----

void CloudFadeController::Awake() { _cloudMask = GetComponent<CloudMask>(); }

void CloudFadeController::OnDestroy() { engine::Tweening::Kill(this); }

void CloudFadeController::FadeOut(float duration) {
    CloudMask* mask = _cloudMask.get();
    if (!mask || std::fabs(mask->fade()) < CacheIgnoreError) return;
    // The tween may outlive the mask or the controller, so the lambdas hold object references and
    // test them on use.
    engine::ObjectRef<CloudMask> ref(mask);
    engine::ObjectRef<CloudFadeController> self(this);
    auto t = engine::Tweening::To<float>([ref] { return ref ? ref->fade() : 0.0f; },
                                         [ref](float v) {
                                             if (ref) ref->fade(v);
                                         },
                                         0.0f, duration);
    t->SetEase(engine::Ease::InCirc).SetTarget(this);
    t->OnComplete([self] {
        if (self) self->gameObject()->SetActive(false);
    });
}

void CloudFadeController::FadeIn(float duration) {
    CloudMask* mask = _cloudMask.get();
    if (!mask) return;
    engine::ObjectRef<CloudMask> ref(mask);
    // The getter supplies the current strength as the start, so a fade-in begun at 0.4 rises from
    // 0.4.
    auto t = engine::Tweening::To<float>([ref] { return ref ? ref->fade() : 0.0f; },
                                         [ref](float v) {
                                             if (ref) ref->fade(v);
                                         },
                                         1.0f, duration);
    t->SetEase(fadeInEaseType).SetTarget(this);
}

// ---- CloudMaskCamera ----

void CloudMaskCamera::Init(engine::Camera* maskCamera, engine::Camera* sceneCamera) {
    // The last format is the fallback when none is supported. An empty list gives -1, which
    // SelectedFormat tests before it indexes.
    _curSelectFormat = static_cast<int32_t>(_formats.size()) - 1;
    for (size_t i = 0; i < _formats.size(); ++i)
        if (engine::RenderTexture::SupportsRenderTextureFormat(_formats[i])) {
            _curSelectFormat = static_cast<int32_t>(i);
            break;
        }
    _maskCamera = maskCamera;
    _sceneCamera = sceneCamera;
    if (!maskCamera || !sceneCamera) return;
    sceneCamera->cullingMask |= LayerMaskDefine::GetMask(LayerMaskDefine::Cloud);
    maskCamera->orthographic = sceneCamera->orthographic;
    maskCamera->nearClipPlane = sceneCamera->nearClipPlane;
    maskCamera->farClipPlane = sceneCamera->farClipPlane;
    maskCamera->targetWidth = sceneCamera->targetWidth;
    maskCamera->targetHeight = sceneCamera->targetHeight;
    maskCamera->clearFlags = engine::CameraClearFlags::SolidColor;
    maskCamera->backgroundColor = engine::Color(0, 0, 0, 1);
    maskCamera->cullingMask = LayerMaskDefine::GetMask(LayerMaskDefine::Cloud);
    maskCamera->orthographicSize = sceneCamera->orthographicSize * CameraScale;
    // The lower depth renders first, so the mask is filled before the scene camera's shaders
    // sample it.
    maskCamera->depth = sceneCamera->depth - 1;
    maskCamera->SetReplacementShader(engine::Shader::Find("ZB/CloudMask"), "RenderType");
    maskCamera->SetEnabled(false);
    _cacheCamSize = maskCamera->orthographicSize;
    _isInitialized = true;
}

const std::string& CloudMaskCamera::SelectedFormat() const {
    static const std::string none;
    return _curSelectFormat < 0 ? none : _formats[static_cast<size_t>(_curSelectFormat)];
}

void CloudMaskCamera::Open() {
    if (!_isInitialized) return;
    // RegisterCloud calls this even while the camera is open, so the previous target goes back
    // first; otherwise each further cloud would leave one behind.
    if (_renderTexture) engine::RenderTexture::ReleaseTemporary(_renderTexture);
    _renderTexture = engine::RenderTexture::GetTemporary(engine::Screen::width() / 2, engine::Screen::height() / 2, 0, SelectedFormat());
    if (engine::Camera* cam = _maskCamera.get()) {
        cam->targetTexture = _renderTexture->colorBuffer;
        cam->SetEnabled(true);
    }
    engine::Shader::SetGlobalTexture(CloudMaskName, _renderTexture->colorBuffer);
}

void CloudMaskCamera::Close() {
    if (!_isInitialized) return;
    // The global texture and the camera let go of the target before it is released, since a
    // temporary may be handed to another user afterwards.
    engine::Shader::SetGlobalTexture(CloudMaskName, nullptr);
    if (engine::Camera* cam = _maskCamera.get()) {
        cam->targetTexture = nullptr;
        cam->SetEnabled(false);
    }
    engine::RenderTexture::ReleaseTemporary(_renderTexture);
    _renderTexture = nullptr;
}

void CloudMaskCamera::LateUpdate() {
    engine::Camera* mask = _maskCamera.get();
    engine::Camera* scene = _sceneCamera.get();
    if (!mask || !scene) return;
    // Init copied the size once, so a later zoom has to be followed here: a scene size going from
    // 5 to 6 takes the mask size from 20 to 24.
    float size = scene->orthographicSize * CameraScale;
    if (std::fabs(size - _cacheCamSize) > CacheIgnoreError) {
        _cacheCamSize = size;
        mask->orthographicSize = size;
    }
}

void CloudMaskCamera::Release() {
    // Clear and the component's own OnDestroy can both get here; this test and the reset below
    // keep the target from being released twice.
    if (_renderTexture) engine::RenderTexture::ReleaseTemporary(_renderTexture);
    _renderTexture = nullptr;
    _maskCamera = nullptr;
    _sceneCamera = nullptr;
    _isInitialized = false;
}

// ---- CloudMaskCameraManager ----

void CloudMaskCameraManager::RegisterCloud() {
    if (!_cloudMaskCamera) {
        CreateCloudMaskCamera();
        if (CloudMaskCamera* c = _cloudMaskCamera.get()) c->Open();
    } else {
        _cloudMaskCamera->Open();
    }
    ++_cloudCount;
}

void CloudMaskCameraManager::UnregisterCloud() {
    // The zero test keeps the count from going negative when Clear has already reset it.
    if (_cloudCount == 0 || !_cloudMaskCamera) return;
    if (--_cloudCount == 0) _cloudMaskCamera->Close();
}

void CloudMaskCameraManager::CreateCloudMaskCamera() {
    engine::Camera* main = engine::Camera::main();
    if (!main || _cloudMaskCamera) return;
    auto* go = engine::GameObject::Create("CloudMaskCamera");
    go->transform()->SetParent(main->transform(), false);
    go->transform()->SetLocalPosition({0, 0, 0});
    auto* cam = go->AddComponent<engine::Camera>();
    _cloudMaskCamera = go->AddComponent<CloudMaskCamera>();
    _cloudMaskCamera->Init(cam, main);
}

void CloudMaskCameraManager::Clear() {
    if (CloudMaskCamera* c = _cloudMaskCamera.get()) c->Release();
    _cloudMaskCamera = nullptr;
    _cloudCount = 0;
}

}  // namespace storyworld
