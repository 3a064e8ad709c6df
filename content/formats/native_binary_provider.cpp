/*
 * Locates a native binary on disk, downloads it when it is absent and reads it for the resource
 * system. The provider hands a request to an asset, which picks one of two loaders; their common
 * base chooses between cached copy, packaged copy and download, then calls the loader's BeginRead.
 * The single loader reads into a native block through an async job that Update polls, while the
 * bundle loader opens its container at once. Both report through the request's complete callback,
 * which can therefore run before Start returns. The provider's list keeps unfinished assets alive
 * and updated.
 */
#include "content/formats/native_binary_provider.h"

#include <climits>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "content/runtime/ab_download_options.h"
#include "content/runtime/io_tool.h"
#include "content/runtime/keyed_assets.h"
#include "runtime/logging/debug.h"
#include "engine/json_read.h"

namespace AssetBundleMgr {

// The allocator is remembered with the block because Dispose has to free it with the same one.
NativeBinary NativeBinary::Create(int64_t size, engine::Allocator allocator) {
    NativeBinary b;
    b.size = size;
    b.allocator = allocator;
    b.buffer = static_cast<uint8_t*>(engine::NativeMemory::Malloc(size, Alignment, allocator));
    return b;
}

// Clearing the pointer makes a second call do nothing, which the loaders rely on: they dispose on
// failure and again on destruction.
void NativeBinary::Dispose() {
    if (buffer) engine::NativeMemory::Free(buffer, allocator);
    buffer = nullptr;
    size = 0;
}

std::string DescribeNativeBinaryRecord(const LocationToBundle& l) {
    return l.rootFolder + ", " + l.module.catalogName + ", " + l.module.moduleName + ", " + l.originPath + ", " +
           l.localPath + ", " + l.module.version + ", " + l.url;
}

// Returns the path of the cached copy, else of the packaged one, else an empty string. The
// error_code overloads turn a file system error into a plain no, so the search moves on instead of
// throwing.
std::string FindNativeBinaryCopy(const LocationToBundle& l) {
    std::error_code ec;
    // The cached copy counts only for content with an address.
    const std::string cached = IOTool::GetCachedPath({l.rootFolder, l.localPath});
    if (!l.url.empty() && std::filesystem::is_regular_file(cached, ec)) return cached;
    const std::string packaged = CombinePath({l.originPath, l.localPath});
    if (std::filesystem::is_regular_file(packaged, ec)) return packaged;
    return {};
}

namespace {

std::string LoadFailure(const std::string& path, const LocationToBundle& location) {
    return "Load NativeBinary: " + path + " failed! " + DescribeNativeBinaryRecord(location);
}

const std::shared_ptr<BinaryBundle>& NoBundle() {
    static const std::shared_ptr<BinaryBundle> none;
    return none;
}

// What both loaders share: finding the file (cached, packaged or downloaded)
// and completing the request; each loader reads it its own way.
class BinaryAssetBase : public IBinaryAsset {
public:
    bool Start(NativeBinaryAsset& owner, std::shared_ptr<NativeBinaryRequest> request) final;
    bool IsValid() const final { return m_IsValid; }
    bool IsLoading() const final { return m_IsLoading; }
    bool IsDownloading() const final { return m_IsDownloading; }
    const std::string& path() const final { return m_Path; }
    // Clearing m_IsDownloading also makes a pending download's callbacks do nothing, since they
    // check it before acting. The request stays set.
    void Dispose() override {
        m_Path.clear();
        m_IsValid = m_IsLoading = m_IsDownloading = false;
    }

protected:
    virtual void BeginRead(const std::string& file) = 0;
    // Loading ends before the callback runs, so code called from it sees the asset as finished.
    void Finish(bool success, const std::string& error) {
        m_IsLoading = false;
        if (m_Request && m_Request->complete) m_Request->complete(success, error);
    }
    // The loader is emptied before the failure is reported. Callers build the message first, since
    // Dispose clears m_Path, and the local keeps the request alive across the virtual call.
    void Fail(const std::string& error) {
        const auto request = m_Request;
        Dispose();
        m_Request = request;
        Finish(false, error);
    }

    std::shared_ptr<NativeBinaryRequest> m_Request;
    std::string m_Path;
    bool m_IsValid = false;
    bool m_IsLoading = false;
    bool m_IsDownloading = false;
};

class SingleBinaryAsset final : public BinaryAssetBase {
public:
    ~SingleBinaryAsset() override { SingleBinaryAsset::Dispose(); }
    config::NativeBinary GetNativeBinary() const override {
        if (!m_IsValid || !m_Binary.buffer) return {};
        // The result points at the block this loader holds, so it must not be used after Dispose
        // frees it. The narrowing to int32 is exact because Start refuses sizes above INT32_MAX.
        return {static_cast<int32_t>(m_Binary.size), m_Binary.buffer, m_Binary.allocator};
    }
    const std::shared_ptr<BinaryBundle>& GetBinaryBundle() const override { return NoBundle(); }
    bool IsBundle() const override { return false; }
    void Update() override {
        if (!m_IsLoading) return;
        if (m_ReadHandle.IsValid() && !m_ReadHandle.GetJobHandle().IsCompleted()) return;
        EndRead();
    }
    void Dispose() override {
        // The job writes into the block, so it has to be complete before the block is freed;
        // releasing in mid-read therefore waits.
        if (m_ReadHandle.IsValid()) {
            m_ReadHandle.GetJobHandle().Complete();
            m_ReadHandle.Dispose();
        }
        m_Binary.Dispose();
        BinaryAssetBase::Dispose();
    }

private:
    void BeginRead(const std::string& file) override {
        // Set when the read begins, not when it ends: during a read the provider goes on polling
        // only while the asset is both valid and loading. EndRead takes it back on failure.
        m_IsValid = true;
        m_IsLoading = true;
        try {
            m_Binary = NativeBinary::Create(m_Request->options->Size, engine::Allocator::Persistent);
        } catch (const std::exception&) {
            m_IsValid = false;
            EndRead();
            return;
        }
        engine::ReadCommand cmd{m_Binary.buffer, 0, m_Binary.size};
        m_ReadHandle = engine::AsyncReadManager::Read(file, &cmd, 1);
    }
    void EndRead() {
        // A file shorter than its listed size would leave part of the block unread.
        const bool ok = m_IsValid && m_ReadHandle.IsValid() && m_ReadHandle.Status() == engine::ReadStatus::Complete &&
                        m_ReadHandle.GetBytesRead() == m_Binary.size;
        if (m_ReadHandle.IsValid()) m_ReadHandle.Dispose();
        std::string error;
        if (!ok) {
            m_Binary.Dispose();
            m_IsValid = false;
            error = "Read NativeBinary: " + m_Path + " failed";
        }
        Finish(ok, error);
    }

    NativeBinary m_Binary;
    engine::ReadHandle m_ReadHandle;
};

class BunldeBinaryAsset final : public BinaryAssetBase {
public:
    ~BunldeBinaryAsset() override { BunldeBinaryAsset::Dispose(); }
    config::NativeBinary GetNativeBinary() const override { return {}; }
    const std::shared_ptr<BinaryBundle>& GetBinaryBundle() const override { return _binaryBundle; }
    bool IsBundle() const override { return true; }
    void Update() override {}
    void Dispose() override {
        // Anyone still sharing the pointer is left with a disposed reader, whose LoadAsset gives
        // nullopt.
        if (_binaryBundle) _binaryBundle->Dispose();
        _binaryBundle.reset();
        BinaryAssetBase::Dispose();
    }

private:
    void BeginRead(const std::string& file) override {
        m_IsValid = true;
        m_IsLoading = true;
        // The open is synchronous, so the request completes inside this call and Update has
        // nothing to poll.
        _binaryBundle = BinaryBundle::Load(file);
        std::string error;
        if (!_binaryBundle) {
            m_IsValid = false;
            error = "Read NativeBinary: " + m_Path + " failed";
        }
        Finish(_binaryBundle != nullptr, error);
    }

    std::shared_ptr<BinaryBundle> _binaryBundle;
};

// Returns false when the request has already failed here, true when a read was begun or a download
// asked for. True is no promise of success: a container that does not open still returns true and
// reports through complete.
bool BinaryAssetBase::Start(NativeBinaryAsset& owner, std::shared_ptr<NativeBinaryRequest> request) {
    Dispose();
    m_Request = std::move(request);
    // The path reported is the request's id, not the file that gets read.
    m_Path = m_Request->internalId;
    const LocationToBundle& l = m_Request->location;
    // The table layer takes blocks of up to 2 GiB.
    if (!m_Request->options || m_Request->options->Size < 1 || m_Request->options->Size > INT32_MAX) {
        Fail(LoadFailure(m_Path, l));
        return false;
    }
    if (const std::string copy = FindNativeBinaryCopy(l); !copy.empty()) {
        BeginRead(copy);
        return true;
    }
    if (!l.url.empty()) {
        const std::string cached = IOTool::GetCachedPath({l.rootFolder, l.localPath});
        auto options = AbDownloadOptions::Create(l.rootFolder, l.channel, l.url, l.module, l.bundleInfo, false);
        if (!NativeBinaryProvider::AutoDownload || !NativeBinaryProvider::Download) {
            Fail("Download NativeBinary: " + m_Path +
                 " failed, the auto download function is turned off, check if it has been downloaded before load: " +
                 (options ? options->ToString() : std::string()));
            return false;
        }
        KeyedAssets::ReportException("Not downloaded NativeBinary: " + m_Path);
        // Raised before Download is called, so that a callback run from within that call is still
        // accepted.
        m_IsDownloading = true;
        // The owner may be released meanwhile, or given another loader.
        std::weak_ptr<NativeBinaryAsset> weak = owner.weak_from_this();
        // The tests run in this order so that the loader's own member is read only once the owner
        // is known to exist and to hold this loader. A null result makes the callbacks do nothing.
        auto self = [weak, this]() -> BinaryAssetBase* {
            auto o = weak.lock();
            return o && o->Loader() == this && m_IsDownloading ? this : nullptr;
        };
        NativeBinaryProvider::Download(
            l.module.moduleName,
            [self, weak, cached] {
                // Holds the owner for the whole callback; the lock inside self ends when self
                // returns, and BeginRead may complete the request, whose callback could drop the
                // last other reference.
                auto keep = weak.lock();
                if (BinaryAssetBase* loader = self()) {
                    loader->m_IsDownloading = false;
                    loader->BeginRead(cached);  // the downloaded copy, not the packaged one
                }
            },
            [self, weak](const std::string& error) {
                auto keep = weak.lock();
                if (BinaryAssetBase* loader = self()) {
                    loader->m_IsDownloading = false;
                    loader->Fail("Download NativeBinary: " + loader->m_Path + " failed! " + error);
                }
            });
        return true;
    }
    Fail(LoadFailure(m_Path, l));
    return false;
}

}  // namespace

bool NativeBinaryAsset::Start(std::shared_ptr<NativeBinaryRequest> request) {
    Dispose();
    if (!request->options) {
        if (request->complete) request->complete(false, LoadFailure(request->internalId, request->location));
        return false;
    }
    // A fresh loader replaces the old one, so callbacks of a download begun by the earlier request
    // no longer match Loader().
    if (request->options->isBundle) _binaryAsset = std::make_unique<BunldeBinaryAsset>();
    else _binaryAsset = std::make_unique<SingleBinaryAsset>();
    return _binaryAsset->Start(*this, std::move(request));
}

void NativeBinaryAsset::Update() {
    if (_binaryAsset) _binaryAsset->Update();
}

void NativeBinaryAsset::Dispose() {
    // The loader object is kept, so the getters go on working and return empty values.
    if (_binaryAsset) _binaryAsset->Dispose();
}

config::NativeBinary NativeBinaryAsset::GetNativeBinary() const {
    return _binaryAsset ? _binaryAsset->GetNativeBinary() : config::NativeBinary{};
}

const std::shared_ptr<BinaryBundle>& NativeBinaryAsset::GetBinaryBundle() const {
    return _binaryAsset ? _binaryAsset->GetBinaryBundle() : NoBundle();
}

const std::string& NativeBinaryAsset::path() const {
    static const std::string none;
    return _binaryAsset ? _binaryAsset->path() : none;
}

std::any NativeBinaryOptions::FromCatalogData(const std::string& dataJson, std::string& error) {
    auto doc = nlohmann::json::parse(dataJson, nullptr, false);
    const bool whole = doc.is_object() && doc.contains("Size") && doc["Size"].is_number_integer();
    const auto size = whole ? engine::JsonNumber<int64_t>(doc["Size"]) : std::nullopt;
    if (!size) {
        error = "native binary data needs a whole number \"Size\"";
        return {};
    }
    auto options = std::make_shared<NativeBinaryOptions>();
    options->Size = *size;
    auto text = [&](const char* key, std::string& out) {
        // Absent and null both leave the default; only a value of another type is an error.
        if (!doc.contains(key) || doc[key].is_null()) return true;
        if (!doc[key].is_string()) return false;
        out = doc[key].get<std::string>();
        return true;
    };
    if (doc.contains("isBundle") && !doc["isBundle"].is_boolean()) {
        error = "native binary data: \"isBundle\" is not a flag";
        return {};
    }
    options->isBundle = doc.value("isBundle", false);
    if (!text("GroupName", options->GroupName) || !text("Md5", options->Md5)) {
        error = "native binary data: \"GroupName\" and \"Md5\" are texts";
        return {};
    }
    // The any must hold exactly this pointer-to-const type, because Provide casts to it and
    // any_cast does not convert; otherwise the options would stay unset and the request would
    // fail.
    return std::shared_ptr<const NativeBinaryOptions>(std::move(options));
}

const std::string& NativeBinaryProvider::ProviderId() const {
    static const std::string id = Id;
    return id;
}

void NativeBinaryProvider::Start(const std::shared_ptr<NativeBinaryAsset>& asset,
                                 std::shared_ptr<NativeBinaryRequest> request) {
    // An asset that finished or failed inside Start needs no updates and is not listed.
    if (asset->Start(std::move(request)) && (asset->IsLoading() || asset->IsDownloading()))
        m_LoadingAssets.push_back(asset);
}

std::shared_ptr<NativeBinaryAsset> NativeBinaryProvider::Provide(std::shared_ptr<NativeBinaryRequest> request) {
    auto asset = std::make_shared<NativeBinaryAsset>();
    Start(asset, std::move(request));
    return asset;
}

void NativeBinaryProvider::Provide(const engine::ProvideHandlePtr& handle) {
    auto request = std::make_shared<NativeBinaryRequest>();
    request->internalId = handle->internalId;
    request->location = KeyedAssets::MapLocation(handle->internalId);
    if (handle->location)
        if (const auto* o = std::any_cast<std::shared_ptr<const NativeBinaryOptions>>(&handle->location->Data); o && *o)
            request->options = **o;
    auto asset = std::make_shared<NativeBinaryAsset>();
    // Set before Start, which may complete the handle before it returns.
    handle->operation = asset;
    // Neither owns the other: the handle holds the asset as its result.
    std::weak_ptr<engine::ProvideHandle> weakHandle = handle;
    std::weak_ptr<NativeBinaryAsset> weakAsset = asset;
    request->complete = [weakHandle, weakAsset](bool success, const std::string& error) {
        auto h = weakHandle.lock();
        if (!h) return;
        auto a = weakAsset.lock();
        // A failure hands over an empty any, which Release later meets as a null asset. Success
        // needs the asset to be alive still.
        h->Complete(success && a ? std::any(a) : std::any(), success && a, error);
    };
    Start(asset, std::move(request));
}

void NativeBinaryProvider::Update() {
    // The index moves on only when an entry is kept, as erase shifts the next one into its place.
    // A read that finishes in one call is removed in the following one.
    for (size_t i = 0; i < m_LoadingAssets.size();) {
        auto& a = m_LoadingAssets[i];
        // A download in progress stays too: its read starts once the file is there.
        if (a && ((a->IsValid() && a->IsLoading()) || a->IsDownloading())) {
            a->Update();
            ++i;
            continue;
        }
        if (a) a->Update();
        m_LoadingAssets.erase(m_LoadingAssets.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void NativeBinaryProvider::Release(const engine::ResourceLocationPtr& location, const std::any& asset) {
    if (!location) {
        Debug::LogError("NativeBinaryProvider.Release: location must not be null");
        return;
    }
    // The pointer form of any_cast gives null for an empty or foreign value instead of throwing,
    // so a failed load ends in the warning.
    const auto* held = std::any_cast<std::shared_ptr<NativeBinaryAsset>>(&asset);
    if (!held || !*held) {
        Debug::LogWarning("Releasing null native binary from location " + location->ToString() +
                          ".  This is an indication that the native binary failed to load.");
        return;
    }
    (*held)->Dispose();
}

}  // namespace AssetBundleMgr
