/*
 * Serves text assets and object templates out of named resource bundles and keeps each bundle it
 * has opened in resBundles. Both load calls first run the mark check, then get the bundle from
 * Open, which prefers the map and goes to the installed opener only on a miss. The mark is itself
 * a text asset of the bundle, so the check calls back into LoadBytesFromResBundle; the "hashkey"
 * test in CheckBundlePass ends that recursion. The opener and the version source are process-wide
 * and replaceable, so an opener has to be installed before a bundle can open.
 */
#include "services/lua/bundle_res_manager.h"

#include <filesystem>

#include "engine/application.h"
#include "engine/asset_bundle.h"
#include "engine/game_object.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/md5.h"
#include "services/lua/lua_manager.h"

namespace {

struct Seams {
    std::shared_ptr<IResBundleOpener> opener;
    // An empty function here means the engine's own version is used.
    std::function<std::string()> version;
};

Seams& TheSeams() {
    static Seams s;
    return s;
}

// Asked anew for each mark check, so a provider installed later counts for bundles not yet in
// passBundle; those already listed are not checked again.
std::string AppVersion() {
    auto& v = TheSeams().version;
    return v ? v() : engine::Application::version();
}

// An open engine bundle; a name the list lacks gives nothing, without an error line.
class EngineResBundle final : public IResBundle {
public:
    // The bundle must not be null, since both loads dereference it unchecked; Wrap sees to that.
    explicit EngineResBundle(engine::AssetBundlePtr bundle) : bundle_(std::move(bundle)) {}
    std::optional<std::vector<uint8_t>> LoadTextAsset(const std::string& name) override {
        if (!bundle_->Contains(name)) return std::nullopt;
        // The cast gives null for an object of another type as well as for a failed load, and both
        // end as "nothing".
        const auto* asset = dynamic_cast<const engine::Asset*>(bundle_->LoadAsset(name));
        if (!asset) return std::nullopt;
        return asset->bytes();
    }
    engine::GameObject* LoadObjectTemplate(const std::string& name) override {
        if (!bundle_->Contains(name)) return nullptr;
        return dynamic_cast<engine::GameObject*>(bundle_->LoadAsset(name, engine::AssetBundle::kTemplateKind));
    }

private:
    engine::AssetBundlePtr bundle_;
};

// Turns a failed engine load into a null IResBundle, which callers test for, instead of a wrapper
// around nothing.
std::shared_ptr<IResBundle> Wrap(engine::AssetBundlePtr bundle) {
    return bundle ? std::make_shared<EngineResBundle>(std::move(bundle)) : nullptr;
}

}  // namespace

std::shared_ptr<IResBundle> EngineResBundleOpener::LoadFromMemory(const std::vector<uint8_t>& bytes) {
    return Wrap(engine::AssetBundle::LoadFromMemory(bytes));
}

std::shared_ptr<IResBundle> EngineResBundleOpener::LoadFromFile(const std::string& path) {
    return Wrap(engine::AssetBundle::LoadFromFile(path));
}

BundleResManager* BundleResManager::Instance() {
    static BundleResManager instance;
    return &instance;
}

std::string BundleResManager::resBundleFolderPath() { return engine::Application::streamingAssetsPath() + "/res_bundle"; }

// Bundles already in resBundles stay as the earlier opener made them; a new opener only affects
// names not open yet.
void BundleResManager::SetOpener(std::shared_ptr<IResBundleOpener> opener) { TheSeams().opener = std::move(opener); }

void BundleResManager::SetAppVersionProvider(std::function<std::string()> provider) {
    TheSeams().version = std::move(provider);
}

// The singleton object itself stays, so pointers from Instance() remain valid. Templates belong to
// their bundles, so pointers to them must not be used after this unless something else still holds
// the bundle.
void BundleResManager::ResetForTests() {
    TheSeams() = Seams{};
    Instance()->resBundles.clear();
    Instance()->passBundle.clear();
}

Framework::Tasks::Task<void> BundleResManager::PreloadResBundle() {
    for (const char* name : {"gm", "reporter"}) {
        if (resBundles.count(name)) continue;
        auto bytesTask = LuaManager::Assets().LoadStreamingBytesSync(name, "res_bundle");
        auto bytes = co_await bytesTask;
        // Looked up after the await, so an opener installed while the bytes were loading is used.
        auto& opener = TheSeams().opener;
        // A name without bytes or opener is skipped and not recorded, so a later preload or load
        // tries it again.
        if (!bytes || !opener) continue;
        if (auto bundle = opener->LoadFromMemory(*bytes)) resBundles[name] = bundle;
    }
}

std::shared_ptr<IResBundle> BundleResManager::Open(const std::string& bundleName, bool testExists) {
    auto it = resBundles.find(bundleName);
    if (it != resBundles.end()) return it->second;
    std::string file = (std::filesystem::path(resBundleFolderPath()) / bundleName).string();
    std::error_code ec;
    // The error_code overload keeps a file system error from throwing; such an error counts as a
    // missing file. A bundle already in the map never gets this far, so preloaded ones need no
    // file here.
    if (testExists && !std::filesystem::exists(file, ec)) return nullptr;
    auto& opener = TheSeams().opener;
    auto bundle = opener ? opener->LoadFromFile(file) : nullptr;
    // Only successes are kept: a failed open is repeated at the next request.
    if (bundle) resBundles[bundleName] = bundle;
    return bundle;
}

std::optional<BundleResManager::Bytes> BundleResManager::LoadBytesFromResBundle(const std::string& name,
                                                                                const std::string& bundleName) {
    CheckBundlePass(bundleName, name);
    // Sampled after the mark check, which usually opens the bundle. The first load of "Main.lua"
    // from "gm" thus logs "False" for the nested "gmhashkey" read and then "True" for "Main.lua"
    // itself.
    bool wasOpen = resBundles.count(bundleName) > 0;
    auto bundle = Open(bundleName, false);
    if (!bundle) return std::nullopt;
    auto bytes = bundle->LoadTextAsset(name);
    ZBDebug::LogFormat("GM LoadBytesFromResBundle:{0}:{1}:{2}:{3}",
                       {name, bundleName, wasOpen ? "True" : "False", bytes ? "found" : "null"});
    return bytes;
}

engine::GameObject* BundleResManager::LoadFromResBundle(const std::string& name, const std::string& bundleName) {
    std::string stack = LuaManager::Instance()->lua ? Lua::Traceback(LuaManager::Instance()->lua->L(), "") : "";
    ZBDebug::Log("LoadFromResBundle name[" + name + "] bundleName[" + bundleName + "]" + stack);
    CheckBundlePass(bundleName, name);
    auto bundle = Open(bundleName, true);
    // The returned template is not the caller's to delete; it lives as long as the bundle held in
    // resBundles.
    return bundle ? bundle->LoadObjectTemplate(name) : nullptr;
}

bool BundleResManager::CheckBundlePass(const std::string& bundleName, const std::string& name) {
    // Needed to end the recursion: CheckBundleMark loads "<bundle>hashkey" through
    // LoadBytesFromResBundle, which comes back here before the bundle is in passBundle.
    if (name.find("hashkey") != std::string::npos) return true;
    for (const auto& b : passBundle)
        if (b == bundleName) return true;
    CheckBundleMark(bundleName);
    // Recorded whatever the result, even when the bundle did not open, so the warning appears once
    // per bundle and not at every load.
    passBundle.push_back(bundleName);
    return true;
}

std::optional<std::string> BundleResManager::ExpectedMark(const std::string& bundleName, const std::string& version) {
    size_t first = version.find('.');
    size_t last = version.rfind('.');
    if (first == std::string::npos || first == last) return std::nullopt;
    return Core::MD5::FromString(bundleName + version.substr(first + 1, last - first - 1));
}

bool BundleResManager::CheckBundleMark(const std::string& bundleName) {
    auto stored = LoadBytesFromResBundle(bundleName + "hashkey", bundleName);
    std::string version = AppVersion();
    auto expected = ExpectedMark(bundleName, version);
    std::string storedText = stored ? std::string(stored->begin(), stored->end()) : std::string();
    size_t first = version.find('.'), last = version.rfind('.');
    // The substring is taken only when ExpectedMark gave a value, which guarantees two different
    // dots; otherwise the log shows the bare bundle name.
    std::string hashed = expected ? bundleName + version.substr(first + 1, last - first - 1) : bundleName;
    ZBDebug::Log("key:" + hashed);
    ZBDebug::Log("hashkey:" + expected.value_or(""));
    ZBDebug::Log("bundlekey:" + storedText);
    // The comparison is exact, so lower-case digits or a trailing line break in the stored mark
    // make it fail.
    bool pass = stored && expected && storedText == *expected;
    if (!pass) ZBDebug::LogWarning("bundle版本号不一致，可能加载失败");
    return pass;
}
