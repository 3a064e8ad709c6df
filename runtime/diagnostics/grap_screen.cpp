/*
 * Turns key presses into numbered PNG files in two stages. A press only raises a counter and
 * subscribes a PostLateUpdate callback; that callback reads the screen, encodes it and writes one
 * file for each request owed. Once the counter reaches zero the subscription is dropped, and the
 * next press makes a new one. OnValidate stands apart and only changes how the main camera clears.
 */
#include "runtime/diagnostics/grap_screen.h"

#include <filesystem>
#include <system_error>

#include "engine/atomic_file_writer.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/log_console.h"
#include "engine/render_texture.h"
#include "engine/screen.h"

namespace Global {

void GrapScreen::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) CaptureScreen();
}

void GrapScreen::CaptureScreen() {
    ++pending_;
    // Requests made before the callback runs share one subscription; the counter alone records how
    // many are owed.
    if (!endOfFrame_.active())
        endOfFrame_ = engine::PlayerLoop::Add(engine::PlayerLoop::Point::PostLateUpdate, [this] { WritePending(); });
}

std::string GrapScreen::NextPath() const {
    std::string dir = filePath;
    if (dir.empty() || dir.back() != '/') dir += "/";
    std::string name = fileName;
    // With fileName "shot.png" and pngIndex 2 the name is cut to "shot", so the path ends in
    // "shot2.png".
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0) name.resize(name.size() - 4);
    return dir + name + std::to_string(pngIndex) + ".png";
}

void GrapScreen::WritePending() {
    for (; pending_ > 0; --pending_) {
        const int w = engine::Screen::width(), h = engine::Screen::height();
        // The active target is shared state, so it is put back once the pixels are read.
        engine::RenderTexture* previous = engine::RenderTexture::active;
        engine::RenderTexture::active = nullptr;  // the screen
        engine::Texture2D tex(w, h, "RGBA32", false);
        tex.ReadPixels({0, 0, static_cast<float>(w), static_cast<float>(h)}, 0, 0);
        tex.Apply();
        engine::RenderTexture::active = previous;
        const std::vector<uint8_t> png = tex.EncodeToPNG();
        const std::string path = NextPath();
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        std::string error;
        if (png.empty() ||
            !engine::AtomicFileWriter::WriteFile(path, {reinterpret_cast<const char*>(png.data()), png.size()}, &error)) {
            engine::LogConsole::Write(engine::LogType::Error, "GrapScreen: " + path + ": " +
                                                                 (png.empty() ? std::string("no image") : error));
            // The loop still decrements pending_, so a failed capture is dropped, and the
            // unchanged pngIndex is used again by the next one.
            continue;
        }
        ++pngIndex;
        written_.push_back(path);
        engine::LogConsole::Write(engine::LogType::Log, "抓屏成功,图片保存在 " + path);
    }
    endOfFrame_.Reset();
}

void GrapScreen::OnValidate() {
    engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr) return;
    if (isBgTranparent) {
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = engine::Color(0, 0, 0, 0);
    } else {
        cam->clearFlags = engine::CameraClearFlags::Skybox;
    }
}

}  // namespace Global
