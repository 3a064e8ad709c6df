#pragma once
// The headless test scene: hosts the match-3 core in place of the level
// scene. It builds and tears down one level at a time from a level order,
// steps the logic, the bus and the view in fixed steps with nothing waiting
// for a clock, serves the robot through its host callbacks, keeps the run's
// log lines and reports each level played (JSON) with the assertion
// failures its checkers reported.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/vector.h"
#include "match3/core/base_state.h"
#include "match3/core/row_col.h"
#include "qa/game_mode_info.h"
#include "qa/test_game_guide.h"
#include "qa/test_game_robot.h"

namespace engine {
class Camera;
class GameObject;
class InputField;
class RenderTexture;
class Slider;
class Text;
class Toggle;
}

namespace Lua {
class Env;
}

namespace Core {
class GameLogic;
class GameViewLogic;
class IViewFactory;
}  // namespace Core
class LevelData;

namespace Core::QA {

class ZBSocketIOComponent;
class TestRobotLocalSetView;
class TestLocalConsole;
class TestGameDebug;
class SelectLevelServer;
class SelectDebugger;

class CheckTexture;
class LevelContent;
class OwnLevelScene;
class TestGame;
class TestGameLua;
class CMDRobotMode;
class RecoveryRobotMode;
class NetRobotMode;

// A checker of the running level (board assertions). Checkers only read the
// board; a failure goes to ReportAssertFailure and into the level's report.
class ITestGameAssert {
public:
    virtual ~ITestGameAssert() = default;
    // A level was built (its logic and view root exist).
    virtual void NewLevel(TestGame&) {}
    // Each fixed-step iteration, after the view update.
    virtual void AssertUpdate(TestGame&, GameLogic*) {}
    // Just before each robot move, while the board waits for it.
    virtual void AssertStepView(TestGame&, GameLogic*) {}
    // The level ended; its report is being written.
    virtual void LevelEnd(TestGame&) {}
};

struct LogMessage {
    enum class Type : int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };
    std::string message;
    std::vector<std::string> stackTrace;
    Type type = Type::Log;
};

struct LevelGoalResult {
    int32_t id = 0;
    int32_t need = 0;
    int32_t reached = 0;
};

// What one level played came to; nothing in it depends on a clock.
struct LevelResult {
    int32_t play = 0;  // 1 for the run's first level
    int32_t level = 0;
    int64_t seed = 0;  // the level seed played
    std::string player;
    bool success = false;
    bool stalled = false;  // the level neither ended nor was won within the iteration limit
    int32_t stepsUsed = 0;  // at the win for a won level (the bonus uses the rest)
    int32_t stepLimit = 0;  // the level's starting moves
    int32_t stepsAdded = 0;  // moves added during play (watches, continues, difficulty answers), up to the win
    std::vector<LevelGoalResult> goals;
    std::vector<std::string> assertFailures;
    // The guide steps shown in the level, in order (none: no "guide" in the line).
    std::vector<GuideStepSeen> guide;
    // Guide files of the level that did not load, each with its fault (none:
    // no "guideErrors" in the line); the level was played without them.
    std::vector<std::string> guideErrors;
    // Moves the level had used when a resumed attempt handed back to the
    // player (none: no "resumedAtMove" in the line).
    std::optional<int32_t> resumedAtMove;
    // The record of a cut attempt was damaged and set aside, so the level
    // started from its first move ("record": "damaged" in the line).
    bool recordDamaged = false;
    // Goal items that flew to their icon in the goal panel (none: no panel,
    // no "goalFlights" in the line).
    std::optional<int32_t> goalFlights;
    nlohmann::ordered_json ToJson() const;
};

class TestGame {
public:
    struct Options {
        // Folder of the level files "level_N.json".
        std::string levelsDir = "assets/levels";
        // Logic iterations per fixed step (logic, bus, view, main-thread queue, robot each).
        int32_t iterationsPerStep = 1;
        // Iterations after which a level that has not ended is given up as stalled.
        int64_t maxIterationsPerLevel = 60000;
        // The item view template file (qa/level_content.h).
        std::string itemViewsFile = "assets/views/item_views.json";
        // Folder of the item view bundle that tools/view_bundle_tool builds;
        // the views it holds are instantiated through the asset loader from
        // it. Empty: every view template comes from the content stand-in.
        std::string viewBundleDir;
        // The heap figures at each level start (startMemory), for the details
        // report. A run that never reads that report turns them off: they
        // come from a walk over every free block of the heap.
        bool memoryAtLevelStart = true;
        // The time of each logic step, counted in 5 ms buckets for the details
        // report's profiler. A run that never reads that report turns it off:
        // two clock reads a step are a hundredth of a level's time.
        bool stepTimes = true;
        // Folder of the in-level guide files (the catalog "LevelGuideCatalog.bytes"
        // and a "LevelGuideN.bytes" per guide). Empty: "guides" in the levels
        // folder. Without a catalog there no guide runs.
        std::string guidesDir;
        // The level's objects go into a scene of their own ("GameScene", active
        // while the game lives), which its end unloads: objects kept across
        // scene loads and the other scenes stay, as in the game. Off, the whole
        // engine world is reset at its start and end (a test's fresh world).
        bool ownScene = false;
        // The level is played by its logic alone, the least any robot playing
        // it does: no view root, no view preload, no goal panel, no board
        // checks, no guides and no scripts' level calls; the logic-to-view
        // channel goes back unread each step; the move is asked for in the
        // step in which the logic starts waiting in its swap state (not when a
        // view would reach it) and its answer goes in as the robot's does; the
        // level's end and its win come from the logic's own states. The robot
        // bench's floor plays this way.
        bool logicOnly = false;
    };

    // The scene a level of its own scene plays in (Options::ownScene).
    static constexpr const char* kLevelSceneName = "GameScene";
    static inline TestGame* _Instance = nullptr;
    static inline bool isAvailable = false;
    static TestGame* Instance() { return _Instance; }
    static bool IsAvailable() { return isAvailable; }
    // A phone shake while the test game runs: nothing happens to the board.
    static void PreparePhoneShaken(int32_t /*shakeType*/) {}
    // The tester's switch between the new and the old flag rules; on only inside the test scene.
    static inline int32_t MainThreadId = 0;       // the thread that made the scene
    static inline bool isAvailableEditor = false;  // held for the scripts only
    static inline bool IsFromAppMain = false;      // set by the scripts before they open the scene
    static inline int32_t EditorStep = 0;          // fixed steps while IsPlaying is off
    static inline bool IsPlaying = true;
    static inline bool useNewFlag = false;
    static bool IsUseNewFlag() { return useNewFlag && isAvailable; }
    static void SetUseNewFlag(bool on) { useNewFlag = on; }

    TestGame();
    explicit TestGame(Options options);
    // Why the item view file of the options did not read (naming it); empty when it did.
    const std::string& viewsError() const;
    // Why the view bundle of the options did not open; empty when it did or none was asked for.
    const std::string& viewBundleError() const;
    // A guide file that could not be read; empty when the guides loaded (or there are none).
    const std::string& guideError() const;
    bool guidesOn() const;
    // Views made from the view bundle so far.
    int viewBundleInstances() const;
    ~TestGame();
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;
    // Expires when the scene is deleted, for the handles the scripts keep.
    std::weak_ptr<const void> lifetime() const { return life_; }

    // ---- the robot ----
    TestGameRobot* testGameRobot() { return robot_.get(); }
    // The scene's widgets, built with it: the robot settings panel, the test
    // console, the debug panels and the two pickers.
    TestRobotLocalSetView* robotSetView() const { return robotSetView_; }
    TestLocalConsole* localConsole() const { return localConsole_; }
    TestGameDebug* testGameDebug() const { return testGameDebug_; }
    SelectLevelServer* selectLevelServer() const { return selectLevelServer_; }
    SelectDebugger* selectDebugger() const { return selectDebugger_; }
    // The level editor's link, which the pickers connect (QA builds with
    // editor input only; null otherwise).
    ZBSocketIOComponent* editorLink() const { return socketIO; }
    ZBSocketIOComponent* socketIO = nullptr;
    bool robotStart() const { return robot_ && robot_->isOn(); }
    // Hands the robot its order (chooses its mode; the first level order waits for the next step).
    void StartRobotTest(const std::string& order);
    // The order in serverInput, or the LAN test server's address when it is empty.
    void StartRobotTest();
    static constexpr const char* kLanTestServer = "http://127.0.0.1:9999";
    // The input holding the robot order. "c" typed alone is short for the
    // A/B test order on the first level with the new-match rules.
    engine::InputField* serverInput = nullptr;
    void SetServerInput(engine::InputField* input);
    // Switches the robot on or off; robotText then reads "机器人 :关" while it is on, "机器人 :开" while off.
    void turnOrOffRobotTest();
    // The robot's run is over and its last level has been reported.
    bool RunOver() const;

    // ---- levels ----
    // Starts the level an order describes (at the next fixed step).
    void ChangeLevel(const LevelOrder& order);
    // Starts a level of the level files as the scene's first level is
    // started: the level id names the file, with the group prefix, level
    // type, view levels of detail and super pinwheel kind given; the frame
    // rate and new-match flag are the core's own.
    void AsyncPlay(int32_t levelId, const std::string& levelDataGroupPrefix, int64_t levelType, int32_t logicFrameRate,
                   bool isNewMatch, const std::string& viewLods, const std::string& superPinwheelType);
    // The level's end: its release runs on the main thread at the next fixed step.
    void GameLogicEndCallback();
    void SetAbTest(int32_t id, const std::string& group);
    int32_t LevelId() const { return levelId; }
    GameLogic* GetGameLogic() const { return logic_.get(); }
    GameViewLogic* GetGameViewLogic() const { return view_.get(); }
    int32_t getLeftStep() const;
    int32_t getUseStep() const;
    bool IsGameLogicDestroyed() const { return logic_ == nullptr; }
    // Ends the level: its view and logic go, then the logic side's pools are swept.
    void GameLogicEndRelease();

    // ---- the scene's references and switches ----
    engine::Camera* mainCamera = nullptr;  // the board camera
    engine::GameObject* gameBoard = nullptr;
    // The goal panel's icons: "targetPos<i>" marks where icon i sits, for the
    // scripts' flights at each level start.
    std::vector<engine::GameObject*> targetsGo;
    // The goal panel's moves text, marked as "stepTextPos" the same way.
    engine::GameObject* stepTextGo = nullptr;
    IViewFactory* ViewFactory = nullptr;   // the level view factory (the core's own)
    // Views, goal objects and the logic side's pools are cleared before each
    // level; off, pools live from level to level.
    bool clearView = false;
    engine::Toggle* ddaToggle = nullptr;
    engine::Toggle* showCollectToggle = nullptr;
    engine::GameObject* gameLogicDebug = nullptr;  // shown exactly while the show switch is on
    engine::Text* showText = nullptr;
    engine::Text* pauseText = nullptr;
    engine::Text* robotText = nullptr;
    engine::Text* levelText = nullptr;
    engine::Text* showEffectText = nullptr;  // "Eff Off" while the effect mask is on, else "Eff On"
    engine::Text* framesText = nullptr;
    engine::Text* speedText = nullptr;
    engine::Slider* slider = nullptr;  // currFrame / totalFrame while the show switch is on
    float speed = 1;
    int32_t currFrame = 0;
    int32_t totalFrame = 1;
    CheckTexture* checkTexture = nullptr;  // the screen comparer
    void SetGameLayer(engine::GameObject* layer);
    bool isShow() const { return _isShow; }
    // Flips the show switch (showText "Hide" while on, "Display" while off).
    void OnShowClick();
    void OnPauseClick() {}
    // The difficulty switch follows ddaToggle.
    void OnDDAToggle();
    // With a robot: cameras to the opposite of the board camera's state, sound off exactly when they go on.
    void CameraAndAudio();
    // Every child of "Cameras" and the "UICamera" of "UIRoot".
    static void SetCamera(bool active);
    // Stores the flag as the player's music-off and sound-effects-off settings.
    static void SetAudio(bool off);
    // The scripts' "UpdateCollect" with showCollectToggle's state.
    void updateCollectAnim();
    static engine::Vector3 GetBoosterChargerPosition() { return {}; }
    // At least that high a screen becomes that high, windowed, its width cut in proportion.
    static void FixedResolution(int32_t height);

    // ---- stepping ----
    void FixedUpdate();
    // Fixed steps until the run is over, an error stops it or maxSteps ran; false on an error.
    bool RunToEnd(int64_t maxSteps = INT64_MAX);

    // ---- checks and reports ----
    // The test scene's versions of the level scene's board operations, which
    // the view side uses while this scene runs. There is no frozen board image
    // here (the screen check draws the board on demand), so releasing it has
    // nothing to free; the switch is kept.
    void CaptureGameCamera() {}
    void SetCanCapture(bool can) { canCapture = can; }
    bool canCapture = false;
    // The board point of the cell in world space, through the game layer.
    engine::Vector3 getWorldPositionByRowCol(int32_t row, int32_t col) const;
    // The same for a board root and a level logic given.
    static engine::Vector3 getWorldPositionByRowCol(engine::GameObject* boardRoot, GameLogic* logic, int32_t row,
                                                    int32_t col);
    // The board as drawn (the visible sprites of the game layer) into target, for the screen check.
    void CaptureBoard(engine::RenderTexture& target) const;
    engine::GameObject* gameLayer() const { return gameLayer_; }
    void AddAssert(ITestGameAssert* check);
    void RemoveAssert(ITestGameAssert* check);
    void ReportAssertFailure(const std::string& text);
    // Called with each level's report as it is made (and kept in results).
    std::function<void(const LevelResult&)> onLevelResult;
    std::vector<LevelResult> results;
    // An error that stopped the run (a level that could not be loaded), empty when none.
    const std::string& error() const { return error_; }
    const std::vector<LogMessage>& messages() const { return _messages; }
    nlohmann::ordered_json GetCollectLogicSpendTimeDetails() const;

    int32_t levelId = 0;
    int64_t frames = 0;       // iterations since the level began
    int64_t totalFrames = 0;  // iterations of the run

    // ---- the Lua side ----
    // Looks for the scripts' table "TestGameScene" in this machine at every
    // step until it exists; the robot waits for it. Without it the robot may
    // act at once and nothing is called.
    void AttachLua(Lua::Env& env);
    TestGameLua* lua() const { return lua_.get(); }

    // ---- input, over the view-to-logic channel ----
    // A touch at a point of the board layer (the board's own coordinates);
    // nothing is sent while the level scene forbids touches.
    void TouchBegin(Point boardPoint);
    void TouchMove(Point boardPoint);
    void TouchEnd();
    // The tool buttons: the boosters only while a tool may be used now.
    void useHammer();
    void useRake();
    void useGlove();
    void useCleaner();
    void usePlusFive();

#ifdef TESSILY_EDITOR_INPUT
    // ---- levels from the level editor (never in release builds) ----
    // The editor's "editor_message": {"type": "Editor.Play", "data": <level file in Base64>}.
    // Ignored while the robot runs a mode that takes editor levels itself;
    // the level is played at the next fixed step. False for a message that
    // cannot be read.
    bool OnEditorMessage(const std::string& message);
    // The longest message taken: a level file is a few hundred kilobytes at most.
    static constexpr size_t kMaxEditorMessageBytes = 8u << 20;
    // Takes the link's "editor_message" events (each message's first argument).
    void AttachEditorLink(ZBSocketIOComponent& link);
    // The last level received (a level order with a negative "level" plays it again).
    std::vector<uint8_t> customlevelDataStr;
    std::vector<uint8_t> socketlevelDataStr;
#endif

    // ---- checks for the robot ----
    // Compares the level's replay record with the one of the last call (not
    // after a reset); a difference is logged as an error.
    void CheckGameLogicSame(bool reset);
    std::string preGameOperLog;
    // Draws the board into the newer of two textures and, unless reset,
    // compares it with the older one (CheckTexture, which logs a difference);
    // then the robot goes on with its move.
    void CheckTextureSame(bool reset);
    // A check waits this long before it draws the board.
    static constexpr std::chrono::seconds kCheckWait{1};
    // A check asked for and not yet answered (waiting to draw, or comparing).
    bool textureCheckPending() const;
    bool checkTag = false;
    static constexpr int kCheckWidth = 384;
    static constexpr int kCheckHeight = 256;
    std::unique_ptr<engine::RenderTexture> oldTexture;
    std::unique_ptr<engine::RenderTexture> newTexture;

    // ---- logs and statistics ----
    // A log line as written to the log file (indented JSON, the type by name).
    static std::string LogMessageText(const LogMessage& message);
    // The process's memory figures in megabytes.
    static std::string MemoryReport();
    // Writes the collected log lines with a summary to
    // "<persistent data>/Logs/<local time>.txt", drops them and saves the
    // level's replay record; answers the log file's path, empty on failure.
    std::string OnSaveLog();
    float GetAvgFrame() const { return gameTime > 0 ? static_cast<float>(frames) / gameTime : 0.0f; }
    // Fixed steps by their time (message delivery and view), 5 ms buckets.
    nlohmann::ordered_json spendTimeCollect = nlohmann::ordered_json::object();
    std::string startMemory;
    float gameTime = 0;  // seconds of level time since the level began
    // The goal panel.
    GameModeInfo gameModeInfo;
    void updateDebugUIInfo();

private:
    void buildLevel(const LevelOrder& order);
    // The scene's first level once the scripts' table is there: level 1 with
    // the A/B test's level data and the scripts' level configuration.
    void playFirstLevel();
    std::optional<float> timeScaleBefore_;
    // The scene object named name, made where the goal panel's object shows
    // when there is none yet (the marks outlive the level).
    engine::GameObject* goalMark(const std::string& name, engine::GameObject* shown) const;
    // Counts the levels built: a release queued for one level leaves the next alone.
    std::atomic<int64_t> levelSerial_{0};
    // Options::logicOnly: the logic's own signals, wired at the level's start
    // and acted on after each of its frames.
    void wireLogicOnly();
    void afterLogicOnlyFrame();
    void requestMoveOfLogic();
    // The level was won (the view's win, or the logic's with Options::logicOnly).
    bool levelWon() const;
    struct LogicOnlySignals {
        bool waitsForMove = false;
        bool postSuccess = false;
        bool won = false;
        std::optional<bool> ended;  // the level's end, won or not
    } logicOnly_;
    void finishLevel(bool stalled);
    void destroyRoots();
    void addLog(LogMessage::Type type, std::string_view text);
    void installBridges();
    void countStepTime(int64_t nanoseconds);
    // What countStepTime leaves out of line, so that its common count stays a
    // light call: the count of the last bucket when it is no plain integer
    // (given), or a step in another bucket (none given).
    [[gnu::noinline]] void countStepTimeRare(int64_t upper, nlohmann::ordered_json* sameBucketCount);
#ifdef TESSILY_EDITOR_INPUT
    // The record of the editor bytes waiting or kept, none when they do not read.
    std::shared_ptr<::LevelData> editorLevelRecord(bool reset);
    void playWaitingEditorLevel();
    bool editorLevelPending_ = false;
    bool editorReset_ = false;
#endif

    Options options_;
    void textureChecked(bool same);
    void drawAndCompareBoard();
    std::optional<std::chrono::steady_clock::time_point> textureDrawAt_;
    bool _isShow = true;
    // A level started by AsyncPlay: the level file and its load values as given.
    struct AsyncPlayArgs {
        std::string prefix;
        int64_t levelType = 0;
        std::string viewLods;
        std::string superPinwheelType;
    };
    std::optional<AsyncPlayArgs> asyncPlay_;
    std::unique_ptr<LevelContent> content_;
    // With Options::ownScene: the level's scene, the active one while the game lives.
    std::unique_ptr<OwnLevelScene> ownScene_;
    engine::GameObject* gameLayer_ = nullptr;
    void buildWidgets();
    int luaFace_ = -1;
    engine::ObjectRef<engine::GameObject> widgets_;
    TestRobotLocalSetView* robotSetView_ = nullptr;
    TestLocalConsole* localConsole_ = nullptr;
    TestGameDebug* testGameDebug_ = nullptr;
    SelectLevelServer* selectLevelServer_ = nullptr;
    SelectDebugger* selectDebugger_ = nullptr;
    std::unique_ptr<TestGameRobot> robot_;
    std::unique_ptr<GameLogic> logic_;
    std::unique_ptr<GameViewLogic> view_;
    std::shared_ptr<::LevelData> record_;
    std::optional<LevelOrder> pendingOrder_;
    std::vector<ITestGameAssert*> asserts_;
    void takeBoardFailures();
    // The robot's mode as the two kinds the scene asks about at every iteration;
    // cast again only when the mode (its address or its type) changes.
    struct ModeKinds {
        const void* mode = nullptr;
        const std::type_info* type = nullptr;
        CMDRobotMode* cmd = nullptr;
        RecoveryRobotMode* recovery = nullptr;
        NetRobotMode* net = nullptr;
    };
    // Asked a few times every iteration: the unchanged mode is answered here.
    const ModeKinds& modeKinds() const {
        IRobotMode* mode = robot_ ? robot_->RobotMode.get() : nullptr;
        if (mode == modeKinds_.mode && (mode == nullptr ? modeKinds_.type == nullptr : &typeid(*mode) == modeKinds_.type))
            return modeKinds_;
        return castModeKinds(mode);
    }
    const ModeKinds& castModeKinds(IRobotMode* mode) const;
    mutable ModeKinds modeKinds_;
    // The step-time bucket counted last and where its entry stands, so that a
    // run of steps in one bucket is counted without looking the bucket up.
    int64_t lastStepBucket_ = -1;
    size_t lastStepEntry_ = 0;
    std::string lastStepKey_;
    // The replay robot's run is over (or none runs).
    bool replayOver() const;
    bool replayRunning() const;
    bool levelAtRest() const;
    bool replayLevel_ = false;
    int32_t restFrames_ = 0;
    bool ddaOpenBefore_ = false;
    std::vector<std::string> levelFailures_;
    std::vector<LogMessage> _messages;
    mutable std::mutex messagesMutex_;
    std::string error_;
    int32_t plays_ = 0;
    int64_t levelSeed_ = 0;
    int32_t stepLimit_ = 0;
    std::optional<int32_t> winSteps_;
    std::optional<int32_t> winAdded_;
    // Moves the running level holds beyond its start (left plus used, less the start).
    int32_t addedSteps() const;
    bool reported_ = true;
    bool runReported_ = false;
    int logSink_ = 0;
    std::unique_ptr<TestGameLua> lua_;
    TestGameGuide* guide_ = nullptr;  // the content's
    // The level played runs its guides (none while a record is replayed).
    bool guidedLevel_ = false;
    // The level's guide files that did not load.
    std::vector<std::string> guideErrors_;
    std::shared_ptr<const void> life_ = std::make_shared<char>(0);
};

}  // namespace Core::QA
