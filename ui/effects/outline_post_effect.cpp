/*
 * Draws a soft outline around selected objects and keeps foot shadows under characters, both
 * switchable at run time. A second camera renders the silhouette into a reduced texture, which
 * OnRenderImage blurs and lays over the main image. PerformanceManager applies its two flags by
 * starting or clearing the outline effect and by adding or removing the projector object.
 * Characters aren't told of a change: each RoleDoubleShadow compares the manager's flag with its
 * own copy in Update. The static Instance pointers link these classes and may be null, so their
 * users check them first.
 */
#include "ui/effects/outline_post_effect.h"

#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/layer_mask.h"
#include "engine/mathf.h"
#include "engine/render_texture.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/transform.h"

using engine::Graphics;
using engine::RenderTexture;

OutlinePostEffect::~OutlinePostEffect() {
    // Another instance may have taken over the pointer in its Awake, so it's reset only if it
    // still points here.
    if (Instance == this) Instance = nullptr;
}

// Builds the material on first use. It returns null while the shader is unset or unsupported and
// tries again on the next call, so a shader assigned late still works.
engine::Material* OutlinePostEffect::Material() {
    if (!_material && shader && shader->isSupported) {
        _material = std::make_unique<engine::Material>(shader);
        _material->dontSave = true;
    }
    return _material.get();
}

// Builds the silhouette camera. It can run more than once, from Start, from OnEnable after a
// Clear, and from PerformanceManager, so it first removes the child left by an earlier run.
// Without a camera on this object it stops early and the effect only copies the image.
void OutlinePostEffect::Init() {
    started_ = true;
    engine::Camera* own = GetComponent<engine::Camera>();
    _mainCamera = own;
    if (own == nullptr) return;
    if (engine::Transform* old = transform()->Find("additionalCam")) engine::Object::DestroyImmediate(old->gameObject());
    engine::GameObject* go = engine::GameObject::Create("additionalCam");
    _additionalCamera = go->AddComponent<engine::Camera>();
    SetupCamera();
    engine::Shader::SetGlobalColor("_OutlineColor", _OutlineColor);
}

void OutlinePostEffect::SetupCamera() {
    engine::Camera* main = _mainCamera.get();
    engine::Camera* add = _additionalCamera.get();
    if (main == nullptr || add == nullptr) return;
    engine::Transform* t = add->transform();
    // The silhouette must line up with the main image pixel for pixel, so the camera sits exactly
    // on the main one and copies its lens settings.
    t->SetParent(main->transform(), false);
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalRotation(engine::Quaternion::identity());
    t->SetLocalScale({1, 1, 1});
    add->farClipPlane = main->farClipPlane;
    add->nearClipPlane = main->nearClipPlane;
    add->fieldOfView = main->fieldOfView;
    add->orthographic = main->orthographic;
    add->orthographicSize = main->orthographicSize;
    // A fully transparent background leaves the texture empty wherever no object of the "Outline"
    // layer is drawn.
    add->backgroundColor = {0, 0, 0, 0};
    add->clearFlags = engine::CameraClearFlags::SolidColor;
    add->cullingMask = engine::LayerMask::GetMask({"Outline"});
    add->depth = -999;
    // An existing target is kept. downSample is a shift, so 1 halves each side: 1920 x 1080
    // becomes 960 x 540.
    if (_renderTexture == nullptr)
        _renderTexture = RenderTexture::GetTemporary(main->pixelWidth() >> downSample, main->pixelHeight() >> downSample);
}

// Swaps the silhouette target when the screen size or downSample has changed, or when there is
// none. The camera's targetTexture is set again each time, because the texture it pointed to may
// have just been released.
void OutlinePostEffect::OnPreRender() {
    engine::Camera* add = _additionalCamera.get();
    if (add == nullptr || !add->enabled()) return;
    const int w = engine::Screen::width() >> downSample, h = engine::Screen::height() >> downSample;
    if (_renderTexture == nullptr || _renderTexture->width != w || _renderTexture->height != h) {
        RenderTexture::ReleaseTemporary(_renderTexture);
        _renderTexture = RenderTexture::GetTemporary(w, h);
    }
    add->targetTexture = _renderTexture->colorBuffer;
}

// Blurs the silhouette with pass 0, combines it with the blur in pass 1, and lays the result over
// the source in pass 2. Textures a and b are borrowed for this one call.
void OutlinePostEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
    engine::Material* m = Material();
    // The destination must still receive the picture when the effect can't run, so the source is
    // copied unchanged.
    if (_additionalCamera.get() == nullptr || m == nullptr || _renderTexture == nullptr) {
        Graphics::Blit(source, destination);
        return;
    }
    const int w = source->width >> downSample, h = source->height >> downSample;
    RenderTexture* a = RenderTexture::GetTemporary(w, h);
    RenderTexture* b = RenderTexture::GetTemporary(w, h);
    // Each blur round has a vertical step and a horizontal one. One round always runs before the
    // loop, so an iteration of 2 gives three rounds and six blits, and 0 still gives a blurred
    // result.
    m->SetVector("_offsets", {0, outlineScale, 0, 0});
    Graphics::Blit(_renderTexture, a, m, 0);
    m->SetVector("_offsets", {outlineScale, 0, 0, 0});
    Graphics::Blit(a, b, m, 0);
    // At the start and end of each round b holds the newest blur and a is scratch space. The steps
    // after the loop rely on that.
    for (int i = 0; i < iteration; ++i) {
        m->SetVector("_offsets", {0, outlineScale, 0, 0});
        Graphics::Blit(b, a, m, 0);
        m->SetVector("_offsets", {outlineScale, 0, 0, 0});
        Graphics::Blit(a, b, m, 0);
    }
    // Pass 1 reads b while writing a, then a takes over as _BlurTex for the final pass. That's why
    // neither texture can be released before the last blit.
    m->SetTexture("_BlurTex", b->colorBuffer);
    Graphics::Blit(_renderTexture, a, m, 1);
    m->SetTexture("_BlurTex", a->colorBuffer);
    float f = 1;
    // The fade lasts half a second and advances only here, once per rendered image. With 0.1 s
    // frames f runs 0.2, 0.4, 0.6, 0.8, 1.0; the next call sees 0.5 reached, ends the fade and
    // keeps f at 1.
    if (_startFade) {
        if (_curTime >= 0.5f) {
            _startFade = false;
        } else {
            _curTime += engine::Time::deltaTime();
            f = _curTime * 2;
        }
    }
    m->SetFloat("_OutlineStrength", f * outlineStrength);
    Graphics::Blit(source, destination, m, 2);
    RenderTexture::ReleaseTemporary(a);
    RenderTexture::ReleaseTemporary(b);
}

void OutlinePostEffect::StartFadeAni() {
    // A call during a running fade is ignored, so repeated triggers don't throw the outline back
    // to zero.
    if (_startFade) return;
    _startFade = true;
    _curTime = 0;
    if (engine::Material* m = Material()) m->SetFloat("_OutlineStrength", 0);
}

// Gives back the texture and destroys the silhouette camera at once, so a following Init or
// OnEnable starts from nothing. The material is kept for reuse.
void OutlinePostEffect::Clear() {
    RenderTexture::ReleaseTemporary(_renderTexture);
    _renderTexture = nullptr;
    if (engine::Camera* add = _additionalCamera.get()) engine::Object::DestroyImmediate(add->gameObject());
    _additionalCamera = nullptr;
}

void OutlinePostEffect::OnEnable() {
    if (!started_) return;  // Start sets it up the first time
    // After a Clear the camera is gone and has to be rebuilt. After a plain disable it still
    // exists, and SetupCamera only has to copy the settings again and replace the target that
    // OnDisable gave back.
    if (_additionalCamera.get() == nullptr) {
        Init();
    } else {
        SetupCamera();
    }
    if (engine::Camera* add = _additionalCamera.get()) add->SetEnabled(true);
}

void OutlinePostEffect::OnDisable() {
    if (engine::Camera* add = _additionalCamera.get()) add->SetEnabled(false);
    // The silhouette target goes back while the effect is off.
    RenderTexture::ReleaseTemporary(_renderTexture);
    _renderTexture = nullptr;
}

void OutlinePostEffect::OnDestroy() {
    RenderTexture::ReleaseTemporary(_renderTexture);
    _renderTexture = nullptr;
    // A silhouette camera below this object goes with it.
    if (engine::Camera* add = _additionalCamera.get(); add != nullptr && !add->transform()->IsChildOf(transform()))
        engine::Object::Destroy(add->gameObject());
    _additionalCamera = nullptr;
    if (Instance == this) Instance = nullptr;
}

PerformanceManager::~PerformanceManager() {
    if (Instance == this) Instance = nullptr;
}

void PerformanceManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The curr fields hold what is applied now, the use fields what is wanted. Both features are
// applied once here, even when switched off, so that OnValidate later has a true state to compare
// with.
void PerformanceManager::Start() {
    currDoubleShadow = useDoubleShadow;
    currOutlineEffect = useOutlineEffect;
    SetDoubleShadow();
    SetOutlineEffect();
}

void PerformanceManager::OnValidate() {
    if (currDoubleShadow != useDoubleShadow) {
        // The copy comes first because SetDoubleShadow reads currDoubleShadow, not the wanted
        // flag.
        currDoubleShadow = useDoubleShadow;
        SetDoubleShadow();
    }
    if (currOutlineEffect != useOutlineEffect) {
        currOutlineEffect = useOutlineEffect;
        SetOutlineEffect();
    }
}

void PerformanceManager::SetDoubleShadow() {
    if (currDoubleShadow) {
        engine::GameObject* p = engine::Resources::Instantiate("ShadowProjector");
        if (p == nullptr) return;
        // The switch-off branch finds the projector by this name, so the two strings must stay
        // equal.
        p->SetName("ShadowProjector");
        p->transform()->SetPosition({0, 20, 16});
        p->transform()->SetRotation(engine::Quaternion::Euler(90, 0, 0));
        p->transform()->SetLocalScale({1, 1, 1});
    } else if (engine::GameObject* p = engine::GameObject::Find("ShadowProjector")) {
        engine::Object::Destroy(p);
    }
}

void PerformanceManager::SetOutlineEffect() {
    OutlinePostEffect* e = OutlinePostEffect::Instance;
    if (e == nullptr) return;
    // The camera is built or dropped before the component is toggled. When SetEnabled leads to
    // OnEnable the camera is then already there, and on switching off OnDisable finds nothing left
    // to release.
    if (currOutlineEffect)
        e->Init();
    else
        e->Clear();
    e->SetEnabled(currOutlineEffect);
}

// Without a PerformanceManager currDoubleShadow keeps its default of true, so the character gets
// foot shadows.
void RoleDoubleShadow::Start() {
    if (PerformanceManager* pm = PerformanceManager::Instance) {
        currDoubleShadow = pm->useDoubleShadow;
        if (!currDoubleShadow) {
            ShowShadow1(true);
            return;
        }
    }
    Init();
}

// The two child objects exclude each other: "npc-shadow" goes with the single shadow,
// "npc-shadow3" with the foot shadows. A missing child is skipped.
void RoleDoubleShadow::ShowShadow1(bool visible) {
    if (engine::Transform* s = transform()->Find("npc-shadow")) s->gameObject()->SetActive(visible);
    if (engine::Transform* s = transform()->Find("npc-shadow3")) s->gameObject()->SetActive(!visible);
}

engine::GameObject* RoleDoubleShadow::FootShadow(const std::string& suffix, engine::GameObject* root) {
    engine::GameObject* s = engine::Resources::Instantiate("RoleFootShadow");
    if (s == nullptr) return nullptr;
    s->SetName(gameObject()->name() + suffix);
    s->transform()->SetParent(root->transform(), false);
    s->SetLayer(engine::LayerMask::NameToLayer("RoleShadow"));
    s->transform()->SetLocalScale({shadowSize, shadowSize, shadowSize});
    return s;
}

void RoleDoubleShadow::Init() {
    ShowShadow1(false);
    // All characters share one root, found by name, and the first one to arrive creates it.
    engine::GameObject* root = engine::GameObject::Find("shadow_root");
    if (root == nullptr) {
        root = engine::GameObject::Create("shadow_root");
        root->SetLayer(engine::LayerMask::NameToLayer("RoleShadow"));
    }
    rootShadow = root;
    // Foot shadows from an earlier call are kept; creating them again would leave the old pair
    // under the root with nobody moving or destroying them.
    if (leftShadowObj.get() != nullptr || rightShadowObj.get() != nullptr) return;
    auto find = [this](const char* path) -> engine::GameObject* {
        engine::Transform* t = transform()->Find(path);
        return t != nullptr ? t->gameObject() : nullptr;
    };
    // The paths must match the skeleton's hierarchy exactly. If one doesn't, its proxy is null,
    // and Update leaves that foot's shadow where it is.
    leftShadowProxy = find("root/Bone Pelvis/Bone L Thigh/Bone L Calf/Bone L Foot/shadow_proxy_left");
    rightShadowProxy = find("root/Bone Pelvis/Bone R Thigh/Bone R Calf/Bone R Foot/shadow_proxy_right");
    if (engine::Transform* s3 = transform()->Find("npc-shadow3")) {
        npcShadow3 = s3->gameObject();
        if (auto* mr = s3->gameObject()->GetComponent<engine::MeshRenderer>()) {
            mr->material()->SetFloat("_ZShift", zShift());
            npcShadowMaterial = mr->materials.front();
        }
    }
    leftShadowObj = FootShadow("_foot_shadow_left", root);
    rightShadowObj = FootShadow("_foot_shadow_right", root);
}

// Picks up a changed setting, then moves each shadow to its foot. Switching off returns before any
// movement, as clear has destroyed the objects; switching on rebuilds them and places them in the
// same frame.
void RoleDoubleShadow::Update() {
    if (PerformanceManager* pm = PerformanceManager::Instance; pm != nullptr && pm->useDoubleShadow != currDoubleShadow) {
        currDoubleShadow = pm->useDoubleShadow;
        if (!currDoubleShadow) {
            clear();
            return;
        }
        Init();
    }
    // The shift is the enum's number taken as world units along z: with D1, a foot at (2, 0, 0)
    // puts its shadow at (2, 0, 1).
    if (engine::GameObject* l = leftShadowObj.get(); l != nullptr && leftShadowProxy.get() != nullptr)
        l->transform()->SetPosition(leftShadowProxy.get()->transform()->position() + engine::Vector3{0, 0, zShift()});
    if (engine::GameObject* r = rightShadowObj.get(); r != nullptr && rightShadowProxy.get() != nullptr)
        r->transform()->SetPosition(rightShadowProxy.get()->transform()->position() + engine::Vector3{0, 0, zShift()});
    if (npcShadowMaterial) npcShadowMaterial->SetFloat("_ZShift", zShift());
}

void RoleDoubleShadow::clear() { Drop(true); }

// Removes this character's shadows, then the shared root if no other character still uses it. With
// two characters the root has four children: the first removal leaves two and keeps it, the second
// leaves none and destroys it.
void RoleDoubleShadow::Drop(bool now) {
    auto destroy = [now](engine::GameObject* go) {
        if (now) {
            engine::Object::DestroyImmediate(go);
        } else {
            // A deferred destroy leaves the object in place until later in the frame. Detaching it
            // first makes the childCount test below see the root as empty.
            go->transform()->SetParent(nullptr, false);
            engine::Object::Destroy(go);
        }
    };
    if (engine::GameObject* l = leftShadowObj.get()) destroy(l);
    if (engine::GameObject* r = rightShadowObj.get()) destroy(r);
    leftShadowObj = nullptr;
    rightShadowObj = nullptr;
    if (engine::GameObject* root = rootShadow.get(); root != nullptr && root->transform()->childCount() == 0) destroy(root);
    rootShadow = nullptr;
    // Only a switched-off character needs its single shadow back; one that is being destroyed
    // doesn't.
    if (now) ShowShadow1(true);
}

// FootShadow applies shadowSize at creation only, so an edited size has to be pushed to existing
// shadows here.
void RoleDoubleShadow::OnValidate() {
    for (engine::GameObject* s : {leftShadowObj.get(), rightShadowObj.get()})
        if (s != nullptr) s->transform()->SetLocalScale({shadowSize, shadowSize, shadowSize});
}
