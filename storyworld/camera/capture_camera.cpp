/*
 * Borrows a pooled texture, arms a handle on the camera's object and waits until that camera's
 * image arrives through OnRenderImage, where the texture is filled, the callback runs and the
 * handle is disarmed. The texture and the handle are separate states: the texture is held from the
 * request on, before any image is in it, and stays after the capture until it is released or
 * replaced. SetUp has to run before the first capture, since it creates the material used for the
 * copy.
 */
#include "storyworld/camera/capture_camera.h"

#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/render_texture.h"
#include "engine/renderer.h"
#include "engine/screen.h"
#include "engine/ui_graphics.h"
#include "runtime/logging/zb_debug.h"

namespace storyworld {

// ---- handles ----

void CaptureHandleBase::Active(CaptureCameraCore* capture) {
    SetEnabled(true);
    _capture = capture;
}

// The component stays on the object, disabled, so the next capture of this kind finds it again.
void CaptureHandleBase::Clear() {
    _capture = nullptr;
    SetEnabled(false);
}

void CaptureHandleBase::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
    // HasRenderImage stays true without a capture, so the frame still has to be passed on here.
    if (!_capture) {
        engine::Graphics::Blit(source, destination);
        return;
    }
    _capture->RenderImage(source, destination);
}

// Losing the camera before it rendered releases the waiting capture, which also drops its callback
// uncalled. A finished capture has already cleared _capture and keeps its texture.
void CaptureHandleBase::OnDestroy() {
    if (CaptureCameraCore* c = _capture) {
        _capture = nullptr;
        c->Release();
    }
    SetEnabled(false);
}

// ---- the shared capture ----

const std::vector<std::string>& CaptureCameraCore::Formats() {
    // SetFormat takes positions in this list, so reordering it changes what callers' numbers
    // select; 0 is the initial format.
    static const std::vector<std::string> formats{"R5G6B5_UNormPack16", "R8G8B8_SRGB",         "R8G8B8A8_SRGB",       "R16G16B16_SFloat",
                                                  "R16G16B16A16_SFloat", "R32G32B32_SFloat", "R32G32B32A32_SFloat"};
    return formats;
}

CaptureCameraCore::~CaptureCameraCore() {
    if (CaptureHandleBase* h = _handle.get())
        if (h->capture() == this) h->Clear();
    if (_renderTexture) engine::RenderTexture::ReleaseTemporary(_renderTexture);
}

void CaptureCameraCore::SetUp() {
    if (!engine::RenderTexture::SupportsRenderTextureFormat(_format)) _format = "R32G32B32A32_SFloat";
    ZBDebug::Log("CaptureCamera RT Format " + _format);
    _blitMat = std::make_shared<engine::Material>(engine::Shader::Find(_shader));
}

void CaptureCameraCore::SetFormat(int formatIndex) {
    const auto& formats = Formats();
    if (formatIndex < 0 || formatIndex >= static_cast<int>(formats.size())) {
        ZBDebug::LogError("設置GraphicsFormat 无效 " + std::to_string(formatIndex) + " ," + std::to_string(formats.size()));
        return;
    }
    SetFormat(formats[static_cast<size_t>(formatIndex)]);
}

// A refused format leaves the current one in place; an accepted one applies from the next texture
// borrowed.
void CaptureCameraCore::SetFormat(const std::string& format) {
    if (!engine::RenderTexture::SupportsRenderTextureFormat(format)) {
        ZBDebug::LogError("設置GraphicsFormat " + format + " ,此格式不支持");
        return;
    }
    _format = format;
}

// The value is global to all shaders and stays until InactiveUvStartsAtTop sets it back to 0.
// Direct3D gets 0 whatever uvStartsAtTop says.
void CaptureCameraCore::ActiveUvStartsAtTop() {
    engine::Shader::SetGlobalFloat("_UvStartsAtTop", direct3D ? 0.0f : (uvStartsAtTop ? 1.0f : 0.0f));
}

void CaptureCameraCore::InactiveUvStartsAtTop() { engine::Shader::SetGlobalFloat("_UvStartsAtTop", 0); }

void CaptureCameraCore::Release() {
    // A second call finds no texture and does nothing.
    if (!_renderTexture) return;
    engine::RenderTexture::ReleaseTemporary(_renderTexture);
    _renderTexture = nullptr;
    _callback = nullptr;
}

// Without a camera the handle stays empty, so IsDone is true at once although no image will come.
void CaptureCameraCore::Attach(engine::Camera* camera) {
    CaptureHandleBase* h = camera ? HandleOn(camera->gameObject()) : nullptr;
    if (h) h->Active(this);
    _handle = h;
}

void CaptureCameraCore::Borrow(int width, int height, bool reuseSameSize) {
    // A request for 512 x 256 while a texture of that size is held keeps the same pointer, so
    // images showing it stay valid.
    if (reuseSameSize && _renderTexture && _renderTexture->width == width && _renderTexture->height == height) return;
    if (_renderTexture) engine::RenderTexture::ReleaseTemporary(_renderTexture);
    _renderTexture = engine::RenderTexture::GetTemporary(width, height, 0, _format);
}

// shown tells whether a held texture was put on the image. Without one, clearWithoutTexture
// decides between emptying the image and leaving its old picture.
void CaptureCameraCore::SetImageTexture(engine::RawImage* image, bool clearWithoutTexture, bool* shown) {
    if (shown) *shown = false;
    if (!image) return;
    if (_renderTexture) {
        image->texture = _renderTexture->colorBuffer;
        if (shown) *shown = true;
    } else if (clearWithoutTexture) {
        image->texture = nullptr;
    }
}

void CaptureCameraCore::RenderImage(engine::RenderTexture* src, engine::RenderTexture* dest) {
    if (_renderTexture && _handle) {
        engine::Graphics::Blit(src, _renderTexture, _blitMat.get());
        // Moving the callback out first makes it run at most once. IsDone still reads false inside
        // it, as the handle is dropped afterwards.
        Callback cb = std::move(_callback);
        _callback = nullptr;
        if (cb) cb(_renderTexture->colorBuffer.get());
        if (CaptureHandleBase* h = _handle.get()) h->Clear();
        _handle = nullptr;
    }
    engine::Graphics::Blit(src, dest);
}

// The returned temporary passes to the caller, who must give it back to the pool; null means
// nothing was waiting and nothing was borrowed. The callback is not run on this path.
engine::RenderTexture* CaptureCameraCore::PostRender() {
    if (!_renderTexture || !_handle) return nullptr;
    engine::RenderTexture* tmp = engine::RenderTexture::GetTemporary(engine::Screen::width(), engine::Screen::height(), 0, _format);
    engine::Graphics::Blit(nullptr, tmp);
    engine::Graphics::Blit(tmp, _renderTexture, _blitMat.get());
    if (CaptureHandleBase* h = _handle.get()) h->Clear();
    _handle = nullptr;
    return tmp;
}

namespace {
template <class H>
CaptureHandleBase* FindOrAdd(engine::GameObject* go) {
    // Reusing a present handle keeps repeated captures from piling up components on the camera.
    if (!go) return nullptr;
    H* h = go->GetComponent<H>();
    return h ? h : go->AddComponent<H>();
}
}  // namespace

// ---- CaptureCamera ----

void CaptureCamera::Init() {
    SetUp();
    _isInitialized = true;
}

CaptureHandleBase* CaptureCamera::HandleOn(engine::GameObject* go) { return FindOrAdd<CaptureCameraHandle>(go); }

bool CaptureCamera::ApplyAsync(engine::Camera* camera, Callback callback) {
    // The texture outlives the finished capture, so Release must come before the next request; a
    // refused callback is not stored.
    if (_renderTexture) return false;
    _callback = std::move(callback);
    Attach(camera);
    Borrow(engine::Screen::width(), engine::Screen::height(), false);
    return true;
}

// ---- CaptureCameraBlur ----

void CaptureCameraBlur::Init() {
    SetUp();
    _isInitialized = true;
}

CaptureHandleBase* CaptureCameraBlur::HandleOn(engine::GameObject* go) { return FindOrAdd<CaptureCameraBlurHandle>(go); }

// Unlike CaptureCamera it does not refuse while a texture is held: a new request replaces the
// waiting callback.
bool CaptureCameraBlur::ApplyAsync(engine::Camera* camera, int width, int height, Callback callback) {
    Borrow(width, height, true);
    _callback = std::move(callback);
    Attach(camera);
    return true;
}

// ---- AnyCaptureCameraBlur ----

CaptureHandleBase* AnyCaptureCameraBlur::HandleOn(engine::GameObject* go) { return FindOrAdd<AnyCaptureCameraBlurHandle>(go); }

bool AnyCaptureCameraBlur::ApplyAsync(engine::Camera* camera, int width, int height, Callback callback) {
    Borrow(width, height, true);
    _callback = std::move(callback);
    Attach(camera);
    return true;
}

bool AnyCaptureCameraBlur::SetImage(engine::RawImage* image) {
    bool shown = false;
    // Passing true empties the image when no texture is held, so it does not go on showing an old
    // capture.
    SetImageTexture(image, true, &shown);
    return shown;
}

}  // namespace storyworld
