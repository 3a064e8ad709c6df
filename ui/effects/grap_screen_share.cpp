/*
 * Turns a request stored by CaptureScreen into one JPEG grab at the camera's next OnPostRender.
 * The texture doubles as the pending flag: it exists from the request until the grab is done, and
 * without it a render does nothing.
 */
#include "ui/effects/grap_screen_share.h"

#include <filesystem>

#include "engine/atomic_file_writer.h"
#include "engine/render_texture.h"
#include "net/bh_network_manager.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/string_format.h"
#include "runtime/platform/sys_config.h"

// Defined here because the header only forward-declares Texture2D, and unique_ptr needs the full
// type to delete it.
GrapScreenShare::~GrapScreenShare() = default;

// A call made before the pending grab has rendered replaces it, callback included.
void GrapScreenShare::CaptureScreen(int width, int height, engine::Vector2 offset, Callback callback, bool needSave) {
    _width = width;
    _height = height;
    _offset = offset;
    _callback = std::move(callback);
    _needSave = needSave;
    tex = std::make_unique<engine::Texture2D>(width, height, "RGB24", false);
}

std::string GrapScreenShare::SavePath() {
    int32_t time = 0;
    if (validTime)
        time = validTime();
    else if (BH_NetworkManager::HasInstance())
        time = BH_NetworkManager::Instance()->GetValidTime();
    const std::string folder = Core::SysConfig::persistentDataPath();
    const std::string base = folder + "/SavedScreen_" + std::to_string(time);
    // Two grabs in the same second keep both files.
    std::string path = base + ".jpg";
    std::error_code ec;
    // With the plain name and _1 taken, the loop ends at _2. If the lookup itself fails, exists
    // returns false and the current name is used.
    for (int n = 1; std::filesystem::exists(path, ec); ++n) path = base + "_" + std::to_string(n) + ".jpg";
    return path;
}

void GrapScreenShare::OnPostRender() {
    if (!tex) return;
    tex->ReadPixels({_offset.x - static_cast<float>(_width / 2), _offset.y - static_cast<float>(_height / 2),
                     static_cast<float>(_width), static_cast<float>(_height)},
                    0, 0);
    tex->Apply();
    std::vector<uint8_t> bytes = tex->EncodeToJPG();
    std::string path;
    if (_needSave) {
        path = SavePath();
        std::string error;
        const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (bytes.empty() || !engine::AtomicFileWriter::WriteFile(path, data, &error)) {
            Debug::LogError("GrapScreenShare save failed: " + path + " " + (bytes.empty() ? "no image" : error));
            path.clear();
        }
    }
    // The request is cleared before the callback runs, so a callback may call CaptureScreen again
    // without its new request being wiped.
    Callback callback = std::move(_callback);
    _callback = nullptr;
    tex.reset();
    if (callback) callback(bytes, path);
}
