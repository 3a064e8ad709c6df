#pragma once
// What the table manager needs of the asset loader: a synchronous copy of the
// bytes stored under an asset key, and the downloaded test by asset path. The
// asset subsystem implements it over its bundles; until then
// FolderTableAssetLoader serves the packaged-content folder.

#include <filesystem>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace config {

class ITableAssetLoader {
public:
    virtual ~ITableAssetLoader() = default;
    // A new copy of the bytes under the key (mapped to an asset path first), or
    // nothing when the key is empty or no asset loads.
    virtual std::optional<std::vector<uint8_t>> LoadTextAssetsSync(const std::string& key) = 0;
    // Whether the asset stored under the path is present in the local content.
    virtual bool IsDownloaded(const std::string& assetPath) = 0;
};

// Assets as plain files below one root folder. Keys map to relative paths
// through the key table (the key itself when it has no entry); nothing outside
// the root is ever read.
class FolderTableAssetLoader final : public ITableAssetLoader {
public:
    explicit FolderTableAssetLoader(std::filesystem::path root);
    // The root asked for on every load (a folder the program may move).
    explicit FolderTableAssetLoader(std::function<std::filesystem::path()> root);
    // Over the engine's packaged-content folder.
    static std::shared_ptr<FolderTableAssetLoader> PackagedContent();
    void SetKeyTable(std::unordered_map<std::string, std::string> keyToPath) { keyTable_ = std::move(keyToPath); }

    std::optional<std::vector<uint8_t>> LoadTextAssetsSync(const std::string& key) override;
    bool IsDownloaded(const std::string& assetPath) override;

    // The file for a relative path, or nothing when the path would leave the root.
    std::optional<std::filesystem::path> Resolve(const std::string& relative) const;

private:
    std::function<std::filesystem::path()> root_;
    std::unordered_map<std::string, std::string> keyTable_;
};

// A relative path below folder, or nothing for an empty, absolute or escaping
// one (also through a symbolic link).
std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& folder, const std::string& relative);

}  // namespace config
