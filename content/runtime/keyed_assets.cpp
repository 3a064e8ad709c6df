#include "content/runtime/keyed_assets.h"

#include <filesystem>

#include "content/runtime/ab_caching.h"
#include "content/runtime/ab_profile.h"
#include "content/runtime/contained_path.h"
#include "engine/application.h"
#include "engine/asset_package.h"
#include "engine/file_reader.h"
#include "runtime/logging/debug.h"

namespace AssetBundleMgr {

namespace {
KeyedAssets::ExceptionHandler g_handler;

}  // namespace

bool KeyedAssets::LocateRaw(const std::string& key, std::string& path, std::string& error, bool needSize) {
    if (key.empty()) {
        error = "key can't be empty";
        return false;
    }
    auto file = engine::AssetPackage::RawFile(key);
    if (!file) {
        error = engine::AssetPackage::ContainsAsset(key)
                    ? "Load " + key + " failed, invalid type: " + engine::AssetPackage::BundleOf(key)
                    : "Unable to find assets by " + key;
        return false;
    }
    if (needSize && file->size < 1) {
        error = "Load " + key + " failed, invalid type: size " + std::to_string(file->size);
        return false;
    }
    Debug::Log("KeyedAssets - TryLoadNativeBinary: " + key);
    path = engine::AssetPackage::LocalPath(*file);
    if (path.empty()) {
        error = "Load " + key + " failed! not on the device, md5 " + file->md5;
        return false;
    }
    return true;
}

void KeyedAssets::SetExceptionHandler(ExceptionHandler handler) { g_handler = std::move(handler); }

void KeyedAssets::ReportException(const std::string& message) {
    if (g_handler)
        g_handler(message);
    else
        Debug::LogError(message);
}

bool KeyedAssets::TryLoadNativeBinary(const std::string& key, Bytes& bytes, std::string& error) {
    bytes.clear();
    error.clear();
    std::string path;
    if (!LocateRaw(key, path, error)) return false;
    auto r = engine::FileReader::ReadAll(path, bytes);
    if (!r || bytes.empty()) {
        if (!r) ReportException("Load " + path + " failed, error: " + r.reason);
        bytes.clear();
        error = "Read " + key + " failed";
        return false;
    }
    return true;
}

bool KeyedAssets::TryLoadBinaryBundle(const std::string& key, std::shared_ptr<BinaryBundle>& bundle,
                                      std::string& error) {
    bundle.reset();
    error.clear();
    std::string path;
    if (!LocateRaw(key, path, error)) return false;
    bundle = BinaryBundle::Load(path);
    if (!bundle) {
        error = "Read " + key + " failed";
        return false;
    }
    return true;
}


KeyedAssets::Settings& KeyedAssets::ContentSettings() {
    static Settings settings;
    return settings;
}

TaskResultOf<std::shared_ptr<BundleInfos>> KeyedAssets::LoadBundleInfos(std::span<const uint8_t> bytes, bool remote) {
    std::string error;
    auto infos = BundleInfos::Parse(bytes, error);
    if (!infos) return {nullptr, error};
    infos->isRemote = remote;
    return {std::make_shared<BundleInfos>(std::move(*infos)), {}};
}

TaskResultOf<std::shared_ptr<BundleInfos>> KeyedAssets::LoadBundleInfos(const std::string& rootFolder, bool remote) {
    if (!IsContainedRelativePath(rootFolder)) return {nullptr, "Load BundleInfos.json failed, bad root folder " + rootFolder};
    const std::string base = remote ? engine::Application::persistentDataPath() : engine::Application::streamingAssetsPath();
    const std::string path = base + "/" + rootFolder + "/" + AbProfile::BundleInfos;
    Bytes bytes;
    auto r = engine::FileReader::ReadAll(path, bytes);
    if (!r) return {nullptr, std::string("Load ") + AbProfile::BundleInfos + " failed, " + (remote ? "Remote" : "Local")};
    return LoadBundleInfos(bytes, remote);
}

TaskResultOf<std::shared_ptr<BundleInfos>> KeyedAssets::LoadBundleInfos(const std::string& rootFolder) {
    auto downloaded = LoadBundleInfos(rootFolder, true);
    Debug::Log("KeyedAssets LoadBundleInfos isRemote true");
    auto packaged = LoadBundleInfos(rootFolder, false);
    Debug::Log("KeyedAssets LoadBundleInfos isRemote false");
    if (downloaded.Succeeded() && packaged.Succeeded()) {
        auto newer = AbProfile::TryCompareVersion(downloaded.Result->version, packaged.Result->version);
        return newer && *newer >= 1 ? downloaded : packaged;
    }
    if (downloaded.Succeeded()) return downloaded;
    if (packaged.Succeeded()) return packaged;
    return {nullptr, "Load bundle infos failed!"};
}

bool KeyedAssets::SetBundleInfos(const std::string& rootFolder, std::shared_ptr<BundleInfos> infos, std::string* error) {
    std::string why;
    if (!infos || !infos->Initialize(why)) {
        if (!infos) why = "no document";
        Debug::LogError("KeyedAsset bundleInfos Initialize failed: " + why);
        if (error) *error = why;
        return false;
    }
    Debug::Log("KeyedAsset bundleInfos Initialize");
    if (rootFolder == AbProfile::GetRootFolder()) {
        auto& s = ContentSettings();
        s.Channel = infos->channel;
        s.ResVersion = infos->version;
        s.Catalogs.clear();
        for (const auto& c : infos->catalogs) s.Catalogs.push_back(c.catalogName);
        if (s.Catalogs.empty()) s.Catalogs.push_back(AbProfile::MainCatalogName);
        s.MainCatalog = s.Catalogs.front();
        Debug::Log("KeyedAsset SetValuesByBundleInfos");
    }
    AbCaching::Default().SetBundleInfos(rootFolder, std::move(infos));
    Debug::Log("KeyedAsset SetBundleInfos");
    return true;
}

bool KeyedAssets::HasModule(const std::string& moduleName) { return ContentSettings().Modules.count(moduleName) != 0; }

ModuleData KeyedAssets::GetModule(const std::string& moduleName) {
    auto it = ContentSettings().Modules.find(moduleName);
    if (it != ContentSettings().Modules.end()) return it->second;
    ModuleData unknown;
    unknown.moduleName = moduleName;
    unknown.inInstallPack = true;
    return unknown;
}

}  // namespace AssetBundleMgr
