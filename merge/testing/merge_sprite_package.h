#pragma once
// Test support: an asset package of item pictures in a scratch folder, open
// for the life of the object. Assets are {path, kind}; a sprite's bytes are its path.

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/asset_package.h"
#include "engine/testing/package_writer.h"
#include "engine/testing/scratch_dir.h"

namespace merge::testing {

class MergeSpritePackage {
public:
    explicit MergeSpritePackage(const std::vector<std::pair<std::string, std::string>>& assets) {
        std::vector<std::tuple<std::string, std::string, std::string>> files;
        for (const auto& [path, kind] : assets) files.emplace_back(path, kind, path);
        engine::testing::PackageWriter package;
        package.AddBundle("merge", files).Version("1.0.0");
        package.Write(folder_.path() + "/packaged");
        ok_ = engine::AssetPackage::Initialize(folder_.path() + "/packaged", folder_.path() + "/download");
    }
    ~MergeSpritePackage() { engine::AssetPackage::Shutdown(); }
    MergeSpritePackage(const MergeSpritePackage&) = delete;
    MergeSpritePackage& operator=(const MergeSpritePackage&) = delete;
    bool ok() const { return ok_; }

private:
    engine::testing::ScratchFolder folder_{"tessily-merge-sprites-"};
    bool ok_ = false;
};

}  // namespace merge::testing
