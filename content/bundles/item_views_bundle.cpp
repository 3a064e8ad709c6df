/*
 * Reads a manifest and a catalog from a folder, points the global loader at them, and hands out
 * template copies while it is open. Open saves the loader's mode and streaming path before
 * changing them, and Close puts both back. Each copy's operator reference is kept in a list until
 * Prune finds its life ended or Close drops them all.
 */
#include "content/bundles/item_views_bundle.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/bundles/asset_bundle_utility.h"
#include "content/bundles/asset_catalog.h"
#include "engine/game_object.h"
#include "engine/json_read.h"

namespace AssetBundleMgr {

namespace {
constexpr int kMaxManifestDepth = 8;
}

// Closes the current bundle first, so a failed Open leaves nothing open. The manifest and catalog
// are read into locals, and the members and the loader change only after both have been accepted.
bool ItemViewsBundle::Open(const std::string& folder, std::string& error) {
    Close();
    const std::filesystem::path dir(folder);
    std::ifstream in(dir / kManifestFile, std::ios::binary);
    if (!in) {
        error = "no " + std::string(kManifestFile) + " in " + folder;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    RES_ITEM_DATA row;
    std::vector<std::string> paths;
    std::string catalogFile;
    try {
        const auto m = nlohmann::json::parse(text.str(), [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > kMaxManifestDepth) throw std::runtime_error("nested too deep");
            return true;
        });
        // at() throws on a missing key and get() on a wrong type, so either ends in the catch
        // below as a false return with the reason.
        row.resName = m.at("bundle").get<std::string>();
        row.resHash = m.at("hash").get<std::string>();
        row.resSize = engine::JsonAs<int64_t>(m.at("size"));
        catalogFile = m.at("catalog").get<std::string>();
        paths = m.at("assets").get<std::vector<std::string>>();
    } catch (const std::exception& e) {
        error = std::string(kManifestFile) + ": " + e.what();
        return false;
    }
    // Names from the file stay plain file names inside the folder.
    auto plain = [](const std::string& n) {
        return !n.empty() && n.find('/') == std::string::npos && n.find('\\') == std::string::npos && n != "." &&
               n != "..";
    };
    // Both names are joined to a folder to form a file path; the bundle name is only a table key
    // and needs no such check.
    if (!plain(row.resHash) || !plain(catalogFile)) {
        error = std::string(kManifestFile) + ": a file name with a path";
        return false;
    }
    auto catalog = std::make_unique<AssetCatalog>();
    catalog->Initialize((dir / catalogFile).string());
    if (!catalog->IsValid()) {
        error = "the catalog " + (dir / catalogFile).string() + " does not read";
        return false;
    }
    row.isPackage = true;
    row.resPathType = RES_PATH_TYPE::Streaming;
    table_.clear();
    table_[row.resName] = row;
    paths_.clear();
    paths_.insert(paths.begin(), paths.end());

    previousMode_ = LoadAssetMgr::AB_MODE;
    previousStreaming_ = AssetBundleUtility::StreamingAssetBundlePath();
    AssetBundleUtility::StreamingAssetBundlePath() = folder;
    LoadAssetMgr* mgr = LoadAssetMgr::Instance();
    // Installed before bundle mode is on: no shared shader bundle is asked for.
    LoadAssetMgr::AB_MODE = false;
    mgr->InitAssetCatalog(std::move(catalog));
    // The loader gets a pointer into this object, so Close has to take the function out before the
    // object goes.
    mgr->SetGetResourceVersionFunction([this] { return &table_; });
    LoadAssetMgr::AB_MODE = true;
    open_ = true;
    return true;
}

void ItemViewsBundle::Close() {
    if (!open_) return;
    for (auto& c : copies_) InstacnceOperatorReference::DestroyOperatorReference(c);
    copies_.clear();
    pruneAt_ = kFirstPrune;
    // InstanceIfAlive is used so that closing during teardown does not create a new manager.
    if (LoadAssetMgr* mgr = LoadAssetMgr::InstanceIfAlive()) mgr->SetGetResourceVersionFunction(nullptr);
    LoadAssetMgr::AB_MODE = previousMode_;
    AssetBundleUtility::StreamingAssetBundlePath() = previousStreaming_;
    open_ = false;
}

bool ItemViewsBundle::Holds(const std::string& path) const {
    return open_ && paths_.count(path) != 0;
}

engine::GameObject* ItemViewsBundle::Instantiate(const std::string& path) {
    if (!Holds(path)) return nullptr;
    // Swept when the list has doubled since the last sweep: a sweep on every
    // copy made a level's copies cost quadratic time.
    if (copies_.size() >= pruneAt_) {
        Prune();
        // If 50 copies survive a sweep, the next one waits for 100; if 10 survive, it waits for
        // 64.
        pruneAt_ = std::max<size_t>(kFirstPrune, 2 * copies_.size());
    }
    std::shared_ptr<InstacnceOperatorReference> ref = LoadAssetMgr::Instance()->InstantiateSync(path);
    if (!ref) return nullptr;
    engine::GameObject* go = ref->Result();
    if (go == nullptr) return nullptr;
    ++instantiated_;
    copies_.push_back(std::move(ref));
    return go;
}

// References are given back inside the predicate because the elements past the new end have
// unspecified values once remove_if returns.
void ItemViewsBundle::Prune() {
    auto gone = std::remove_if(copies_.begin(), copies_.end(), [](std::shared_ptr<InstacnceOperatorReference>& c) {
        if (c->IsLifeValid()) return false;
        InstacnceOperatorReference::DestroyOperatorReference(c);
        return true;
    });
    copies_.erase(gone, copies_.end());
}

}  // namespace AssetBundleMgr
