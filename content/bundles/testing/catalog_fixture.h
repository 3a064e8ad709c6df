#pragma once
// Test support: a sample asset catalog (content/bundles/catalog_writer.h).

#include "content/bundles/catalog_writer.h"

namespace AssetBundleMgr::testing {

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
