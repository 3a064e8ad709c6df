#pragma once
// A camera component: orthographic or perspective projection of its object's
// transform onto the screen (or a pixel rectangle of it). Screen points are
// pixels with (0, 0) at the bottom left; viewport points run 0..1; z is the
// distance in front of the camera along its forward axis.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/renderer.h"
#include "engine/vector.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class RenderTexture;
class Camera;

// Where in a camera's render a command buffer runs.
enum class CameraEvent { BeforeDepthTexture = 0, AfterDepthTexture = 1, BeforeForwardOpaque = 4, AfterEverything = 19 };

// Recorded draw commands a camera runs at its event. Only clears act here.
class CommandBuffer {
public:
    struct ClearCommand {
        bool clearDepth = false;
        bool clearColor = false;
        Color backgroundColor{};
    };
    std::string name;
    std::vector<ClearCommand> clears;
    bool released = false;
    void ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor) {
        clears.push_back({clearDepth, clearColor, backgroundColor});
    }
    void Release() {
        clears.clear();
        released = true;
    }
};

// Render callbacks of the components on a camera's object (enabled ones),
// run by RenderCamera: OnPreCull and OnPreRender before it draws; with
// HasRenderImage, OnRenderImage in component order, each getting the
// previous one's image and the last one the camera's target; then
// OnPostRender with the target active.
class CameraHooks {
public:
    virtual ~CameraHooks() = default;
    virtual void OnPreCull() {}
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
    virtual bool HasRenderImage() const { return false; }
    virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};

class Camera : public Component {
public:
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 0.0f);
    bool orthographic = true;
    float orthographicSize = 5;  // half the view height in world units
    float fieldOfView = 60;      // vertical, degrees
    float farClipPlane = 1000;   // distance of the far plane
    float nearClipPlane = 0.3f;
    float depth = 0;             // lower renders first
    int cullingMask = -1;        // layers drawn
    // Pixel size of the target; 0 means the screen's.
    int targetWidth = 0;
    int targetHeight = 0;
    // The render texture it draws into; none: the screen.
    std::shared_ptr<Texture> targetTexture;

    bool allowHDR = true;
    bool allowMSAA = true;

    // The first enabled camera on an active object tagged "MainCamera".
    static Camera* main();
    // Every camera on an active object of the loaded scenes, enabled or not.
    static std::vector<Camera*> allCamerasInScenes();

    // Every later render draws with this shader (tag: which sub-shader).
    void SetReplacementShader(std::shared_ptr<Shader> shader, std::string tag) {
        replacementShader = std::move(shader);
        replacementTag = std::move(tag);
    }
    void ResetReplacementShader() {
        replacementShader = nullptr;
        replacementTag.clear();
    }
    std::shared_ptr<Shader> replacementShader;
    std::string replacementTag;
    // Renders at once into its target (engine::RenderCamera).
    void Render();

    void AddCommandBuffer(CameraEvent evt, std::shared_ptr<CommandBuffer> buffer) {
        if (buffer) commandBuffers_.push_back({evt, std::move(buffer)});
    }
    void RemoveCommandBuffer(CameraEvent evt, const std::shared_ptr<CommandBuffer>& buffer) {
        std::erase_if(commandBuffers_, [&](const auto& e) { return e.first == evt && e.second == buffer; });
    }
    int commandBufferCount() const { return static_cast<int>(commandBuffers_.size()); }
    // The buffers added at evt, in the order they were added.
    std::vector<CommandBuffer*> GetCommandBuffers(CameraEvent evt) const {
        std::vector<CommandBuffer*> out;
        for (const auto& e : commandBuffers_)
            if (e.first == evt) out.push_back(e.second.get());
        return out;
    }

    // Listeners told after any camera rendered; the id removes one.
    static int AddPostRenderListener(std::function<void(Camera&)> listener);
    static void RemovePostRenderListener(int id);
    static void NotifyPostRender(Camera& camera);

    // Projection (OpenGL convention) and world-to-camera (camera looks down
    // its -z in camera space) matrices.
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

private:
    std::vector<std::pair<CameraEvent, std::shared_ptr<CommandBuffer>>> commandBuffers_;
};

}  // namespace engine
