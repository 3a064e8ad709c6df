/*
 * Turns a manifest text into a checked DlcManifest and answers which packs exist and which bundles
 * are on disk. Load picks the folder and hands the text to Parse, which builds a new manifest
 * aside and replaces the held one only after every check has passed. Names of needed bundles
 * become indexes into the bundle list, so these numbers mean something only together with their
 * own manifest. The queries return raw pointers into the held manifest, which the next successful
 * Parse, a Load that finds no file, or Clear can release.
 */
#include "content/modules/dlc_versions.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "engine/file_reader.h"
#include "engine/json_read.h"

namespace AssetBundleMgr {

namespace {

// Only lower-case digits pass. The text is later used as a file name, so this also keeps
// separators and dots out of the path.
bool IsMd5Name(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

// Keeps the first appearance of each index and skips those outside the list. Locations 2, 0, 2
// with the pack's own list 0, 1 give 2, 0, 1. Dependencies are not followed.
std::vector<int> DlcManifest::BundlesOf(const DlcAssetPack& pack) const {
    std::vector<int> out;
    std::unordered_set<int> seen;
    for (const auto& l : pack.locations)
        if (BundleAt(l.id) && seen.insert(l.id).second) out.push_back(l.id);
    for (int b : pack.bundles)
        if (BundleAt(b) && seen.insert(b).second) out.push_back(b);
    return out;
}

DlcVersions& DlcVersions::Instance() {
    static DlcVersions v;
    return v;
}

// The folder paths stay as they were; only the listing and the updatable flag go back to their
// starting values.
void DlcVersions::Clear() {
    manifests_.clear();
    updatable_ = true;
}

void DlcVersions::SetFolders(std::string packaged, std::string download) {
    packaged_ = std::move(packaged);
    download_ = std::move(download);
}

// The first folder with a readable manifest decides. If the downloaded manifest is refused, the
// packaged one is not tried and the earlier listing stays.
bool DlcVersions::Load(const std::string& packagedFolder, const std::string& downloadFolder, std::string* error) {
    SetFolders(packagedFolder, downloadFolder);
    std::string text;
    for (const auto& folder : {downloadFolder, packagedFolder}) {
        // An empty folder name is skipped, as it would otherwise turn into /manifest.json at the
        // root of the disk.
        if (!folder.empty() && engine::FileReader::ReadAll(folder + "/manifest.json", text)) return Parse(text, error);
    }
    // Unlike a refused text, finding no manifest at all drops the earlier listing.
    manifests_.clear();
    if (error) *error = "no manifest.json in " + downloadFolder + " or " + packagedFolder;
    return false;
}

bool DlcVersions::Parse(const std::string& json, std::string* error) {
    // Returns false in every case, so a check can set the message and leave in one statement. The
    // error pointer may be null.
    auto fail = [&](const std::string& why) {
        if (error) *error = "manifest.json: " + why;
        return false;
    };
    nlohmann::json doc;
    if (std::string why; !engine::ParseJson(json, doc, why)) return fail("not a JSON object (not JSON: " + why + ")");
    if (!doc.is_object()) return fail("not a JSON object");
    auto m = std::make_shared<DlcManifest>();
    std::unordered_map<std::string, int> byName;
    const auto& bundles = doc.value("bundles", nlohmann::json::array());
    if (!bundles.is_array()) return fail("\"bundles\" is not an array");
    for (const auto& b : bundles) {
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) return fail("a bundle without a name");
        DlcBundle out;
        out.name = b["name"].get<std::string>();
        // An md5 that is absent or not a text becomes empty and is then refused by the length
        // check below.
        out.md5 = b.contains("md5") && b["md5"].is_string() ? b["md5"].get<std::string>() : std::string();
        if (!IsMd5Name(out.md5)) return fail("bundle " + out.name + " has no 32-digit md5");
        if (!b.contains("size") || !b["size"].is_number_integer() || b["size"].get<int64_t>() < 0)
            return fail("bundle " + out.name + " has no size");
        out.size = b["size"].get<int64_t>();
        // Only the number's type and range can be checked here, since the packs have not been read
        // yet; the upper bound is tested after them. Without this member the index stays -1,
        // meaning no pack.
        if (b.contains("pack")) {
            if (!b["pack"].is_number_integer() || !engine::JsonNumber<int>(b["pack"]))
                return fail("bundle " + out.name + " has a bad pack index: " + engine::JsonValueText(b["pack"]));
            out.packIndex = *engine::JsonNumber<int>(b["pack"]);
        }
        // The size before the push is the index the bundle is about to get. If a name repeats, the
        // last bundle with it is the one that dependencies find.
        byName[out.name] = static_cast<int>(m->bundles.size());
        m->bundles.push_back(std::move(out));
    }
    // A second pass, so that a bundle may need one listed after it. Both lists run in step because
    // the first pass adds exactly one bundle per entry or fails.
    for (size_t i = 0; i < bundles.size(); ++i) {
        const auto& deps = bundles[i].value("dependencies", nlohmann::json::array());
        if (!deps.is_array()) return fail("bundle " + m->bundles[i].name + " has bad dependencies");
        for (const auto& d : deps) {
            auto it = d.is_string() ? byName.find(d.get<std::string>()) : byName.end();
            if (it == byName.end()) return fail("bundle " + m->bundles[i].name + " needs an unknown bundle");
            m->bundles[i].dependencies.push_back(it->second);
        }
    }
    const auto& packs = doc.value("assetPacks", nlohmann::json::array());
    if (!packs.is_array()) return fail("\"assetPacks\" is not an array");
    // Compares as 64-bit before narrowing, so 4294967296 is refused instead of wrapping to 0. With
    // three bundles, 0 to 2 pass while -1 and 3 fail. The message is already set on failure, so
    // callers just return false.
    auto index = [&](const nlohmann::json& v, const std::string& pack, int& out) {
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() >= int64_t(m->bundles.size())) {
            fail("asset pack " + pack + " names a bundle index outside the list");
            return false;
        }
        out = v.get<int>();
        return true;
    };
    // An optional member that, when present, is a non-negative integer.
    auto count = [](const nlohmann::json& o, const char* key, int64_t& out) {
        if (!o.contains(key)) return true;
        const auto& v = o[key];
        if (!v.is_number_integer() || v.get<int64_t>() < 0) return false;
        out = v.get<int64_t>();
        return true;
    };
    // The type is tested first because value() throws when a member exists with another type, and
    // a bad manifest has to come back as false.
    if (doc.contains("version") && !doc["version"].is_string()) return fail("\"version\" is not a text");
    m->version = doc.value("version", std::string());
    for (const auto& p : packs) {
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) return fail("an asset pack without a name");
        DlcAssetPack out;
        out.name = p["name"].get<std::string>();
        if (p.contains("file") && !p["file"].is_string()) return fail("asset pack " + out.name + " has a file that is not a text");
        out.fileName = p.value("file", out.name);
        const auto& locations = p.value("locations", nlohmann::json::array());
        const auto& packBundles = p.value("bundles", nlohmann::json::array());
        if (!locations.is_array() || !packBundles.is_array())
            return fail("asset pack " + out.name + " has a location or bundle list that is not an array");
        for (const auto& l : locations) {
            DlcAssetLocation loc;
            if (!l.is_object()) return fail("asset pack " + out.name + " has a location that is not an object");
            // A missing id becomes a JSON null, which is no integer and is refused like a bad
            // index.
            if (!index(l.value("id", nlohmann::json()), out.name, loc.id)) return false;
            if (!count(l, "size", loc.size) || !count(l, "offset", loc.offset))
                return fail("asset pack " + out.name + " has a location size or offset that is not a count");
            out.locations.push_back(loc);
        }
        for (const auto& b : packBundles) {
            int i = 0;
            if (!index(b, out.name, i)) return false;
            out.bundles.push_back(i);
        }
        m->assetPacks.push_back(std::move(out));
    }
    // The cast keeps the comparison signed; against an unsigned size, -1 would become a huge
    // number and every bundle without a pack would be refused.
    for (const auto& b : m->bundles)
        if (b.packIndex >= int(m->assetPacks.size())) return fail("bundle " + b.name + " names a pack outside the list");
    // A downloaded file belongs to one content module: the map from files to
    // modules would otherwise keep whichever came last.
    std::unordered_map<std::string, const std::string*> owners;
    // The first claim on a file stays in the map, and a later one passes only for the same module
    // name. Two bundles with equal md5 may share pack W1A1, but not W1A1 and W1A2. The stored
    // pointers refer to names inside m, which does not change while the map is in use.
    auto claim = [&](const std::string& file, const std::string& module) {
        auto [it, fresh] = owners.emplace(file, &module);
        return fresh || *it->second == module ||
               fail("file " + file + " is listed in two content modules, " + *it->second + " and " + module);
    };
    for (const auto& p : m->assetPacks)
        if (!claim(p.fileName, p.name)) return false;
    // A bundle without a pack claims nothing. The owner is taken from the bundle's own pack index,
    // not from the packs that list it.
    for (const auto& b : m->bundles)
        if (const DlcAssetPack* owner = m->PackAt(b.packIndex); owner && !claim(b.fileName(), owner->name)) return false;
    manifests_.clear();
    manifests_.push_back(std::move(m));
    return true;
}

// Each pack comes with its manifest because the pack's bundle numbers can be resolved only there.
std::vector<std::pair<const DlcManifest*, const DlcAssetPack*>> DlcVersions::AssetPacksOf(const std::string& module) const {
    std::vector<std::pair<const DlcManifest*, const DlcAssetPack*>> out;
    for (const auto& m : manifests_)
        for (const auto& p : m->assetPacks)
            if (p.name == module) out.emplace_back(m.get(), &p);
    return out;
}

std::vector<const DlcAssetPack*> DlcVersions::AssetPacks() const {
    std::vector<const DlcAssetPack*> out;
    for (const auto& m : manifests_)
        for (const auto& p : m->assetPacks) out.push_back(&p);
    return out;
}

std::string DlcVersions::DownloadPath(const std::string& fileName) const { return download_ + "/" + fileName; }

// Looks in the download folder first, then in the packaged one if shipped files count. The
// updatable flag is not consulted here, so callers have to do that themselves.
bool DlcVersions::IsDownloaded(const DlcBundle& bundle, bool countShipped) const {
    std::error_code ec;
    for (const std::string* folder : {&download_, &packaged_}) {
        // Compares addresses, not texts, so the two folders are told apart even when both hold the
        // same path.
        if (folder == &packaged_ && !countShipped) break;
        if (folder->empty()) continue;
        const std::filesystem::path p = *folder + "/" + bundle.md5;
        // A partly written file has another size and does not count. The error code form does not
        // throw if the file vanishes between the two calls; ec is read last, after file_size has
        // set it.
        if (std::filesystem::is_regular_file(p, ec) && int64_t(std::filesystem::file_size(p, ec)) == bundle.size && !ec)
            return true;
    }
    return false;
}

// The pack must come from this manifest, or its numbers would pick other bundles. A pack without
// bundles counts as downloaded, and a needed bundle outside the pack is not looked at.
bool DlcVersions::IsDownloaded(const DlcManifest& manifest, const DlcAssetPack& pack, bool countShipped) const {
    for (int b : manifest.BundlesOf(pack))
        if (!IsDownloaded(manifest.bundles[static_cast<size_t>(b)], countShipped)) return false;
    return true;
}

}  // namespace AssetBundleMgr
