#pragma once
// One rendered frame of a camera grabbed into a pooled texture: CaptureCamera
// copies it at screen size, CaptureCameraBlur and AnyCaptureCameraBlur pass
// it through a blur material at the caller's size. A capture attaches its
// handle to the camera's object; after the camera rendered, the handle hands
// the image to the capture, which copies it, calls back once and detaches.
// The frame on screen is never changed. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/object.h"
#include "runtime/core/singleton.h"

namespace engine {
class Camera;
class Material;
class RawImage;
class RenderTexture;
class Texture;
}  // namespace engine

namespace storyworld {

class CaptureCameraCore;

// The companion on the camera's object; one of each kind per camera.
class CaptureHandleBase : public engine::Component, public engine::CameraHooks {
public:
    void Active(CaptureCameraCore* capture);
    void Clear();
    CaptureCameraCore* capture() const { return _capture; }
    bool HasRenderImage() const override { return true; }
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;

protected:
    void OnDestroy() override;

private:
    CaptureCameraCore* _capture = nullptr;
};
class CaptureCameraHandle : public CaptureHandleBase {};
class CaptureCameraBlurHandle : public CaptureHandleBase {};
class AnyCaptureCameraBlurHandle : public CaptureHandleBase {};

class CaptureCameraCore {
public:
    using Callback = std::function<void(engine::Texture*)>;
    static const std::vector<std::string>& Formats();
    // Whether the device's texture coordinates start at the top, and whether it
    // is a Direct3D 11 or 12 device (the platform sets them).
    static inline bool uvStartsAtTop = false;
    static inline bool direct3D = false;

    virtual ~CaptureCameraCore();
    const std::string& FormatName() const { return _format; }
    void SetFormat(int formatIndex);
    void SetFormat(const std::string& format);
    static void ActiveUvStartsAtTop();
    static void InactiveUvStartsAtTop();
    bool IsDone() const { return _handle == nullptr; }
    bool IsValid() const { return _renderTexture != nullptr; }
    engine::RenderTexture* Texture() const { return _renderTexture; }
    void Release();
    void RenderImage(engine::RenderTexture* src, engine::RenderTexture* dest);
    engine::RenderTexture* PostRender();

protected:
    explicit CaptureCameraCore(const char* shader) : _shader(shader) {}
    void SetUp();
    // Finds or adds the handle of the capture's kind on the camera's object.
    virtual CaptureHandleBase* HandleOn(engine::GameObject* go) = 0;
    void Attach(engine::Camera* camera);
    // A texture of the size (the held one when it already has it).
    void Borrow(int width, int height, bool reuseSameSize);
    void SetImageTexture(engine::RawImage* image, bool clearWithoutTexture, bool* shown);

    engine::RenderTexture* _renderTexture = nullptr;
    engine::ObjectRef<CaptureHandleBase> _handle;
    std::shared_ptr<engine::Material> _blitMat;
    std::string _format = "R5G6B5_UNormPack16";
    Callback _callback;
    const char* _shader;
};

class CaptureCamera : public Global::SingletonInstanceBase, public CaptureCameraCore {
public:
    CaptureCamera() : CaptureCameraCore("Hidden/CCRTBlitCopy") {}
    void Init() override;
    void OnDestroy() override { Release(); }
    bool IsInitialized() const override { return _isInitialized; }
    // False, changing nothing, while a texture is held.
    bool ApplyAsync(engine::Camera* camera, Callback callback);
    void SetImage(engine::RawImage* image) { SetImageTexture(image, false, nullptr); }

protected:
    CaptureHandleBase* HandleOn(engine::GameObject* go) override;

private:
    bool _isInitialized = false;
};

class CaptureCameraBlur : public Global::SingletonInstanceBase, public CaptureCameraCore {
public:
    CaptureCameraBlur() : CaptureCameraCore("Hidden/CCRTBlitBlur") {}
    void Init() override;
    void OnDestroy() override { Release(); }
    bool IsInitialized() const override { return _isInitialized; }
    bool ApplyAsync(engine::Camera* camera, int width, int height, Callback callback);
    void SetImage(engine::RawImage* image) { SetImageTexture(image, false, nullptr); }

protected:
    CaptureHandleBase* HandleOn(engine::GameObject* go) override;

private:
    bool _isInitialized = false;
};

class AnyCaptureCameraBlur : public engine::Component, public CaptureCameraCore {
public:
    AnyCaptureCameraBlur() : CaptureCameraCore("Hidden/CCRTBlitBlur") {}
    bool ApplyAsync(engine::Camera* camera, int width, int height, Callback callback);
    bool SetImage(engine::RawImage* image);

protected:
    void Awake() override { SetUp(); }
    void OnDestroy() override { Release(); }
    CaptureHandleBase* HandleOn(engine::GameObject* go) override;
};

}  // namespace storyworld
