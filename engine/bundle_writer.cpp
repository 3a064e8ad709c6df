#include "engine/bundle_writer.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/asset_bundle.h"
#include "engine/atomic_file_writer.h"

namespace engine {

namespace {

// The archive being written: bytes and the position the zip writer is at.
struct MemoryArchive {
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

struct MemoryArchiveCallbacks {
    static MemoryArchive* Self(voidpf s) { return static_cast<MemoryArchive*>(s); }
    static voidpf Open(voidpf opaque, const void*, int) { return opaque; }
    static uLong Read(voidpf, voidpf s, void* buf, uLong size) {
        MemoryArchive* a = Self(s);
        const size_t n = a->position >= a->bytes.size() ? 0 : std::min<size_t>(size, a->bytes.size() - a->position);
        if (n > 0) std::memcpy(buf, a->bytes.data() + a->position, n);
        a->position += n;
        return static_cast<uLong>(n);
    }
    static uLong Write(voidpf, voidpf s, const void* buf, uLong size) {
        MemoryArchive* a = Self(s);
        if (a->position + size > a->bytes.size()) a->bytes.resize(a->position + size);
        std::memcpy(a->bytes.data() + a->position, buf, size);
        a->position += size;
        return size;
    }
    static ZPOS64_T Tell(voidpf, voidpf s) { return static_cast<ZPOS64_T>(Self(s)->position); }
    static long Seek(voidpf, voidpf s, ZPOS64_T offset, int origin) {
        MemoryArchive* a = Self(s);
        const ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                              : origin == ZLIB_FILEFUNC_SEEK_CUR ? a->position
                                                                 : a->bytes.size();
        a->position = static_cast<size_t>(base + offset);
        return 0;
    }
    static int Close(voidpf, voidpf) { return 0; }
    static int Error(voidpf, voidpf) { return 0; }
};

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
    std::string file = "data/" + std::to_string(files_.size());
    list_["assets"].push_back({{"name", name}, {"kind", kind}, {"file", file}});
    files_.emplace_back(std::move(file), std::move(bytes));
    return *this;
}

BundleWriter& BundleWriter::AddTemplate(const std::string& name, nlohmann::json tree) {
    list_["assets"].push_back({{"name", name}, {"kind", AssetBundle::kTemplateKind}, {"tree", std::move(tree)}});
    return *this;
}

BundleWriter& BundleWriter::RawList(std::string text) {
    rawList_ = std::move(text);
    return *this;
}

BundleWriter& BundleWriter::Stored() {
    method_ = 0;
    return *this;
}

std::vector<uint8_t> BundleWriter::Bytes() const {
    MemoryArchive archive;
    zlib_filefunc64_def io{};
    io.zopen64_file = MemoryArchiveCallbacks::Open;
    io.zread_file = MemoryArchiveCallbacks::Read;
    io.zwrite_file = MemoryArchiveCallbacks::Write;
    io.ztell64_file = MemoryArchiveCallbacks::Tell;
    io.zseek64_file = MemoryArchiveCallbacks::Seek;
    io.zclose_file = MemoryArchiveCallbacks::Close;
    io.zerror_file = MemoryArchiveCallbacks::Error;
    io.opaque = &archive;
    zipFile zf = zipOpen2_64("bundle", APPEND_STATUS_CREATE, nullptr, &io);
    if (!zf) throw std::runtime_error("cannot start the bundle archive");
    try {
        AddEntry(zf, AssetBundle::kListEntry, rawList_.empty() ? list_.dump() : rawList_, method_);
        for (const auto& [file, bytes] : files_) AddEntry(zf, file, bytes, method_);
    } catch (...) {
        zipClose(zf, nullptr);
        throw;
    }
    if (zipClose(zf, nullptr) != ZIP_OK) throw std::runtime_error("cannot finish the bundle archive");
    return std::move(archive.bytes);
}

void BundleWriter::WriteFile(const std::string& path) const {
    const std::vector<uint8_t> bytes = Bytes();
    std::string error;
    if (!AtomicFileWriter::WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                     &error))
        throw std::runtime_error("cannot write " + path + ": " + error);
}

}  // namespace engine
