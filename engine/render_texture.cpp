/*
 * Renders cameras and blits on the CPU into RGBA textures, and keeps records of the renders,
 * blits, mesh draws and lines. RenderCamera runs the camera's hooks, finds the target through the
 * list of live render textures, paints sprites, passes the picture through the image hooks and
 * makes the target active for the post-render hooks. Texture2D then copies pixels out of the
 * active target and encodes them. The active pointer, the live list, the pool and the screen
 * buffer are shared by all of this without locks.
 */
#include "engine/render_texture.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <set>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/time.h"
#include "engine/jpeg.h"
#include "engine/log_console.h"
#include "engine/png.h"
#include "engine/scene_manager.h"
#include "engine/screen.h"
#include "engine/transform.h"

namespace engine {

namespace {
// Both never destroyed: every texture leaves Live() when it goes, also the
// pooled ones and those a service still holds when the process exits.
std::vector<RenderTexture*>& Live() {
    static auto* live = new std::vector<RenderTexture*>;
    return *live;
}

// The target sits behind a pointer, so its address stays the same when the pool's vector grows
// while callers hold it.
struct PoolEntry {
    std::unique_ptr<RenderTexture> rt;
    bool taken = false;
};
std::vector<PoolEntry>& Pool() {
    static auto* pool = new std::vector<PoolEntry>;
    return *pool;
}
// This one is destroyed at exit, and its destructor still needs Live(), which is why that list has
// to outlive it.
std::unique_ptr<RenderTexture>& ScreenBuffer() {
    static std::unique_ptr<RenderTexture> s;
    return s;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth, int antiAliasing, std::string format)
    : width(width),
      height(height),
      depth(depth),
      antiAliasing(antiAliasing),
      format(std::move(format)),
      colorBuffer(std::make_shared<Texture>("RenderTexture", width, height)) {
    // Find sees the target from here on. The list holds bare addresses, so the destructor has to
    // take this one out again.
    Live().push_back(this);
}

RenderTexture::~RenderTexture() {
    // Without this, ReadPixels and ClearActive would follow a dangling pointer after the active
    // target is gone.
    if (active == this) active = nullptr;
    std::erase(Live(), this);
}

// Matches by the texture's address. A plain texture that belongs to no live target gives null,
// which RenderCamera turns into the screen.
RenderTexture* RenderTexture::Find(const Texture* colorBuffer) {
    if (colorBuffer == nullptr) return nullptr;
    for (RenderTexture* r : Live())
        if (r->colorBuffer.get() == colorBuffer) return r;
    return nullptr;
}

void RenderTexture::ClearActive() {
    // Only the flag changes; the colour buffer keeps its pixels.
    if (active != nullptr) active->cleared = true;
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depth, std::string format) {
    for (PoolEntry& e : Pool()) {
        RenderTexture& r = *e.rt;
        if (!e.taken && r.width == width && r.height == height && r.depth == depth && r.format == format) {
            e.taken = true;
            // A reused target starts with an empty render list, but its pixels are still those of
            // the last user until something draws over them.
            r.rendered.clear();
            r.released = false;
            return &r;
        }
    }
    Pool().push_back({std::make_unique<RenderTexture>(width, height, depth, 1, std::move(format)), true});
    Pool().back().rt->name = "TempBuffer";
    return Pool().back().rt.get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* rt) {
    // The entry stays in the pool with its pixels, ready for the next request of the same size,
    // depth and format.
    for (PoolEntry& e : Pool())
        if (e.rt.get() == rt) e.taken = false;
}

int RenderTexture::temporaryLiveCount() {
    return static_cast<int>(std::count_if(Pool().begin(), Pool().end(), [](const PoolEntry& e) { return e.taken; }));
}

void RenderTexture::ResetPool() {
    // Every pointer handed out by GetTemporary or screen() is dead after this. The active pointer
    // is dropped even when it names a target owned elsewhere.
    Pool().clear();
    ScreenBuffer().reset();
    active = nullptr;
}

RenderTexture* RenderTexture::screen() {
    auto& s = ScreenBuffer();
    // A change of screen size replaces the buffer, and its pixels and render list go with it. Call
    // screen() again instead of keeping the pointer across a resize.
    if (!s || s->width != Screen::width() || s->height != Screen::height()) {
        if (s && active == s.get()) active = nullptr;
        s = std::make_unique<RenderTexture>(Screen::width(), Screen::height(), 24);
        s->name = "Screen";
    }
    return s.get();
}

namespace {
// Holds the exceptions, so an empty set means that any format name counts as supported.
std::set<std::string>& UnsupportedFormats() {
    static std::set<std::string> formats;
    return formats;
}
}  // namespace

bool RenderTexture::SupportsRenderTextureFormat(const std::string& format) { return !UnsupportedFormats().count(format); }

void RenderTexture::SetFormatSupported(const std::string& format, bool supported) {
    if (supported)
        UnsupportedFormats().erase(format);
    else
        UnsupportedFormats().insert(format);
}

void RenderTexture::ResetFormatSupport() { UnsupportedFormats().clear(); }

void Texture2D::ReadPixels() {
    // With no active target the list is emptied and the pixels stay as they were; unlike the
    // rectangle overload, this one does not turn to the screen.
    pixelsFrom = RenderTexture::active != nullptr ? RenderTexture::active->rendered : std::vector<std::string>{};
    // CopyFrom stretches the picture when the target and this texture differ in size.
    if (RenderTexture::active != nullptr) texture_.CopyFrom(*RenderTexture::active->colorBuffer);
}

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
    RenderTexture* from = RenderTexture::active != nullptr ? RenderTexture::active : RenderTexture::screen();
    pixelsFrom = from->rendered;
    const Texture& src = *from->colorBuffer;
    const int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
    const int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int fx = sx + x, fy = sy + y;
            // Source pixels outside the target are skipped, and SetPixel ignores those outside
            // this texture. With source.x = -2 and a width of 4, columns 0 and 1 land at destX + 2
            // and destX + 3.
            if (fx < 0 || fy < 0 || fx >= src.width() || fy >= src.height()) continue;
            texture_.SetPixel(destX + x, destY + y, src.GetPixel(fx, fy));
        }
}

std::string Texture2D::ToString() const {
    return "Texture2D " + std::to_string(width) + "x" + std::to_string(height) + " " + format;
}

std::vector<uint8_t> Texture2D::EncodeToJPG(int quality) const {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Row 0 of the texture is the bottom one while the encoder wants the top row first, so
            // in a picture 4 high output row 0 reads row 3.
            const Color32 c = texture_.GetPixel(x, height - 1 - y);
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    std::vector<uint8_t> out;
    std::string error;
    if (!EncodeJpeg(rgb.data(), width, height, quality, out, &error))
        LogConsole::Write(LogType::Error, "EncodeToJPG failed: " + error);
    return out;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Flipped as for the JPEG, but alpha is kept.
            const Color32 c = texture_.GetPixel(x, height - 1 - y);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    std::vector<uint8_t> out;
    std::string error;
    if (!EncodePng(rgba.data(), width, height, out, &error))
        LogConsole::Write(LogType::Error, "EncodeToPNG failed: " + error);
    return out;
}

namespace {
// Collects the enabled hooks in component order. CameraHooks is found by a cross-cast from
// Component, so a component takes part just by also deriving from it.
std::vector<CameraHooks*> HooksOf(Camera& camera) {
    std::vector<CameraHooks*> out;
    for (Component* c : camera.gameObject()->GetAllComponents()) {
        auto* h = dynamic_cast<CameraHooks*>(c);
        if (h != nullptr && c->isActiveAndEnabled()) out.push_back(h);
    }
    return out;
}

Color32 Blend(Color32 dst, Color src) {
    // Source-over blending. Red at alpha 0.5 over opaque black gives a red of 0.5, stored as 128,
    // and an alpha of 0.5 + 1 * 0.5 = 1.
    const float a = std::clamp(src.a, 0.0f, 1.0f);
    const Color d = dst.ToColor();
    return Color32::From({src.r * a + d.r * (1 - a), src.g * a + d.g * (1 - a), src.b * a + d.b * (1 - a),
                          a + d.a * (1 - a)});
}

// Clear colour, then each visible sprite's colour over the screen rectangle of its bounds.
void Draw(Camera& camera, RenderTexture& into) {
    Texture& px = *into.colorBuffer;
    // A skybox is painted as the flat background colour. Other clear flags leave the pixels alone,
    // so a later camera can draw on top of an earlier one.
    if (camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox)
        px.Fill(Color32::From(camera.backgroundColor));
    // These clears come after the camera's own, so their colour wins.
    for (CommandBuffer* b : camera.GetCommandBuffers(CameraEvent::BeforeDepthTexture))
        for (const CommandBuffer::ClearCommand& c : b->clears)
            if (c.clearColor) px.Fill(Color32::From(c.backgroundColor));
    // Scales camera pixels to target pixels. If the target is 200 wide and the camera 100, sx is
    // 2, and a sprite from 10.2 to 20.6 covers columns 20 to 41. The max with 1 prevents a
    // division by zero.
    const float sx = into.width / static_cast<float>(std::max(camera.pixelWidth(), 1));
    const float sy = into.height / static_cast<float>(std::max(camera.pixelHeight(), 1));
    for (int i = 0; i < SceneManager::sceneCount(); ++i)
        for (GameObject* root : SceneManager::GetSceneAt(i).GetRootGameObjects())
            for (SpriteRenderer* r : root->GetComponentsInChildren<SpriteRenderer>(false)) {
                // Sprites are painted in scene, root and child order, later ones over earlier
                // ones; sortingOrder plays no part.
                if (!r->isActiveAndEnabled()) continue;
                const int layer = r->gameObject()->layer();
                // The range check comes first because the shift below is only defined for layers 0
                // to 31.
                if (layer < 0 || layer > 31 || (camera.cullingMask & (1 << layer)) == 0) continue;
                const Vector3 a = camera.WorldToScreenPoint(r->bounds.min());
                const Vector3 b = camera.WorldToScreenPoint(r->bounds.max());
                const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) * sx));
                const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) * sx));
                const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) * sy));
                const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) * sy));
                for (int y = std::max(y0, 0); y < std::min(y1, into.height); ++y)
                    for (int x = std::max(x0, 0); x < std::min(x1, into.width); ++x)
                        px.SetPixel(x, y, Blend(px.GetPixel(x, y), r->color));
            }
}
}  // namespace

void RenderCamera(Camera& camera) {
    std::vector<CameraHooks*> hooks = HooksOf(camera);
    for (CameraHooks* h : hooks) h->OnPreCull();
    for (CameraHooks* h : hooks) h->OnPreRender();
    // Hooks may have changed the target.
    RenderTexture* found = RenderTexture::Find(camera.targetTexture.get());
    RenderTexture* target = found != nullptr ? found : RenderTexture::screen();
    std::vector<CameraHooks*> images;
    for (CameraHooks* h : hooks)
        if (h->HasRenderImage()) images.push_back(h);
    // An image hook reads one target and writes another, so with such hooks the camera draws into
    // a temporary first.
    RenderTexture* into = images.empty() ? target : RenderTexture::GetTemporary(target->width, target->height, 24);
    Draw(camera, *into);
    into->rendered.push_back(camera.name());
    // The record gets the target that was found, which is null when the camera drew to the screen.
    Graphics::RecordCameraRender({camera.name(), camera.replacementShader ? camera.replacementShader->name : "",
                                  camera.replacementTag, found});
    RenderTexture* source = into;
    for (size_t i = 0; i < images.size(); ++i) {
        const bool last = i + 1 == images.size();
        // With two hooks the picture goes from the first temporary to a second, then to the real
        // target. The new one is taken before the old one is released, so source and dest are
        // never the same.
        RenderTexture* dest = last ? target : RenderTexture::GetTemporary(target->width, target->height, 24);
        images[i]->OnRenderImage(source, dest);
        RenderTexture::ReleaseTemporary(source);
        source = dest;
    }
    if (!images.empty()) target->rendered.push_back(camera.name());
    // Post-render hooks can call ReadPixels and get this camera's picture; the earlier active
    // target is put back afterwards.
    RenderTexture* previous = RenderTexture::active;
    RenderTexture::active = target;
    // Collected afresh, because the hooks run so far may have enabled, disabled or removed
    // components.
    for (CameraHooks* h : HooksOf(camera)) h->OnPostRender();
    RenderTexture::active = previous;
    Camera::NotifyPostRender(camera);
}

void Graphics::Blit(RenderTexture* source, RenderTexture* destination, Material* material, int pass) {
    RenderTexture* dest = destination != nullptr ? destination : RenderTexture::screen();
    BlitRecord r;
    r.source = source;
    // The record keeps the null that stands for the screen, while the sizes below come from the
    // target really used.
    r.destination = destination;
    if (source != nullptr) {
        r.sourceWidth = source->width;
        r.sourceHeight = source->height;
    }
    r.destinationWidth = dest->width;
    r.destinationHeight = dest->height;
    // A copy, so later changes to the material do not alter the record.
    if (material != nullptr) r.material = std::make_shared<Material>(*material);
    r.pass = pass;
    blits_.push_back(std::move(r));
    // The material has no effect on the pixels, which are copied as they are. A null source leaves
    // only the record.
    if (source != nullptr && source != dest) {
        dest->colorBuffer->CopyFrom(*source->colorBuffer);
        dest->rendered = source->rendered;
    }
}

namespace {

// Compares bits because -0.0f == 0.0f is true, yet a negative zero could give TRS products of -0
// and so different bits.
bool PositiveZero(float f) { return std::bit_cast<uint32_t>(f) == 0; }

}  // namespace

void Graphics::DrawMesh(const Mesh* mesh, Vector3 position, Quaternion rotation, const Material* material, int layer) {
    // Filled in place from a blank record: a record built on the stack and
    // copied in stalls on its own just-written fields.
    static const DrawMeshRecord blank{};
    DrawMeshRecord& r = draws_.emplace_back(blank);
    r.mesh = mesh;
    r.position = position;
    r.rotation = rotation;
    r.material = material;
    r.layer = layer;
    // The unrotated draw (most of a frame's) is a translation: TRS gives the
    // same bits, as every product of its rotation part is +0 or 1.
    if (PositiveZero(rotation.x) && PositiveZero(rotation.y) && PositiveZero(rotation.z) && rotation.w == 1.0f) {
        // Writing just these three cells relies on the blank record's matrix being the identity.
        r.matrix.m[0][3] = position.x;
        r.matrix.m[1][3] = position.y;
        r.matrix.m[2][3] = position.z;
    } else {
        r.matrix = Matrix4x4::TRS(position, rotation, {1, 1, 1});
    }
    r.frame = Time::frameCount();
}

void Graphics::DrawMesh(const Mesh* mesh, const Matrix4x4& matrix, const Material* material, int layer) {
    const Vector3 p = matrix.GetPosition();
    // The rotation field is the identity here whatever the matrix holds; readers that need the
    // true rotation must take it from the matrix.
    draws_.push_back({mesh, p, Quaternion::identity(), material, layer, matrix, Time::frameCount()});
}

void Graphics::ClearRecords() {
    // Blit and DrawMesh only append, so the lists grow until they are cleared.
    blits_.clear();
    draws_.clear();
    renders_.clear();
    GL::Clear();
}

void GL::Begin(int mode) {
    mode_ = mode;
    havePoint_ = false;
}

// Every second vertex completes a line: A, B, C, D give AB and CD. Colour and pass are those in
// force at the second vertex.
void GL::Vertex3(float x, float y, float z) {
    if (mode_ != LINES) return;
    if (!havePoint_) {
        first_ = {x, y, z};
        havePoint_ = true;
        return;
    }
    lines_.push_back({first_, {x, y, z}, color_, passMaterial_, pass_});
    havePoint_ = false;
}

void GL::End() {
    mode_ = 0;
    // A last vertex without a partner is dropped.
    havePoint_ = false;
}

}  // namespace engine
