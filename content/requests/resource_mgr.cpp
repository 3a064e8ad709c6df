/*
 * Turns level names, Lua module names and audio keys into loads, and moves files in and out of the
 * device by unzipping and uploading. Level data goes through GetFileName and LoadText, first for
 * the chosen group and then for the default folder. Lua names are normalised by LuaPath before the
 * lookup. An upload is checked and read on the calling thread, and only the transfer runs on
 * another one. Failures come back as an empty optional, a null pointer or false.
 */
#include "content/requests/resource_mgr.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "content/requests/asset_request_handle.h"
#include "content/requests/keyed_asset_loader.h"
#include "content/requests/lua_res_manager.h"
#include "content/streams/zip_extract.h"
#include "engine/application.h"
#include "engine/asset_package.h"
#include "engine/audio.h"
#include "engine/curl_library.h"
#include "engine/file_reader.h"
#include "runtime/logging/debug.h"
#include "runtime/platform/ab_test_logic.h"
#include "services/audio/audio_clip_cache.h"
#include "services/lua/lua_manager.h"

ResourceMgr& ResourceMgr::Instance() {
    static ResourceMgr m;
    return m;
}

// An empty group drops its underscore too: level 12 gives LevelData/LevelData_12.bytes, while
// group B gives LevelData_B/LevelData_12.bytes, both below LevelDataDir.
std::string ResourceMgr::GetFileName(const std::string& level, const std::string& group) {
    std::string name = LevelDataDir;
    name += LevelData;
    if (!group.empty()) name += UnderLine + group;
    name += ForwardSlash;
    name += LevelData;
    name += UnderLine + level + ext;
    return name;
}

namespace {

// Copies the bytes of one packaged asset. A path the package does not hold ends at the first
// check, so LoadBytes can probe a group's file and treat its absence as an ordinary miss.
std::optional<ResourceMgr::Bytes> LoadText(const std::string& path) {
    if (!engine::AssetPackage::ContainsAsset(path)) return std::nullopt;
    auto request = AssetBundleMgr::KeyedAssetLoader::LoadAssetSync(path);
    if (!request) return std::nullopt;
    std::optional<ResourceMgr::Bytes> out;
    // An asset of another kind fails the cast and leaves the result empty, yet the request is
    // still released below.
    if (const auto* text = dynamic_cast<const engine::Asset*>(request->asset())) out = text->bytes();
    // The bytes are copied, so the file need not stay loaded.
    request->Release();
    return out;
}

}  // namespace

// Picks one group, then tries at most two files. A non-empty middle name beats the type, and the
// A/B group is asked for only when the type is null; an empty type therefore selects the default
// folder directly. With level 13 and group B, LevelData_B/LevelData_13.bytes is tried first and
// LevelData/LevelData_13.bytes second. Without a group the first path already is the default one,
// so there is no second try.
std::optional<ResourceMgr::Bytes> ResourceMgr::LoadBytes(const std::string& level,
                                                         const std::optional<std::string>& levelDataType,
                                                         const std::optional<std::string>& middleName) {
    std::optional<std::string> type = levelDataType;
    if (!type)
        if (auto* ab = Core::AbTestLogic::GetInstance()) type = ab->GetLevelDataGroupPrefix();
    const std::string group = middleName && !middleName->empty() ? *middleName : type.value_or("");
    if (auto bytes = LoadText(GetFileName(level, group))) return bytes;
    if (!group.empty())
        if (auto bytes = LoadText(GetFileName(level, ""))) return bytes;
    return std::nullopt;
}

// Strips one script suffix, then turns dots into slashes and lowers the case:
// "Common.Lua.Main.lua.txt" loses 8 characters and ends as "common/lua/main". The suffix has to go
// first, because after the replacement its dots would be slashes. The suffix match is
// case-sensitive, as it runs before the lowering.
std::string ResourceMgr::LuaPath(std::string name) {
    auto endsWith = [&](std::string_view s) {
        return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    };
    if (endsWith(".lua"))
        name.erase(name.rfind('.'));
    else if (endsWith(".lua.txt"))
        name.erase(name.size() - 8);
    std::replace(name.begin(), name.end(), '.', '/');
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes of UTF-8 names would be where char is signed.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

std::optional<ResourceMgr::Bytes> ResourceMgr::LoadLuaScriptFile(const std::string& moduleName) {
    const std::string normalised = LuaPath(moduleName);
    LuaManager::LogFunc([&] {
        return "ResourceMgr.LoadLuaScriptFile fileName: " + moduleName + ", luaSpaceName: " + normalised;
    });
    auto data = AssetBundleMgr::LuaResManager::Instance()->GetLuaFileData(normalised);
    if (!data) return std::nullopt;
    return Bytes(data->begin(), data->end());
}

AssetBundleMgr::AssetRequestHandle* ResourceMgr::LoadAudioClipAsync(const std::string& key) {
    if (key.empty()) return nullptr;
    return AssetBundleMgr::AssetRequestHandle::LoadAsync(key, engine::AudioClip::kAssetKind);
}

void ResourceMgr::InstallAudioClipLoader() {
    AudioClipCache::SetClipLoader([](const std::string& key) -> engine::AssetRequestPtr {
        AssetBundleMgr::AssetRequestHandle* handle = LoadAudioClipAsync(key);
        // A null handle, as for an empty key, is passed on to the cache as a null request.
        if (!handle) return nullptr;
        // The cache keeps the handle's reference and gives it back itself.
        engine::AssetRequestPtr request = handle->Request();
        handle->Init(nullptr);
        AssetBundleMgr::AssetRequestHandle::Release(handle);
        return request;
    });
}

bool ResourceMgr::UnZip(const std::string& zipFilePath, const std::string& outputFolder) {
    std::error_code ec;
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    if (!std::filesystem::is_regular_file(zipFilePath, ec)) {
        Debug::LogError("没有此文件路径：" + zipFilePath);
        return false;
    }
    unzFile zip = unzOpen64(zipFilePath.c_str());
    if (!zip) {
        Debug::LogError("ResourceMgr.UnZip: cannot open " + zipFilePath);
        return false;
    }
    AssetBundleMgr::detail::ExtractOptions options;
    // The callback borrows zipFilePath, which outlives the local options object.
    options.onEntryError = [&](const std::string& e) { Debug::LogError("ResourceMgr.UnZip " + zipFilePath + ": " + e); };
    const bool ok = AssetBundleMgr::detail::ExtractAll(zip, outputFolder, options);
    unzClose(zip);
    if (ok) Debug::Log("解压完成！");
    return ok;
}

// Resolves both paths before comparing them, so ".." parts and symbolic links cannot disguise
// where the file lies. weakly_canonical accepts a path whose tail does not exist, so a missing
// file inside the folder still gets a result here and fails later at the read.
std::optional<std::string> ResourceMgr::UploadablePath(const std::string& localFilePath, const std::string& dataFolder) {
    namespace fs = std::filesystem;
    if (dataFolder.empty()) return std::nullopt;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(dataFolder, ec);
    if (ec) return std::nullopt;
    const fs::path file = fs::weakly_canonical(localFilePath, ec);
    if (ec) return std::nullopt;
    auto r = root.begin();
    auto f = file.begin();
    // Compares whole path components, not characters: with root /data/app, the file /data/app2/x
    // differs at the second name, although the strings share a prefix.
    for (; r != root.end(); ++r, ++f)
        if (f == file.end() || *r != *f) return std::nullopt;
    if (f == file.end()) return std::nullopt;  // the folder itself
    return file.string();
}

// Refused or unreadable files return a future that is already set to false, so callers handle one
// kind of result. The future of a started transfer comes from std::async, whose destructor waits
// for the task: dropping it blocks the caller until the transfer ends.
std::future<bool> ResourceMgr::UploadFileToServer(const std::string& url, const std::string& localFilePath,
                                                  const std::string& uploadPath) {
    auto path = UploadablePath(localFilePath, engine::Application::persistentDataPath());
    if (!path) {
        Debug::LogError("ResourceMgr.UploadFileToServer: " + localFilePath + " is outside the data folder; not sent");
        std::promise<bool> p;
        p.set_value(false);
        return p.get_future();
    }
    std::string bytes;
    if (!engine::FileReader::ReadAll(*path, bytes)) {
        Debug::LogError("ResourceMgr.UploadFileToServer: cannot read " + *path);
        std::promise<bool> p;
        p.set_value(false);
        return p.get_future();
    }
    const std::string fileName = std::filesystem::path(*path).filename().string();
    const std::string folder = std::filesystem::path(*path).parent_path().string();
    // The task owns copies of all it uses, since the caller's strings may be gone before the
    // transfer runs.
    return std::async(std::launch::async, [url, uploadPath, bytes = std::move(bytes), fileName, folder] {
        CURL* curl = engine::curl::easy_init();
        if (!curl) return false;
        curl_mime* form = engine::curl::mime_init(curl);
        curl_mimepart* part = engine::curl::mime_addpart(form);
        engine::curl::mime_name(part, "path");
        engine::curl::mime_data(part, uploadPath.c_str(), CURL_ZERO_TERMINATED);
        part = engine::curl::mime_addpart(form);
        engine::curl::mime_name(part, "files");
        // The explicit size keeps zero bytes in the file from ending the part early.
        engine::curl::mime_data(part, bytes.data(), bytes.size());
        engine::curl::mime_filename(part, fileName.c_str());
        engine::curl::mime_type(part, "application/octet-stream");
        engine::curl::easy_setopt(curl, CURLOPT_URL, url.c_str());
        engine::curl::easy_setopt(curl, CURLOPT_MIMEPOST, form);
        engine::curl::easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        engine::curl::easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps libcurl from using signals for time-outs, which is unsuitable off the main thread.
        engine::curl::easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        engine::curl::easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kUploadConnectTimeoutMs);
        engine::curl::easy_setopt(curl, CURLOPT_TIMEOUT_MS, kUploadTimeoutMs);
        // Discards the answer's body. Returning the full s * n is required, because libcurl treats
        // a smaller count as a write error and aborts the transfer.
        engine::curl::easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t s, size_t n, void*) { return s * n; });
        const CURLcode rc = engine::curl::easy_perform(curl);
        long status = 0;
        engine::curl::easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        engine::curl::mime_free(form);
        engine::curl::easy_cleanup(curl);
        if (rc != CURLE_OK) {
            Debug::Log(std::string("ResourceMgr.UploadFileToServer: ") + engine::curl::easy_strerror(rc));
            return false;
        }
        // libcurl reports CURLE_OK for a completed exchange even when the server answers 500, so
        // the status needs its own check: 204 passes, 302 and 500 fail.
        if (status < 200 || status > 299) {
            Debug::Log("ResourceMgr.UploadFileToServer: HTTP status " + std::to_string(status));
            return false;
        }
        Debug::Log("上传成功");
        return true;
    });
}
