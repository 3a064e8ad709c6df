#pragma once
// The fly paths' curves from the content package: a curve is the asset
// stored under its key (the fly path name and ".asset") as the text of its
// members (Core::FlyPathAsset::FromJson). Install puts this load behind the
// fly path service; a missing asset, or one that does not read as a curve,
// comes back empty, the fault logged with the key. Main thread only.

#include <string>

namespace AssetBundleMgr {

class FlyPathAssetLoader {
public:
    // The kind the curves are stored as in the package's bundles.
    static constexpr const char* kAssetKind = "text";
    static void Install();
};

}  // namespace AssetBundleMgr
