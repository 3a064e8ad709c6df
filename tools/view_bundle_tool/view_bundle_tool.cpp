// view_bundle_tool TEMPLATES OUTDIR
//
// Builds the item view content bundle from the template file
// (assets/views/item_views.json): one engine asset bundle holding every view
// template with its components, the asset catalog that maps each template
// path to it, and a small manifest naming both:
//
//   OUTDIR/<md5 of the bundle>          the bundle (engine/asset_bundle.h)
//   OUTDIR/ItemViewsCatalog.bytes       the catalog container
//   OUTDIR/item_views_bundle.json       {"bundle", "assets", "hash", "size", "catalog", "source"}
//
// "source" is the MD5 of the template file it was built from, by which a
// program tells whether the bundle is still the built form of that file.
//
// Every file is replaced atomically. Exit 0 when written, 1 for a template
// file that does not read, names a component kind or field the code does not
// register, or has a bad field value (the reason on standard error), 2 for
// bad usage.

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/bundles/item_views_bundle.h"
#include "content/bundles/catalog_writer.h"
#include "content/runtime/md5_utility.h"
#include "engine/atomic_file_writer.h"
#include "engine/bundle_writer.h"
#include "engine/object_tree.h"
#include "match3/scene/item_view_templates.h"
#include "match3/view/view_com_kinds.h"
#include "tools/shared/program_switches.h"

namespace {

uint32_t Crc(const std::string& text) {
    return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

bool Write(const std::string& path, std::string_view bytes) {
    std::string error;
    if (engine::AtomicFileWriter::WriteFile(path, bytes, &error)) return true;
    std::cerr << "view_bundle_tool: " << error << "\n";
    return false;
}

constexpr const char* kUsage = "usage: view_bundle_tool TEMPLATES OUTDIR\n";

}  // namespace

int main(int argc, char** argv) {
    if (auto done = tools::ProgramSwitches::Take(argc, argv, kUsage)) return *done;
    if (argc != 3) {
        std::cerr << kUsage;
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "view_bundle_tool: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    Core::RegisterViewComKinds();
    // Content that is built must be whole: a name the code cannot carry out
    // fails the build, as a dropped field does below.
    engine::TemplateNames::SetStrict(true);
    Core::ItemViewTemplates views;
    std::string error;
    if (!Core::ItemViewTemplates::Read(text.str(), views, error)) {
        std::cerr << "view_bundle_tool: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    // Content that is built must be whole: a dropped field fails the build.
    for (const std::string& e : views.fieldErrors) std::cerr << "view_bundle_tool: " << argv[1] << ": " << e << "\n";
    if (!views.fieldErrors.empty()) return 1;

    namespace T = AssetBundleMgr;
    const uint32_t bundleCrc = Crc(AssetBundleMgr::ItemViewsBundle::kBundleName);
    const std::string bundleName = std::to_string(bundleCrc);
    engine::BundleWriter bundle(bundleName);
    std::vector<T::CatalogRow> rows;
    T::CatalogBundle info;
    for (const auto& [path, tree] : views.templates) {
        // Inside a bundle assets go by their lower-case path, as the packer files them.
        std::string inner = path;
        for (char& c : inner) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        bundle.AddTemplate(inner, tree);
        rows.push_back({path, Crc(path), bundleCrc, static_cast<int32_t>(info.assets.size())});
        info.assets.push_back({inner, {}});
    }
    const std::vector<uint8_t> bytes = bundle.Bytes();
    const std::string hash = AssetBundleMgr::Md5Utility::GetMd5FromBytes(bytes);
    T::BinaryBundleWriter catalog;
    catalog.Add("CatalogMapping", T::MappingBytes(rows));
    catalog.Add("ImplicitBundle", T::ImplicitBytes({}));
    catalog.Add(bundleName, T::BundleBytes(info));
    const std::vector<uint8_t> catalogBytes = catalog.Bytes();

    const std::filesystem::path out(argv[2]);
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    nlohmann::json assets = nlohmann::json::array();
    for (const auto& [path, tree] : views.templates) assets.push_back(path);
    const nlohmann::json manifest = {{"bundle", bundleName},
                                     {"assets", assets},
                                     {"hash", hash},
                                     {"size", bytes.size()},
                                     {"catalog", AssetBundleMgr::ItemViewsBundle::kCatalogFile},
                                     {"source", AssetBundleMgr::Md5Utility::GetMd5FromString(text.str())}};
    auto view = [](const std::vector<uint8_t>& b) {
        return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
    };
    if (!Write((out / hash).string(), view(bytes)) ||
        !Write((out / AssetBundleMgr::ItemViewsBundle::kCatalogFile).string(), view(catalogBytes)) ||
        !Write((out / AssetBundleMgr::ItemViewsBundle::kManifestFile).string(), manifest.dump(1) + "\n"))
        return 1;
    // Bundles of earlier builds (named by their hash) go.
    for (const auto& e : std::filesystem::directory_iterator(out, ec)) {
        const std::string name = e.path().filename().string();
        if (name != hash && name.size() == 32 && name.find_first_not_of("0123456789abcdef") == std::string::npos)
            std::filesystem::remove(e.path(), ec);
    }
    return 0;
}
