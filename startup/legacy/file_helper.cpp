/*
 * Gathers the file and folder operations that work on plain path strings: queries, deletion,
 * creation, listing, copying, reading and writing. Failures come back in different ways, so
 * callers must know which kind they use. Folder deletion and creation return false, DeleteFile and
 * the save methods log, and most others let filesystem exceptions through. Saving text goes
 * through the byte version, which creates the target folder and then writes by way of the atomic
 * writer.
 */
#include "startup/legacy/file_helper.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "runtime/logging/debug.h"

namespace fs = std::filesystem;

namespace {
// Works byte by byte. The unsigned char matters because passing a negative value to tolower is
// undefined.
std::string FileHelperLower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
// Adds a slash only where one is missing: "a" and "a/" joined with "b" both give "a/b", and an
// empty folder gives just the name.
std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}
// The length is compared first, as the subtraction would otherwise wrap around for a short s. An
// empty ending matches every string.
bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

std::string FileHelper::CurrentDirectory() { return fs::current_path().string(); }

// A folder, a missing path and a path that cannot be queried all give false, and nothing is
// thrown.
bool FileHelper::IsFileExist(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool FileHelper::IsDirectoryExist(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// A path that is not a folder, or does not exist, counts as success and is left alone. The error
// is cleared first, so an old message never survives. After a failure part of the contents may
// already be gone.
bool FileHelper::DeleteDirectory(const std::string& path, std::optional<std::string>& error) {
    error.reset();
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return true;
    fs::remove_all(path, ec);
    if (ec) {
        error = ec.message() + ": " + path;
        return false;
    }
    return true;
}

bool FileHelper::DeleteDirectory(const std::string& path) {
    std::optional<std::string> error;
    return DeleteDirectory(path, error);
}

// Missing parents are created as well, and a folder that already exists is a success.
bool FileHelper::CreateDirectory(const std::string& path, std::optional<std::string>& error) {
    error.reset();
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    fs::create_directories(path, ec);
    if (ec) {
        error = ec.message() + ": " + path;
        return false;
    }
    return true;
}

// A missing file throws here instead of giving a size of 0 or -1, so callers check for it first.
int64_t FileHelper::GetFileSize(const std::string& path) { return static_cast<int64_t>(fs::file_size(path)); }

std::vector<std::string> FileHelper::GetAllChildFiles(const std::string& path, const std::string& suffix,
                                                      SearchOption option) {
    // "*" + suffix for ".txt" or "", "*." + suffix for "txt".
    const std::string end = suffix.empty() || suffix.front() == '.' ? suffix : "." + suffix;
    std::vector<std::string> out;
    // Only the file name is compared, and letter case counts. The suffix "txt" becomes ".txt", so
    // "a.txt" is taken and "atxt" is not; an empty suffix takes every regular file.
    auto take = [&](const fs::directory_entry& e) {
        if (e.is_regular_file() && EndsWith(e.path().filename().string(), end)) out.push_back(e.path().string());
    };
    // Both iterators throw when the path is missing, and neither promises any order of the
    // results.
    if (option == SearchOption::AllDirectories) {
        for (const auto& e : fs::recursive_directory_iterator(path)) take(e);
    } else {
        for (const auto& e : fs::directory_iterator(path)) take(e);
    }
    return out;
}

void FileHelper::CreateDirectoryFromFile(const std::string& filePath) {
    size_t slash = filePath.rfind('/');
    // "c.txt" has no folder part and "/c.txt" lies in the root, so there is nothing to create. For
    // "a/b/c.txt" the folder is "a/b".
    if (slash == std::string::npos || slash == 0) return;
    const std::string folder = filePath.substr(0, slash);
    if (!fs::is_directory(folder)) fs::create_directories(folder);
}

// A missing file is no error, and other failures are logged and not thrown. Given a folder, remove
// deletes it only when it is empty.
void FileHelper::DeleteFile(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    fs::remove(path, ec);
    if (ec) Debug::LogError(ec.message());
}

// A rename does not create the target's folder and throws when it fails, for example between two
// file systems.
void FileHelper::MoveFile(const std::string& source, const std::string& destination) {
    fs::rename(source, destination);
}

void FileHelper::CopyFileTo(const std::string& source, const std::string& destination) {
    // copy_file without options refuses an existing target, so the old one goes first. Source and
    // destination must therefore be different files.
    DeleteFile(destination);
    CreateDirectoryFromFile(destination);
    fs::copy_file(source, destination);
}

void FileHelper::SaveTextToFile(const std::string& text, const std::string& path) {
    SaveBytesToFile(std::vector<uint8_t>(text.begin(), text.end()), path);
}

// Standard exceptions and write errors end in the log and not with the caller, who cannot tell
// from the call whether the file was written.
void FileHelper::SaveBytesToFile(const std::vector<uint8_t>& bytes, const std::string& path) {
    try {
        // Stands inside the try because creating the folder can throw.
        CreateDirectoryFromFile(path);
        std::string error;
        if (!engine::AtomicFileWriter::WriteFile(
                path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error))
            Debug::LogError("FileHelper.SaveBytesToFile,exception:" + error);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("FileHelper.SaveBytesToFile,exception:") + e.what());
    }
}

// The default is for a missing file only. An empty file gives an empty string, and a file that
// exists but cannot be read throws.
std::string FileHelper::ReadTextFromFile(const std::string& path, const std::string& defaultText) {
    if (!IsFileExist(path)) return defaultText;
    std::string text;
    auto r = engine::FileReader::ReadAll(path, text);
    if (!r) throw fs::filesystem_error(r.reason, path, std::make_error_code(std::errc::io_error));
    return text;
}

void FileHelper::CopyDirectory(const std::string& sourcePath, const std::string& destinationPath,
                               const std::string& suffix, const CopyFilter& onFilter, bool replace) {
    // The filter returns true for what is to be left out. It is asked about the source folder
    // first, so a rejected folder does not even create its destination.
    if (onFilter && onFilter(sourcePath)) return;
    if (!fs::is_directory(destinationPath)) fs::create_directories(destinationPath);
    const std::string lowSuffix = FileHelperLower(suffix);
    for (const auto& e : fs::directory_iterator(sourcePath)) {
        const std::string name = e.path().filename().string();
        const std::string full = e.path().string();
        if (e.is_directory()) {
            CopyDirectory(full, Join(destinationPath, name), suffix, nullptr, false);
        } else if (e.is_regular_file()) {
            // Both sides are lowered, so ".TXT" also takes "a.txt". No dot is added here, unlike
            // in GetAllChildFiles, so "txt" would take "atxt" too.
            if (!suffix.empty() && !EndsWith(FileHelperLower(full), lowSuffix)) continue;
            if (onFilter && onFilter(full)) continue;
            const std::string target = Join(destinationPath, name);
            // Without replace, a target that already exists makes copy_file throw, which ends the
            // copy at that file.
            fs::copy_file(full, target, replace ? fs::copy_options::overwrite_existing : fs::copy_options::none);
        }
    }
}
