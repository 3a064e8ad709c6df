// The sample home (assets/home under TESSILY_SOURCE_DIR, or the current
// folder) as a content package in a scratch folder, for benchmarks and tests
// that show the whole sample world.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "engine/application.h"
#include "engine/asset_package.h"
#include "engine/testing/package_writer.h"
#include "home/edit/iso_object.h"
#include "home/edit/iso_kinds.h"
#include "home/features/feature_kinds.h"
#include "home/render/instance_object.h"
#include "home/render/render_kinds.h"

namespace home::render_testing {

class SampleHomePackage {
public:
    // `name` names the scratch folder; with `templates` the display templates
    // of every placed object are packaged too; `extra` files join the bundle
    // (a generated world's area files).
    SampleHomePackage(const std::string& name, bool templates,
                      std::vector<std::pair<std::string, std::string>> extra = {}) {
        namespace fs = std::filesystem;
        RegisterIsoComponentKinds();
        RegisterRenderComponentKinds();  // the terrain templates carry their renderers
        RegisterFeatureComponentKinds();  // the cottage and the port carry their unlock bubble
        // One folder per process: two runs of the same program must not clear each other's package.
        root = fs::temp_directory_path() / (name + "." + std::to_string(::getpid()));
        fs::remove_all(root);
        const char* src = std::getenv("TESSILY_SOURCE_DIR");
        const fs::path assets = fs::path(src != nullptr ? src : ".") / "assets/home";
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& e : fs::recursive_directory_iterator(assets / "Assets")) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            files.emplace_back(fs::relative(e.path(), assets).generic_string(),
                               std::string(std::istreambuf_iterator<char>(in), {}));
        }
        for (auto& f : extra) files.push_back(std::move(f));
        std::vector<std::pair<std::string, nlohmann::json>> trees;
        if (templates) {
            std::ifstream t(assets / InstanceObject::DisplayTemplatesFile);
            if (!t) return;
            const nlohmann::json doc = nlohmann::json::parse(t);
            for (const auto& e : doc.at("templates")) trees.emplace_back(e.at("path").get<std::string>(), e.at("tree"));
        }
        engine::Application::SetDataRoot(root.string());
        engine::testing::PackageWriter package;
        package.AddBundle("home", files);
        if (templates) package.AddTemplates("objects", trees);
        package.Write(root / "packaged");
        fs::create_directories(root / "download");
        ok = engine::AssetPackage::Initialize((root / "packaged").string(), (root / "download").string());
    }
    ~SampleHomePackage() {
        engine::AssetPackage::Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    SampleHomePackage(const SampleHomePackage&) = delete;
    SampleHomePackage& operator=(const SampleHomePackage&) = delete;

    std::filesystem::path root;
    bool ok = false;
};

}  // namespace home::render_testing
