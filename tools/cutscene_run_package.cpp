#include "tools/cutscene_run_package.h"

#include <filesystem>

#include "engine/asset_package.h"

namespace fs = std::filesystem;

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
    writer_.Write(folder);
    fs::create_directories(download, ec);
    if (!engine::AssetPackage::Initialize(folder.string(), download.string())) {
        error = engine::AssetPackage::lastError();
        return false;
    }
    opened_ = true;
    return true;
}
