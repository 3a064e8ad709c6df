#pragma once
// Writes an engine asset bundle (engine/asset_bundle.h: a zip archive with
// its asset list) to bytes in memory or to a file. The archive is built in
// memory, so making a bundle leaves nothing behind on the disk.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class BundleWriter {
public:
    explicit BundleWriter(std::string bundleName);

    BundleWriter& AddBytes(const std::string& name, const std::string& kind, std::string bytes);
    // A template; tree in the form the bundle reader takes ("name", "children", ...).
    BundleWriter& AddTemplate(const std::string& name, nlohmann::json tree);
    // Replaces the asset list with raw text (a damaged list).
    BundleWriter& RawList(std::string text);
    // Entries stored uncompressed, so their bytes can be found in the archive.
    BundleWriter& Stored();

    // The archive's bytes; std::runtime_error when the zip writer fails.
    std::vector<uint8_t> Bytes() const;
    // The archive replacing the file at path; std::runtime_error when it cannot be written.
    void WriteFile(const std::string& path) const;

private:
    int method_;
    nlohmann::json list_;
    std::string rawList_;
    std::vector<std::pair<std::string, std::string>> files_;
};

}  // namespace engine
