#include "qa/level_content.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/bundles/item_views_bundle.h"
#include "engine/scene_manager.h"
#include "content/requests/resource_mgr.h"
#include "match3/board/game_logic.h"
#include "match3/bridge/match3_config_bridge.h"
#include "match3/scene/level_asset_loader.h"
#include "match3/scene/scene_content.h"
#include "qa/robot_income_tables.h"
#include "qa/test_game_guide.h"
#include "qa/test_game_robot.h"

namespace Core::QA {

OwnLevelScene::OwnLevelScene(bool on) {
    if (!on) return;
    sceneBefore_ = engine::SceneManager::GetActiveScene().handle();
    const engine::Scene scene = engine::SceneManager::CreateScene(kName);
    levelScene_ = scene.handle();
    if (scene.IsValid()) engine::SceneManager::SetActiveScene(scene);
}

OwnLevelScene::~OwnLevelScene() {
    if (levelScene_ == 0) return;
    const engine::Scene before(sceneBefore_), level(levelScene_);
    if (before.IsValid()) engine::SceneManager::SetActiveScene(before);
    if (level.IsValid()) engine::SceneManager::UnloadScene(level);
}

std::unique_ptr<LevelContent> OpenLevelContent(LevelContent::Options options, bool ownScene,
                                               std::unique_ptr<OwnLevelScene>& scene) {
    scene = std::make_unique<OwnLevelScene>(ownScene);
    options.resetWorld = !ownScene;
    auto content = std::make_unique<LevelContent>(std::move(options));
    GameLogic::isThreadLogic = false;
    return content;
}

LevelContent::LevelContent(Options options) : options_(std::move(options)) {
#ifdef TESSILY_BUILT_LEVELS_DIR
    // The sample levels the build converted already: the same texts are not converted again.
    static std::once_flag built;
    std::call_once(built, [] { KeepBuiltLevelFiles(TESSILY_BUILT_LEVELS_DIR); });
#endif
    // The content stand-in: configuration tables and the view templates of
    // the file given; the level files are read from the folder as asked for.
    SceneContent::Options content;
    content.itemViewsFile = options_.itemViewsFile;
    content.resetWorld = options_.resetWorld;
    content_ = std::make_unique<SceneContent>(content);
    content_->hitEveryKind();
    // Incomes in the game's scale, which the smart player and the flying specials aim by.
    content_->setTable("HitSystem/Income", RobotIncomeTables::Income());
    content_->setTable("HitSystem/UnIncome", RobotIncomeTables::UnIncome());
    // Blast areas of the game's size, which the move evaluator counts on.
    for (const auto& [name, radius] : {std::pair{"BombRingMap", 2}, {"BombBombRingMap", 3}, {"FourRingMap", 1}, {"FourFourRingMap", 2}})
        content_->setTable(std::string("MatchGameCore/") + name, RobotIncomeTables::SquareRings(radius));
    // The game's level reader: the package's level data of the group (or of
    // the level type's middle name), then the folder's files.
    Match3ConfigBridge::SetLoadLevelConfigBytes(
        [this](int32_t level, std::string_view type, const std::optional<std::string>& middle)
            -> std::optional<std::vector<uint8_t>> {
            const std::optional<std::string> group = type.empty() ? std::nullopt : std::optional<std::string>(type);
            if (auto bytes = ResourceMgr::LoadLevelDataBytes(level, group, middle)) return bytes;
            return levelBytes(level);
        });
    if (!options_.viewBundleDir.empty()) installViewBundle();
    guide_ = std::make_unique<TestGameGuide>(
        options_.guidesDir.empty() ? options_.levelsDir + "/guides" : options_.guidesDir, content_->texts);
}

LevelContent::~LevelContent() {
    guide_.reset();
    viewBundle_.reset();
    // Resets every table registry (and, when asked, the engine's world).
    content_.reset();
}

std::map<std::string, std::vector<uint8_t>>& LevelContent::texts() { return content_->texts; }

void LevelContent::installViewBundle() {
    viewBundle_ = std::make_unique<AssetBundleMgr::ItemViewsBundle>();
    if (!viewBundle_->Open(options_.viewBundleDir, viewBundleError_)) {
        viewBundle_.reset();
        return;
    }
    // The bundle's templates come through the asset loader; the content keeps the rest.
    LevelAssetLoader::Callbacks cb = content_->loaderCallbacks();
    cb.has = [this, has = cb.has](const std::string& path) { return viewBundle_->Holds(path) || has(path); };
    cb.instantiate = [this, make = cb.instantiate](const std::string& path) -> engine::GameObject* {
        if (viewBundle_->Holds(path)) return viewBundle_->Instantiate(path);
        return make(path);
    };
    LevelAssetLoader::Install(std::move(cb));
}

const std::string& LevelContent::viewsError() const { return content_->viewsError; }

int LevelContent::viewBundleInstances() const { return viewBundle_ ? viewBundle_->instantiated() : 0; }

std::optional<std::vector<uint8_t>> LevelContent::levelBytes(int32_t level) {
    // A level file is converted once per run.
    if (auto it = levelCache_.find(level); it != levelCache_.end()) return it->second;
    const std::string path = options_.levelsDir + "/level_" + std::to_string(level) + ".json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        loadFailure_ = "level file not found: " + path;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ConvertLevelJsonOnce(text.str(), bytes, why)) {
        loadFailure_ = "level file " + path + " does not convert: " + why;
        return std::nullopt;
    }
    levelCache_[level] = bytes;
    return bytes;
}

bool LevelContent::planeLabel(int32_t level) {
    if (!levelConfig_) {
        // The level configuration beside the level files: which levels play with the plane
        // label (the new-match rules) on. Without the file every level has it off.
        levelConfig_.emplace();
        const std::string path = options_.levelsDir + "/settings.json";
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        std::stringstream text;
        text << in.rdbuf();
        const auto j = JsonDepthWithin(text.str()) ? nlohmann::json::parse(text.str(), nullptr, false)
                                                   : nlohmann::json(nlohmann::json::value_t::discarded);
        const auto levels = j.is_object() ? j.find("levels") : j.end();
        if (levels == j.end() || !levels->is_object()) {
            error_ = path + ": not a level configuration ({\"levels\": {\"N\": {\"planeLabel\": true}}})";
            return false;
        }
        for (const auto& [id, entry] : levels->items()) {
            const auto label = entry.is_object() ? entry.find("planeLabel") : entry.end();
            if (label != entry.end() && label->is_boolean() && label->get<bool>()) {
                try {
                    levelConfig_->insert(std::stoi(id));
                } catch (const std::exception&) {
                    error_ = path + ": level \"" + id + "\" is not a level number";
                    return false;
                }
            }
        }
    }
    return levelConfig_->count(level) != 0;
}

}  // namespace Core::QA
