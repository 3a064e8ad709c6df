/*
 * Passes asset requests on to functions installed at run time. One mutex guards two slots, the set
 * of loader callbacks and a single template function, each replaced on its own. A request copies
 * the slot's shared pointer under the lock and calls the function after letting the lock go, so a
 * callback may itself call back into this class. With nothing installed, requests give false, null
 * or no value, and Release does nothing.
 */
#include "match3/scene/level_asset_loader.h"

#include <memory>
#include <mutex>

namespace Core {

namespace {
// Configuration reads come from loader workers too.
std::mutex g_levelAssetLoaderMutex;
// Shared, so that a call takes the installed functions without copying them
// (their captures do not fit a function's inline buffer); an install meanwhile
// leaves the call its old ones.
std::shared_ptr<const LevelAssetLoader::Callbacks> g_levelAssetLoaderCallbacks;
using LevelAssetLoaderTemplateFn = std::function<engine::GameObject*(const std::string&)>;
std::shared_ptr<const LevelAssetLoaderTemplateFn> g_templates;

std::shared_ptr<const LevelAssetLoader::Callbacks> snapshot() {
    std::lock_guard<std::mutex> lock(g_levelAssetLoaderMutex);
    return g_levelAssetLoaderCallbacks;
}
}  // namespace

void LevelAssetLoader::Install(Callbacks callbacks) {
    // Built before locking, so the allocation and the move of the callbacks happen outside the
    // lock.
    auto installed = std::make_shared<const Callbacks>(std::move(callbacks));
    std::lock_guard<std::mutex> lock(g_levelAssetLoaderMutex);
    g_levelAssetLoaderCallbacks = std::move(installed);
}

bool LevelAssetLoader::Has(const std::string& path) {
    const auto c = snapshot();
    // Both tests are needed: the pointer is null before the first Install, and calling a member
    // left empty would throw std::bad_function_call.
    return c && c->has && c->has(path);
}

engine::GameObject* LevelAssetLoader::Instantiate(const std::string& path) {
    const auto c = snapshot();
    return c && c->instantiate ? c->instantiate(path) : nullptr;
}

void LevelAssetLoader::Release(const std::string& path) {
    const auto c = snapshot();
    if (c && c->release) c->release(path);
}

std::optional<std::vector<uint8_t>> LevelAssetLoader::LoadText(const std::string& path) {
    const auto c = snapshot();
    return c && c->loadText ? c->loadText(path) : std::nullopt;
}

void LevelAssetLoader::InstallTemplates(std::function<engine::GameObject*(const std::string&)> loadTemplate) {
    auto installed = std::make_shared<const LevelAssetLoaderTemplateFn>(std::move(loadTemplate));
    std::lock_guard<std::mutex> lock(g_levelAssetLoaderMutex);
    g_templates = std::move(installed);
}

engine::GameObject* LevelAssetLoader::Template(const std::string& path) {
    std::shared_ptr<const LevelAssetLoaderTemplateFn> f;
    {
        std::lock_guard<std::mutex> lock(g_levelAssetLoaderMutex);
        f = g_templates;
    }
    return f && *f ? (*f)(path) : nullptr;
}

}  // namespace Core
