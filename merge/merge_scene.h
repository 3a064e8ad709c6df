#pragma once
// The merge event's scene as the game opens it: the root object with
// MergeMain's scene objects (the chess board, the selection frame, the piece
// and over layers, the cover sprites), the board's services wired to the
// game's own (sounds through the audio manager, the cell views under the
// chess board, piece and box views on engine objects), the board's Lua
// face installed and, for the content's script, the board's records by cell
// and the player's data folder ("MergeBoard") with the player archives the
// script keeps its game in. A host adds only its own concerns.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/vector.h"
#include "merge/merge_board_tables.h"
#include "merge/merge_item_view.h"
#include "merge/merge_main.h"
#include "runtime/core/wiring_report.h"

namespace Lua {
class Env;
}

namespace merge {

// The sprites the scene's templates carry, by name, as the board's content
// lists them ("merge_scene.json").
struct MergeSceneContent {
    static constexpr const char* kFileName = "merge_scene.json";
    std::string gridSprite1 = "Merge_Grid_1";
    std::string gridSprite2 = "Merge_Grid_2";
    std::string gridSprite3 = "Merge_Grid_HighLight";
    std::string selectSprite = "Merge_SelectFrame";
    // Entry by cover id (0 unused): 1 cobweb, 2 and 3 paper box, 4 bubble.
    std::vector<std::string> coverSprites = {"", "Cover_1", "Cover_2", "Cover_3", "Cover_4"};
    // MergeMain's templates by field name ("piecePrefab", "ConerLock",
    // "CoverBreakEffects/3", ...) to their asset paths in the package.
    std::vector<std::pair<std::string, std::string>> templates;
    static bool IsTemplateField(std::string_view field);
    // Where the shop button stands in the scene (shop purchases fly from it).
    engine::Vector3 shopIcon{0, 0, 0};

    // {"gridSprites": [3 names], "selectSprite": name, "coverSprites": [5 names],
    //  "templates": {field: asset path}, "shopIcon": [x, y, z]};
    // a missing key keeps its default. Nothing, with `error`, for any other text.
    static std::optional<MergeSceneContent> Read(std::string_view json, std::string& error);
};

class MergeScene {
public:
    // Opens the scene over the manager, with the content's script run in
    // `env`. The bridge is the script's "MergeBridge" when none is given.
    // The script's game is kept under the application's persistent data path.
    static std::unique_ptr<MergeScene> Open(MergeManager& manager, Lua::Env& env,
                                            std::unique_ptr<IMergeBridge> bridge = nullptr,
                                            const MergeSceneContent& content = {});
    // Opens it as the game's board start does: the manager first gets the
    // board's tables, layouts and level from `tables`, which outlive the board.
    static std::unique_ptr<MergeScene> Open(MergeManager& manager, MergeBoardTables& tables, Lua::Env& env,
                                            std::unique_ptr<IMergeBridge> bridge = nullptr,
                                            const MergeSceneContent& content = {});
    // The network manager's server-valid time in whole seconds, which the
    // board reads once per frame as its clock; the layer that holds the
    // network fills it. An open scene without it reads 0.
    static inline std::function<int32_t()> networkValidTime;

    ~MergeScene();
    MergeScene(const MergeScene&) = delete;
    MergeScene& operator=(const MergeScene&) = delete;

    MergeMain& main() { return *main_; }
    // The game the script saved (its "MergeBridge:LoadGame"): null with
    // nothing saved. False, with `error`, for a script that fails.
    bool LoadGame(std::shared_ptr<IMergeGameData>& game, std::string& error);
    // The content's templates that did not load from the package, each as
    // "field: path"; the views they stand for are made bare.
    const std::vector<std::string>& templateErrors() const { return templateErrors_; }
    engine::GameObject* root() const { return root_; }
    EngineMergeViews& views() { return *views_; }
    // The board's services, the scene's parts and the Lua face, each by name
    // with whether it is in place.
    WiringReport Wiring() const;

private:
    MergeScene() = default;
    MergeManager* manager_ = nullptr;
    Lua::Env* env_ = nullptr;
    engine::GameObject* root_ = nullptr;
    std::unique_ptr<EngineMergeViews> views_;
    MergeMain* main_ = nullptr;
    std::vector<engine::AssetRequestPtr> templateRequests_;
    std::vector<std::string> templateErrors_;
    bool audioTables_ = false;
};

}  // namespace merge
