#pragma once
// Test support: writes engine asset bundles (a zip archive with its asset
// list) to a file or to bytes, and damages them on purpose.

#include <minizip/zip.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/asset_bundle.h"

namespace engine::testing {

class BundleWriter {
public:
    explicit BundleWriter(std::string bundleName) { list_ = {{"name", std::move(bundleName)}, {"assets", nlohmann::json::array()}}; }

    BundleWriter& AddBytes(const std::string& name, const std::string& kind, std::string bytes) {
        std::string file = "data/" + std::to_string(files_.size());
        list_["assets"].push_back({{"name", name}, {"kind", kind}, {"file", file}});
        files_.emplace_back(file, std::move(bytes));
        return *this;
    }
    // A template; tree in the form the bundle reader takes ("name", "children", ...).
    BundleWriter& AddTemplate(const std::string& name, nlohmann::json tree) {
        list_["assets"].push_back({{"name", name}, {"kind", AssetBundle::kTemplateKind}, {"tree", std::move(tree)}});
        return *this;
    }
    // Replaces the asset list with raw text (for damaged lists).
    BundleWriter& RawList(std::string text) {
        rawList_ = std::move(text);
        return *this;
    }

    // Entries stored uncompressed, so their bytes can be found in the archive.
    BundleWriter& Stored() {
        method_ = 0;
        return *this;
    }

    void WriteFile(const std::string& path) const {
        zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        if (!zf) throw std::runtime_error("cannot create " + path);
        Add(zf, AssetBundle::kListEntry, rawList_.empty() ? list_.dump() : rawList_, method_);
        for (const auto& [file, bytes] : files_) Add(zf, file, bytes, method_);
        zipClose(zf, nullptr);
    }
    std::vector<uint8_t> Bytes() const {
        static std::atomic<int> counter{0};
        auto path = std::filesystem::temp_directory_path() /
                    ("bundle_writer_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".zip");
        WriteFile(path.string());
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::filesystem::remove(path);
        return bytes;
    }

private:
    static void Add(zipFile zf, const std::string& name, const std::string& bytes, int method) {
        zip_fileinfo info{};
        if (zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                  Z_DEFAULT_COMPRESSION, 1) != ZIP_OK ||
            zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
            zipCloseFileInZip(zf) != ZIP_OK)
            throw std::runtime_error("cannot write zip entry " + name);
    }

    int method_ = Z_DEFLATED;
    nlohmann::json list_;
    std::string rawList_;
    std::vector<std::pair<std::string, std::string>> files_;
};

}  // namespace engine::testing
