#pragma once
// Headless off-screen render targets and readable textures. A camera whose
// target is a render target's colour texture renders into it: the target
// keeps the names of the cameras that rendered, in order, and the RGBA8
// pixels they drew (clear colour, sprite colours). A readable texture copies
// pixels out of the active target. Temporary targets come from a pool that
// counts how many are taken and not given back. Main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/vector.h"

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
    // What a camera's targetTexture is set to to draw here; holds the pixels.
    const std::shared_ptr<Texture> colorBuffer;
    std::vector<std::string> rendered;
    bool cleared = false;
    bool released = false;
    std::string name;
    std::string filterMode = "Bilinear";
    std::string wrapMode = "Repeat";

    void Release() { released = true; }
    static RenderTexture* Find(const Texture* colorBuffer);
    static inline RenderTexture* active = nullptr;
    // Clears the active target.
    static void ClearActive();

    // A target from the pool (a free one of the same description, else a new
    // one); give it back with ReleaseTemporary.
    static RenderTexture* GetTemporary(int width, int height, int depth = 0, std::string format = "ARGB32");
    // Null and targets not from the pool are ignored.
    static void ReleaseTemporary(RenderTexture* rt);
    // Temporary targets taken and not given back.
    static int temporaryLiveCount();
    // Frees the pool (tests).
    static void ResetPool();
    // The screen's back buffer, sized to the screen.
    static RenderTexture* screen();

    // Whether the device renders into a format ("ARGBHalf", "ARGBFloat", ...).
    // Every format is supported until a test or the platform says otherwise.
    static bool SupportsRenderTextureFormat(const std::string& format);
    static void SetFormatSupported(const std::string& format, bool supported);
    // Every format supported again (tests).
    static void ResetFormatSupport();
};

class Texture2D {
public:
    Texture2D(int width, int height, std::string format = "RGBA32", bool mipChain = false)
        : width(width), height(height), format(std::move(format)), mipChain(mipChain), texture_("Texture2D", width, height) {}
    const int width, height;
    const std::string format;
    const bool mipChain;
    // What the last ReadPixels copied: the source's renders, in order.
    std::vector<std::string> pixelsFrom;
    bool applied = false;

    // Copies the whole active render target.
    void ReadPixels();
    // Copies a pixel rectangle of the active target (the screen when none)
    // to (destX, destY); parts outside either are left as they are.
    void ReadPixels(Rect source, int destX, int destY);
    void Apply() { applied = true; }
    std::string ToString() const;
    Color32 GetPixel(int x, int y) const { return texture_.GetPixel(x, y); }
    Texture& texture() { return texture_; }
    // JPEG of the pixels (alpha dropped), top row first; empty with an error
    // logged when the encoder fails.
    std::vector<uint8_t> EncodeToJPG(int quality = 75) const;
    // PNG of the RGBA pixels, top row first; empty with an error logged when
    // the encoder fails.
    std::vector<uint8_t> EncodeToPNG() const;

private:
    Texture texture_;
};

// Renders the camera once, at once, into its target.
void RenderCamera(Camera& camera);

}  // namespace engine
