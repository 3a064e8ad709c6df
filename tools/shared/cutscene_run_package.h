#pragma once
// The cut-scene run's one asset package. The engine holds a single package
// at a time, so every part of the run adds its bundles here before the
// cut-scene is prepared, and the run writes and opens it once.

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/package_writer.h"

// The package's key table, as every package ships one: the story runs' assets
// go by their paths, so it maps no key.
void AddStoryAssetKeys(engine::PackageWriter& writer);

// The built section packs' part of a package: their templates, and the mask
// materials written beside them ("materials/" of `sections`) as one bundle
// under their asset paths. Every run that packages the sections goes through
// here, so a slice mask never plays without its material. False, with the
// reason, for a material that does not check; no materials folder adds none.
bool AddSectionPackage(engine::PackageWriter& writer, const std::string& sections,
                       const std::vector<std::pair<std::string, nlohmann::json>>& templates, std::string& error);

// The characters' animation clips beside their templates: "<clip>.anim".
constexpr const char* kStoryClipExtension = ".anim";

// A folder of <assets> whose templates are packaged, and the prefix of their asset names.
struct StoryTemplateFolder {
    std::string folder;
    std::string prefix;
};
// The templates of (asset name, file) pairs, the first of a name kept, by name;
// the characters' kinds are registered when there is one.
std::vector<std::pair<std::string, nlohmann::json>> StoryTemplatesOf(const std::vector<std::pair<std::string, std::string>>& files);
// The (asset name, file) pairs of the templates in the folders.
std::vector<std::pair<std::string, std::string>> StoryTemplateFiles(const std::string& assets,
                                                                    const std::vector<StoryTemplateFolder>& folders);
// The characters' animation clips <assets>/npcs/<name>.anim, as (name, kind, bytes).
std::vector<std::tuple<std::string, std::string, std::string>> StoryClipAssets(const std::string& assets);
// The characters' models, their hand props and their clips of <assets>, added to a package.
void AddStoryCharacterAssets(const std::string& assets, engine::PackageWriter& writer);

// A package of the built section packs of `sections` (AddSectionPackage;
// and the characters' assets of `characters`, a content folder, when given),
// written at `folder` and opened with `download` beside it (the engine's one
// package from then on); false with the reason.
bool OpenSectionPackage(const std::string& sections, const std::vector<std::pair<std::string, nlohmann::json>>& templates,
                        const std::string& folder, const std::string& download, std::string& error,
                        const std::string& characters = {});

class CutsceneRunPackage {
public:
    explicit CutsceneRunPackage(std::string data) : data_(std::move(data)) {}
    ~CutsceneRunPackage();
    CutsceneRunPackage(const CutsceneRunPackage&) = delete;
    CutsceneRunPackage& operator=(const CutsceneRunPackage&) = delete;

    engine::PackageWriter& Writer() { return writer_; }
    // Writes the package under the data folder and opens it; false with the
    // engine's reason when it cannot. Opening twice does nothing.
    bool Open(std::string& error);

private:
    std::string data_;
    engine::PackageWriter writer_;
    bool opened_ = false;
};
