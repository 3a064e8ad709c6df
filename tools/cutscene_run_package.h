#pragma once
// The cut-scene run's one asset package. The engine holds a single package
// at a time, so every part of the run adds its bundles here before the
// cut-scene is prepared, and the run writes and opens it once.

#include <string>

#include "engine/testing/package_writer.h"

// The package's key table, as every package ships one: the story runs' assets
// go by their paths, so it maps no key.
void AddStoryAssetKeys(engine::testing::PackageWriter& writer);

// The mask materials written beside the built section packs ("materials/"
// of that folder), as one bundle under their asset paths; false, with the
// reason, for one that does not check. No folder adds nothing.
bool AddSectionMaterials(engine::testing::PackageWriter& writer, const std::string& sections, std::string& error);

class CutsceneRunPackage {
public:
    explicit CutsceneRunPackage(std::string data) : data_(std::move(data)) {}
    ~CutsceneRunPackage();
    CutsceneRunPackage(const CutsceneRunPackage&) = delete;
    CutsceneRunPackage& operator=(const CutsceneRunPackage&) = delete;

    engine::testing::PackageWriter& Writer() { return writer_; }
    // Writes the package under the data folder and opens it; false with the
    // engine's reason when it cannot. Opening twice does nothing.
    bool Open(std::string& error);

private:
    std::string data_;
    engine::testing::PackageWriter writer_;
    bool opened_ = false;
};
