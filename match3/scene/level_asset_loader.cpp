#include "match3/scene/level_asset_loader.h"

#include <mutex>

namespace Core {

namespace {
// Configuration reads come from loader workers too.
std::mutex g_levelAssetLoaderMutex;
LevelAssetLoader::Callbacks g_levelAssetLoaderCallbacks;
std::function<engine::GameObject*(const std::string&)> g_templates;

LevelAssetLoader::Callbacks snapshot() {
    std::lock_guard<std::mutex> lock(g_levelAssetLoaderMutex);
    return g_levelAssetLoaderCallbacks;
}
}  // namespace

void LevelAssetLoader::Install(Callbacks callbacks) {
    std::lock_guard<std::mutex> lock(g_levelAssetLoaderMutex);
    g_levelAssetLoaderCallbacks = std::move(callbacks);
}

bool LevelAssetLoader::Has(const std::string& path) {
    auto f = snapshot().has;
    return f && f(path);
}

engine::GameObject* LevelAssetLoader::Instantiate(const std::string& path) {
    auto f = snapshot().instantiate;
    return f ? f(path) : nullptr;
}

void LevelAssetLoader::Release(const std::string& path) {
    if (auto f = snapshot().release) f(path);
}

std::optional<std::vector<uint8_t>> LevelAssetLoader::LoadText(const std::string& path) {
    auto f = snapshot().loadText;
    return f ? f(path) : std::nullopt;
}

void LevelAssetLoader::InstallTemplates(std::function<engine::GameObject*(const std::string&)> loadTemplate) {
    std::lock_guard<std::mutex> lock(g_levelAssetLoaderMutex);
    g_templates = std::move(loadTemplate);
}

engine::GameObject* LevelAssetLoader::Template(const std::string& path) {
    std::function<engine::GameObject*(const std::string&)> f;
    {
        std::lock_guard<std::mutex> lock(g_levelAssetLoaderMutex);
        f = g_templates;
    }
    return f ? f(path) : nullptr;
}

}  // namespace Core
