/*
 * Reads text and PNG files below a root folder by checked names, and builds named GameObject
 * templates on first use. The root and the template table share one mutex, which is let go during
 * file reads and factory calls. Load makes a template once and remembers the outcome; Instantiate
 * goes through Load first, then runs the factory again for a new object.
 */
#include "engine/resources.h"

#include <map>
#include <mutex>

#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/png.h"
#include "engine/renderer.h"

namespace engine {
namespace {
// tried is kept apart from made so that a factory that returned null is remembered as well and not
// run again by Load.
struct Template {
    std::function<GameObject*()> make;
    GameObject* made = nullptr;
    bool tried = false;
};
std::mutex g_resourcesMutex;
std::string g_root;
// The transparent comparison lets find take a string_view without building a string.
std::map<std::string, Template, std::less<>> g_templates;

// Keeps a name below the root: "ui/icon" passes, while "/icon", "../icon" and "ui//icon" are
// refused. A zero byte is refused because it would end the path early in a C string.
bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // Runs up to and including the end, so "ui/" yields a last empty part at position 3 and is
    // refused.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == ".." || part == "." || part.empty()) return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}
}  // namespace

void Resources::SetRoot(std::string folder) {
    std::lock_guard<std::mutex> lock(g_resourcesMutex);
    g_root = std::move(folder);
}

std::string Resources::root() {
    std::lock_guard<std::mutex> lock(g_resourcesMutex);
    return g_root;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    if (!SafeName(name)) return std::nullopt;
    const std::string base = root();
    if (base.empty()) return std::nullopt;
    // The order decides when several files share a name: ".json" wins over ".txt", and ".txt" over
    // ".bytes".
    for (const char* ext : {".json", ".txt", ".bytes"}) {
        std::string text;
        if (FileReader::ReadAll(base + "/" + std::string(name) + ext, text)) return text;
    }
    return std::nullopt;
}

std::shared_ptr<Texture> Resources::LoadTexture(std::string_view name) {
    if (!SafeName(name)) return nullptr;
    const std::string base = root();
    if (base.empty()) return nullptr;
    std::vector<uint8_t> bytes;
    if (!FileReader::ReadAll(base + "/" + std::string(name) + ".png", bytes)) return nullptr;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    if (!DecodePng(bytes, width, height, rgba)) return nullptr;
    auto texture = std::make_shared<Texture>(std::string(name), width, height);
    // PNG rows run from the top, the texture's from the bottom.
    const size_t row = static_cast<size_t>(width) * 4;
    // For height 3, row 0 of the texture takes source row 2; at width 2 a row is 8 bytes, so the
    // copy starts at byte 16.
    for (int y = 0; y < height; ++y)
        std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - y)), row,
                    texture->pixels().begin() + static_cast<std::ptrdiff_t>(row * y));
    return texture;
}

// Registering a name again replaces the whole entry, so the next Load runs the new factory.
void Resources::RegisterTemplate(std::string name, std::function<GameObject*()> make) {
    std::lock_guard<std::mutex> lock(g_resourcesMutex);
    g_templates[std::move(name)] = Template{std::move(make)};
}

GameObject* Resources::Load(std::string_view name) {
    std::function<GameObject*()> make;
    {
        std::lock_guard<std::mutex> lock(g_resourcesMutex);
        auto it = g_templates.find(name);
        if (it == g_templates.end()) return nullptr;
        if (it->second.tried) return it->second.made;
        make = it->second.make;
    }
    // Runs without the lock, because the mutex is not recursive and a factory that itself loads a
    // template would otherwise block on it.
    GameObject* made = make ? make() : nullptr;
    // The template itself never runs: it stays inactive, kept across scenes.
    if (made) {
        made->SetActive(false);
        Object::DontDestroyOnLoad(made);
    }
    std::lock_guard<std::mutex> lock(g_resourcesMutex);
    // Looked up again since the entry may have been dropped while unlocked; the object is then
    // returned but not remembered.
    auto it = g_templates.find(name);
    if (it == g_templates.end()) return made;
    it->second.tried = true;
    it->second.made = made;
    return made;
}

GameObject* Resources::Instantiate(std::string_view name) {
    if (!Load(name)) return nullptr;
    std::function<GameObject*()> make;
    {
        std::lock_guard<std::mutex> lock(g_resourcesMutex);
        auto it = g_templates.find(name);
        if (it == g_templates.end()) return nullptr;
        make = it->second.make;
    }
    return make ? make() : nullptr;
}

void Resources::Reset() {
    std::lock_guard<std::mutex> lock(g_resourcesMutex);
    g_root.clear();
    g_templates.clear();
}

}  // namespace engine
