/*
 * Records which assets are in use and which bundles they draw on, so the assets behind a bundle
 * can be listed. One shared entry per path is reachable by path and from the list of each bundle
 * it needs. Adds and removes are meant to come in pairs and do nothing while the analyzer is
 * disabled; the logging switch decides whether repeats are counted.
 */
#include "content/loading/x_asset_ref_bundle_analyzer.h"

#include <algorithm>

#include "engine/asset_package.h"
#include "runtime/logging/zb_debug.h"

namespace AssetBundleMgr {

xAssetRefBundleData::xAssetRefBundleData(std::string path) : assetPath(std::move(path)) {
    const std::string bundle = engine::AssetPackage::BundleOf(assetPath);
    // A path that belongs to no bundle keeps an empty list, so it is tracked by path but appears
    // under no bundle.
    if (!bundle.empty()) depBundles = engine::AssetPackage::BundleWithDependencies(bundle);
}

std::string xAssetRefBundleData::GetBundlesString() const {
    std::string out;
    for (const auto& b : depBundles) {
        if (!out.empty()) out += ',';
        if (auto file = engine::AssetPackage::Bundle(b)) out += file->md5;
    }
    return out;
}

void xAssetRefBundleAnalyzer::AddAsset(const std::string& path) {
    if (!_enabled) return;
    // Loads of a path are counted and shared only while logging is on; off,
    // each add starts a fresh entry (the cheaper bookkeeping of a release run).
    const bool logging = ZBDebug::EnableLog;
    if (auto it = _pathMap.find(path); it != _pathMap.end()) {
        ++it.value()->count;
        if (logging) return;
    }
    auto data = std::make_shared<xAssetRefBundleData>(path);
    data->count = 1;
    if (logging) _datas.push_back(data);
    _pathMap[path] = data;
    for (const auto& b : data->depBundles) {
        auto& list = _bundleMap[b];
        // Keeps a path listed once per bundle even when a fresh entry replaces an earlier one.
        if (std::none_of(list.begin(), list.end(), [&](const auto& e) { return e->assetPath == path; }))
            list.push_back(data);
    }
}

void xAssetRefBundleAnalyzer::RemoveAsset(const std::string& path) {
    if (!_enabled) return;
    auto it = _pathMap.find(path);
    if (it == _pathMap.end()) return;
    // This copy keeps the entry alive after the erase, as its bundle list is still walked below.
    auto data = it->second;
    // With logging on, two adds need two removes: 2 to 1 stays, 1 to 0 goes on. With logging off,
    // the first remove drops the path.
    if (--data->count > 0 && ZBDebug::EnableLog) return;
    _pathMap.erase(it);
    if (auto d = std::find_if(_datas.begin(), _datas.end(), [&](const auto& x) { return x->assetPath == path; });
        d != _datas.end())
        _datas.erase(d);
    for (const auto& b : data->depBundles) {
        auto& list = _bundleMap[b];
        auto e = std::find_if(list.begin(), list.end(), [&](const auto& x) { return x->assetPath == path; });
        if (e != list.end()) list.erase(e);
    }
}

std::vector<std::string> xAssetRefBundleAnalyzer::GetRelativeAssets(const std::string& bundle) const {
    std::vector<std::string> out;
    if (!_enabled) return out;
    auto it = _bundleMap.find(bundle);
    if (it == _bundleMap.end()) return out;
    for (const auto& e : it->second) out.push_back(e->assetPath);
    return out;
}

std::string xAssetRefBundleAnalyzer::GetRelativeAssetsString(const std::string& bundle) const {
    std::string out;
    for (const auto& p : GetRelativeAssets(bundle)) {
        if (!out.empty()) out += ',';
        out += p;
    }
    return out;
}

}  // namespace AssetBundleMgr
