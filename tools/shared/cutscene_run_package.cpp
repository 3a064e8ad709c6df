/*
 * Gathers story content into an asset package, writes it to disk and opens it in the engine. The
 * Add functions each put one part into a PackageWriter, which has to be filled before Write, and
 * Write has to succeed before AssetPackage::Initialize. OpenSectionPackage goes through all of
 * this with a writer of its own and leaves the package open, while CutsceneRunPackage keeps a
 * writer that callers fill before Open and shuts the package down in its destructor.
 */
#include "tools/shared/cutscene_run_package.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <tuple>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "content/formats/asset_key_mapping_generated.h"
#include "content/requests/asset_key_manager.h"
#include "engine/asset_package.h"
#include "engine/file_reader.h"
#include "engine/material_asset.h"
#include "story/npc/npc_controller.h"
#include "story/npc/npc_template.h"
#include "tools/shared/story_section_pack_writer.h"

namespace fs = std::filesystem;

void AddStoryAssetKeys(engine::PackageWriter& writer) {
    flatbuffers::FlatBufferBuilder b;
    // FlatBuffers does not allow a vector to be built inside an open table, so both empty vectors
    // exist before the mapping that refers to them.
    const auto keys = b.CreateVector(std::vector<flatbuffers::Offset<flatbuffers::String>>{});
    const auto paths = b.CreateVector(std::vector<flatbuffers::Offset<flatbuffers::String>>{});
    b.Finish(AssetBundleMgr::CreateAssetKeyMapping(b, keys, paths));
    // The buffer is binary and may hold zero bytes, so the string is built with an explicit
    // length.
    writer.AddRaw(AssetBundleMgr::AssetKeyManager::AssetKeyPath,
                  std::string(reinterpret_cast<const char*>(b.GetBufferPointer()), b.GetSize()));
}

bool AddSectionPackage(engine::PackageWriter& writer, const std::string& sections,
                       const std::vector<std::pair<std::string, nlohmann::json>>& templates, std::string& error) {
    // Materials are read before the writer is touched, so a failure here adds nothing to the
    // package.
    auto materials = story_tools::ReadSectionMaterials(sections, error);
    if (!materials) return false;
    writer.AddTemplates("story_sections", templates);
    if (materials->empty()) return true;
    std::vector<std::tuple<std::string, std::string, std::string>> assets;
    for (story_tools::SectionMaterial& m : *materials)
        assets.emplace_back(std::move(m.path), std::string(engine::kMaterialAssetKind), std::move(m.text));
    writer.AddBundle("story_materials", assets);
    return true;
}

void AddStoryCharacterAssets(const std::string& assets, engine::PackageWriter& writer) {
    // The prefix goes in front of the file's stem: a template "cup" in Props is named "Props/cup",
    // while "guard" in npcs stays "guard".
    const auto templates = StoryTemplatesOf(StoryTemplateFiles(assets, {{"Props", "Props/"}, {"npcs", ""}}));
    if (!templates.empty()) writer.AddTemplates("story_templates", templates);
    const auto clips = StoryClipAssets(assets);
    if (!clips.empty()) writer.AddBundle("story_clips", clips);
}

bool OpenSectionPackage(const std::string& sections, const std::vector<std::pair<std::string, nlohmann::json>>& templates,
                        const std::string& folder, const std::string& download, std::string& error,
                        const std::string& characters) {
    engine::PackageWriter package;
    if (!AddSectionPackage(package, sections, templates, error)) return false;
    package.Version("1.0.0");
    if (!characters.empty()) AddStoryCharacterAssets(characters, package);
    AddStoryAssetKeys(package);
    if (!package.Write(folder, error)) return false;
    std::error_code ec;
    // The result in ec is not looked at; success is decided by Initialize below.
    fs::create_directories(download, ec);
    if (!engine::AssetPackage::Initialize(folder, download)) {
        error = engine::AssetPackage::lastError();
        return false;
    }
    return true;
}

// The templates of (asset name, file) pairs, the first of a name kept, by name.
std::vector<std::pair<std::string, nlohmann::json>> StoryTemplatesOf(
    const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::pair<std::string, nlohmann::json>> templates;
    std::set<std::string> named;
    for (const auto& [name, file] : files) {
        // The first template of a name is the one packaged.
        if (!named.insert(name).second) continue;
        std::vector<uint8_t> bytes;
        // The name is already claimed here, so a later file of the same name is skipped even when
        // this one cannot be read.
        if (!engine::FileReader::ReadAll(file, bytes)) continue;
        // With exceptions off, malformed JSON gives a discarded value, which is not an object and
        // so drops out at the next check.
        nlohmann::json tree = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (tree.is_object()) templates.emplace_back(name, std::move(tree));
    }
    // Names are unique by now, so sorting by name alone fixes the order whatever order the files
    // came in.
    std::sort(templates.begin(), templates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!templates.empty()) {
        story::RegisterNpcComponentKinds();
        story::RegisterNpcTemplateKinds();
    }
    return templates;
}

std::vector<std::pair<std::string, std::string>> StoryTemplateFiles(const std::string& assets,
                                                                    const std::vector<StoryTemplateFolder>& folders) {
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives an empty range, so it adds no files.
    for (const auto& [folder, prefix] : folders)
        for (const auto& e : fs::directory_iterator(fs::path(assets) / folder, ec))
            if (e.path().extension() == story::kNpcTemplateExtension)
                files.emplace_back(prefix + e.path().stem().string(), e.path().string());
    return files;
}

// The characters' animation clips <assets>/npcs/<name>.anim, as assets of
// the clip kind named as the animation groups name them.
std::vector<std::tuple<std::string, std::string, std::string>> StoryClipAssets(const std::string& assets) {
    std::vector<std::tuple<std::string, std::string, std::string>> clips;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(assets) / "npcs", ec)) {
        std::string bytes;
        // Only the last extension is cut: "walk.run.anim" becomes the clip "walk.run". A clip that
        // cannot be read is left out without an error.
        if (e.path().extension() == kStoryClipExtension && engine::FileReader::ReadAll(e.path().string(), bytes))
            clips.emplace_back(e.path().stem().string(), story::NpcController::kAnimationClipKind, std::move(bytes));
    }
    // Directory order is unspecified; sorting keeps the bundle's order the same between runs.
    std::sort(clips.begin(), clips.end());
    return clips;
}

CutsceneRunPackage::~CutsceneRunPackage() {
    // An object whose Open never succeeded leaves the engine's package alone.
    if (opened_) engine::AssetPackage::Shutdown();
}

bool CutsceneRunPackage::Open(std::string& error) {
    if (opened_) return true;
    const fs::path folder = fs::path(data_) / "cutscene_package";
    const fs::path download = fs::path(data_) / "cutscene_download";
    std::error_code ec;
    // Clears what an earlier run wrote, so no old bundle stays beside the new ones; the download
    // folder is kept.
    fs::remove_all(folder, ec);
    writer_.Version("1.0.0");
    AddStoryAssetKeys(writer_);
    if (!writer_.Write(folder, error)) return false;
    fs::create_directories(download, ec);
    if (!engine::AssetPackage::Initialize(folder.string(), download.string())) {
        error = engine::AssetPackage::lastError();
        return false;
    }
    // Set only after Initialize succeeds, since the destructor's Shutdown depends on it.
    opened_ = true;
    return true;
}
