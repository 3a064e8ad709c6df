/*
 * Puts what cameras draw into render textures, either once for a UI image or frame after frame for
 * shaders. The freeze is a cycle: a permitted render takes a pooled target, shows it in the image
 * and deactivates the camera's object, and a release returns the target and reactivates the
 * object. The two shader grabbers each keep a static Instance and a user count that decides
 * whether they run. Both set the global texture "_MyGrabTexture", so whichever published last is
 * what shaders read.
 */
#include "ui/effects/game_camera_capture.h"

#include <algorithm>
#include <cctype>

#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/ui_graphics.h"
#include "engine/render_texture.h"
#include "engine/screen.h"
#include "engine/system_info.h"
#include "match3/scene/game_scene.h"

using engine::RenderTexture;

void GameCameraCapture::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
    // The frame is passed on before the early return, because the picture has to reach destination
    // whether or not a capture is taken.
    engine::Graphics::Blit(source, destination);
    if (rt != nullptr || !_canCapture) return;
    rt = RenderTexture::GetTemporary(source->width, source->height);
    engine::Graphics::Blit(source, rt);
    if (engine::RawImage* img = image.get()) {
        img->texture = rt->colorBuffer;
        img->SetEnabled(true);
    }
    gameObject()->SetActive(false);
}

void GameCameraCapture::Awake() {
    Core::GameScene* scene = gameObject()->GetComponentInParent<Core::GameScene>();
    if (scene == nullptr) scene = Core::GameScene::Instance;
    if (scene == nullptr) return;
    scene_ = scene;
    // The callback below reports later changes, so a capture created after the scene allowed
    // capturing has to read the current state here.
    _canCapture = scene->canCapture;
    engine::ObjectRef<GameCameraCapture> self(this);
    scene->onSetCanCapture = [self](bool can) {
        if (self) self->SetCanCapture(can);
    };
    scene->onReleaseCapture = [self] {
        if (self) self->ReleaseRt();
    };
}

void GameCameraCapture::OnDestroy() {
    ReleaseRt();
    if (Core::GameScene* scene = scene_.get()) {
        scene->onSetCanCapture = nullptr;
        scene->onReleaseCapture = nullptr;
    }
}

void GameCameraCapture::ReleaseRt() {
    if (rt == nullptr) return;
    RenderTexture::ReleaseTemporary(rt);
    rt = nullptr;
    gameObject()->SetActive(true);
}

void GameCameraCapture::SetCanCapture(bool value) {
    // The flag drops before ReleaseRt reactivates the camera, otherwise the next render would
    // freeze again. The image also lets go of the texture before the target returns to the pool.
    _canCapture = value;
    if (value) return;
    if (engine::RawImage* img = image.get()) {
        img->texture = nullptr;
        img->SetEnabled(false);
    }
    ReleaseRt();
}

void GrapBackground::Enable(bool on) {
    // With two users leaving, the count goes 2, 1, 0 and the step to 0 switches the component off.
    // At -1 it is already off, so nothing changes.
    m_enableCnt += on ? 1 : -1;
    if (enabled() != (m_enableCnt > 0)) SetEnabled(on);
}

void GrapBackground::Awake() {
    Instance = this;
    m_enableCnt = 0;
    SetEnabled(false);
}

void GrapBackground::OnEnable() {
    if (m_tex == nullptr) m_tex = RenderTexture::GetTemporary(engine::Screen::width(), engine::Screen::height(), 0, _format);
}

void GrapBackground::OnPostRender() {
    if (m_tex == nullptr) return;
    engine::Graphics::Blit(RenderTexture::active, m_tex);
    engine::Shader::SetGlobalTexture("_MyGrabTexture", m_tex->colorBuffer);
}

void GrapBackground::OnDisable() {
    RenderTexture::ReleaseTemporary(m_tex);
    m_tex = nullptr;
}

void GrapBackground::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    RenderTexture::ReleaseTemporary(m_tex);
    m_tex = nullptr;
}

void UseGrapCamera::OnEnable() {
    if (GrapBackground::Instance != nullptr) GrapBackground::Instance->Enable(true);
}

void UseGrapCamera::OnDisable() {
    if (GrapBackground::Instance != nullptr) GrapBackground::Instance->Enable(false);
}

void GrapCamera::Enable(bool on) {
    m_enableCnt += on ? 1 : -1;
    if (gameObject()->activeSelf() != (m_enableCnt > 0)) gameObject()->SetActive(on);
}

bool GrapCamera::isIpad() {
    std::string model = engine::SystemInfo::deviceModel();
    std::transform(model.begin(), model.end(), model.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto first = model.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    // For "  iPad8,1" first is 2 and the four characters from there are "ipad"; a shorter
    // remainder such as "ip" compares unequal.
    return model.compare(first, 4, "ipad") == 0;
}

void GrapCamera::Awake() {
    Instance = this;
    m_enableCnt = 0;
    m_camera = GetComponent<engine::Camera>();
    gameObject()->SetActive(false);
}

void GrapCamera::Start() {
    m_tex = std::make_unique<RenderTexture>(engine::Screen::width(), engine::Screen::height(), 24);
    if (engine::Camera* c = m_camera.get()) c->targetTexture = m_tex->colorBuffer;
}

void GrapCamera::OnPreCull() {
    if (m_tex) engine::Shader::SetGlobalTexture("_MyGrabTexture", m_tex->colorBuffer);
}

void GrapCamera::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

GrapCamera::~GrapCamera() {
    // Instance is cleared here as well as in OnDestroy, so the static pointer is reset whichever
    // of the two runs.
    if (Instance == this) Instance = nullptr;
}
