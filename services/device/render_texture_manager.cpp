/*
 * Keeps a list of cameras and draws them, in list order, into one shared render target whose
 * pixels are then copied into a new texture. The manager is a thin front: its calls go to the
 * behaviour singleton, which holds the list. The cameras are raw pointers that the list does not
 * own, so a camera must be removed before it is destroyed.
 */
#include "services/device/render_texture_manager.h"

#include <algorithm>

#include "engine/log_console.h"
#include "engine/screen.h"

RenderTextureManagerBehavior& RenderTextureManagerBehavior::Instance() {
    static RenderTextureManagerBehavior instance;
    return instance;
}

RenderTextureManager& RenderTextureManager::Instance() {
    static RenderTextureManager instance;
    return instance;
}

// Null and repeats are dropped here, which gives renderToTexture a list that meets its needs.
void RenderTextureManagerBehavior::addCamera(engine::Camera* targetCamera) {
    if (targetCamera == nullptr) return;
    if (std::find(renderCameraList.begin(), renderCameraList.end(), targetCamera) == renderCameraList.end())
        renderCameraList.push_back(targetCamera);
}

void RenderTextureManagerBehavior::removeCamera(engine::Camera* targetCamera) {
    // A camera that is not listed, or null, changes nothing.
    std::erase(renderCameraList, targetCamera);
}

// The entries must be non-null and each camera listed once, since a camera's target is remembered
// per entry and put back per entry. An empty list is allowed and still yields a texture.
std::unique_ptr<engine::Texture2D> RenderTextureManagerBehavior::renderToTexture(
    const std::vector<engine::Camera*>& targetCameras, engine::RenderTexture* rt) {
    // Declared outside the branch so that a target made here lives until the function returns; rt
    // only borrows it.
    std::unique_ptr<engine::RenderTexture> made;
    if (rt == nullptr) {
        made = std::make_unique<engine::RenderTexture>(engine::Screen::width(), engine::Screen::height(), 16, 1,
                                                       "ARGB32");
        rt = made.get();
    }
    std::vector<std::shared_ptr<engine::Texture>> remembered;
    remembered.reserve(targetCameras.size());
    for (engine::Camera* c : targetCameras) {
        // The shared pointer keeps the camera's own texture alive while the field points at the
        // common buffer.
        remembered.push_back(c->targetTexture);
        c->targetTexture = rt->colorBuffer;
        engine::RenderCamera(*c);
    }
    for (size_t i = 0; i < targetCameras.size(); ++i) targetCameras[i]->targetTexture = remembered[i];
    engine::RenderTexture* previous = engine::RenderTexture::active;
    // ReadPixels is given no source, so the target is made the active one first.
    engine::RenderTexture::active = rt;
    auto texture = std::make_unique<engine::Texture2D>(rt->width, rt->height, "RGBA32");
    texture->ReadPixels();
    texture->Apply();
    // The target stops being the active one before it is released. A target passed in by the
    // caller is released as well.
    engine::RenderTexture::ClearActive();
    rt->Release();
    // If the caller's target was already active, it has just been released, so nothing is made
    // active in its place.
    engine::RenderTexture::active = previous == rt ? nullptr : previous;
    engine::LogConsole::Write(engine::LogType::Log, "RenderTextureManager/renderToTexture:" + texture->ToString());
    return texture;
}
