/*
 * Fills two maps of bundle name to hash, one from a file in the shipped bundle folder and one
 * through the packaged content reader, and answers whether a name ships with a given hash. Both
 * loaders clear their map, read the whole text and hand it to the same parser, so a missing or
 * empty source leaves that map empty. Queries are plain lookups that never load, so the init call
 * has to come first.
 */
#include "content/bundles/shipped_bundle_lists.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <vector>

#include "content/bundles/asset_bundle_utility.h"
#include "content/runtime/io_tool.h"
#include "engine/application.h"
#include "engine/log_console.h"

namespace AssetBundleMgr {

namespace {
// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char may hold for UTF-8 bytes.
std::string ShippedBundleListsLower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}
std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}
// The stored side was lower-cased by the parser, so only the arguments are folded here. A known
// name with a different hash counts as absent.
bool Lookup(const ShippedBundleLists::List& list, const std::string& name, const std::string& hash) {
    auto it = list.find(ShippedBundleListsLower(name));
    return it != list.end() && it->second == ShippedBundleListsLower(hash);
}
}  // namespace

// Duplicates are judged after lower-casing: "A<tab>1" followed by "a<tab>2" keeps hash 1 and
// returns false. The list isn't cleared first, so names already in it count as duplicates too.
bool ShippedBundleLists::ParseBundleList(std::string_view text, List& list, std::string_view listName) {
    size_t start = 0;
    // Using <= lets a text without a final line feed end normally: the last record sets start to
    // size + 1. A trailing line feed only adds one empty record, which is skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // Trimming drops the carriage return of CRLF text. It also removes outer tabs, so a name
        // with nothing after its tab becomes one field and is skipped.
        std::string_view record = Trim(text.substr(start, end - start));
        start = end + 1;
        std::vector<std::string_view> fields;
        size_t f = 0;
        while (true) {
            size_t tab = record.find('\t', f);
            fields.push_back(record.substr(f, tab == std::string_view::npos ? std::string_view::npos : tab - f));
            if (tab == std::string_view::npos) break;
            f = tab + 1;
        }
        if (record.empty() || fields.size() != 2) continue;
        std::string name = ShippedBundleListsLower(fields[0]);
        if (!list.emplace(name, ShippedBundleListsLower(fields[1])).second) {
            engine::LogConsole::Write(engine::LogType::Error, "ShippedBundleLists - " + std::string(listName) +
                                                                  " lists " + name + " twice; the rest is skipped");
            return false;
        }
    }
    return true;
}

void ShippedBundleLists::InitInPackageResourcesCache() {
    LoadStreamingAssets();
    LoadPADBundles();
}

void ShippedBundleLists::LoadStreamingAssets() {
    m_StreamingAssetsCaches.clear();
    const std::string path = AssetBundleUtility::StreamingAssetBundlePath() + "/" + AssetBundleUtility::StreamingAssetsConfig;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty()) return;
    ParseBundleList(text, m_StreamingAssetsCaches, AssetBundleUtility::StreamingAssetsConfig);
}

void ShippedBundleLists::LoadPADBundles() {
    m_padBundlesCaches.clear();
    std::string path = AssetBundleUtility::StreamingAssetBundlePath() + "/" + AssetBundleUtility::AssetPackDeliveryConfig;
    const std::string root = engine::Application::streamingAssetsPath();
    // The reader is given a path relative to the streaming root: with root "/app/sa",
    // "/app/sa/x/list" becomes "x/list".
    if (path.rfind(root, 0) == 0) {
        path.erase(0, root.size());
        if (!path.empty() && (path.front() == '/' || path.front() == '\\')) path.erase(0, 1);
    }
    auto bytes = IOTool::GetAssetData(path);
    if (!bytes || bytes->empty()) return;
    ParseBundleList(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), m_padBundlesCaches,
                    AssetBundleUtility::AssetPackDeliveryConfig);
}

bool ShippedBundleLists::IsInPackage(const std::string& name, const std::string& hash) const {
    return Lookup(m_StreamingAssetsCaches, name, hash);
}

bool ShippedBundleLists::IsInPAD(const std::string& name, const std::string& hash) const {
    return Lookup(m_padBundlesCaches, name, hash);
}

}  // namespace AssetBundleMgr
