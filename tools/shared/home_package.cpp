#include "tools/shared/home_package.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "content/formats/asset_key_mapping_generated.h"
#include "content/requests/asset_key_manager.h"
#include "engine/asset_bundle.h"
#include "engine/file_reader.h"
#include "engine/json_read.h"
#include "engine/mesh_asset.h"
#include "engine/object_tree.h"
#include "engine/package_writer.h"
#include "home/click/click_asset_file.h"
#include "home/click/polygon_collision_toolkit.h"
#include "home/render/instance_object.h"
#include "runtime/motion/fly_path_asset.h"
#include "tools/shared/home_content_check.h"

namespace home_run {

namespace fs = std::filesystem;

bool WritePackage(const fs::path& assets, const fs::path& folder, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(assets / "Assets", ec)) return error = "no Assets folder under " + assets.string(), false;
    // Templates, textures, materials and meshes by their file names; everything else is read as bytes.
    std::vector<std::tuple<std::string, std::string, std::string>> files;
    for (const auto& e : fs::recursive_directory_iterator(assets / "Assets", ec)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        if (!in) return error = "cannot read " + e.path().string(), false;
        const std::string ext = e.path().extension().string();
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        const std::string relative = fs::relative(e.path(), assets).generic_string();
        // Every mode loads from these files: each is checked here, so a
        // damaged one fails the run naming it instead of leaving holes.
        if (const tables::TableRoot* root = tools::HomeContentCheck::RootOfPath(relative)) {
            const std::string fault = tools::HomeContentCheck::Check(
                *root, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
            if (!fault.empty()) return error = e.path().string() + ": " + fault, false;
        }
        // Pictures under the sprite folder are sprites (crops, icons), the others textures.
        const bool sprite = relative.rfind("Assets/Home/Sprites/", 0) == 0;
        const char* kind = ext == ".prefab"           ? engine::AssetBundle::kTemplateKind
                           : ext == ".png" && sprite ? "sprite"
                           : ext == ".png"           ? "texture"
                           : ext == ".mat"  ? "material"
                           : ext == ".mesh" ? "mesh"
                                            : "text";
        if (ext == ".prefab") {
            nlohmann::json tree;
            if (std::string why; !engine::ParseJson(bytes, tree, why))
                return error = e.path().string() + ": not a template (not JSON: " + why + ")", false;
        }
        // A scriptable asset (the edit mode's drawing, an object's click areas) is a JSON object of its members.
        if (ext == ".asset") {
            nlohmann::json doc;
            if (std::string why; !engine::ParseJson(bytes, doc, why)) return error = e.path().string() + " is not JSON: " + why, false;
            if (!doc.is_object()) return error = e.path().string() + ": not a JSON object", false;
            // The click outlines and the flight curves are read here as the world reads them: a value
            // out of range would leave an object without its outline or a flight without its path.
            std::string why;
            if (relative.ends_with(home::PolygonCollisionToolkit::PolygonAssetSuffix) &&
                !home::ClickAssetFile::Read(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &why))
                return error = e.path().string() + ": " + why, false;
            if (relative.rfind(kFlyPathFolder, 0) == 0 && !Core::FlyPathAsset::FromJson(bytes, &why))
                return error = e.path().string() + ": " + why, false;
        }
        if (ext == ".mesh")
            if (std::string why; engine::MeshFromText(bytes, why) == nullptr) return error = e.path().string() + ": " + why, false;
        files.emplace_back(relative, kind, std::move(bytes));
    }
    if (ec) return error = "cannot list " + assets.string() + ": " + ec.message(), false;
    std::sort(files.begin(), files.end());
    engine::PackageWriter package;
    package.AddBundle("home", files).Version("1.0.0");
    // The home's assets are loaded by path, but for the fly path curves,
    // which the flights ask for by key (the curve's file name).
    {
        flatbuffers::FlatBufferBuilder b;
        std::vector<flatbuffers::Offset<flatbuffers::String>> keys, paths;
        const std::string flyPaths = kFlyPathFolder;
        for (const auto& [path, kind, bytes] : files) {
            if (path.rfind(flyPaths, 0) != 0 || path.find('/', flyPaths.size()) != std::string::npos) continue;
            keys.push_back(b.CreateString(path.substr(flyPaths.size())));
            paths.push_back(b.CreateString(path));
        }
        const auto keyVector = b.CreateVector(keys);
        const auto pathVector = b.CreateVector(paths);
        b.Finish(AssetBundleMgr::CreateAssetKeyMapping(b, keyVector, pathVector));
        package.AddRaw(AssetBundleMgr::AssetKeyManager::AssetKeyPath,
                       std::string(reinterpret_cast<const char*>(b.GetBufferPointer()), b.GetSize()));
    }
    // The object templates the world shows, when the folder has them.
    const fs::path templatesFile = assets / home::InstanceObject::DisplayTemplatesFile;
    if (fs::exists(templatesFile, ec)) {
        std::string text;
        if (!engine::FileReader::ReadAll(templatesFile.string(), text)) return error = "cannot read " + templatesFile.string(), false;
        std::vector<std::pair<std::string, nlohmann::json>> templates;
        try {
            const nlohmann::json doc = engine::ParseJsonOrThrow(text);
            for (const auto& t : doc.at("templates")) {
                engine::CheckObjectTree(t.at("tree"));
                templates.emplace_back(t.at("path").get<std::string>(), t.at("tree"));
            }
        } catch (const std::exception& e) {
            return error = templatesFile.string() + ": " + e.what(), false;
        }
        std::sort(templates.begin(), templates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        package.AddTemplates("home_objects", templates);
    }
    return package.Write(folder, error);
}

}  // namespace home_run
