/*
 * Turns plain structs describing bundles and their assets into finished FlatBuffers byte strings,
 * one function for each container kind. Each call has its own builder: strings and vectors go in
 * first, then the table that refers to them, then the root is finished and the bytes are copied
 * out. Calls share no state, and their input is left unchanged.
 */
#pragma once
// Asset catalog containers as the packer writes them (the rows of the
// catalog's mapping, each bundle's asset list, the implicit bundles), built
// with FlatBufferBuilder; a BinaryBundleWriter puts them in one container.

#include <map>
#include <string>
#include <vector>

#include "content/formats/catalog_bundle_index_set_generated.h"
#include "content/formats/catalog_bundle_info_generated.h"
#include "content/formats/implicit_bundle_set_generated.h"
#include "content/formats/binary_bundle_writer.h"

namespace AssetBundleMgr {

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

// Call this after b.Finish, as the buffer pointer may only be read from a finished builder. The
// copy outlives the caller's local builder, and the explicit length keeps zero bytes inside the
// data.
inline std::string FinishedCatalogBytes(flatbuffers::FlatBufferBuilder& b) {
    return std::string(reinterpret_cast<const char*>(b.GetBufferPointer()), b.GetSize());
}

// Rows are written in the order given, with no sorting and no check for duplicates; no rows give a
// valid container with an empty vector.
inline std::string MappingBytes(const std::vector<CatalogRow>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<CatalogBundleIndex>> data;
    for (const auto& r : rows)
        data.push_back(CreateCatalogBundleIndex(b, b.CreateString(r.name), r.assetCrc, r.bundleCrc, r.localIndex));
    b.Finish(CreateCatalogBundleIndexSet(b, b.CreateVector(data)));
    return FinishedCatalogBytes(b);
}

inline std::string BundleBytes(const CatalogBundle& bundle) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<BundleAssetInfo>> assets;
    for (const auto& a : bundle.assets)
        assets.push_back(CreateBundleAssetInfo(b, b.CreateString(a.path), b.CreateVector(a.dependentAssets)));
    b.Finish(CreateCatalogBundleInfo(b, b.CreateVector(assets), b.CreateVector(bundle.dependentBundles)));
    return FinishedCatalogBytes(b);
}

inline std::string ImplicitBytes(const std::map<uint32_t, std::vector<uint32_t>>& bundles) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<ImplicitBundleInfo>> infos;
    // The map is walked in ascending key order, so keys inserted as 7, 3 are written as 3, 7.
    for (const auto& [crc, deps] : bundles) infos.push_back(CreateImplicitBundleInfo(b, crc, b.CreateVector(deps)));
    b.Finish(CreateImplicitBundleSet(b, b.CreateVector(infos)));
    return FinishedCatalogBytes(b);
}

}  // namespace AssetBundleMgr
