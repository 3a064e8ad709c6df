#pragma once
// Test support: asset catalog containers built with FlatBufferBuilder.

#include <map>
#include <string>
#include <vector>

#include "content/formats/catalog_bundle_index_set_generated.h"
#include "content/formats/catalog_bundle_info_generated.h"
#include "content/formats/implicit_bundle_set_generated.h"
#include "content/formats/testing/binary_bundle_writer.h"

namespace AssetBundleMgr::testing {

struct CatalogRow {
    std::string name;
    uint32_t assetCrc;
    uint32_t bundleCrc;
    int32_t localIndex;
};
struct BundleAsset {
    std::string path;
    std::vector<uint32_t> dependentAssets;
};
struct CatalogBundle {
    std::vector<BundleAsset> assets;
    std::vector<uint32_t> dependentBundles;
};

inline std::string Finish(flatbuffers::FlatBufferBuilder& b) {
    return std::string(reinterpret_cast<const char*>(b.GetBufferPointer()), b.GetSize());
}

inline std::string MappingBytes(const std::vector<CatalogRow>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<CatalogBundleIndex>> data;
    for (const auto& r : rows)
        data.push_back(CreateCatalogBundleIndex(b, b.CreateString(r.name), r.assetCrc, r.bundleCrc, r.localIndex));
    b.Finish(CreateCatalogBundleIndexSet(b, b.CreateVector(data)));
    return Finish(b);
}

inline std::string BundleBytes(const CatalogBundle& bundle) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<BundleAssetInfo>> assets;
    for (const auto& a : bundle.assets)
        assets.push_back(CreateBundleAssetInfo(b, b.CreateString(a.path), b.CreateVector(a.dependentAssets)));
    b.Finish(CreateCatalogBundleInfo(b, b.CreateVector(assets), b.CreateVector(bundle.dependentBundles)));
    return Finish(b);
}

inline std::string ImplicitBytes(const std::map<uint32_t, std::vector<uint32_t>>& bundles) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<ImplicitBundleInfo>> infos;
    for (const auto& [crc, deps] : bundles) infos.push_back(CreateImplicitBundleInfo(b, crc, b.CreateVector(deps)));
    b.Finish(CreateImplicitBundleSet(b, b.CreateVector(infos)));
    return Finish(b);
}

// A catalog: asset A (bundle 10) uses B (bundle 20), B uses C (bundle 40);
// bundles 10 and 20 need each other; 30 needs the implicit bundle 77 (which
// needs 40) and the unknown 555. "Assets/a.prefab" differs from A only in case.
inline BinaryBundleWriter SampleCatalog(bool withImplicit = true) {
    BinaryBundleWriter w;
    w.Add("CatalogMapping", MappingBytes({{"Assets/A.prefab", 101, 10, 0},
                                          {"Assets/B.prefab", 102, 20, 0},
                                          {"Assets/C.prefab", 103, 40, 0},
                                          {"Assets/a.prefab", 104, 10, 1},
                                          {"Assets/D.prefab", 105, 30, 0},
                                          {"Assets/Bad.prefab", 106, 30, 9}}));
    if (withImplicit) w.Add("ImplicitBundle", ImplicitBytes({{77, {40, 555}}}));
    w.Add("10", BundleBytes({{{"assets/a.prefab", {102, 999}}, {"assets/lower_a.prefab", {}}}, {20}}));
    w.Add("20", BundleBytes({{{"assets/b.prefab", {103}}}, {10}}));
    w.Add("30", BundleBytes({{{"assets/d.prefab", {}}}, {77, 555}}));
    w.Add("40", BundleBytes({{{"assets/c.prefab", {}}}, {}}));
    return w;
}

}  // namespace AssetBundleMgr::testing
