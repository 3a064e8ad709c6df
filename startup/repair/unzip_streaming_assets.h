#pragma once
// Unpacks the packaged content archive "base.package" once into the unpack
// folder, after checking the free storage, through the Android unzip plug-in;
// progress goes to the start-up screen (event 10011) and the stored flag
// "IsUnpack" remembers a finished unpacking.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "runtime/core/task.h"
#include "runtime/platform/android_unzip.h"

class VersionUpdateController;

class UnzipStreamingAssets {
public:
    static constexpr const char* IsUnpack = "IsUnpack";

    explicit UnzipStreamingAssets(VersionUpdateController* versionUpdateController)
        : _versionUpdateController(versionUpdateController) {}

    Framework::Tasks::Task<bool> UnZipStreamingAssetsAsync(float percent, float subPercent);
    // 1 when there is room; otherwise the player's answer, or -2.
    Framework::Tasks::Task<int> CheckStorageSpaceAsync(int64_t needSize, int factor);
    Framework::Tasks::Task<bool> UnZip4AndroidAsync(float percent, float subPercent);
    Framework::Tasks::Task<bool> UnZipFileAsync(float percent, float subPercent);

    // Shared with the update logic's unpacking.
    // Empties the unpack folder; on failure the quit dialog's title and text.
    static std::optional<std::pair<std::string, std::string>> RecreateUnpackFolder(const std::string& folder);
    // Starts the plug-in's job for "base.package" into the folder.
    static std::unique_ptr<Core::AndroidUnzip> StartUnzip(const std::string& folder);
    // The shown share of the job: done / total, at most 0.99, 0 while the total is unknown.
    static float UnzipFraction(int done, int total);
    // The quit dialog's text for a failed job.
    static std::string UnzipFailure(int done, int total, const std::string& error);

    bool isUnzippedStreamingAssetsPack() const { return _isUnzippedStreamingAssetsPack; }

private:
    // The steps resume after waits on the frame loop; one whose object is
    // gone by then ends with false instead of touching it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::unique_ptr<Core::AndroidUnzip> _unzip;
    VersionUpdateController* _versionUpdateController = nullptr;
    bool _isUnzippedStreamingAssetsPack = false;
};
