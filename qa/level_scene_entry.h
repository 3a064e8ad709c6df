#pragma once
// The level as the game enters it: the level scene (GameScene) on a scene
// object of its own with its board layer, loaded by the level load process,
// its content behind the level loader (LevelContent), and the QA layer's part
// of the scene installed: the replay robot that resumes an interrupted level
// and the move requests of the in-app robot. A program starts a level as the
// scripts start it (an interrupted attempt of that level is resumed first),
// plays it with the in-app robot, steps engine frames and reads the level's
// report once it ended. No test scene runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/object.h"
#include "qa/test_game.h"

namespace engine {
class GameObject;
}

namespace Core {
class GameScene;
}

namespace Core::QA {

class LevelContent;
class LevelGoalPanel;
class LevelSceneUiLayers;
class OwnLevelScene;
class TestGameGuide;
class TestGameRobotBehaviour;

// Makes the level scene's replay robot (mode "Recovery") and registers the
// robot's move requests with every level the scene creates.
void InstallLevelSceneRobot();

class LevelSceneEntry {
public:
    struct Options {
        // Folder of the level files "level_N.json".
        std::string levelsDir = "assets/levels";
        // The item view template file (qa/level_content.h).
        std::string itemViewsFile = "assets/views/item_views.json";
        // Folder of the built item view bundle; empty: the content stand-in's templates.
        std::string viewBundleDir;
        // The level's objects go into an engine scene of its own ("GameScene"),
        // which the entry's end unloads; off, the engine's world is reset around it.
        bool ownScene = true;
        // The level-data group the level is read from (the scripts' A/B answer
        // when they give one).
        std::string levelDataGroupPrefix = "Main";
        // Folder of the in-level guide files (the catalog and one file per
        // guide); empty: "guides" in the levels folder. They run through the
        // level scene's guide manager with a native presenter in place of the
        // scripts' one, which offers a forced swap to the robot.
        std::string guidesDir;
        // Who plays once the board is in (or a resumed attempt handed back);
        // empty: the entry's in-app robot.
        std::function<void()> startPlayer;
    };

    explicit LevelSceneEntry(Options options);
    ~LevelSceneEntry();
    LevelSceneEntry(const LevelSceneEntry&) = delete;
    LevelSceneEntry& operator=(const LevelSceneEntry&) = delete;

    // Why the content cannot serve levels (the item view file, the view
    // bundle, a guide file or the level configuration); empty when it can.
    std::string contentError() const;
    GameScene* scene() const { return scene_; }

    // Starts the level as the scripts do, with the in-app robot playing it:
    // when the data folder holds the record of an interrupted attempt of this
    // level, that attempt is replayed first and the robot goes on from where
    // it stopped. False, with the reason, when the level cannot be loaded.
    bool Play(int32_t levelId, std::string& why);
    // The level has ended (won after its bonus, or lost).
    bool Ended() const { return ended_; }
    // The report of the level last played (its play number counts the entry's plays).
    const LevelResult& result() const { return result_; }
    // Moves the level had used when a resumed attempt handed back to the
    // player; none when the level started from its beginning.
    std::optional<int32_t> resumedAtMove() const { return resumedAtMove_; }
    // The data folder held a damaged record of a cut attempt, set aside with
    // a warning: the level started from its beginning.
    bool recordDamaged() const { return recordDamaged_; }

    // Each move the level's view shows being used (moves used so far).
    std::function<void(int32_t usedSteps)> onMoveUsed;

private:
    class MoveWatch;
    void startRobot();
    void finish(bool won);
    void dropLevel();

    Options options_;
    std::unique_ptr<OwnLevelScene> ownScene_;
    std::unique_ptr<LevelContent> content_;
    std::unique_ptr<LevelGoalPanel> goalPanel_;
    TestGameGuide* guide_ = nullptr;  // the content's
    engine::ObjectRef<engine::GameObject> root_;
    engine::ObjectRef<engine::GameObject> layer_;
    std::unique_ptr<LevelSceneUiLayers> uiLayers_;
    GameScene* scene_ = nullptr;
    TestGameRobotBehaviour* robot_ = nullptr;
    int32_t plays_ = 0;
    int32_t levelId_ = 0;
    bool ended_ = true;
    bool entering_ = false;
    bool won_ = false;
    bool bonusAsked_ = false;
    std::optional<int32_t> winSteps_;
    std::optional<int32_t> winAdded_;
    int32_t stepLimit_ = 0;
    int64_t seed_ = 0;
    std::optional<int32_t> resumedAtMove_;
    bool recordDamaged_ = false;
    LevelResult result_;
};

}  // namespace Core::QA
