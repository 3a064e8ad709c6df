#include "runtime/diagnostics/debug_tools.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/layer_mask.h"
#include "engine/log_console.h"
#include "engine/render_texture.h"
#include "engine/transform.h"

namespace Global {

std::string UIRebuildCheck::GetHierarchyPath(const engine::Transform* curNode, const engine::Transform* targetNode) {
    std::string out;
    GetHierarchyPathNative(curNode, targetNode, out);
    return out;
}

void UIRebuildCheck::GetHierarchyPathNative(const engine::Transform* curNode, const engine::Transform* topNode,
                                            std::string& out) {
    if (curNode == nullptr) return;
    if (curNode != topNode) {
        GetHierarchyPathNative(curNode->parent(), topNode, out);
        out += "/";
    }
    out += curNode->gameObject()->name();
}

GetScreenShotImg& GetScreenShotImg::Instance() {
    static GetScreenShotImg g;
    return g;
}

int GetScreenShotImg::GetUILayerMask() { return engine::LayerMask::GetMask({"UI"}); }

int GetScreenShotImg::GetUICaptureLayerMask() {
    return engine::LayerMask::GetMask({"UI", "Game", "GameBack", "GameFront", "GameBoard"});
}

std::shared_ptr<engine::Sprite> GetScreenShotImg::CaptureCameraUnSave(int width, int height, engine::Camera* camera,
                                                                     bool isBgTranparent, bool isRGBA, int layerMask) {
    (void)isBgTranparent;
    (void)isRGBA;
    if (camera == nullptr) return nullptr;
    if (width <= 0 || height <= 0) {
        engine::LogConsole::Write(engine::LogType::Error, "CaptureCameraUnSave: size " + std::to_string(width) + "x" +
                                                             std::to_string(height) + " is empty");
        return nullptr;
    }
    engine::RenderTexture rt(width, height, 0);
    const std::shared_ptr<engine::Texture> savedTarget = camera->targetTexture;
    const int savedMask = camera->cullingMask;
    engine::GameObject* go = camera->gameObject();
    const bool wasActive = go->activeSelf();
    camera->targetTexture = rt.colorBuffer;
    go->SetActive(true);
    if (layerMask != 0) camera->cullingMask = layerMask;

    auto buffer = std::make_shared<engine::CommandBuffer>();
    buffer->ClearRenderTarget(true, true, engine::Color(0, 0, 0, 0));
    camera->AddCommandBuffer(engine::CameraEvent::BeforeDepthTexture, buffer);
    camera->Render();
    camera->RemoveCommandBuffer(engine::CameraEvent::BeforeDepthTexture, buffer);
    buffer->Release();

    go->SetActive(wasActive);
    camera->cullingMask = savedMask;

    engine::RenderTexture* previous = engine::RenderTexture::active;
    engine::RenderTexture::active = &rt;
    auto tex = std::make_shared<engine::Texture2D>(width, height, "RGBA32", false);
    tex->ReadPixels({0, 0, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
    tex->Apply();
    camera->targetTexture = savedTarget;
    engine::RenderTexture::active = previous;
    // The sprite keeps the readable texture alive.
    std::shared_ptr<engine::Texture> pixels(tex, &tex->texture());
    return engine::Sprite::Create(std::move(pixels), {0, 0, static_cast<float>(width), static_cast<float>(height)},
                                  {0, 0});
}

}  // namespace Global
