#pragma once
// Loading utilities that Lua and the level side call by name: the level-data
// file of a level (with the A/B-test level-data group), the level list, Lua
// script entries, audio clips by key, unpacking a zip file and uploading one
// local file as a form. Main thread, except the upload's transfer.
//
// Level-data paths: "Assets/ArtAssetBuild/InLevel/LevelData/" + "LevelData"
// (+ "_" + group) + "/LevelData_" + level + ".bytes".

#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace AssetBundleMgr {
class AssetRequestHandle;
}

class ResourceMgr {
public:
    static constexpr const char* LevelDataDir = "Assets/ArtAssetBuild/InLevel/LevelData/";
    static constexpr const char* LevelData = "LevelData";
    static constexpr const char* UnderLine = "_";
    static constexpr const char* ForwardSlash = "/";
    static constexpr const char* LevelList = "levelList";
    static constexpr const char* ext = ".bytes";
    static constexpr long kUploadConnectTimeoutMs = 10'000;
    static constexpr long kUploadTimeoutMs = 120'000;
    using Bytes = std::vector<uint8_t>;

    static ResourceMgr& Instance();

    static std::string GetFileName(const std::string& level, const std::string& group);
    // Null type: the A/B-test level-data group; a non-empty middle name wins.
    static std::optional<Bytes> LoadBytes(const std::string& level, const std::optional<std::string>& levelDataType,
                                          const std::optional<std::string>& middleName);
    static std::optional<Bytes> LoadLevelDataBytes(int32_t level, const std::optional<std::string>& levelDataType,
                                                   const std::optional<std::string>& middleName) {
        return LoadBytes(std::to_string(level), levelDataType, middleName);
    }
    static std::optional<Bytes> LoadLevelConfigBytes(const std::optional<std::string>& levelDataType,
                                                     const std::optional<std::string>& middleName) {
        return LoadBytes(LevelList, levelDataType, middleName);
    }

    static std::string LuaPath(std::string moduleName);
    static std::optional<Bytes> LoadLuaScriptFile(const std::string& moduleName);
    static AssetBundleMgr::AssetRequestHandle* LoadAudioClipAsync(const std::string& key);
    // The audio clip cache's loads go through LoadAudioClipAsync from here on.
    static void InstallAudioClipLoader();

    // Unpacks the archive below the folder; false when it is missing or an
    // entry would leave the folder (then nothing is written).
    static bool UnZip(const std::string& zipFilePath, const std::string& outputFolder);

    // Posts the file as a multipart form ("path" = uploadPath, "files" = the
    // file) with time-outs and verified TLS peers. Only files inside the
    // persistent data folder are sent; a missing file, a refused path, a
    // transfer error or a non-2xx answer give false.
    static std::future<bool> UploadFileToServer(const std::string& url, const std::string& localFilePath,
                                                const std::string& uploadPath);
    // The file the upload would send, or none when it lies outside the folder.
    static std::optional<std::string> UploadablePath(const std::string& localFilePath, const std::string& dataFolder);
};
