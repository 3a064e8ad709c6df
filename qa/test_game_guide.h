#pragma once
// The in-level guides of the robot's scene: the guide files beside the level
// files ("guides/" with the catalog and one file per guide) served through
// the level asset loader, a guide runner of this scene's own, and a native
// presenter in place of the scripts' one that keeps every step it was shown
// (with the tiles of its highlight mask) for the level's report. A step that
// forces a swap offers that swap to the smart player once.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "match3/core/game_oper_log.h"
#include "match3/core/item_type.h"

namespace Core {
class GameLogic;
class GameViewLogic;
class ILevelGuideRunner;
class LevelGuideRunner;
}  // namespace Core

namespace Core::QA {

// One guide step as the presenter was given it.
struct GuideStepSeen {
    int32_t guideId = 0;
    int32_t type = 0;
    std::optional<std::string> highlights, moves, textPosition, data;
    int32_t textId = 0;
    int32_t controlId = 0;
    bool force = false;
    int32_t style = 0;
    int32_t showProgressBtn = 0;
    // The mask's tiles, "row,col tile", highlighted cells first.
    std::vector<std::string> mask;
    // Moves used when the step was shown; whether it ended before the level did.
    int32_t shownAtMove = 0;
    bool ended = false;
    // The forced swap as the smart player took it: "played", or "refused" by the board.
    std::optional<std::string> forcedSwap;
    nlohmann::ordered_json ToJson() const;
};

class TestGameGuide {
public:
    static constexpr const char* CatalogFile = "LevelGuideCatalog.bytes";

    // Reads every ".bytes" file of the folder into texts under the guide
    // folder's asset paths; guides are on when the folder holds the default
    // catalog. A file that cannot be read is named in error().
    TestGameGuide(const std::string& guidesDir, std::map<std::string, std::vector<uint8_t>>& texts);
    ~TestGameGuide();
    TestGameGuide(const TestGameGuide&) = delete;
    TestGameGuide& operator=(const TestGameGuide&) = delete;

    bool on() const { return runner_ != nullptr; }
    const std::string& error() const { return error_; }

    // Before the level's logic is made: its guides are loaded (the catalog when needed),
    // unless the level's load process loads them (load false).
    void LevelLoading(int32_t levelId, bool isMaster, const std::string& group, bool load = true);
    // The board is shown: the view's events reach the event bus and the level's guides are armed.
    void LevelShown(GameLogic* logic, GameViewLogic* view);
    // The level scene shows the level and arms its guides itself: the
    // presenter only learns the level it presents.
    void ShownInScene(GameLogic* logic, GameViewLogic* view);
    // The guide files of the level that did not load, from the error lines
    // logged while it loaded (file names as paths of the guide folder).
    std::vector<std::string> LoadFaults(const std::vector<std::string>& errors) const;
    // The steps shown since LevelLoading.
    const std::vector<GuideStepSeen>& steps() const;
    // The level is released: the running step ends and the guide state is reset.
    void LevelReleased();

    // The swap the step on screen forces, once per shown step; none otherwise.
    std::optional<RobotPlayerCmd> TakeForcedSwap();

private:
    class Presenter;
    std::string error_;
    std::string guidesDir_;
    std::string group_;
    std::shared_ptr<Presenter> presenter_;
    std::unique_ptr<LevelGuideRunner> runner_;
    // What a host installed before (the scripts' runner and its hooks), restored at the end.
    ILevelGuideRunner* previousRunner_ = nullptr;
    std::function<std::string()> previousGroup_;
    std::function<std::set<ItemType>(int32_t)> previousItemTypes_;
    std::function<bool()> previousInGuiding_;
    GameLogic* logic_ = nullptr;
    int enterHandle_ = 0, unqualifiedHandle_ = 0;
};

}  // namespace Core::QA
