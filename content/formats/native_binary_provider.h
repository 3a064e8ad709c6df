#pragma once
// Native binary assets: a whole content file read into one 16-aligned
// native block (or opened as a binary bundle container), for the native
// readers of the table layer (config::NativeBinaryAsset). The file is the
// download cache's copy when the location has an address, else the packaged
// copy, else it is downloaded when automatic downloads are on. Every failure
// completes the request with an error naming the path. Main thread only.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/formats/binary_bundle.h"
#include "content/runtime/ab_provider.h"
#include "content/runtime/bundle_infos.h"
#include "data/tables/native_binary_asset.h"
#include "engine/async_read.h"
#include "engine/native_memory.h"
#include "engine/resource_manager.h"

namespace AssetBundleMgr {

struct NativeBinaryOptions {
    int64_t Size = 0;
    bool isBundle = false;
    std::string GroupName;
    std::string Md5;
    // A native binary location's catalog data: {"Size": <bytes>, "isBundle": <flag>,
    // "GroupName": "<text>", "Md5": "<text>"} (all but "Size" optional).
    static std::any FromCatalogData(const std::string& dataJson, std::string& error);
};

// One native block; the asset that read it owns it.
struct NativeBinary {
    static constexpr int32_t Alignment = 16;
    int64_t size = 0;
    uint8_t* buffer = nullptr;
    engine::Allocator allocator = engine::Allocator::Invalid;
    static NativeBinary Create(int64_t size, engine::Allocator allocator);
    void Dispose();
};

// One provider request: the location, its options and where the outcome goes.
struct NativeBinaryRequest {
    std::string internalId;
    LocationToBundle location;
    std::optional<NativeBinaryOptions> options;
    std::function<void(bool success, const std::string& error)> complete;
};

// The local copy of a native binary location: the download cache's when the
// location has an address and the file is there, else the packaged one when
// it is there; empty when neither is.
std::string FindNativeBinaryCopy(const LocationToBundle& location);
// The bundle record's fields of a failure text: root folder, catalog,
// module, origin path, local path, module version and address.
std::string DescribeNativeBinaryRecord(const LocationToBundle& location);

class NativeBinaryAsset;

// The two loaders of a native binary asset: one whole file into a native
// block (SingleBinaryAsset), or one opened container (BunldeBinaryAsset).
class IBinaryAsset {
public:
    virtual ~IBinaryAsset() = default;
    // False when the request failed at once (it is completed already).
    virtual bool Start(NativeBinaryAsset& owner, std::shared_ptr<NativeBinaryRequest> request) = 0;
    virtual config::NativeBinary GetNativeBinary() const = 0;
    virtual const std::shared_ptr<BinaryBundle>& GetBinaryBundle() const = 0;
    virtual void Update() = 0;
    virtual void Dispose() = 0;
    virtual bool IsValid() const = 0;
    virtual bool IsLoading() const = 0;
    virtual bool IsDownloading() const = 0;
    virtual bool IsBundle() const = 0;
    virtual const std::string& path() const = 0;
};

// A bundle dependency's resource too, one without an engine bundle. Forwards
// to its loader; with none it is invalid and holds nothing.
class NativeBinaryAsset final : public config::NativeBinaryAsset,
                                public IAbResource,
                                public std::enable_shared_from_this<NativeBinaryAsset> {
public:
    ~NativeBinaryAsset() override { Dispose(); }
    // False when the request failed at once (it is completed already).
    bool Start(std::shared_ptr<NativeBinaryRequest> request);
    void Update();
    void Dispose();
    bool IsValid() const { return _binaryAsset && _binaryAsset->IsValid(); }
    bool IsLoading() const { return _binaryAsset && _binaryAsset->IsLoading(); }
    bool IsDownloading() const { return _binaryAsset && _binaryAsset->IsDownloading(); }
    bool IsBundle() const { return _binaryAsset && _binaryAsset->IsBundle(); }
    config::NativeBinary GetNativeBinary() const override;
    const std::shared_ptr<BinaryBundle>& GetBinaryBundle() const;
    engine::AssetBundlePtr GetAssetBundle() override { return nullptr; }
    const std::string& path() const;
    const IBinaryAsset* Loader() const { return _binaryAsset.get(); }

private:
    std::unique_ptr<IBinaryAsset> _binaryAsset;
};

// The resource manager's provider of native binary locations. A handle's
// result is the std::shared_ptr<NativeBinaryAsset>, which owns the block until
// the handle's last release. Update runs once a frame (the keyed-asset start
// subscribes it) and polls only the assets still loading.
class NativeBinaryProvider final : public engine::IResourceProvider {
public:
    static constexpr const char* Id = "NativeBinaryProvider";
    // The resource manager's switches and download callback (module name, done, failed(error)).
    static inline bool AutoDownload = false;
    using DownloadCallback = std::function<void(const std::string& module, std::function<void()> done,
                                                std::function<void(const std::string&)> failed)>;
    static inline DownloadCallback Download;

    const std::string& ProviderId() const override;
    // The location's bundle record and options; the handle completes with the asset.
    void Provide(const engine::ProvideHandlePtr& handle) override;
    void Release(const engine::ResourceLocationPtr& location, const std::any& asset) override;
    std::string GetDefaultType(const engine::ResourceLocation&) const override { return IAbResource::TypeName; }
    std::shared_ptr<NativeBinaryAsset> Provide(std::shared_ptr<NativeBinaryRequest> request);
    void Update();
    size_t LoadingCount() const { return m_LoadingAssets.size(); }

private:
    void Start(const std::shared_ptr<NativeBinaryAsset>& asset, std::shared_ptr<NativeBinaryRequest> request);

    std::vector<std::shared_ptr<NativeBinaryAsset>> m_LoadingAssets;
};

}  // namespace AssetBundleMgr
