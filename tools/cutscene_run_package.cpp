/*
 * Builds the package that a cut-scene run plays from and ties its open state to one object.
 * Callers add bundles through the writer first; Open then adds the key table, writes the folder
 * and initializes the engine's package, and the destructor shuts it down again.
 */
#include "tools/cutscene_run_package.h"

#include <filesystem>
#include <tuple>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "content/formats/asset_key_mapping_generated.h"
#include "content/requests/asset_key_manager.h"
#include "engine/asset_package.h"
#include "engine/material_asset.h"
#include "tools/story_section_pack_writer.h"

namespace fs = std::filesystem;

void AddStoryAssetKeys(engine::testing::PackageWriter& writer) {
    flatbuffers::FlatBufferBuilder b;
    // Vectors must be finished before the table that refers to them is started. Empty ones are
    // still stored, so a reader finds lists of length 0 instead of absent fields.
    const auto keys = b.CreateVector(std::vector<flatbuffers::Offset<flatbuffers::String>>{});
    const auto paths = b.CreateVector(std::vector<flatbuffers::Offset<flatbuffers::String>>{});
    b.Finish(AssetBundleMgr::CreateAssetKeyMapping(b, keys, paths));
    writer.AddRaw(AssetBundleMgr::AssetKeyManager::AssetKeyPath,
                  std::string(reinterpret_cast<const char*>(b.GetBufferPointer()), b.GetSize()));
}

bool AddSectionMaterials(engine::testing::PackageWriter& writer, const std::string& sections, std::string& error) {
    auto materials = story_tools::ReadSectionMaterials(sections, error);
    if (!materials) return false;
    // With no materials, success is reported without adding an empty bundle.
    if (materials->empty()) return true;
    std::vector<std::tuple<std::string, std::string, std::string>> assets;
    for (story_tools::SectionMaterial& m : *materials)
        assets.emplace_back(std::move(m.path), std::string(engine::kMaterialAssetKind), std::move(m.text));
    writer.AddBundle("story_materials", assets);
    return true;
}

CutsceneRunPackage::~CutsceneRunPackage() {
    if (opened_) engine::AssetPackage::Shutdown();
}

bool CutsceneRunPackage::Open(std::string& error) {
    if (opened_) return true;
    const fs::path folder = fs::path(data_) / "cutscene_package";
    const fs::path download = fs::path(data_) / "cutscene_download";
    std::error_code ec;
    // Removes what an earlier run wrote, so old files do not mix with the new package.
    fs::remove_all(folder, ec);
    writer_.Version("1.0.0");
    AddStoryAssetKeys(writer_);
    writer_.Write(folder);
    fs::create_directories(download, ec);
    if (!engine::AssetPackage::Initialize(folder.string(), download.string())) {
        error = engine::AssetPackage::lastError();
        return false;
    }
    // Set only after success, so the destructor never shuts down a package this object did not
    // open.
    opened_ = true;
    return true;
}
