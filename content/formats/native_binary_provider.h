#pragma once
// Native binary assets: a whole content file read into one 16-aligned
// native block (or opened as a binary bundle container), for the native
// readers of the table layer (config::NativeBinaryAsset). The file is the
// download cache's copy when the location has an address, else the packaged
// copy, else it is downloaded when automatic downloads are on. Every failure
// completes the request with an error naming the path. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/formats/binary_bundle.h"
#include "content/runtime/bundle_infos.h"
#include "data/tables/native_binary_asset.h"
#include "engine/async_read.h"
#include "engine/native_memory.h"

namespace AssetBundleMgr {

struct NativeBinaryOptions {
    int64_t Size = 0;
    bool isBundle = false;
    std::string GroupName;
    std::string Md5;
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

class NativeBinaryAsset final : public config::NativeBinaryAsset,
                                public std::enable_shared_from_this<NativeBinaryAsset> {
public:
    ~NativeBinaryAsset() override { Dispose(); }
    // False when the request failed at once (it is completed already).
    bool Start(std::shared_ptr<NativeBinaryRequest> request);
    void Update();
    void Dispose();
    bool IsValid() const { return m_IsValid; }
    bool IsLoading() const { return m_IsLoading; }
    bool IsDownloading() const { return m_IsDownloading; }
    bool IsBundle() const { return _bundle != nullptr; }
    config::NativeBinary GetNativeBinary() const override;
    const std::shared_ptr<BinaryBundle>& GetBinaryBundle() const { return _bundle; }
    const std::string& path() const { return m_Path; }

private:
    void Fail(const std::string& error);
    void Finish(bool success, const std::string& error);
    void BeginRead(const std::string& file);
    void EndRead();
    std::string Describe() const;

    std::shared_ptr<NativeBinaryRequest> m_Request;
    NativeBinary m_Binary;
    engine::ReadHandle m_ReadHandle;
    std::shared_ptr<BinaryBundle> _bundle;
    std::string m_Path;
    bool m_IsValid = false;
    bool m_IsLoading = false;
    bool m_IsDownloading = false;
};

class NativeBinaryProvider {
public:
    // The resource manager's switches and download callback (module name, done, failed(error)).
    static inline bool AutoDownload = false;
    using DownloadCallback = std::function<void(const std::string& module, std::function<void()> done,
                                                std::function<void(const std::string&)> failed)>;
    static inline DownloadCallback Download;

    std::shared_ptr<NativeBinaryAsset> Provide(std::shared_ptr<NativeBinaryRequest> request);
    void Update();
    static void Release(const std::shared_ptr<NativeBinaryAsset>& asset);
    size_t LoadingCount() const { return m_LoadingAssets.size(); }

private:
    std::vector<std::shared_ptr<NativeBinaryAsset>> m_LoadingAssets;
};

}  // namespace AssetBundleMgr
