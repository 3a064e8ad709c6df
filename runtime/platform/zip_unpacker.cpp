#include "runtime/platform/zip_unpacker.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/atomic_file_writer.h"

namespace fs = std::filesystem;

namespace Core {

namespace {
constexpr size_t kChunk = 64 * 1024;

bool PathIsWithin(const fs::path& inner, const fs::path& outer) {
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}
}  // namespace

bool IsSafeZipEntryName(const std::string& name) {
    if (name.empty()) return false;
    if (name.front() == '/') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // "C:..."
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string_view seg(name.data() + start, end - start);
        if (seg == "..") return false;
        if (seg.find('\0') != std::string_view::npos) return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> ZipEntryTarget(const std::string& destCanonical, const std::string& name) {
    if (!IsSafeZipEntryName(name)) return std::nullopt;
    const bool isDir = name.back() == '/';
    fs::path target = (fs::path(destCanonical) / fs::path(name)).lexically_normal();
    std::error_code ec;
    fs::path checkDir = isDir ? target : target.parent_path();
    fs::path resolved = fs::weakly_canonical(checkDir, ec);
    if (ec || !PathIsWithin(resolved.lexically_normal(), fs::path(destCanonical)) ||
        !PathIsWithin(target, fs::path(destCanonical)))
        return std::nullopt;
    return target.string();
}

ZipUnpacker::ZipUnpacker(const std::string& zipFilePath, const std::string& destFolder) : m_destPath(destFolder) {
    m_total = 1;
    m_zipFile = unzOpen64(zipFilePath.c_str());
    if (!m_zipFile) {
        Fail("cannot open zip file: " + zipFilePath);
        return;
    }
    unz_global_info64 info{};
    if (unzGetGlobalInfo64(m_zipFile, &info) != UNZ_OK) {
        Fail("cannot read zip directory: " + zipFilePath);
        return;
    }
    m_total = static_cast<int>(info.number_entry);
    std::error_code ec;
    fs::create_directories(m_destPath, ec);
    fs::path canon = fs::weakly_canonical(fs::path(m_destPath), ec);
    if (ec) {
        Fail("cannot resolve destination folder: " + m_destPath);
        return;
    }
    m_destCanonical = canon.lexically_normal().string();
}

ZipUnpacker::~ZipUnpacker() { CloseArchive(); }

void ZipUnpacker::CloseArchive() {
    if (m_zipFile) {
        unzClose(m_zipFile);
        m_zipFile = nullptr;
    }
}

void ZipUnpacker::Fail(std::string message) {
    if (!m_exceptionInfo) m_exceptionInfo = std::move(message);
    m_completed = true;
    CloseArchive();
}

int ZipUnpacker::complete() const {
    if (m_completed && !m_exceptionInfo) return m_total;
    return m_completeEntry;
}

void ZipUnpacker::process() {
    if (m_completed) return;
    int rc = m_started ? unzGoToNextFile(m_zipFile) : unzGoToFirstFile(m_zipFile);
    m_started = true;
    if (rc == UNZ_END_OF_LIST_OF_FILE) {
        m_completed = true;
        m_completeEntry = m_total;
        CloseArchive();
        return;
    }
    if (rc != UNZ_OK) {
        Fail("cannot read next zip entry");
        return;
    }
    if (!UnpackCurrentEntry()) return;
    ++m_completeEntry;
}

bool ZipUnpacker::UnpackCurrentEntry() {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zipFile, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        Fail("cannot read zip entry header");
        return false;
    }
    std::string name(info.size_filename, '\0');
    if (info.size_filename > 0 &&
        unzGetCurrentFileInfo64(m_zipFile, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr,
                                0) != UNZ_OK) {
        Fail("cannot read zip entry name");
        return false;
    }
    if (name.empty()) return true;  // skipped, still counted
    std::replace(name.begin(), name.end(), '\\', '/');
    std::optional<std::string> where = ZipEntryTarget(m_destCanonical, name);
    if (!where) {
        Fail("refused zip entry outside the destination: " + name);
        return false;
    }
    const bool isDir = name.back() == '/';
    fs::path target = *where;
    std::error_code ec;
    if (isDir) {
        fs::create_directories(target, ec);
        if (ec) {
            Fail("cannot create folder for zip entry: " + name);
            return false;
        }
        return true;
    }
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        Fail("cannot create folder for zip entry: " + name);
        return false;
    }
    // A symlink planted at the target would redirect the write.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        Fail("refused zip entry over a link: " + name);
        return false;
    }
    if (unzOpenCurrentFile(m_zipFile) != UNZ_OK) {
        Fail("cannot open zip entry: " + name);
        return false;
    }
    const uint64_t expected = info.uncompressed_size;
    fs::path partial = target;
    partial += ".unzip-part";
    uint64_t got = 0;
    bool readError = false;
    // Written beside the target and renamed over it, so an entry that fails
    // leaves the file that was there.
    engine::AtomicWriteOptions options;
    options.tempPath = partial.string();
    engine::AtomicFileWriter out(target.string(), options);
    if (!out.ok()) {
        unzCloseCurrentFile(m_zipFile);
        Fail("cannot write zip entry: " + name + " (" + out.error() + ")");
        return false;
    }
    std::vector<char> buf(kChunk);
    while (got < expected) {
        unsigned want = static_cast<unsigned>(std::min<uint64_t>(kChunk, expected - got));
        int n = unzReadCurrentFile(m_zipFile, buf.data(), want);
        if (n <= 0) {
            readError = n < 0;
            break;
        }
        if (!out.Write(buf.data(), static_cast<size_t>(n))) break;
        got += static_cast<uint64_t>(n);
    }
    // Anything beyond the recorded size means the header lied.
    if (!readError && got == expected) {
        char extra;
        if (unzReadCurrentFile(m_zipFile, &extra, 1) != 0) readError = true;
    }
    int closeRc = unzCloseCurrentFile(m_zipFile);
    if (!out.ok()) {
        Fail("cannot write zip entry: " + name + " (" + out.error() + ")");
        return false;
    }
    if (readError || got != expected || closeRc != UNZ_OK) {
        Fail("short or corrupt read of zip entry: " + name + " (" + std::to_string(got) + " of " +
             std::to_string(expected) + " bytes)");
        return false;
    }
    if (!out.Commit()) {
        Fail("cannot move zip entry into place: " + name + " (" + out.error() + ")");
        return false;
    }
    return true;
}

}  // namespace Core
