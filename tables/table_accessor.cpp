/*
 * Holds the parts of the table readers that need no template: copying a string's bytes through its
 * holder, building the tool folders once, and deciding whether a table string may name an asset.
 * CheckAssetName asks AssetNameFault for a reason and logs it through LogTableWarning, so both
 * judge by the same rules.
 */
#include "tables/table_accessor.h"

#include <filesystem>

#include "engine/application.h"
#include "engine/log_console.h"

namespace tables {

std::optional<std::vector<uint8_t>> GetArray(config::BlobTableBase& holder, const flatbuffers::String* s) {
    if (s == nullptr || holder.buffer() == nullptr) return std::nullopt;
    // ToArray wants a position counted from the buffer's start, so s must lie in this holder's own
    // buffer.
    auto pos = static_cast<int32_t>(reinterpret_cast<const uint8_t*>(s->data()) - holder.buffer()->Data());
    return holder.buffer()->ToArray<uint8_t>(pos, static_cast<int32_t>(s->size()));
}

const ConfigDefine& ConfigDefine::Get() {
    // Built once, on the first call; a later change of the current folder is not seen. If that
    // folder cannot be read, cwd is empty and the origin path becomes "/ConfigData".
    static const ConfigDefine d = [] {
        ConfigDefine c;
        std::error_code ec;
        std::string cwd = std::filesystem::current_path(ec).string();
        c.OriginConfigFullPath = cwd + "/" + OriginAssetsPath;
        c.AssetsFullPath = engine::Application::dataPath() + "/ConfigAssetsData";
        c.AssetsSheetsFullPath = c.OriginConfigFullPath + "/" + Sheets;
        c.AssetsSchemaFullPath = c.OriginConfigFullPath + "/" + Schema;
        c.AssetsJsonsFullPath = c.OriginConfigFullPath + "/" + Jsons;
        c.AssetsJsonsCNFullPath = c.OriginConfigFullPath + "/" + JsonsCN;
        c.AssetsDataFullPath = c.AssetsFullPath + "/" + Data;
        c.AssetsDataCNFullPath = c.AssetsFullPath + "/" + DataCN;
        c.AssetsScriptsFullPath = c.AssetsFullPath + "/" + Scripts;
        return c;
    }();
    return d;
}

std::optional<std::string> AssetNameFault(std::string_view name) {
    // Room for a suffix such as ".asset" in the 1024-byte builder.
    constexpr size_t kMaxName = 1000;
    if (name.empty()) return "empty";
    if (name.size() > kMaxName) return "longer than " + std::to_string(kMaxName) + " bytes";
    if (name.find('\0') != std::string_view::npos) return "contains NUL";
    if (name.find('\\') != std::string_view::npos) return "contains a backslash";
    if (name.front() == '/' || (name.size() > 1 && name[1] == ':')) return "is a rooted path";
    size_t start = 0;
    // Compares whole segments, so "a..b/c" passes while "Props/../../x" fails at its second
    // segment. After the last segment start becomes size + 1, which ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return "contains \"..\"";
        start = end + 1;
    }
    return std::nullopt;
}

bool CheckAssetName(std::string_view name, std::string_view table, std::string_view rowKey, std::string_view column) {
    std::optional<std::string> fault = AssetNameFault(name);
    if (!fault) return true;
    LogTableWarning(std::string(table) + ": row " + std::string(rowKey) + ": " + std::string(column) + " " + *fault +
                    ", not used as an asset name");
    return false;
}

void LogTableWarning(std::string_view message) { engine::LogConsole::Write(engine::LogType::Warning, message); }

}  // namespace tables
