#pragma once
// What a level is played from outside the content package's own tables: the
// configuration tables of the content stand-in (with the robot's income
// tables and blast rings of the game's size), the item view templates (from
// the built view bundle when one is given), and the level files of a folder,
// read through the level reader the game uses (ResourceMgr: the level-data
// group of the package first) with the folder's JSON files behind it.
// One at a time; it resets the process's table registries around itself.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace AssetBundleMgr {
class ItemViewsBundle;
}

namespace Core {
class SceneContent;
}

namespace Core::QA {

class TestGameGuide;

// While it lives, the engine scene a level's objects go into ("GameScene",
// active): the scene active before comes back at its end, and the level's
// scene goes with what it holds. Off, nothing changes.
class OwnLevelScene {
public:
    static constexpr const char* kName = "GameScene";
    explicit OwnLevelScene(bool on);
    ~OwnLevelScene();
    OwnLevelScene(const OwnLevelScene&) = delete;
    OwnLevelScene& operator=(const OwnLevelScene&) = delete;

private:
    int levelScene_ = 0;
    int sceneBefore_ = 0;
};

class LevelContent {
public:
    struct Options {
        // Folder of the level files "level_N.json" (and "settings.json").
        std::string levelsDir = "assets/levels";
        // The item view template file: the content stand-in's templates, the
        // sprites they name, the views' clips and the goals' target objects.
        std::string itemViewsFile = "assets/views/item_views.json";
        // Folder of the built item view bundle; empty: the content stand-in's templates.
        std::string viewBundleDir;
        // The engine's world is reset at the start and the end (off for a
        // host whose world outlives the level).
        bool resetWorld = true;
        // Folder of the in-level guide files (the catalog "LevelGuideCatalog.bytes"
        // and a "LevelGuideN.bytes" per guide); empty: "guides" in the levels
        // folder. Without a catalog there no guide runs.
        std::string guidesDir;
    };

    explicit LevelContent(Options options);
    ~LevelContent();
    LevelContent(const LevelContent&) = delete;
    LevelContent& operator=(const LevelContent&) = delete;

    // The level file of a level number from the folder (converted once per
    // run); none, with loadFailure() saying why, when it is missing or broken.
    std::optional<std::vector<uint8_t>> levelBytes(int32_t level);
    // Why the last level file asked for could not be read; empty when it was.
    const std::string& loadFailure() const { return loadFailure_; }
    void clearLoadFailure() { loadFailure_.clear(); }
    // The level's plane label (the core's new-match rules) from "settings.json"
    // of the levels folder; a broken file is named in error().
    bool planeLabel(int32_t level);
    const std::string& error() const { return error_; }
    // Why the view bundle did not open; empty when it did or none was asked for.
    const std::string& viewBundleError() const { return viewBundleError_; }
    // Why the item view template file did not read (naming it); empty when it did.
    const std::string& viewsError() const;
    int viewBundleInstances() const;
    // The content stand-in's text assets (tables, guide files).
    std::map<std::string, std::vector<uint8_t>>& texts();
    SceneContent& content() { return *content_; }
    // The guides of the levels (their files among the texts, their runner and presenter).
    TestGameGuide& guide() { return *guide_; }

private:
    void installViewBundle();

    Options options_;
    std::unique_ptr<SceneContent> content_;
    std::unique_ptr<TestGameGuide> guide_;
    std::unique_ptr<AssetBundleMgr::ItemViewsBundle> viewBundle_;
    std::string viewBundleError_;
    std::map<int32_t, std::vector<uint8_t>> levelCache_;
    std::optional<std::set<int32_t>> levelConfig_;
    std::string loadFailure_;
    std::string error_;
};

// How a level host opens its level: the engine scene of its own first (when
// asked), then the content, whose objects go into that scene (without a
// scene of its own the world is reset around the content instead); the
// level's logic then runs on the host's step, not on a thread of its own.
std::unique_ptr<LevelContent> OpenLevelContent(LevelContent::Options options, bool ownScene,
                                               std::unique_ptr<OwnLevelScene>& scene);

}  // namespace Core::QA
