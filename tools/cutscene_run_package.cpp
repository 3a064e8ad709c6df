#include "tools/cutscene_run_package.h"

#include <filesystem>

#include <flatbuffers/flatbuffers.h>

#include "content/formats/asset_key_mapping_generated.h"
#include "content/requests/asset_key_manager.h"
#include "engine/asset_package.h"

namespace fs = std::filesystem;

void AddStoryAssetKeys(engine::testing::PackageWriter& writer) {
    flatbuffers::FlatBufferBuilder b;
    const auto keys = b.CreateVector(std::vector<flatbuffers::Offset<flatbuffers::String>>{});
    const auto paths = b.CreateVector(std::vector<flatbuffers::Offset<flatbuffers::String>>{});
    b.Finish(AssetBundleMgr::CreateAssetKeyMapping(b, keys, paths));
    writer.AddRaw(AssetBundleMgr::AssetKeyManager::AssetKeyPath,
                  std::string(reinterpret_cast<const char*>(b.GetBufferPointer()), b.GetSize()));
}

CutsceneRunPackage::~CutsceneRunPackage() {
    if (opened_) engine::AssetPackage::Shutdown();
}

bool CutsceneRunPackage::Open(std::string& error) {
    if (opened_) return true;
    const fs::path folder = fs::path(data_) / "cutscene_package";
    const fs::path download = fs::path(data_) / "cutscene_download";
    std::error_code ec;
    fs::remove_all(folder, ec);
    writer_.Version("1.0.0");
    AddStoryAssetKeys(writer_);
    writer_.Write(folder);
    fs::create_directories(download, ec);
    if (!engine::AssetPackage::Initialize(folder.string(), download.string())) {
        error = engine::AssetPackage::lastError();
        return false;
    }
    opened_ = true;
    return true;
}
