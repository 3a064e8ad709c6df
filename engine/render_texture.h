#pragma once
// Headless off-screen render targets and readable textures. A camera whose
// target is a render target's colour texture renders "into" it: the target
// keeps the names of the cameras that rendered, in order. A readable texture
// copies the description of what it read. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "engine/renderer.h"

namespace engine {

class Camera;

class RenderTexture {
public:
    RenderTexture(int width, int height, int depth, int antiAliasing = 1, std::string format = "ARGB32");
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    const int width, height, depth, antiAliasing;
    const std::string format;
    // What a camera's targetTexture is set to to draw here.
    const std::shared_ptr<Texture> colorBuffer;
    std::vector<std::string> rendered;
    bool cleared = false;
    bool released = false;

    void Release() { released = true; }
    static RenderTexture* Find(const Texture* colorBuffer);
    static inline RenderTexture* active = nullptr;
    // Clears the active target.
    static void ClearActive();
};

class Texture2D {
public:
    Texture2D(int width, int height, std::string format = "RGBA32") : width(width), height(height), format(std::move(format)) {}
    const int width, height;
    const std::string format;
    // What the last ReadPixels copied: the source's renders, in order.
    std::vector<std::string> pixelsFrom;
    bool applied = false;

    // Copies the whole active render target.
    void ReadPixels();
    void Apply() { applied = true; }
    std::string ToString() const;
};

// Renders the camera once, at once, into its target.
void RenderCamera(Camera& camera);

}  // namespace engine
