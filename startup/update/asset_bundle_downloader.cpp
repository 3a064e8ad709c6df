/*
 * Writes a streamed response body to disk as it arrives: the constructor opens the file, the
 * function from Handler passes each fragment to ReceiveData, and Close ends the writing. A failed
 * open does not throw; it shows in isOpen and in every fragment being refused.
 */
#include "startup/update/asset_bundle_downloader.h"

#include <filesystem>

#include "runtime/logging/zb_debug.h"

AssetBundleDownloader::AssetBundleDownloader(std::string path, FileMode mode) : m_path(std::move(path)) {
    std::error_code ec;
    const std::filesystem::path p(m_path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    if (mode == FileMode::Append) {
        const auto size = std::filesystem::file_size(p, ec);
        // A missing file makes file_size fail and counts as 0 bytes.
        m_localFileSize = ec ? 0 : static_cast<int64_t>(size);
    }
    m_fileStream = std::fopen(m_path.c_str(), mode == FileMode::Append ? "ab" : "wb");
}

AssetBundleDownloader::AssetBundleDownloader(std::vector<uint8_t>, std::string path, FileMode mode)
    : AssetBundleDownloader(std::move(path), mode) {}

float AssetBundleDownloader::GetProgress() const {
    if (m_totalFileSize == 0) return 0.f;
    // The total covers this response only, so the local part is added to both sides: 40 of 90
    // bytes on top of 10 local ones gives 50/100.
    return static_cast<float>(m_currentSize + m_localFileSize) / static_cast<float>(m_totalFileSize + m_localFileSize);
}

std::string AssetBundleDownloader::GetName() const {
    if (!m_fileStream) return {};
    return std::filesystem::path(m_path).filename().string();
}

bool AssetBundleDownloader::ReceiveData(const uint8_t* data, int count) {
    if (!data || count <= 0) {
        ZBDebug::Log(
            "UpdateLogic - Download: AssetBundleDownloader :: ReceiveData - received a null/empty buffer");
        return false;
    }
    if (!m_fileStream) return false;
    // Bytes are counted only after the flush succeeds.
    if (std::fwrite(data, 1, static_cast<size_t>(count), m_fileStream) != static_cast<size_t>(count) ||
        std::fflush(m_fileStream) != 0)
        return false;
    m_currentSize += count;
    return true;
}

void AssetBundleDownloader::Close() {
    if (m_fileStream) std::fclose(m_fileStream);
    // Clearing the pointer makes repeated closing harmless, as after CompleteContent the
    // destructor closes again.
    m_fileStream = nullptr;
}

engine::WebRequest::DataHandler AssetBundleDownloader::Handler() {
    return [this](const char* data, size_t size, long status, const engine::WebRequest::Headers&) {
        if (status < 200 || status > 299) return false;
        return ReceiveData(reinterpret_cast<const uint8_t*>(data), static_cast<int>(size));
    };
}
