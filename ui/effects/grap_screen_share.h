#pragma once
// Grabs a rectangle of its camera's next rendered frame once, encodes it as
// JPEG (quality 75) and hands the bytes, and the saved file's path when
// asked to save, to a callback. Saved grabs are written whole under the
// persistent data folder and never overwrite one another; a failed write
// hands an empty path.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/vector.h"

namespace engine {
class Texture2D;
}

class GrapScreenShare : public engine::Component, public engine::CameraHooks {
public:
    using Callback = std::function<void(const std::vector<uint8_t>& bytes, const std::string& path)>;

    int _width = 0, _height = 0;
    engine::Vector2 _offset{};
    std::unique_ptr<engine::Texture2D> tex;
    Callback _callback;
    bool _needSave = false;

    // The server time that names a saved grab; 0 without a network manager.
    static inline std::function<int32_t()> validTime;

    void CaptureScreen(int width, int height, engine::Vector2 offset, Callback callback, bool needSave);
    void OnPostRender() override;
    ~GrapScreenShare() override;

private:
    static std::string SavePath();
};
