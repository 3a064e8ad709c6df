/*
 * Reads a JSON manifest of catalogs, modules and bundles and answers lookups on it. Parse checks
 * the document and fills the nested lists; Initialize must follow, since it stamps catalog, module
 * and path into the bundles and builds the tables by module, full path and first-pack key.
 * GetModule uses a further table, built on first use and dropped by Initialize. Compare works from
 * the lists alone and reports what changed between two manifests. Bundle requests are kept apart,
 * by name.
 */
#include "content/runtime/bundle_infos.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "content/runtime/contained_path.h"
#include "runtime/logging/debug.h"
#include "engine/json_read.h"

namespace AssetBundleMgr {

// Skips empty parts and adds a slash only where the text so far lacks one: "a", "" and "b/c" give
// "a/b/c", and so do "a/" and "b/c".
std::string CombinePath(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (auto p : parts) {
        if (p.empty()) continue;
        if (!out.empty() && out.back() != '/') out += '/';
        out += p;
    }
    return out;
}

int32_t ModuleData::GetHashCode() const {
    // A stable combination (not the process-seeded string hash).
    uint32_t h = 17;
    // Each text gets its own FNV-1a hash, folded in with factor 31, so the split between the
    // fields counts: "ab", "c" is not fed in like "a", "bc". The arithmetic is unsigned, where
    // overflow wraps by definition.
    for (const std::string* s : {&catalogName, &moduleName, &version}) {
        uint32_t x = 2166136261u;
        for (unsigned char c : *s) x = (x ^ c) * 16777619u;
        h = h * 31u + x;
    }
    return static_cast<int32_t>(h);
}

namespace {
using nlohmann::json;

// A missing or null key reads as empty text; any other type throws, and where tells the reader of
// the error which entry it was.
std::string Str(const json& j, const char* key, const std::string& where) {
    if (!j.contains(key) || j[key].is_null()) return {};
    if (!j[key].is_string()) throw std::runtime_error(where + ": \"" + key + "\" is not a text");
    return j[key].get<std::string>();
}

const json& Array(const json& j, const char* key, const std::string& where) {
    static const json empty = json::array();
    if (!j.contains(key) || j[key].is_null()) return empty;
    if (!j[key].is_array()) throw std::runtime_error(where + ": \"" + key + "\" is not a list");
    return j[key];
}

// A dot before the last slash belongs to a folder: "a.b/c" has no extension, "a/c.json" has
// ".json".
std::string Extension(const std::string& path) {
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}
}  // namespace

std::optional<BundleInfos> BundleInfos::Parse(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.empty()) {
        error = "Try to convert content can't be empty!";
        return std::nullopt;
    }
    try {
        json doc = engine::ParseJsonOrThrow(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (!doc.is_object()) throw std::runtime_error("the document is not an object");
        BundleInfos infos;
        if (doc.contains("isRemote") && doc["isRemote"].is_boolean()) infos.isRemote = doc["isRemote"].get<bool>();
        infos.channel = Str(doc, "channel", "document");
        infos.version = Str(doc, "version", "document");
        // The channel and catalog names become folders in each bundle's path, so they are held to
        // the same rule as relativePath. Empty ones pass, since CombinePath drops them.
        if (!infos.channel.empty() && !IsContainedRelativePath(infos.channel))
            throw std::runtime_error("channel \"" + infos.channel + "\" leaves its folder");
        for (const auto& c : Array(doc, "catalogs", "document")) {
            CatalogBundles catalog;
            catalog.catalogName = Str(c, "catalogName", "catalog");
            if (!catalog.catalogName.empty() && !IsContainedRelativePath(catalog.catalogName))
                throw std::runtime_error("catalog \"" + catalog.catalogName + "\" leaves its folder");
            const std::string cwhere = "catalog " + catalog.catalogName;
            for (const auto& m : Array(c, "modules", cwhere)) {
                ModuleBundles module;
                module.moduleName = Str(m, "moduleName", cwhere + " module");
                const std::string mwhere = cwhere + " module " + module.moduleName;
                for (const auto& b : Array(m, "bundles", mwhere)) {
                    BundleInfo info;
                    info.group = Str(b, "group", mwhere + " bundle");
                    if (b.contains("fileInfo") && !b["fileInfo"].is_null()) {
                        const json& f = b["fileInfo"];
                        if (!f.is_object()) throw std::runtime_error(mwhere + ": a fileInfo is not an object");
                        if (f.contains("size")) {
                            // The type is tested before the value is read, and the upper bound
                            // keeps the conversion to int32_t exact: 2147483647 passes and
                            // 2147483648 throws.
                            if (!f["size"].is_number_integer() || f["size"].get<int64_t>() < 0 ||
                                f["size"].get<int64_t>() > INT32_MAX)
                                throw std::runtime_error(mwhere + ": a size is not a count of bytes");
                            info.fileInfo.size = f["size"].get<int32_t>();
                        }
                        info.fileInfo.relativePath = Str(f, "relativePath", mwhere + " fileInfo");
                        info.fileInfo.absolutePath = Str(f, "absolutePath", mwhere + " fileInfo");
                        info.fileInfo.md5 = Str(f, "md5", mwhere + " fileInfo");
                    }
                    if (!IsContainedRelativePath(info.fileInfo.relativePath))
                        throw std::runtime_error(mwhere + ": relativePath \"" + info.fileInfo.relativePath +
                                                 "\" leaves its folder");
                    module.bundles.push_back(std::move(info));
                }
                catalog.modules.push_back(std::move(module));
            }
            infos.catalogs.push_back(std::move(catalog));
        }
        return infos;
    } catch (const std::exception& e) {
        error = std::string("BundleInfos.json: ") + e.what();
        return std::nullopt;
    }
}

bool BundleInfos::Initialize(std::string& error) {
    _catalogParts.clear();
    _modules.clear();
    _pathToInfo.clear();
    _firstPacksInfo.clear();
    // The cached module copies may predate the catalog names set below, so they are dropped and
    // rebuilt on the next GetModule.
    _bundleModules.reset();
    for (auto& catalog : catalogs) {
        for (auto& module : catalog.modules) {
            module.catalogName = catalog.catalogName;
            auto existing = _modules.find(module.moduleName);
            std::vector<BundleInfo> fresh;
            // A module name met before extends the stored list in place; a new one fills a local
            // list that is moved into the table after its bundles are done.
            std::vector<BundleInfo>& list = existing != _modules.end() ? existing.value() : fresh;
            for (auto& bundle : module.bundles) {
                bundle.catalog = catalog.catalogName;
                bundle.module = module.moduleName;
                bundle.md5 = bundle.fileInfo.md5;
                const std::string& rel = bundle.fileInfo.relativePath;
                // A first-pack file is found by its name without the last "_" part:
                // "hero_0123.bundle" in catalog Main gets the name "hero" and the key
                // "Main/hero.bundle". An underscore in first position would leave an empty name,
                // so it gives no key.
                const size_t underscore = rel.rfind('_');
                if (module.moduleName == "FirstPack" && underscore != std::string::npos && underscore >= 1) {
                    const std::string name = rel.substr(0, underscore);
                    const std::string key = name + Extension(rel);
                    const std::string keyPath = CombinePath({catalog.catalogName, key});
                    Debug::Log("KeyedAssets - BundleInfos initialize: " + rel + ", key: " + keyPath + ", name: " + name);
                    // Skips "catalog" and one separator: "catalog_2" yields "2", while plain
                    // "catalog" is under 9 characters and yields an empty string.
                    if (name.starts_with("catalog"))
                        _catalogParts.push_back({CombinePath({catalog.catalogName, rel}), catalog.catalogName,
                                                 name.size() < 9 ? std::string() : name.substr(8)});
                    // Two files that differ only in their suffix share a key within one catalog,
                    // and a lookup could not tell them apart, so this is an error.
                    if (!_firstPacksInfo.emplace(keyPath, bundle).second) {
                        error = "BundleInfos: first-pack key " + keyPath + " occurs twice";
                        return false;
                    }
                }
                bundle.path = CombinePath({channel, catalog.catalogName, rel});
                // The flag named fresh hides the vector of that name inside this if. On a
                // duplicate emplace keeps the earlier entry, which lets the message name both
                // modules.
                if (auto [it, fresh] = _pathToInfo.emplace(bundle.path, bundle); !fresh) {
                    error = "BundleInfos: bundle path " + bundle.path + " occurs twice, in module " +
                            it->second.module + " and in module " + module.moduleName;
                    return false;
                }
                list.push_back(bundle);
            }
            // By now the bundles are already merged into the earlier list. FirstPack may occur in
            // several catalogs; for other names the clash is logged, but the loop goes on and
            // Initialize can still return true.
            if (existing != _modules.end()) {
                if (module.moduleName != "FirstPack")
                    Debug::LogError("KeyedAssets - BundleInfos initialize failed, Module: " + module.moduleName +
                                    " conflict, Catalog: " + catalog.catalogName);
            } else {
                _modules.emplace(module.moduleName, std::move(fresh));
            }
        }
    }
    return true;
}

bool BundleInfos::TryGetModule(const std::string& moduleName, std::vector<BundleInfo>& bundles) const {
    auto it = _modules.find(moduleName);
    if (it == _modules.end()) return false;
    bundles = it->second;
    return true;
}

bool BundleInfos::TryGetBundle(const std::string& path, BundleInfo& bundle) const {
    auto it = _pathToInfo.find(path);
    if (it == _pathToInfo.end()) return false;
    bundle = it->second;
    return true;
}

// Turns a key without the suffix into the real file name, relative to its catalog:
// "Main/hero.bundle" gives "hero_0123.bundle".
std::optional<std::string> BundleInfos::GetPathWithMd5(const std::string& keyPath) const {
    auto it = _firstPacksInfo.find(keyPath);
    if (it == _firstPacksInfo.end()) return std::nullopt;
    return it->second.fileInfo.relativePath;
}

void BundleInfos::UpdateCatalogs() {
    // Built once, so later edits to catalogs go unseen until Initialize drops the table. If two
    // modules list the same relativePath, the first one stays.
    if (_bundleModules) return;
    _bundleModules.emplace();
    for (const auto& catalog : catalogs)
        for (const auto& module : catalog.modules)
            for (const auto& bundle : module.bundles) _bundleModules->emplace(bundle.fileInfo.relativePath, module);
}

std::optional<ModuleBundles> BundleInfos::GetModule(const BundleInfo& bundle) {
    UpdateCatalogs();
    auto it = _bundleModules->find(bundle.fileInfo.relativePath);
    if (it == _bundleModules->end()) return std::nullopt;
    return it->second;
}

std::string BundleInfos::GetCatalogName(const BundleInfo& bundle) {
    auto module = GetModule(bundle);
    return module ? module->catalogName : std::string();
}

std::vector<CatalogPart> BundleInfos::GetCatalogParts(const std::string& catalogName) const {
    if (catalogName.empty()) return _catalogParts;
    std::vector<CatalogPart> out;
    for (const auto& p : _catalogParts)
        if (p.catalogName == catalogName) out.push_back(p);
    return out;
}

std::string BundleInfos::GetFileSize(int64_t size, int32_t) {
    // Handling small sizes here ensures that the loop runs at least once, so unit is 0 to 3 when
    // it indexes units: 1536 gives "1.50K". From 1024T on, the unit stays T.
    if (size < 1024) return std::to_string(size) + "B";
    const char* units[] = {"K", "M", "G", "T"};
    double value = static_cast<double>(size);
    int unit = -1;
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f%s", value, units[unit]);
    return buf;
}

namespace {
// A path without the "_<md5>" suffix before its extension.
std::string WithoutMd5(const std::string& path) {
    const size_t underscore = path.rfind('_');
    if (underscore == std::string::npos) return path;
    const size_t dot = path.find('.', underscore);
    const size_t end = dot == std::string::npos ? path.size() : dot;
    // Only the length is tested, not the characters: 32 between the underscore and the next dot
    // count as a hash, so "a_1.bundle" stays whole.
    if (end - underscore - 1 != 32) return path;
    return path.substr(0, underscore) + path.substr(end);
}

tsl::ordered_map<std::string, BundleInfo> ByPath(const BundleInfos& infos) {
    // Keeps insertion order, so the report lists files in manifest order. Of two bundles with the
    // same stripped path the first stays.
    tsl::ordered_map<std::string, BundleInfo> out;
    for (const auto& c : infos.catalogs)
        for (const auto& m : c.modules)
            for (const auto& b : m.bundles)
                out.emplace(WithoutMd5(CombinePath({infos.channel, c.catalogName, b.fileInfo.relativePath})), b);
    return out;
}
}  // namespace

std::string BundleInfos::Compare(const BundleInfos& other) const {
    // This manifest is the old state and other the new one. With the hash stripped from the paths,
    // a changed file matches its old entry and counts as updated, not as one removed and one
    // added.
    const auto mine = ByPath(*this), theirs = ByPath(other);
    std::vector<std::pair<std::string, int64_t>> added, updated, removed;
    for (const auto& [path, b] : theirs) {
        auto it = mine.find(path);
        if (it == mine.end())
            added.emplace_back(path, b.fileInfo.size);
        else if (it->second.fileInfo.md5 != b.fileInfo.md5)
            updated.emplace_back(path, b.fileInfo.size);
    }
    for (const auto& [path, b] : mine)
        if (!theirs.count(path)) removed.emplace_back(path, b.fileInfo.size);
    auto total = [](const auto& list) {
        int64_t s = 0;
        for (const auto& e : list) s += e.second;
        return s;
    };
    const std::string nl = "\r\n";
    std::string out;
    // Adds full file sizes, not differences: 10 bytes added, 5 updated and 3 removed are shown as
    // 18B. An updated file counts with its new size.
    out += "总改变数量：" + std::to_string(added.size() + updated.size() + removed.size()) + "\t大小：" +
           GetFileSize(total(added) + total(updated) + total(removed)) + "." + nl;
    out += "新增数量：" + std::to_string(added.size()) + "\t大小：" + GetFileSize(total(added)) + "." + nl;
    out += "更新数量：" + std::to_string(updated.size()) + "\t大小：" + GetFileSize(total(updated)) + "." + nl;
    out += "剔除数量：" + std::to_string(removed.size()) + "\t大小：" + GetFileSize(total(removed)) + "." + nl;
    out += nl;
    auto section = [&](const char* title, const auto& list) {
        out += std::string(title) + nl;
        for (const auto& [path, size] : list) out += "\t文件名：" + path + "大小：" + GetFileSize(size) + nl;
    };
    section("新增文件：", added);
    section("更新文件：", updated);
    section("剔除文件：", removed);
    return out;
}

}  // namespace AssetBundleMgr

namespace AssetBundleMgr {

void BundleInfos::AddBundleRequest(const std::string& name, BundleRequest request) {
    // A second request under the same name replaces the first.
    _bundleRequests.insert_or_assign(name, std::move(request));
}

bool BundleInfos::TryGetBundleRequest(const std::string& name, BundleRequest& request) const {
    auto it = _bundleRequests.find(name);
    if (it == _bundleRequests.end()) return false;
    request = it->second;
    return true;
}

void BundleInfos::RemoveBundleRequest(const std::string& name) { _bundleRequests.erase(name); }

Framework::Tasks::Task<void> BundleInfos::RetrieveAssetPackBatchAsync() const {
    Framework::Tasks::TaskCompletionSource<void> done;
    done.SetResult();
    return done.Task();
}

}  // namespace AssetBundleMgr
