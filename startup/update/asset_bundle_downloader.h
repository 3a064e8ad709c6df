#pragma once
// A body handler that writes a web request's body to a file, optionally
// appending to a partly downloaded one. Handler() plugs it into a streamed
// engine::WebRequest; it refuses fragments of a non-2xx answer.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/web_request.h"

class AssetBundleDownloader {
public:
    enum class FileMode { Create, Append };

    AssetBundleDownloader(std::string path, FileMode mode);
    AssetBundleDownloader(std::vector<uint8_t> preallocatedBuffer, std::string path, FileMode mode);
    ~AssetBundleDownloader() { Release(); }
    AssetBundleDownloader(const AssetBundleDownloader&) = delete;
    AssetBundleDownloader& operator=(const AssetBundleDownloader&) = delete;

    bool isOpen() const { return m_fileStream != nullptr; }
    std::vector<uint8_t> GetData() const { return {}; }
    std::string GetText() const { return {}; }
    float GetProgress() const;
    int64_t GetCurrentSize() const { return m_currentSize; }
    int64_t GetTotalSize() const { return m_totalFileSize; }
    int64_t GetLocalSize() const { return m_localFileSize; }
    std::string GetName() const;
    void ReceiveContentLengthHeader(int64_t length) { m_totalFileSize = length; }
    bool ReceiveData(const uint8_t* data, int count);
    void CompleteContent() { Close(); }
    void Close();
    void Release() { Close(); }

    // The streamed request's handler; the downloader must outlive the request.
    engine::WebRequest::DataHandler Handler();

private:
    std::string m_path;
    std::FILE* m_fileStream = nullptr;
    int64_t m_localFileSize = 0;
    int64_t m_totalFileSize = 0;
    int64_t m_currentSize = 0;
};
