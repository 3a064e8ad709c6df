/*
 * Collects assets in memory and packs them into a zip archive with a JSON list. The Add methods
 * fill the list and the queued files, Bytes writes the list entry followed by the data entries,
 * and WriteFile saves that result.
 */
#include "engine/bundle_writer.h"

#include <minizip/zip.h>

#include <stdexcept>

#include "engine/asset_bundle.h"
#include "engine/atomic_file_writer.h"
#include "engine/memory_zip.h"

namespace engine {

namespace {

// The checks short-circuit, so the first failing zip call skips the rest and throws.
void AddEntry(zipFile zf, const std::string& name, const std::string& bytes, int method) {
    zip_fileinfo info{};
    if (zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, Z_DEFAULT_COMPRESSION,
                              1) != ZIP_OK ||
        zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(zf) != ZIP_OK)
        throw std::runtime_error("cannot write zip entry " + name);
}

}  // namespace

BundleWriter::BundleWriter(std::string bundleName)
    : method_(Z_DEFLATED), list_{{"name", std::move(bundleName)}, {"assets", nlohmann::json::array()}} {}

BundleWriter& BundleWriter::AddBytes(const std::string& name, const std::string& kind, std::string bytes) {
    // Numbered by the files queued so far: data/0, then data/1. Asset names appear only in the
    // list, so two assets with the same name still get separate entries.
    std::string file = "data/" + std::to_string(files_.size());
    list_["assets"].push_back({{"name", name}, {"kind", kind}, {"file", file}});
    files_.emplace_back(std::move(file), std::move(bytes));
    return *this;
}

BundleWriter& BundleWriter::AddTemplate(const std::string& name, nlohmann::json tree) {
    // The tree sits in the list itself; a template adds no zip entry and uses up no data number.
    list_["assets"].push_back({{"name", name}, {"kind", AssetBundle::kTemplateKind}, {"tree", std::move(tree)}});
    return *this;
}

BundleWriter& BundleWriter::RawList(std::string text) {
    rawList_ = std::move(text);
    return *this;
}

BundleWriter& BundleWriter::Stored() {
    // Method 0 is zip's "store". It applies to the whole archive, including assets added earlier,
    // because nothing is compressed before Bytes.
    method_ = 0;
    return *this;
}

std::vector<uint8_t> BundleWriter::Bytes() const {
    MemoryZip archive;
    zipFile zf = static_cast<zipFile>(OpenMemoryZip(archive));
    if (!zf) throw std::runtime_error("cannot start the bundle archive");
    try {
        AddEntry(zf, AssetBundle::kListEntry, rawList_.empty() ? list_.dump() : rawList_, method_);
        for (const auto& [file, bytes] : files_) AddEntry(zf, file, bytes, method_);
    } catch (...) {
        // Closes the handle before passing the exception on, so a failed entry does not leak it.
        zipClose(zf, nullptr);
        throw;
    }
    // Closing writes the zip's central directory, so the data is complete only after this call.
    if (zipClose(zf, nullptr) != ZIP_OK) throw std::runtime_error("cannot finish the bundle archive");
    return std::move(archive.data);
}

void BundleWriter::WriteFile(const std::string& path) const {
    // Built in full before the path is touched, so a zip failure leaves an existing file as it
    // was.
    const std::vector<uint8_t> bytes = Bytes();
    std::string error;
    if (!AtomicFileWriter::WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                     &error))
        throw std::runtime_error("cannot write " + path + ": " + error);
}

}  // namespace engine
