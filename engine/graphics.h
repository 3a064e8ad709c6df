#pragma once
// The headless render recorder: image copies (blits) between render targets,
// immediate mesh draws and immediate-mode lines are carried out on the
// targets' RGBA8 pixels where they have a meaning here (a plain copy, a
// sprite's colour) and recorded in call order, so tests can assert what a
// component asked the graphics device to do. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/renderer.h"
#include "engine/vector.h"

namespace engine {

class RenderTexture;
class Camera;

struct BlitRecord {
    const RenderTexture* source = nullptr;  // none: no source (a generator pass)
    const RenderTexture* destination = nullptr;  // none: the screen
    int sourceWidth = 0, sourceHeight = 0;
    int destinationWidth = 0, destinationHeight = 0;
    // The material's values at the time of the call; none for a plain copy.
    std::shared_ptr<const Material> material;
    int pass = -1;
};

struct DrawMeshRecord {
    const Mesh* mesh = nullptr;
    Vector3 position{};
    Quaternion rotation{};
    const Material* material = nullptr;
    int layer = 0;
    // The whole placement; TRS of position and rotation for the first form.
    Matrix4x4 matrix{};
    int frame = 0;  // Time::frameCount of the call
};

struct CameraRenderRecord {
    std::string camera;
    std::string replacementShader;  // empty without one
    std::string replacementTag;
    const RenderTexture* target = nullptr;  // none: the screen
};

class Graphics {
public:
    // Copies source into destination (none: the screen), through pass of
    // material when one is given (the copy of the pixels stands for it).
    static void Blit(RenderTexture* source, RenderTexture* destination, Material* material = nullptr, int pass = -1);
    // A mesh drawn for this frame only.
    static void DrawMesh(const Mesh* mesh, Vector3 position, Quaternion rotation, const Material* material, int layer);
    static void DrawMesh(const Mesh* mesh, const Matrix4x4& matrix, const Material* material, int layer);

    static const std::vector<BlitRecord>& blits() { return blits_; }
    static const std::vector<DrawMeshRecord>& meshDraws() { return draws_; }
    static const std::vector<CameraRenderRecord>& cameraRenders() { return renders_; }
    static void RecordCameraRender(CameraRenderRecord r) { renders_.push_back(std::move(r)); }
    // Forgets what was recorded (keeps the capacity).
    static void ClearRecords();

private:
    static inline std::vector<BlitRecord> blits_;
    static inline std::vector<DrawMeshRecord> draws_;
    static inline std::vector<CameraRenderRecord> renders_;
};

// Immediate-mode lines.
class GL {
public:
    static constexpr int LINES = 1;
    struct Line {
        Vector3 from{}, to{};
        Color color{};
        const Material* material = nullptr;
        int pass = 0;
    };
    static void PushMatrix() { ++depth_; }
    static void PopMatrix() { --depth_; }
    static void Begin(int mode);
    static void Color(engine::Color c) { color_ = c; }
    static void Vertex3(float x, float y, float z);
    static void End();
    static void SetPass(const Material* m, int pass) {
        passMaterial_ = m;
        pass_ = pass;
    }
    static const std::vector<Line>& lines() { return lines_; }
    static void Clear() { lines_.clear(); }

private:
    static inline int depth_ = 0;
    static inline int mode_ = 0;
    static inline bool havePoint_ = false;
    static inline Vector3 first_{};
    static inline engine::Color color_{};
    static inline const Material* passMaterial_ = nullptr;
    static inline int pass_ = 0;
    static inline std::vector<Line> lines_;
};

// A 3-D texture of RGBA8 texels (depth slices one after another).
class Texture3D {
public:
    Texture3D(int width, int height, int depth, std::string format = "ARGB32", bool mipChain = true)
        : width(width), height(height), depth(depth), format(std::move(format)), mipChain(mipChain) {}
    const int width, height, depth;
    const std::string format;
    const bool mipChain;
    std::vector<Color32> pixels;
    bool applied = false;
    void SetPixels32(std::vector<Color32> p) { pixels = std::move(p); }
    void Apply() { applied = true; }
};

}  // namespace engine
