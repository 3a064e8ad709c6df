#pragma once
// One full-screen overlay asked of the Lua interface: which overlay to show
// and, once the interface supplies it, the overlay's material. Close tells
// the interface the overlay can go (HideFullScreen). Main thread only.

#include <cstdint>
#include <memory>

namespace engine {
class Material;
}

namespace storyworld {

class FullScreenRendererInfo : public std::enable_shared_from_this<FullScreenRendererInfo> {
public:
    static constexpr int32_t CircleBlackScreen = 1;
    static constexpr int32_t FullScreenBlackScreen = 2;
    static constexpr int32_t FullScreenMultiply = 3;

    explicit FullScreenRendererInfo(int32_t type) : screenType(type) {}

    // Stores the overlay's material. An overlay that was given up meanwhile
    // (or already closed) is closed again at once, so it never stays up.
    void Init(std::shared_ptr<engine::Material> mat);
    // Raises HideFullScreen once and stops every tween still writing to the
    // material; later calls do nothing.
    void Close();
    // Nobody waits for this overlay any more: a material that still arrives is closed at once.
    void Abandon() { _abandoned = true; }

    bool IsClosed() const { return _closed; }
    bool IsAbandoned() const { return _abandoned; }
    bool HasMaterial() const { return material != nullptr; }

    int32_t screenType = 0;
    std::shared_ptr<engine::Material> material;

private:
    bool _closed = false;
    bool _abandoned = false;
};

using FullScreenRendererInfoPtr = std::shared_ptr<FullScreenRendererInfo>;

}  // namespace storyworld
