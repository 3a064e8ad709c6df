/*
 * Turns asset keys into files below a root folder and reads them whole. A key goes through the key
 * table, then Resolve asks for the current root and ResolveInside checks the path before anything
 * is opened. IsDownloaded starts from an asset path and so skips the key table.
 */
#include "data/tables/table_asset_loader.h"

#include <system_error>

#include "engine/application.h"
#include "engine/file_reader.h"
#include "engine/log_console.h"

namespace config {

// Checks the path first as text, then as it lies on disk. "a/../b.bin" normalises to "b.bin" and
// passes; "a/../../b.bin" becomes "../b.bin" and is refused.
std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& folder, const std::string& relative) {
    namespace fs = std::filesystem;
    // System calls stop at an embedded null character, so the file opened would differ from the
    // path checked.
    if (relative.empty() || relative.find('\0') != std::string::npos) return std::nullopt;
    fs::path rel(relative);
    // On Windows "C:x" and "\x" are not absolute, yet joining them would replace part or all of
    // the folder.
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    fs::path norm = rel.lexically_normal();
    if (norm.empty() || norm == ".") return std::nullopt;
    for (const auto& part : norm) {
        if (part == "..") return std::nullopt;
    }
    fs::path full = folder / norm;
    // Symbolic links inside the folder must not lead out of it either.
    std::error_code ec;
    // The weak form accepts a path whose tail does not exist, so a missing file still resolves and
    // is reported by the read.
    fs::path base = fs::weakly_canonical(folder, ec);
    if (ec) return std::nullopt;
    // A trailing separator yields an empty last component that would match nothing in real.
    if (base.filename().empty()) base = base.parent_path();
    fs::path real = fs::weakly_canonical(full, ec);
    if (ec) return std::nullopt;
    auto b = base.begin();
    auto r = real.begin();
    // Compares whole components, so /data/home2 does not pass as being inside /data/home.
    for (; b != base.end(); ++b, ++r) {
        if (r == real.end() || *b != *r) return std::nullopt;
    }
    return full;
}

FolderTableAssetLoader::FolderTableAssetLoader(std::filesystem::path root)
    : root_([r = std::move(root)] { return r; }) {}

FolderTableAssetLoader::FolderTableAssetLoader(std::function<std::filesystem::path()> root) : root_(std::move(root)) {}

std::shared_ptr<FolderTableAssetLoader> FolderTableAssetLoader::PackagedContent() {
    return std::make_shared<FolderTableAssetLoader>(
        std::function<std::filesystem::path()>([] { return std::filesystem::path(engine::Application::streamingAssetsPath()); }));
}

std::optional<std::filesystem::path> FolderTableAssetLoader::Resolve(const std::string& relative) const {
    std::filesystem::path root = root_();
    // With an empty root the path would be taken relative to the working directory.
    if (root.empty()) return std::nullopt;
    return ResolveInside(root, relative);
}

std::optional<std::vector<uint8_t>> FolderTableAssetLoader::LoadTextAssetsSync(const std::string& key) {
    if (key.empty()) return std::nullopt;
    auto it = keyTable_.find(key);
    auto file = Resolve(it == keyTable_.end() ? key : it->second);
    if (!file) return std::nullopt;
    std::vector<uint8_t> bytes;
    engine::FileReader::Result read = engine::FileReader::ReadAll(file->string(), bytes);
    if (read) return bytes;
    // A missing file is an ordinary answer and stays silent; other read failures are logged.
    if (!read.missing) {
        engine::LogConsole::Write(engine::LogType::Error, "cannot read " + file->string() + ": " + read.reason);
    }
    return std::nullopt;
}

bool FolderTableAssetLoader::IsDownloaded(const std::string& assetPath) {
    auto file = Resolve(assetPath);
    std::error_code ec;
    // The error_code overload returns false on failure instead of throwing, and a directory does
    // not count as downloaded.
    return file && std::filesystem::is_regular_file(*file, ec);
}

}  // namespace config
