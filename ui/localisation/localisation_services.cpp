#include "ui/localisation/localisation_services.h"

#include <random>

#include "content/bundles/asset_bundle_loader.h"
#include "content/loading/bundle_asset_loader.h"
#include "content/modules/ab_dlc_manager.h"
#include "engine/asset_bundle.h"
#include "engine/resources.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/singleton.h"
#include "runtime/platform/sdk_mgr.h"
#include "runtime/platform/sys_config.h"
#include "runtime/platform/util.h"
#include "services/analytics/user_data_manager.h"
#include "services/files/file_manager.h"
#include "services/stopwatch/process_stream_watch_manager.h"
#include "startup/config/app_config.h"
#include "storyworld/world/isometric_world_behavior.h"

namespace Localisation {

namespace {

Framework::Tasks::Task<LocalisationServices::AreaTable> LoadAreaTable(std::string name) {
    // The asset load completes in a later frame, as a bundle read does.
    co_await Framework::Tasks::CoScheduler::YieldTask();
    auto future = config::FlatbufferObjManager::Instance().LoadNativeBinaryTableAsync<::Language::Area::LanguageByAreaDataTable>(name);
    co_return future.get();
}

// A font asset of the content package (its bytes are the face; one that
// carries none, as headless content does, is drawn by the platform's
// built-in face), else a font bundle's file.
void LoadFontBytes(const std::string& name, const LocalisationServices::FontCallback& done) {
    std::shared_ptr<engine::Font> font;
    if (AssetBundleMgr::BundleAssetLoader::IsAssetExist(name)) {
        auto request = AssetBundleMgr::BundleAssetLoader::LoadAssetSync(
            name, "font", [&font, &name](engine::Object* asset, const engine::AssetRequestPtr&) {
                const auto* a = dynamic_cast<const engine::Asset*>(asset);
                if (a == nullptr) return;
                font = a->bytes().empty() ? engine::Font::BuiltinFallback() : engine::Font::FromBytes(name, a->bytes());
            });
        // The face holds its own copy of the bytes.
        if (request) request->Release();
    } else if (std::optional<std::vector<uint8_t>> bytes = AssetBundleMgr::AssetBundleLoader::LoadAllBytesAsync(name)) {
        font = engine::Font::FromBytes(name, *bytes);
    }
    if (done) done(font);
}

}  // namespace

LocalisationServices LocalisationServices::Defaults() {
    LocalisationServices s;
    s.isMainlandChannel = [] { return Core::Util::IsMainlandChannel(); };
    s.sdkIsMainlandChannel = [] { return SDK::SDKMgr::Instance().IsMainlandChannel(); };
    s.sdkChannelId = [] { return SDK::SDKMgr::Instance().GetCurSdk().GetChannelID(); };
    // The content-module manager once it holds its catalogue. Before that (and
    // in programs without one) only the default module, which ships with the
    // application, is present: counting it absent would drop the default
    // area's texts for the whole run.
    s.isAreaDownloaded = [](int32_t id) {
        using AssetBundleMgr::AbDlcManager;
        if (Global::Singleton::IsCreateInstance<AbDlcManager>()) {
            auto modules = Global::Singleton::GetInstance<AbDlcManager>();
            if (modules && modules->IsValid()) return modules->IsAreaDownloaded(id);
        }
        return id == 0;
    };
    s.watch = [](const std::string& text) {
        if (auto* m = ProcessStreamWatchManager::Instance()) m->Watch(1, 1008, {text});
    };
    s.isBranchRoom = [] {
        const storyworld::IsometricWorldBehavior* root = storyworld::IsometricWorldBehavior::Root();
        return root != nullptr && root->isBranchRoom;
    };
    s.userName = [](bool forMail) { return UserDataManager::Instance().GetUserName(forMail); };
    s.dogName = [] { return UserDataManager::Instance().dogName; };
    s.catName = [] { return UserDataManager::Instance().catName; };
    s.appConfigInited = [] { return AppConfig::Instance().IsInited; };
    s.tables = []() -> config::FlatbufferObjManager& { return config::FlatbufferObjManager::Instance(); };
    s.loadAreaTableAsync = [](const std::string& name) { return LoadAreaTable(name); };
    s.loadFontSync = LoadFontBytes;
    s.loadFontAsync = [](const std::string& name, FontCallback done) {
        Framework::Tasks::MainThreadContext::Instance().Post([name, done] { LoadFontBytes(name, done); });
    };
    s.loadBuiltinResource = [](const std::string& name) -> std::optional<std::vector<uint8_t>> {
        std::optional<std::string> text = engine::Resources::LoadText(name);
        if (!text) return std::nullopt;
        return std::vector<uint8_t>(text->begin(), text->end());
    };
    s.loadWordFile = [] { return AssetBundleMgr::AssetBundleLoader::LoadStreamingBytesSync("FilterWord.bin", "FilterWord"); };
    s.loadPackagedWordFile = [] {
        return FileManager::ReadBytes(Core::SysConfig::AppStreamingAssetsPath() + "/FilterWord/FilterWord.bin", false);
    };
    s.random = [](int32_t count) {
        static std::mt19937 gen{std::random_device{}()};
        return count <= 0 ? 0 : std::uniform_int_distribution<int32_t>(0, count - 1)(gen);
    };
    return s;
}

LocalisationServices& Services() {
    static LocalisationServices services = LocalisationServices::Defaults();
    return services;
}

void ResetServices() { Services() = LocalisationServices::Defaults(); }

}  // namespace Localisation
