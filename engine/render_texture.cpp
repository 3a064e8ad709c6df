#include "engine/render_texture.h"

#include <algorithm>

#include "engine/camera.h"

namespace engine {

namespace {
std::vector<RenderTexture*>& Live() {
    static std::vector<RenderTexture*> live;
    return live;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth, int antiAliasing, std::string format)
    : width(width),
      height(height),
      depth(depth),
      antiAliasing(antiAliasing),
      format(std::move(format)),
      colorBuffer(std::make_shared<Texture>("RenderTexture")) {
    Live().push_back(this);
}

RenderTexture::~RenderTexture() {
    if (active == this) active = nullptr;
    std::erase(Live(), this);
}

RenderTexture* RenderTexture::Find(const Texture* colorBuffer) {
    for (RenderTexture* r : Live())
        if (r->colorBuffer.get() == colorBuffer) return r;
    return nullptr;
}

void RenderTexture::ClearActive() {
    if (active != nullptr) active->cleared = true;
}

void Texture2D::ReadPixels() {
    pixelsFrom = RenderTexture::active != nullptr ? RenderTexture::active->rendered : std::vector<std::string>{};
}

std::string Texture2D::ToString() const {
    return "Texture2D " + std::to_string(width) + "x" + std::to_string(height) + " " + format;
}

void RenderCamera(Camera& camera) {
    if (RenderTexture* target = RenderTexture::Find(camera.targetTexture.get()))
        target->rendered.push_back(camera.name());
}

}  // namespace engine
