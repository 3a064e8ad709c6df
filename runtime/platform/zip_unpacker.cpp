/*
 * Unpacks a zip archive one entry per process() call into a private staging folder, then moves the
 * result into the destination. The constructor opens the archive, resolves the destination and
 * makes the staging folder; each process() call stages one entry, and the call that finds the list
 * exhausted runs MoveIn. ZipEntryTarget turns entry names into paths and is applied both when an
 * entry is staged and again just before the move. Errors go through Fail, which keeps the first
 * message, marks the job completed and releases the archive and the staging folder, so later
 * process() calls do nothing.
 */
#include "runtime/platform/zip_unpacker.h"

#include <minizip/unzip.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/atomic_file_writer.h"

namespace fs = std::filesystem;

namespace Core {

namespace {
// Serves as both the copy buffer's size and the cap on one read, so a request cannot exceed the
// buffer.
constexpr size_t kChunk = 64 * 1024;

// Compares component by component instead of by string prefix, so "/x/outer" does not count as
// within "/x/out". Both paths must already be normalized, since ".." is compared as plain text
// here.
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

// Judges the text of the name alone, without touching the disk. A name is split at "/" and a
// segment is refused only when it equals "..", so "..a/b..c" passes while "a/../../b" does not.
// Backslashes are not treated as separators, which is why the caller converts them first.
bool IsSafeZipEntryName(const std::string& name) {
    if (name.empty()) return false;
    if (name.front() == '/') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // "C:..."
    size_t start = 0;
    // The bound is inclusive so that the empty segment after a trailing "/" ends the loop
    // normally: "a/" yields "a", then "" at start 2, and start becomes 3.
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
    // back() relies on the check above having refused an empty name.
    const bool isDir = name.back() == '/';
    fs::path target = (fs::path(destCanonical) / fs::path(name)).lexically_normal();
    std::error_code ec;
    // For a file only the parent folder is resolved through links; a link at the file's own path
    // is left for the callers to test.
    fs::path checkDir = isDir ? target : target.parent_path();
    // weakly_canonical follows links in the part of the path that exists and appends the rest, so
    // this works for folders that are yet to be created.
    fs::path resolved = fs::weakly_canonical(checkDir, ec);
    if (ec || !PathIsWithin(resolved.lexically_normal(), fs::path(destCanonical)) ||
        !PathIsWithin(target, fs::path(destCanonical)))
        return std::nullopt;
    return target.string();
}

// Any failure here leaves a completed job with exceptionInfo() set instead of throwing, so the
// caller must look at that before expecting progress. When the archive cannot be opened, total()
// stays 1.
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
    // Made absolute first because weakly_canonical can leave a relative path relative when nothing
    // of it exists. The last component must not be empty, since the staging folder's name is built
    // from it.
    fs::path canon = fs::weakly_canonical(fs::absolute(fs::path(m_destPath), ec), ec);
    if (ec || canon.lexically_normal().filename().empty()) {
        Fail("cannot resolve destination folder: " + m_destPath);
        return;
    }
    canon = canon.lexically_normal();
    m_destCanonical = canon.string();
    // Beside the destination, so that moving in is a rename on one file system.
    fs::create_directories(canon.parent_path(), ec);
    // For a destination "/data/out" the template is "/data/out.unzip-XXXXXX". mkdtemp overwrites
    // the X's in place, so the string must be writable and holds the real folder name afterwards.
    std::string stage = (canon.parent_path() / (canon.filename().string() + ".unzip-XXXXXX")).string();
    if (::mkdtemp(stage.data()) == nullptr) {
        Fail("cannot make a staging folder beside " + m_destPath);
        return;
    }
    m_stageCanonical = stage;
}

// Covers a job dropped halfway: both calls do nothing if the archive or the stage is already gone.
ZipUnpacker::~ZipUnpacker() {
    CloseArchive();
    RemoveStage();
}

void ZipUnpacker::RemoveStage() {
    if (m_stageCanonical.empty()) return;
    std::error_code ec;
    fs::remove_all(m_stageCanonical, ec);
    m_stageCanonical.clear();
}

// Runs in two passes: the first checks each staged path against the destination as it is now and
// collects the moves, the second carries them out. Nothing in the destination is created or
// replaced until the first pass has accepted the whole stage.
bool ZipUnpacker::MoveIn() {
    std::error_code ec;
    const fs::path stage(m_stageCanonical);
    std::vector<std::pair<fs::path, fs::path>> moves;  // staged path, final path; folders before their contents
    // Checked whole before anything moves: links or kinds changed on the
    // destination since the entries were checked refuse the archive.
    for (auto it = fs::recursive_directory_iterator(stage, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), stage, ec).generic_string();
        const bool isDir = it->is_directory(ec);
        // The trailing "/" tells ZipEntryTarget to resolve the folder itself through links, not
        // just its parent.
        std::optional<std::string> where = ZipEntryTarget(m_destCanonical, isDir ? rel + "/" : rel);
        if (!where) {
            Fail("refused zip entry outside the destination: " + rel);
            return false;
        }
        const fs::file_status there = fs::symlink_status(*where, ec);
        if (fs::is_symlink(there)) {
            Fail("refused zip entry over a link: " + rel);
            return false;
        }
        if (fs::exists(there) && fs::is_directory(there) != isDir) {
            Fail("zip entry " + rel + (isDir ? " is a folder where a file stands" : " is a file where a folder stands"));
            return false;
        }
        moves.emplace_back(it->path(), fs::path(*where));
    }
    if (ec) {
        Fail("cannot list the staged zip entries: " + ec.message());
        return false;
    }
    // The destination folder is created only here, so an archive refused earlier does not even
    // bring an empty one into being.
    fs::create_directories(m_destCanonical, ec);
    if (ec) {
        Fail("cannot create destination folder: " + m_destPath);
        return false;
    }
    for (const auto& [from, to] : moves) {
        if (fs::is_directory(from, ec)) {
            // A folder that already exists is not an error, so staged contents merge with what is
            // there. The iterator lists a folder before its contents, so the parent of each rename
            // exists by now.
            fs::create_directory(to, ec);
        } else {
            fs::rename(from, to, ec);
        }
        if (ec) {
            Fail("cannot move zip entry into place: " + to.string() + " (" + ec.message() + ")");
            return false;
        }
    }
    RemoveStage();
    return true;
}

void ZipUnpacker::CloseArchive() {
    if (m_zipFile) {
        unzClose(m_zipFile);
        m_zipFile = nullptr;
    }
}

// Only the first message is kept, as it names the cause. The stage is removed here, so callers
// must return at once and not touch staged paths again.
void ZipUnpacker::Fail(std::string message) {
    if (!m_exceptionInfo) m_exceptionInfo = std::move(message);
    m_completed = true;
    CloseArchive();
    RemoveStage();
}

// After an error this is the count of staged entries, which can equal the total if MoveIn was what
// failed. Success therefore has to be read from IsCompleted() together with an empty
// exceptionInfo().
int ZipUnpacker::complete() const {
    if (m_completed && !m_exceptionInfo) return m_total;
    return m_completeEntry;
}

// An archive of three entries takes four successful calls: three that stage and a fourth that
// meets the end of the list and moves everything in.
void ZipUnpacker::process() {
    if (m_completed) return;
    int rc = m_started ? unzGoToNextFile(m_zipFile) : unzGoToFirstFile(m_zipFile);
    m_started = true;
    if (rc == UNZ_END_OF_LIST_OF_FILE) {
        CloseArchive();
        if (!MoveIn()) return;
        m_completed = true;
        m_completeEntry = m_total;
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
    // The header is read twice: once for the name's length, then again with a buffer of exactly
    // that size.
    std::string name(info.size_filename, '\0');
    if (info.size_filename > 0 &&
        unzGetCurrentFileInfo64(m_zipFile, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr,
                                0) != UNZ_OK) {
        Fail("cannot read zip entry name");
        return false;
    }
    if (name.empty()) return true;  // skipped, still counted
    std::replace(name.begin(), name.end(), '\\', '/');
    // The name is checked against both folders: the destination may hold links that the fresh
    // stage lacks, and only the staged path is written to now.
    std::optional<std::string> where = ZipEntryTarget(m_destCanonical, name);
    std::optional<std::string> staged = where ? ZipEntryTarget(m_stageCanonical, name) : std::nullopt;
    if (!where || !staged) {
        Fail("refused zip entry outside the destination: " + name);
        return false;
    }
    const bool isDir = name.back() == '/';
    fs::path target = *staged;
    std::error_code ec;
    if (isDir) {
        fs::create_directories(target, ec);
        if (ec) {
            Fail("cannot create folder for zip entry: " + name);
            return false;
        }
        return true;
    }
    // Archives may list "sub/b.bin" without an entry for "sub/", so parents are made on demand.
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        Fail("cannot create folder for zip entry: " + name);
        return false;
    }
    // A symlink planted at the target would redirect the move.
    if (fs::is_symlink(fs::symlink_status(*where, ec)) || fs::is_symlink(fs::symlink_status(target, ec))) {
        Fail("refused zip entry over a link: " + name);
        return false;
    }
    if (unzOpenCurrentFile(m_zipFile) != UNZ_OK) {
        Fail("cannot open zip entry: " + name);
        return false;
    }
    const uint64_t expected = info.uncompressed_size;
    uint64_t got = 0;
    bool readError = false;
    engine::AtomicFileWriter out(target.string());
    if (!out.ok()) {
        unzCloseCurrentFile(m_zipFile);
        Fail("cannot write zip entry: " + name + " (" + out.error() + ")");
        return false;
    }
    std::vector<char> buf(kChunk);
    // An entry of 100000 bytes is read as 65536 and then 34464. A result of 0 before that is an
    // early end and a negative one a read error; both leave got below expected.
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
    // Tested before the size comparison, because a failed write also stops the loop short and
    // would otherwise be reported as a corrupt archive.
    if (!out.ok()) {
        Fail("cannot write zip entry: " + name + " (" + out.error() + ")");
        return false;
    }
    // minizip reports a checksum mismatch only when the fully read entry is closed, so closeRc has
    // to be checked as well as the byte count.
    if (readError || got != expected || closeRc != UNZ_OK) {
        Fail("short or corrupt read of zip entry: " + name + " (" + std::to_string(got) + " of " +
             std::to_string(expected) + " bytes)");
        return false;
    }
    if (!out.Commit()) {
        Fail("cannot write zip entry: " + name + " (" + out.error() + ")");
        return false;
    }
    return true;
}

}  // namespace Core
