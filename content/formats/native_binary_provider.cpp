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

NativeBinary NativeBinary::Create(int64_t size, engine::Allocator allocator) {
    NativeBinary b;
    b.size = size;
    b.allocator = allocator;
    b.buffer = static_cast<uint8_t*>(engine::NativeMemory::Malloc(size, Alignment, allocator));
    return b;
}

void NativeBinary::Dispose() {
    if (buffer) engine::NativeMemory::Free(buffer, allocator);
    buffer = nullptr;
    size = 0;
}

std::string DescribeNativeBinaryRecord(const LocationToBundle& l) {
    return l.rootFolder + ", " + l.module.catalogName + ", " + l.module.moduleName + ", " + l.originPath + ", " +
           l.localPath + ", " + l.module.version + ", " + l.url;
}

std::string FindNativeBinaryCopy(const LocationToBundle& l) {
    std::error_code ec;
    // The cached copy counts only for content with an address.
    const std::string cached = IOTool::GetCachedPath({l.rootFolder, l.localPath});
    if (!l.url.empty() && std::filesystem::is_regular_file(cached, ec)) return cached;
    const std::string packaged = CombinePath({l.originPath, l.localPath});
    if (std::filesystem::is_regular_file(packaged, ec)) return packaged;
    return {};
}

std::string NativeBinaryAsset::Describe() const {
    return "Load NativeBinary: " + m_Path + " failed! " + DescribeNativeBinaryRecord(m_Request->location);
}

void NativeBinaryAsset::Finish(bool success, const std::string& error) {
    m_IsLoading = false;
    if (m_Request && m_Request->complete) m_Request->complete(success, error);
}

void NativeBinaryAsset::Fail(const std::string& error) {
    Dispose();
    Finish(false, error);
}

bool NativeBinaryAsset::Start(std::shared_ptr<NativeBinaryRequest> request) {
    Dispose();
    m_Request = std::move(request);
    m_Path = m_Request->internalId;
    const LocationToBundle& l = m_Request->location;
    // The table layer takes blocks of up to 2 GiB.
    if (!m_Request->options || m_Request->options->Size < 1 || m_Request->options->Size > INT32_MAX) {
        Fail(Describe());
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
        m_IsDownloading = true;
        std::weak_ptr<NativeBinaryAsset> weak = weak_from_this();
        NativeBinaryProvider::Download(
            l.module.moduleName,
            [weak, cached] {
                auto self = weak.lock();
                if (!self || !self->m_IsDownloading) return;  // released meanwhile
                self->m_IsDownloading = false;
                self->BeginRead(cached);  // the downloaded copy, not the packaged one
            },
            [weak](const std::string& error) {
                auto self = weak.lock();
                if (!self || !self->m_IsDownloading) return;
                self->m_IsDownloading = false;
                self->Fail("Download NativeBinary: " + self->m_Path + " failed! " + error);
            });
        return true;
    }
    Fail(Describe());
    return false;
}

void NativeBinaryAsset::BeginRead(const std::string& file) {
    m_IsValid = true;
    m_IsLoading = true;
    if (m_Request->options->isBundle) {
        _bundle = BinaryBundle::Load(file);
        EndRead();
        return;
    }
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

void NativeBinaryAsset::Update() {
    if (!m_IsLoading || IsBundle()) return;
    if (m_ReadHandle.IsValid() && !m_ReadHandle.GetJobHandle().IsCompleted()) return;
    EndRead();
}

void NativeBinaryAsset::EndRead() {
    bool ok = m_IsValid;
    if (m_Request->options->isBundle) {
        ok = ok && _bundle != nullptr;
    } else {
        // A file shorter than its listed size would leave part of the block unread.
        ok = ok && m_ReadHandle.IsValid() && m_ReadHandle.Status() == engine::ReadStatus::Complete &&
             m_ReadHandle.GetBytesRead() == m_Binary.size;
        if (m_ReadHandle.IsValid()) m_ReadHandle.Dispose();
    }
    std::string error;
    if (!ok) {
        m_Binary.Dispose();
        _bundle.reset();
        m_IsValid = false;
        error = "Read NativeBinary: " + m_Path + " failed";
    }
    Finish(ok, error);
}

void NativeBinaryAsset::Dispose() {
    if (m_ReadHandle.IsValid()) {
        m_ReadHandle.GetJobHandle().Complete();
        m_ReadHandle.Dispose();
    }
    m_Binary.Dispose();
    if (_bundle) _bundle->Dispose();
    _bundle.reset();
    m_IsValid = m_IsLoading = m_IsDownloading = false;
}

config::NativeBinary NativeBinaryAsset::GetNativeBinary() const {
    if (!m_IsValid || !m_Binary.buffer) return {};
    return {static_cast<int32_t>(m_Binary.size), m_Binary.buffer, m_Binary.allocator};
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
    return std::shared_ptr<const NativeBinaryOptions>(std::move(options));
}

const std::string& NativeBinaryProvider::ProviderId() const {
    static const std::string id = Id;
    return id;
}

void NativeBinaryProvider::Start(const std::shared_ptr<NativeBinaryAsset>& asset,
                                 std::shared_ptr<NativeBinaryRequest> request) {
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
    handle->operation = asset;
    // Neither owns the other: the handle holds the asset as its result.
    std::weak_ptr<engine::ProvideHandle> weakHandle = handle;
    std::weak_ptr<NativeBinaryAsset> weakAsset = asset;
    request->complete = [weakHandle, weakAsset](bool success, const std::string& error) {
        auto h = weakHandle.lock();
        if (!h) return;
        auto a = weakAsset.lock();
        h->Complete(success && a ? std::any(a) : std::any(), success && a, error);
    };
    Start(asset, std::move(request));
}

void NativeBinaryProvider::Update() {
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
    const auto* held = std::any_cast<std::shared_ptr<NativeBinaryAsset>>(&asset);
    if (!held || !*held) {
        Debug::LogWarning("Releasing null native binary from location " + location->ToString() +
                          ".  This is an indication that the native binary failed to load.");
        return;
    }
    (*held)->Dispose();
}

}  // namespace AssetBundleMgr
