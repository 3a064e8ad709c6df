/*
 * Unpacks a minizip archive in two passes over the same entry list. The first reads and checks the
 * names and keeps them, so a refused name ends the run with the disk untouched. The second walks
 * the entries again, pairs each with its kept name by position and writes files through
 * AtomicFileWriter in kChunk pieces. Both passes move the handle's current entry, so nothing else
 * may use the handle meanwhile. Failures reach the caller as text through onEntryError and as a
 * false result.
 */
#include "content/streams/zip_extract.h"

#include <iconv.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/atomic_file_writer.h"
#include "runtime/platform/zip_unpacker.h"

namespace fs = std::filesystem;

namespace AssetBundleMgr::detail {

namespace {
constexpr unsigned kChunk = 1024;
constexpr uLong kUtf8Flag = 1u << 11;

// A GBK character takes at most two bytes and its UTF-8 form at most three, so the output cannot
// fill up: the two bytes D6 D0 get a buffer of 2 * 3 + 4 = 10, leave 7 unused and end as the 3
// bytes E4 B8 AD. Text that iconv rejects comes back unchanged.
std::string FromGbk(const std::string& raw) {
    if (std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return raw;
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return raw;
    std::string out(raw.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(raw.data());
    size_t inLeft = raw.size(), outLeft = out.size();
    char* o = out.data();
    size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return raw;
    out.resize(out.size() - outLeft);
    return out;
}

// The current entry's name with "/" separators; false when unreadable.
bool EntryName(unzFile zip, bool gbk, std::string& name) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    name.assign(info.size_filename, '\0');
    // The first call gave only the length; the name is sized to exactly that, with no terminator.
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) !=
        UNZ_OK)
        return false;
    if (gbk && !(info.flag & kUtf8Flag)) name = FromGbk(name);
    // Must follow the conversion: the second byte of a GBK character can be 0x5C, the backslash,
    // and replacing it earlier would break the character.
    std::replace(name.begin(), name.end(), '\\', '/');
    return true;
}
}  // namespace

long long CountEntries(void* zip) {
    unz_global_info64 info{};
    if (!zip || unzGetGlobalInfo64(zip, &info) != UNZ_OK) return -1;
    return static_cast<long long>(info.number_entry);
}

bool ExtractAll(void* zipHandle, const std::string& folder, const ExtractOptions& options) {
    auto error = [&](const std::string& e) {
        if (options.onEntryError) options.onEntryError(e);
    };
    auto zip = static_cast<unzFile>(zipHandle);
    if (!zip) {
        error("not a readable archive");
        return false;
    }
    std::error_code ec;
    fs::path base = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) {
        error("cannot resolve folder " + folder);
        return false;
    }
    const std::string dest = base.lexically_normal().string();
    // Every name is checked before anything is made.
    std::vector<std::string> names;
    for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
        std::string name;
        if (!EntryName(zip, options.namesAreGbk, name)) {
            error("unreadable entry name");
            return false;
        }
        if (!name.empty() && !Core::ZipEntryTarget(dest, name)) {
            error("refused entry outside the folder: " + name);
            return false;
        }
        // Empty names are kept too, so that names[index] stays in step with the entries in the
        // second pass.
        names.push_back(std::move(name));
    }
    fs::create_directories(dest, ec);
    bool allOk = true;
    size_t index = 0;
    std::vector<char> buffer(kChunk);
    for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip), ++index) {
        const std::string& name = names[index];
        if (name.empty()) continue;
        std::optional<std::string> target = Core::ZipEntryTarget(dest, name);  // again: links made meanwhile
        if (!target) {
            error("refused entry outside the folder: " + name);
            allOk = false;
            if (options.stopOnEntryError) return false;
            continue;
        }
        // A folder entry ends here, without onFileWritten or onProgress.
        if (name.back() == '/') {
            fs::create_directories(*target, ec);
            continue;
        }
        fs::create_directories(fs::path(*target).parent_path(), ec);
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        // Debian's minizip is built without decryption: an encrypted entry
        // cannot be opened, whatever the password.
        const bool encrypted = info.flag & 1u;
        int opened = encrypted ? unzOpenCurrentFilePassword(zip, options.password.c_str()) : unzOpenCurrentFile(zip);
        std::string failure;
        if (opened != UNZ_OK) {
            failure = (encrypted ? "cannot open encrypted entry " : "cannot open entry ") + name;
        } else {
            engine::AtomicFileWriter out(*target);
            uint64_t written = 0;
            int n = 0;
            // Starts below 0 so that a first value of 0 is still reported. Percentages are whole
            // numbers: 5000 bytes in 1024-byte pieces report 20, 40, 61 and 81, and 100 is held
            // back until the file is committed.
            float lastPercent = -1;
            while (out.ok() && (n = unzReadCurrentFile(zip, buffer.data(), kChunk)) > 0) {
                out.Write(buffer.data(), static_cast<size_t>(n));
                written += static_cast<uint64_t>(n);
                if (options.onProgress && info.uncompressed_size > 0) {
                    float p = static_cast<float>(written * 100 / info.uncompressed_size);
                    if (p != lastPercent && p < 100) options.onProgress(lastPercent = p);
                }
            }
            // minizip compares the CRC of a fully read entry on closing, so this must come before
            // Commit, or damaged data would replace the old file.
            int closed = unzCloseCurrentFile(zip);
            if (n < 0 || closed != UNZ_OK)
                failure = "damaged entry " + name;
            else if (!out.ok() || !out.Commit())
                failure = out.error();
        }
        if (!failure.empty()) {
            error(failure);
            allOk = false;
            if (options.stopOnEntryError) return false;
            continue;
        }
        if (options.onProgress) options.onProgress(100.0f);
        if (options.onFileWritten) options.onFileWritten();
    }
    return allOk;
}

}  // namespace AssetBundleMgr::detail
