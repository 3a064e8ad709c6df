#pragma once
// The asset package's content versions as the module side sees them: each
// loaded manifest lists its bundles (with the bundles they need and the asset
// pack they belong to) and its asset packs, one per content module name,
// each with its asset locations (a bundle index, a size and an offset) and
// its own bundle list. Read from the "assetPacks" and "bundles" members of
// the package's "manifest.json" (download folder first, else the packaged
// one):
//
//   "bundles":    [{"name": "w1a1", "md5": "<32 hex>", "size": 10, "dependencies": ["common"], "pack": 0}],
//   "version":    "1.0.0",
//   "assetPacks": [{"name": "W1A1", "file": "W1A1.pack", "locations": [{"id": 0, "size": 10, "offset": 0}],
//                   "bundles": [0]}]
//
// A file (a pack's file or a bundle's MD5 name) belongs to one content
// module: a manifest that lists it under two is refused, naming both.
//
// A bundle file lives in a folder under its MD5 name; a bundle counts as
// downloaded when the download folder (or, when shipped content counts, the
// packaged folder) holds a file of that name and of the manifest's size. An
// asset pack counts as downloaded when all its bundles do.
//
// Loaded on the main thread; the listings are read-only afterwards, so the
// downloaded tests may run on any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace AssetBundleMgr {

struct DlcBundle {
    std::string name;
    std::string md5;  // the file name
    int64_t size = 0;
    std::vector<int> dependencies;
    int packIndex = -1;
    const std::string& fileName() const { return md5; }
};

struct DlcAssetLocation {
    int id = 0;
    int64_t size = 0;
    int64_t offset = 0;
};

struct DlcAssetPack {
    std::string name;  // the content module's name
    std::string fileName;
    std::vector<DlcAssetLocation> locations;
    std::vector<int> bundles;
};

struct DlcManifest {
    std::string version;  // the manifest's "version", empty when it has none
    std::vector<DlcBundle> bundles;
    std::vector<DlcAssetPack> assetPacks;
    const DlcBundle* BundleAt(int index) const {
        return index >= 0 && static_cast<size_t>(index) < bundles.size() ? &bundles[static_cast<size_t>(index)] : nullptr;
    }
    const DlcAssetPack* PackAt(int index) const {
        return index >= 0 && static_cast<size_t>(index) < assetPacks.size() ? &assetPacks[static_cast<size_t>(index)]
                                                                              : nullptr;
    }
    // The pack's bundles: those of its locations, then its own list, each once.
    std::vector<int> BundlesOf(const DlcAssetPack& pack) const;
};

class DlcVersions {
public:
    static DlcVersions& Instance();

    // Reads the manifest of the download folder, else the packaged one; a
    // folder without asset packs gives no module. False with the reason.
    bool Load(const std::string& packagedFolder, const std::string& downloadFolder, std::string* error = nullptr);
    // Reads one manifest text (tests, tools); false with the reason.
    bool Parse(const std::string& json, std::string* error = nullptr);
    void Clear();

    // Whether content is downloaded at all; off, every module counts as present.
    bool updatable() const { return updatable_; }
    void SetUpdatable(bool on) { updatable_ = on; }

    const std::vector<std::shared_ptr<const DlcManifest>>& manifests() const { return manifests_; }
    // Every asset pack of every loaded version, in order.
    std::vector<const DlcAssetPack*> AssetPacks() const;
    // The asset packs of a module name in every loaded version, in order.
    std::vector<std::pair<const DlcManifest*, const DlcAssetPack*>> AssetPacksOf(const std::string& module) const;

    const std::string& downloadFolder() const { return download_; }
    const std::string& packagedFolder() const { return packaged_; }
    void SetFolders(std::string packaged, std::string download);
    // Where a file of that name is saved when downloaded.
    std::string DownloadPath(const std::string& fileName) const;

    bool IsDownloaded(const DlcBundle& bundle, bool countShipped) const;
    bool IsDownloaded(const DlcManifest& manifest, const DlcAssetPack& pack, bool countShipped) const;

private:
    std::vector<std::shared_ptr<const DlcManifest>> manifests_;
    std::string packaged_, download_;
    bool updatable_ = true;
};

}  // namespace AssetBundleMgr
