#pragma once
// Renders a chosen list of cameras into one screen-sized target and hands the
// result back as a readable texture, which the caller owns.

#include <memory>
#include <vector>

#include "engine/camera.h"
#include "engine/render_texture.h"

class RenderTextureManagerBehavior {
public:
    static RenderTextureManagerBehavior& Instance();
    void addCamera(engine::Camera* targetCamera);
    void removeCamera(engine::Camera* targetCamera);
    void clearCameraList() { renderCameraList.clear(); }
    // rt none: a target of the screen's size (16-bit depth, one sample, RGBA).
    std::unique_ptr<engine::Texture2D> renderToTexture(const std::vector<engine::Camera*>& targetCameras,
                                                       engine::RenderTexture* rt);

    std::vector<engine::Camera*> renderCameraList;
};

class RenderTextureManager {
public:
    static RenderTextureManager& Instance();
    RenderTextureManagerBehavior& RenderTextureManagerImpl() { return RenderTextureManagerBehavior::Instance(); }
    void addRenderCamera(engine::Camera* c) { RenderTextureManagerImpl().addCamera(c); }
    void removeRenderCamera(engine::Camera* c) { RenderTextureManagerImpl().removeCamera(c); }
    std::unique_ptr<engine::Texture2D> render2Texture() {
        return RenderTextureManagerImpl().renderToTexture(RenderTextureManagerImpl().renderCameraList, nullptr);
    }
    void clear() { RenderTextureManagerImpl().clearCameraList(); }
};
