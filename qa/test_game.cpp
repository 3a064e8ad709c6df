#include "qa/test_game.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/application.h"
#include "engine/button.h"
#include "engine/camera.h"
#include "engine/compute_shader.h"
#include "engine/game_object.h"
#include "engine/render_texture.h"
#include "engine/screen.h"
#include "engine/input.h"
#include "engine/json_read.h"
#include "engine/log_console.h"
#include "engine/object.h"
#include "engine/time.h"
#include "engine/ui_controls.h"
#include "engine/ui_graphics.h"
#include "match3/board/game_logic.h"
#include "match3/bridge/game_logic_bridge.h"
#include "match3/bridge/match3_config_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/bridge/test_game_assert_bridge.h"
#include "match3/bus/game_message_view_center.h"
#include "match3/bus/message_structs.h"
#include "match3/core/game_status.h"
#include "match3/core/logic_time.h"
#include "match3/level/level_data.h"
#include "match3/level/level_data_json.h"
#include "match3/scene/game_scene.h"
#include "match3/scene/game_message_view.h"
#include "match3/scene/game_res_manager.h"
#include "match3/scene/game_target_res_manager.h"
#include "match3/scene/level_load_process_manager.h"
#include "match3/scene/pre_load_manager_game_res.h"
#include "match3/scene/test_scene_board.h"
#include "match3/scene/view_controller.h"
#include "engine/frame_driver.h"
#include "match3/scene/level_asset_loader.h"
#include "match3/states/dda_manager.h"
#include "match3/states/game_mode.h"
#include "match3/states/recovery_level_utils.h"
#include "match3/view/game_view_logic.h"
#include "qa/board_capture.h"
#include "runtime/core/config.h"
#include "runtime/platform/ab_test_logic.h"
#include "runtime/platform/platform_tool.h"
#include "match3/scene/res_releaser.h"
#include "content/bundles/content_version_check.h"
#include "qa/check_texture.h"
#include "qa/test_game_config.h"
#include "qa/board_assert.h"
#include "qa/cmd_robot_mode.h"
#include "qa/in_level_pre_load_assert.h"
#include "qa/level_content.h"
#include "qa/net_robot_mode.h"
#include "qa/recovery_robot_mode.h"
#include "qa/robot_op.h"
#include "qa/select_debugger.h"
#include "qa/select_level_server.h"
#include "qa/zb_socket_io_component.h"
#include "qa/test_game_debug.h"
#include "qa/test_game_lua.h"
#include "qa/test_local_console.h"
#include "qa/test_robot_local_set_view.h"
#include "qa/test_game_robot_lua.h"
#include "qa/robot_random.h"
#include "qa/test_game_income_calc_view_consume_process.h"
#include "data/storage/archive.h"
#include "runtime/core/singleton.h"
#include "runtime/platform/sys_config.h"
#include "runtime/pools/main_thread_pool_manager.h"
#include "runtime/platform/vibration_manager.h"
#include "runtime/pools/pool_manager.h"
#include "services/lua/dda_call.h"
#include "services/lua/lua_manager.h"

namespace Core::QA {

namespace {

constexpr const char* kGroupPrefix = "Main";

int32_t intOf(const LevelOrder& order, const char* key, int32_t fallback) {
    auto it = order.find(key);
    if (it == order.end()) return fallback;
    return engine::JsonNumber<int32_t>(*it).value_or(fallback);
}

// Runs f on each check of a copy of the list, as a check may drop itself.
// Out of line: the hooks that call it run every frame and most runs add none.
template <class F>
[[gnu::noinline]] void ForEachAssert(const std::vector<ITestGameAssert*>& list, const F& f) {
    for (ITestGameAssert* a : std::vector<ITestGameAssert*>(list)) f(a);
}

}  // namespace

nlohmann::ordered_json LevelResult::ToJson() const {
    nlohmann::ordered_json j;
    j["play"] = play;
    j["level"] = level;
    j["seed"] = seed;
    j["player"] = player;
    j["success"] = success;
    if (stalled) j["stalled"] = true;
    j["stepsUsed"] = stepsUsed;
    j["stepLimit"] = stepLimit;
    j["stepsAdded"] = stepsAdded;
    nlohmann::ordered_json g = nlohmann::ordered_json::array();
    for (const LevelGoalResult& goal : goals) g.push_back({{"id", goal.id}, {"need", goal.need}, {"reached", goal.reached}});
    j["goals"] = std::move(g);
    j["assertFailures"] = assertFailures;
    if (!guide.empty()) {
        nlohmann::ordered_json steps = nlohmann::ordered_json::array();
        for (const GuideStepSeen& step : guide) steps.push_back(step.ToJson());
        j["guide"] = std::move(steps);
    }
    if (!guideErrors.empty()) j["guideErrors"] = guideErrors;
    if (resumedAtMove) j["resumedAtMove"] = *resumedAtMove;
    if (recordDamaged) j["record"] = "damaged";
    if (goalFlights) j["goalFlights"] = *goalFlights;
    return j;
}

TestGame::TestGame() : TestGame(Options{}) {}

TestGame::TestGame(Options options) : options_(std::move(options)) {
    _Instance = this;
    // No content update may swap the tables under a level being tested.
    AssetBundleMgr::ContentVersionCheck::SetNeedUpdate(false);
    MainThreadId = static_cast<int32_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()) & 0x7fffffff);
    // QA reads every line of the run, whatever the build's log switch says.
    Config::IsLogOpen(true);
    TestGameConfig::Init();
    engine::Application::SetTargetFrameRate(TestGameConfig::GetFrameRate());
    FixedResolution(960);
    targetsGo.reserve(3);
    // The game's scripts reach the robot while the scene is built: the
    // running machine now, a machine made later when it starts.
    luaFace_ = LuaManager::AddBindingInstaller(InstallTestGameRobotBindings);
    // While the test game is on, the Lua host's shakes go to its stub, not to the scripts' scene.
    LuaManager::SetTestGame([] { return TestGame::IsAvailable(); }, &TestGame::PreparePhoneShaken);
    if (Lua::Env* machine = LuaManager::Instance()->getLuaEnvButYouShouldNotDoThat())
        InstallTestGameRobotBindings(*machine);
    // Everything the level makes from here on is its scene's. The content:
    // configuration tables, view templates, the level files and their guides.
    content_ = OpenLevelContent({.levelsDir = options_.levelsDir,
                                 .itemViewsFile = options_.itemViewsFile,
                                 .viewBundleDir = options_.viewBundleDir,
                                 .guidesDir = options_.guidesDir},
                                options_.ownScene, ownScene_);
    guide_ = &content_->guide();
    gameLayer_ = engine::GameObject::Create("gameLayer");
    buildWidgets();
    ViewFactory = &GameResManager::Instance();
    ViewFactory->setGameLayer(gameLayer_);
    // Unless views are cleared between levels, pooled views and targets live from level to level.
    GameResManager::Instance().keepAllPools = [this] { return isAvailable && !clearView; };
    GameTargetResManager::Instance().keepAllPools = [this] { return isAvailable && !clearView; };
    isAvailable = true;
    TestSceneBoard::isAvailable = [] { return isAvailable; };
    TestSceneBoard::CaptureGameCamera = [this] { CaptureGameCamera(); };
    TestSceneBoard::SetCanCapture = [this](bool can) { SetCanCapture(can); };
    TestSceneBoard::getWorldPositionByRowCol = [this](int32_t row, int32_t col) {
        return getWorldPositionByRowCol(row, col);
    };
    robot_ = std::make_unique<TestGameRobot>();
    robot_->SetChangeLevel([this](const LevelOrder& order) { ChangeLevel(order); });
    robot_->SetChangeABTest([this](int32_t id, const std::string& group) { SetAbTest(id, group); });
    robot_->SetDetailsCallBack([this] { return GetCollectLogicSpendTimeDetails(); });
    robot_->SetGameLogicCheck([this](bool reset) { CheckGameLogicSame(reset); });
    robot_->SetTextureCheck([this](bool reset) { CheckTextureSame(reset); });
    // Without a script host the robot may act at once; with the game's Lua
    // host running, the scene's script side is that host's "TestGameScene".
    robot_->SetLuaOk();
    if (Lua::Env* host = LuaManager::Instance()->lua.get()) AttachLua(*host);
    // The smart player plays the swap a guide step forces.
    robot_->forcedMove = [this] { return guide_ ? guide_->TakeForcedSwap() : std::nullopt; };
    installBridges();
    // Script answers to difficulty checks are dropped while a replay drives the level.
    // Asked through the core's bridge, maybe off the main thread: cast here, leaving the scene's cache alone.
    LevelLoadProcessManager& loader = LevelLoadProcessManager::Instance();
    loader.hasRecoveryRobot = [this] {
        auto* mode = dynamic_cast<const RecoveryRobotMode*>(robot_ ? robot_->RobotMode.get() : nullptr);
        return mode != nullptr && !mode->ended;
    };
    // The core's bridges ask the host whether the test scene runs, plays and has its robot on.
    loader.testGameAvailable = [] { return isAvailable; };
    loader.testGamePlaying = [] {
        if (IsPlaying) return true;
        if (EditorStep < 1) return false;
        --EditorStep;
        return true;
    };
    loader.testGameRobotOn = [this] { return robotStart(); };
    // Every engine log line of the run, from any thread.
    logSink_ = engine::LogConsole::AddSink([this](engine::LogType type, std::string_view m) {
        addLog(static_cast<LogMessage::Type>(static_cast<int>(type)), m);
    });
    InLevelPreLoadAssert::isTestScene = [] { return isAvailable; };
    InLevelPreLoadAssert::isRobotOn = [this] { return robotStart(); };
    // Haptic outcomes are logged while this scene drives the game.
    VibrationManager::SetTestGameCheck([] { return isAvailable; });
}

TestGame::~TestGame() {
    GameLogicEndRelease();
    if (engine::GameObject* w = widgets_.get()) engine::Object::DestroyImmediate(w);
    LuaManager::RemoveBindingInstaller(luaFace_);
    LuaManager::SetTestGame(nullptr, nullptr);
    if (lua_) {
        lua_->Destroy();
        lua_.reset();
        Services::DDACall::Instance().isQASceneStarted = false;
    }
    engine::LogConsole::RemoveSink(logSink_);
    guide_ = nullptr;
    InLevelPreLoadAssert::ResetForTests();
    GameResManager::Instance().onViewMadeInGet = nullptr;
    GameResManager::Instance().keepAllPools = nullptr;
    GameTargetResManager::Instance().keepAllPools = nullptr;
    LevelLoadProcessManager::Instance().isNotStartPreLoad = false;
    DDAManager::Instance().ddaOpen = false;
    robot_.reset();
    LevelLoadProcessManager& loader = LevelLoadProcessManager::Instance();
    loader.hasRecoveryRobot = nullptr;
    loader.testGameAvailable = nullptr;
    loader.testGamePlaying = nullptr;
    loader.testGameRobotOn = nullptr;
    TestGameAssertBridge::Install({});
    GameLogicBridge::SetClockSeedSource(nullptr);
    Match3LogBridge::SetLogError(nullptr);
    Match3LogBridge::SetLogException(nullptr);
    Match3LogBridge::SetLogWarning(nullptr);
    Match3LogBridge::SetLog(nullptr);
    GameResManager::Instance().setGameLayer(nullptr);
    if (gameLayer_ != nullptr) engine::Object::DestroyImmediate(gameLayer_);
    gameLayer_ = nullptr;
    // Resets every table registry (and, without a scene of its own, the engine's world).
    content_.reset();
    ownScene_.reset();
    isAvailable = false;
    // The time scale the scene's levels set goes with the scene (after the world's reset).
    if (timeScaleBefore_) engine::Time::SetTimeScale(*timeScaleBefore_);
    TestSceneBoard::Clear();
    VibrationManager::SetTestGameCheck(nullptr);
    if (_Instance == this) _Instance = nullptr;
}

const std::string& TestGame::viewsError() const { return content_->viewsError(); }
const std::string& TestGame::viewBundleError() const { return content_->viewBundleError(); }

int TestGame::viewBundleInstances() const { return content_->viewBundleInstances(); }

void TestGame::installBridges() {
    // The board assertions run at every wait for a move and every iteration;
    // their failure lines join the level's report.
    TestGameAssert::ResetForTests();
    TestGameAssertBridge::Callbacks cb = TestGameAssert::BridgeCallbacks([] { return isAvailable; });
    cb.assertNewLevel = [] { TestGameAssert::NewLevel(); };
    cb.assertStepView = [this](GameLogic* logic) {
        const size_t before = levelFailures_.size();
        TestGameAssert::AssertStepLogic(logic);
        TestGameAssert::AssertStepView(logic);
        takeBoardFailures();
        if (!asserts_.empty()) ForEachAssert(asserts_, [&](ITestGameAssert* a) { a->AssertStepView(*this, logic); });
        return levelFailures_.size() == before;
    };
    cb.assertUpdate = [this](GameLogic* logic) {
        const size_t before = levelFailures_.size();
        TestGameAssert::AssertUpdate(logic);
        takeBoardFailures();
        if (!asserts_.empty()) ForEachAssert(asserts_, [&](ITestGameAssert* a) { a->AssertUpdate(*this, logic); });
        return levelFailures_.size() == before;
    };
    cb.isTestGameAssertAvailable = [] { return isAvailable; };
    TestGameAssertBridge::Install(std::move(cb));
}

void TestGame::takeBoardFailures() {
    // Already in the error log (with the send flag): kept for the report only.
    // Taken without a copy: this runs at every iteration and nearly always finds none.
    TestGameAssert::TakeFailures(levelFailures_);
}

void TestGame::addLog(LogMessage::Type type, std::string_view text) {
    std::lock_guard<std::mutex> lock(messagesMutex_);
    LogMessage m;
    m.message = std::string(text);
    m.type = type;
    _messages.push_back(std::move(m));
}

void TestGame::StartRobotTest(const std::string& order) { robot_->SetTestUrl(order); }

void TestGame::StartRobotTest() {
    const std::string order = serverInput != nullptr ? serverInput->text() : std::string();
    StartRobotTest(order.empty() ? std::string(kLanTestServer) : order);
}

void TestGame::SetServerInput(engine::InputField* input) {
    serverInput = input;
    if (input == nullptr) return;
    input->onEndEdit.AddListener([input](const std::string& text) {
        if (text != "c" && text != "C") return;
        input->SetText("local -level 1 -abtest 133:c");
        GameLogic::isNewMatch = true;
    });
}

void TestGame::turnOrOffRobotTest() {
    robot_->turnOnOrOff();
    if (robotText != nullptr) robotText->SetText(std::string("机器人 :") + (robot_->isOn() ? "关" : "开"));
}

void TestGame::OnShowClick() {
    _isShow = !_isShow;
    if (gameLogicDebug != nullptr) gameLogicDebug->SetActive(_isShow);
    if (showText != nullptr) showText->SetText(_isShow ? "Hide" : "Display");
}

void TestGame::OnDDAToggle() {
    if (ddaToggle != nullptr) DDAManager::Instance().ddaOpen = ddaToggle->isOn();
}

void TestGame::CameraAndAudio() {
    if (!robot_ || mainCamera == nullptr) return;
    const bool on = !mainCamera->gameObject()->activeSelf();
    SetCamera(on);
    SetAudio(on);
}

void TestGame::SetCamera(bool active) {
    if (engine::GameObject* cameras = engine::GameObject::Find("Cameras"))
        for (int i = 0; i < cameras->transform()->childCount(); ++i)
            cameras->transform()->GetChild(i)->gameObject()->SetActive(active);
    if (engine::GameObject* root = engine::GameObject::Find("UIRoot"))
        if (engine::Transform* ui = root->transform()->Find("UICamera")) ui->gameObject()->SetActive(active);
}

void TestGame::SetAudio(bool off) {
    // Both at once: the one setter keeps the other setting as the archive holds it.
    Global::Singleton::GetInstance<storage::UserInfoArchive>()->SetAudioData(off, off);
}

void TestGame::updateCollectAnim() {
    if (lua_) lua_->UpdateCollect(showCollectToggle != nullptr && showCollectToggle->isOn());
}

void TestGame::FixedResolution(int32_t height) {
    const int screenHeight = engine::Screen::height();
    if (height <= 0 || screenHeight < height) return;
    const float share = 1.0f - static_cast<float>(screenHeight - height) / static_cast<float>(screenHeight);
    engine::Screen::SetResolution(static_cast<int>(share * static_cast<float>(engine::Screen::width())), height);
    engine::Screen::fullScreen = false;
}

void TestGame::SetGameLayer(engine::GameObject* layer) {
    gameLayer_ = layer;
    if (ViewFactory != nullptr) ViewFactory->setGameLayer(layer);
}

void TestGame::CheckTextureSame(bool reset) {
    checkTag = !reset;
    if (!oldTexture) oldTexture = std::make_unique<engine::RenderTexture>(kCheckWidth, kCheckHeight, 0);
    if (!newTexture) newTexture = std::make_unique<engine::RenderTexture>(kCheckWidth, kCheckHeight, 0);
    // The board is drawn a second later, once what the last move set going has come to rest.
    textureDrawAt_ = checkTexture != nullptr ? checkTexture->now() + kCheckWait : CheckTexture::Clock::time_point{};
}

void TestGame::drawAndCompareBoard() {
    textureDrawAt_.reset();
    std::swap(oldTexture, newTexture);
    CaptureBoard(*newTexture);
    if (checkTag && checkTexture != nullptr) {
        // The comparer runs over the next fixed steps and logs a difference itself.
        checkTexture->Check(oldTexture.get(), newTexture.get(), [this](bool same) { textureChecked(same); });
        return;
    }
    textureChecked(true);
}

bool TestGame::textureCheckPending() const {
    return textureDrawAt_.has_value() || (checkTexture != nullptr && checkTexture->running());
}

void TestGame::textureChecked(bool same) {
    if (NetRobotMode* net = modeKinds().net) return net->OnTextureChecked(same);
    if (robot_) robot_->OnInSwapAndCanTouch();
}

void TestGame::AsyncPlay(int32_t levelId, const std::string& levelDataGroupPrefix, int64_t levelType, int32_t,
                         bool, const std::string& viewLods, const std::string& superPinwheelType) {
    ChangeLevel(LevelOrder{{"level", levelId}});
    asyncPlay_ = AsyncPlayArgs{levelDataGroupPrefix, levelType, viewLods, superPinwheelType};
}

void TestGame::GameLogicEndCallback() {
    std::weak_ptr<const void> alive = life_;
    const int64_t serial = levelSerial_.load(std::memory_order_acquire);
    GameMessageView::PostMain([this, alive, serial] {
        if (!alive.expired() && levelSerial_.load(std::memory_order_acquire) == serial) GameLogicEndRelease();
    });
}

const TestGame::ModeKinds& TestGame::castModeKinds(IRobotMode* mode) const {
    const std::type_info* type = mode != nullptr ? &typeid(*mode) : nullptr;
    modeKinds_ = {mode, type, dynamic_cast<CMDRobotMode*>(mode), dynamic_cast<RecoveryRobotMode*>(mode),
                  dynamic_cast<NetRobotMode*>(mode)};
    return modeKinds_;
}

bool TestGame::replayRunning() const {
    const RecoveryRobotMode* mode = modeKinds().recovery;
    return mode != nullptr && !mode->ended;
}

bool TestGame::replayOver() const {
    const RecoveryRobotMode* mode = modeKinds().recovery;
    return mode != nullptr && mode->ended && !pendingOrder_;
}

bool TestGame::levelAtRest() const {
    if (!logic_ || logic_->GameIsEnd()) return true;
    const StateName state = view_ ? view_->gameViewData.state : StateName::BaseState;
    if (state == StateName::FailState || state == StateName::SuccessState || state == StateName::PostSuccessState)
        return true;
    return state == StateName::SwapState && logic_->isIdleInSwapState();
}

bool TestGame::RunOver() const {
    if (!error_.empty()) return true;
    if (replayOver()) return reported_;
    const CMDRobotMode* mode = modeKinds().cmd;
    return mode != nullptr && mode->finished && mode->queue.empty() && !pendingOrder_ && reported_;
}

void TestGame::ChangeLevel(const LevelOrder& order) {
    // Without "level" and without "Recovery" nothing happens.
    if (!order.contains("level") && !order.contains("Recovery")) return;
    pendingOrder_ = order;
    asyncPlay_.reset();
}

void TestGame::playFirstLevel() {
    if (!timeScaleBefore_) timeScaleBefore_ = engine::Time::timeScale();
    engine::Time::SetTimeScale(1.3f);
    AbTestLogic* ab = AbTestLogic::GetInstance();
    // Without the scripts' A/B answers the level files' own group.
    const std::string prefix = ab != nullptr ? ab->GetLevelDataGroupPrefix().value_or(kGroupPrefix) : kGroupPrefix;
    const std::string superPinwheel = ab != nullptr ? ab->GetTestContentGroupPrefix(133).value_or("") : "";
    int64_t levelType = 0;
    try {
        lua_->getLevelConfigMaxLevel();
        GameLogic::isNewMatch = lua_->getLevelConfigPlaneLabel();
        levelType = lua_->getLevelConfigLevelType(1);
    } catch (const std::exception& e) {
        error_ = std::string("the scripts' level configuration failed: ") + e.what();
        return;
    }
    LevelLoadProcessManager::Instance().isNotStartPreLoad = true;
    AsyncPlay(1, prefix, levelType, 0, false, "", superPinwheel);
}

void TestGame::SetAbTest(int32_t id, const std::string& group) {
    addLog(LogMessage::Type::Log, "SetABTest " + std::to_string(id) + " " + group);
    if (lua_) lua_->SetABTest(id, group);
}

namespace {
engine::GameObject* Child(engine::GameObject* parent, const char* name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

// The scene's frame update on the engine's frames: a released Tab shows or
// hides the debug panel.
class TestGameFrameUpdate final : public engine::Component {
public:
    engine::GameObject* debugPanel = nullptr;

protected:
    void Update() override {
        // The test scene runs windowed.
        if (engine::Screen::fullScreen) engine::Screen::fullScreen = false;
        if (debugPanel != nullptr && engine::Input::GetKeyUp(engine::KeyCode::Tab)) debugPanel->SetActive(!debugPanel->activeSelf());
    }
};
}  // namespace

// The scene's panels as the scene lays them out: the settings panel finds its
// fields and its siblings by name when it wakes, so they are made first.
void TestGame::buildWidgets() {
    engine::GameObject* root = engine::GameObject::Create("TestGameUI");
    widgets_ = root;
    engine::GameObject* consoleGo = Child(root, "TestLocalConsole");
    Child(consoleGo, "panel");
    auto* console = consoleGo->AddComponent<TestLocalConsole>();
    console->text = Child(consoleGo, "text")->AddComponent<engine::Text>();
    console->top = Child(consoleGo, "top")->AddComponent<engine::Text>();
    localConsole_ = console;
    for (const char* name : {"RobotTest", "CameraAudioOff", "levelBg", "StartServerTest"}) Child(root, name);
    Child(root, "InputField")->AddComponent<engine::InputField>();
    // The play panel's texts and switches, and the screen comparer with its shader.
    showText = Child(root, "showText")->AddComponent<engine::Text>();
    pauseText = Child(root, "pauseText")->AddComponent<engine::Text>();
    pauseText->SetText("Pause");
    robotText = Child(root, "robotText")->AddComponent<engine::Text>();
    levelText = Child(root, "levelText")->AddComponent<engine::Text>();
    showEffectText = Child(root, "showEffectText")->AddComponent<engine::Text>();
    framesText = Child(root, "framesText")->AddComponent<engine::Text>();
    speedText = Child(root, "speedText")->AddComponent<engine::Text>();
    slider = Child(root, "slider")->AddComponent<engine::Slider>();
    ddaToggle = Child(root, "ddaToggle")->AddComponent<engine::Toggle>();
    showCollectToggle = Child(root, "showCollectToggle")->AddComponent<engine::Toggle>();
    gameLogicDebug = Child(root, "gameLogicDebug");
    // The goal panel: three goal icons and the moves text.
    engine::GameObject* goals = Child(root, "GameModeInfo");
    for (int i = 1; i <= 3; ++i) targetsGo.push_back(Child(goals, ("target" + std::to_string(i)).c_str()));
    stepTextGo = Child(goals, "stepText");
    checkTexture = Child(root, "CheckTexture")->AddComponent<CheckTexture>();
    checkTexture->computeShader = std::make_shared<engine::ComputeShader>("TextureCheck");
    // The comparer's pauses pass on the scene's own time, which runs ahead of the wall clock here.
    checkTexture->now = [this] {
        return CheckTexture::Clock::time_point{} +
               std::chrono::duration_cast<CheckTexture::Clock::duration>(
                   std::chrono::duration<double>(static_cast<double>(totalFrames) * engine::Time::fixedDeltaTime()));
    };

    engine::GameObject* panel = engine::GameObject::Create("TestRobotLocalSetView");
    panel->SetActive(false);
    panel->transform()->SetParent(root->transform(), false);
    Child(panel, "Dropdown")->AddComponent<engine::Dropdown>();
    Child(panel, "Speed")->AddComponent<engine::InputField>();
    Child(panel, "Repeat")->AddComponent<engine::InputField>();
    Child(panel, "items");
    Child(Child(panel, "Set"), "UseNewFlag")->AddComponent<engine::Button>();
    Child(panel, "ShowOrHideBtn")->AddComponent<engine::Button>();
    robotSetView_ = panel->AddComponent<TestRobotLocalSetView>();
    panel->SetActive(true);

    testGameDebug_ = TestGameDebug::Build(root);
    root->AddComponent<TestGameFrameUpdate>()->debugPanel = testGameDebug_->gameObject();
    // The show switch starts on and is flipped once: the information is hidden.
    OnShowClick();
#ifdef TESSILY_EDITOR_INPUT
    // The editor's link: its levels reach the scene, and the pickers connect
    // it to the chosen server and ask that server for its debuggers.
    socketIO = Child(root, "ZBSocketIO")->AddComponent<ZBSocketIOComponent>();
    AttachEditorLink(*socketIO);
#endif
    engine::GameObject* server = Child(root, "SelectLevelServer");
    selectLevelServer_ = server->AddComponent<SelectLevelServer>();
    selectLevelServer_->dpn = Child(server, "Dropdown")->AddComponent<engine::Dropdown>();
    engine::GameObject* debugger = Child(root, "SelectDebugger");
    selectDebugger_ = debugger->AddComponent<SelectDebugger>();
    selectDebugger_->dpn = Child(debugger, "Dropdown")->AddComponent<engine::Dropdown>();
    selectLevelServer_->socketIO = socketIO;
    selectDebugger_->socketIO = socketIO;
}

void TestGame::AttachLua(Lua::Env& env) {
    InstallTestGameRobotBindings(env);
    lua_ = std::make_unique<TestGameLua>(env);
    robot_->_luaOk = false;
    Services::DDACall::Instance().isQASceneStarted = true;
}

engine::Vector3 TestGame::getWorldPositionByRowCol(int32_t row, int32_t col) const {
    return getWorldPositionByRowCol(gameLayer_, logic_.get(), row, col);
}

engine::Vector3 TestGame::getWorldPositionByRowCol(engine::GameObject* boardRoot, GameLogic* logic, int32_t row,
                                                   int32_t col) {
    return GameScene::getWorldPositionByRowCol(boardRoot, logic, row, col);
}

engine::GameObject* TestGame::goalMark(const std::string& name, engine::GameObject* shown) const {
    if (engine::GameObject* found = engine::GameObject::Find(name)) return found;
    engine::Vector3 at{};
    if (shown != nullptr) {
        // The panel's objects sit in screen space: seen through the board
        // camera, on the plane the object lies in.
        at = shown->transform()->position();
        if (mainCamera != nullptr)
            at = mainCamera->ScreenToWorldPoint({at.x, at.y, std::abs(at.z - mainCamera->transform()->position().z)});
    }
    engine::GameObject* mark = engine::GameObject::Create(name);
    mark->transform()->SetPosition(at);
    return mark;
}

void TestGame::CaptureBoard(engine::RenderTexture& target) const { BoardCapture::Capture(gameLayer_, target); }

int32_t TestGame::getLeftStep() const { return view_ ? view_->gameViewData.leftStep : 0; }
int32_t TestGame::getUseStep() const { return view_ ? view_->gameViewData.useStep : 0; }

const std::string& TestGame::guideError() const {
    static const std::string none;
    return guide_ ? guide_->error() : none;
}

bool TestGame::guidesOn() const { return guide_ && guide_->on(); }

void TestGame::destroyRoots() {
    if (robot_) robot_->LevelReleased();
    if (guide_) guide_->LevelReleased();
    if (logic_) logic_->CloseGameMessageMode();
    if (view_) {
        if (InLevelPreLoadAssert::m_logicCache == view_.get()) InLevelPreLoadAssert::InSwapAndCanTouch();
        view_->destroy();
        if (GameViewLogic::Instance == view_.get()) GameViewLogic::Instance = nullptr;
        view_.reset();
    }
    if (logic_) {
        logic_->destroy();
        if (GameLogic::Instance == logic_.get()) GameLogic::Instance = nullptr;
        logic_.reset();
    }
    record_.reset();
    if (replayLevel_) DDAManager::Instance().ddaOpen = ddaOpenBefore_;
    replayLevel_ = false;
}

void TestGame::GameLogicEndRelease() {
    const bool hadLevel = logic_ != nullptr;
    destroyRoots();
    // The test scene sweeps only the logic side's idle objects after a level; the
    // views keep theirs for the next one.
    if (hadLevel) PoolManager::ClearPoolAfterGameScene();
}

int32_t TestGame::addedSteps() const {
    if (!logic_ || !logic_->gameMode) return 0;
    const StepMode& steps = logic_->gameMode->stepMode;
    const int64_t added = static_cast<int64_t>(steps.leftStep()) + steps.useStepNum - stepLimit_;
    return static_cast<int32_t>(std::max<int64_t>(added, 0));
}

void TestGame::finishLevel(bool stalled) {
    if (reported_) return;
    reported_ = true;
    for (ITestGameAssert* a : std::vector<ITestGameAssert*>(asserts_)) a->LevelEnd(*this);
    LevelResult r;
    r.play = plays_;
    r.level = levelId;
    r.seed = levelSeed_;
    r.player = robot_->robotPlayerMode == RobotPlayerModel::Smart ? "smart"
               : robot_->robotPlayerMode == RobotPlayerModel::Random ? "random"
                                                                     : "recovery";
    r.success = levelWon();
    r.stalled = stalled;
    r.stepLimit = stepLimit_;
    if (logic_) {
        if (GameMode* mode = logic_->gameMode.get()) {
            r.stepsUsed = winSteps_.value_or(mode->stepMode.useStepNum);
            // Moves left and used beyond the start were added; the bonus after a win spends
            // moves left, so a won level counts them at the win.
            r.stepsAdded = winAdded_.value_or(addedSteps());
            for (const Target& t : mode->getCurrTargets()) r.goals.push_back({t.id, t.needNum, t.hasNum});
        }
    }
    r.assertFailures = std::move(levelFailures_);
    levelFailures_.clear();
    if (guidedLevel_) r.guide = guide_->steps();
    r.guideErrors = std::move(guideErrors_);
    guideErrors_.clear();
    results.push_back(r);
    if (onLevelResult) onLevelResult(results.back());
}

void TestGame::buildLevel(const LevelOrder& order) {
    finishLevel(false);
    GameLogicEndRelease();
    // The replay form rebuilds the level of the loaded record with the record's settings.
    const std::shared_ptr<const GameOperLog> rec = order.contains("Recovery") ? RecoveryLevelUtils::OperLog() : nullptr;
    if (order.contains("Recovery") && rec == nullptr) {
        error_ = "no replay record to play (the record text is not a level record)";
        return;
    }
    levelId = rec ? rec->levelId : intOf(order, "level", -1);
    const std::optional<AsyncPlayArgs> play = std::exchange(asyncPlay_, std::nullopt);
    if (levelText != nullptr) levelText->SetText("Level: " + std::to_string(levelId));
    std::shared_ptr<::LevelData> editorRecord;
#ifdef TESSILY_EDITOR_INPUT
    // A negative level replays the last editor level as it came; one just received is reset.
    if (!rec && (levelId < 0 || editorLevelPending_)) editorRecord = editorLevelRecord(editorLevelPending_);
    editorLevelPending_ = false;
#endif
    if (levelId < 0 && editorRecord == nullptr) {
        error_ = "no level given: the order needs \"-level N\" (a negative level needs a level from the editor)";
        return;
    }
    // The difficulty switch follows the order.
    const auto ddaTest = order.find("ddaTest");
    DDAManager::Instance().ddaOpen = ddaTest != order.end() && ddaTest->is_boolean() && ddaTest->get<bool>();
    if (ddaToggle != nullptr) ddaToggle->SetIsOn(DDAManager::Instance().ddaOpen.load());
    if (lua_) lua_->SetSaveDDAData(DDAManager::Instance().ddaOpen.load());
    if (!rec) {
        // The level form's engine speed and haptics, then every view resource tracker let go.
        if (const auto scale = order.find("timeScale"); scale != order.end() && scale->is_number()) {
            if (!timeScaleBefore_) timeScaleBefore_ = engine::Time::timeScale();
            engine::Time::SetTimeScale(scale->get<float>());
        }
        if (const auto shake = order.find("shakeNum"); shake != order.end() && shake->is_number_integer()) {
            if (PlatformTool* haptics = PlatformTool::Instance()) {
                const int64_t rate = shake->get<int64_t>();
                haptics->SetHapticsActive(rate != 0);
                if (rate != 0) haptics->SetHapticsRate(rate);
            }
        }
        ResReleaser::Instance().releaseAllTracker();
    }
    // The robot's and the core's free generators follow the order's seed and the play count.
    const int32_t orderSeed = rec ? -1 : intOf(order, "seed", -1);
    ++plays_;
    const uint64_t runSeed = static_cast<uint64_t>(orderSeed > 0 ? orderSeed : 0);
    // The runs of a checked level are compared with each other: they draw as one run, not as
    // the n-th play of the scene, or their boards part after the first move.
    const auto checked = order.find("checkTag");
    const bool sameRuns = !rec && checked != order.end() && checked->is_boolean() && checked->get<bool>();
    const uint64_t run = sameRuns ? 0 : static_cast<uint64_t>(plays_);
    robot_->_randomSeed = RobotRandom::Mix(runSeed, run * 3 + 0);
    TestGameIncomeCalcViewConsumeProcess::Seed(RobotRandom::Mix(runSeed, run * 3 + 1));
    const uint32_t coreSeed = RobotRandom::Mix(runSeed, run * 3 + 2);
    GameLogicBridge::SetClockSeedSource([coreSeed] { return coreSeed; });

    const std::string prefix = rec ? rec->levelDataGroupPrefix : play ? play->prefix : std::string(kGroupPrefix);
    // A record without a frame rate plays at this scene's own.
    LogicTime::LogicFrameRate = rec && rec->logicFrameRate > 0 ? rec->logicFrameRate : 1;
    GameLogic::isNewMatch = rec ? rec->isNewMatch : content_->planeLabel(levelId);
    if (!content_->error().empty()) error_ = content_->error();
    if (!error_.empty()) return;
    if (rec) {
        GameLogic::maxInfiniteStepLevel = rec->maxInfiniteStepLevel;
        // The issue list the attempt was played with, exactly.
        for (int32_t id : GameLogic::getIssue())
            if (std::find(rec->issueList.begin(), rec->issueList.end(), id) == rec->issueList.end())
                GameLogic::setIssue(std::to_string(id), false);
        for (int32_t id : rec->issueList) GameLogic::setIssue(std::to_string(id), true);
    }
    content_->clearLoadFailure();
    LevelLoadProcessManager& loader = LevelLoadProcessManager::Instance();
    // The preload is worked here, all at once, before the level starts.
    loader.isNotStartPreLoad = true;
    // The scripts' level configuration names the level file of a level number.
    int32_t fileId = levelId;
    int64_t levelType = rec ? rec->levelType : play ? play->levelType : 0;
    if (lua_ && lua_->hooked() && !editorRecord && !rec && !play) {
        try {
            GameLogic::isNewMatch = lua_->getLevelConfigPlaneLabel();
            const TestGameLua::LevelConfig c = lua_->getMainLevelConfigById(levelId);
            fileId = c.levelId;
            levelType = c.levelType;
        } catch (const std::exception& e) {
            error_ = std::string("the scripts' level configuration failed: ") + e.what();
            return;
        }
    }
    // An editor level needs the tables of a first level loaded.
    LevelLoadParams params{editorRecord ? 1 : fileId,
                           prefix,
                           levelType,
                           LogicTime::LogicFrameRate,
                           GameLogic::isNewMatch,
                           rec ? rec->viewLods : play ? play->viewLods : std::string(),
                           rec ? rec->superPinwheelType : play ? play->superPinwheelType : std::string(),
                           rec && rec->bonusLevel != 0};
    if (editorRecord ? !loader.lastLoad().has_value() : loader.IsNeedLoad(params)) loader.StartLoadProcess(params, false);
    // The loader wires the core's log to the host's; this scene keeps the lines itself.
    Match3LogBridge::SetLog([this](std::string_view m) { addLog(LogMessage::Type::Log, m); });
    Match3LogBridge::SetLogWarning([this](std::string_view m) { addLog(LogMessage::Type::Warning, m); });
    Match3LogBridge::SetLogError([this](std::string_view m) {
        addLog(LogMessage::Type::Error, m);
        if (m.find(TestGameAssertBridge::NeedSendLogFlag) != std::string_view::npos) ReportAssertFailure(std::string(m));
    });
    Match3LogBridge::SetLogException([this](std::string_view m) { addLog(LogMessage::Type::Exception, m); });
    if (loader.levelData() == nullptr || !loader.LoadProcessCompleted() || !content_->loadFailure().empty()) {
        error_ = !content_->loadFailure().empty() ? content_->loadFailure()
                                                  : "level " + std::to_string(levelId) + " could not be loaded";
        return;
    }
    record_ = editorRecord != nullptr ? editorRecord : loader.levelDataShared();
    if (editorRecord == nullptr) record_->Reset();
    if (GameScene::processStreamWatch) GameScene::processStreamWatch(3, 10825, {});
    record_->extraLevelId = 0;
    record_->levelDataType = prefix;
    if (orderSeed > 0) record_->seed = orderSeed;
    if (const int32_t step = intOf(order, "step", -1); !rec && step != -1) record_->steps = step;
    if (rec) {
        record_->seed = rec->seed;
        // This scene may have given the attempt another move count: the record has it.
        if (rec->step > 0) record_->steps = rec->step;
    }
    levelSeed_ = record_->seed;
    stepLimit_ = record_->steps;
    {
        std::lock_guard<std::mutex> lock(messagesMutex_);
        _messages.clear();
    }
    gameTime = 0;
    // The play panel starts over: pause off, show switch off, the counters back.
    if (pauseText != nullptr) pauseText->SetText("Pause");
    if (_isShow) OnShowClick();
    speed = 1;
    currFrame = 0;
    totalFrame = 1;
    PreLoadManagerGameRes& preload = PreLoadManagerGameRes::Instance();
    preload.Init(&GameResManager::Instance());
    preload.setLevelData(record_.get());
    if (clearView) {
        if (ViewFactory != nullptr) ViewFactory->clear();
        GameTargetResManager::Instance().Clear();
        PoolManager::ClearPoolAfterGameScene();
    }
    if (options_.memoryAtLevelStart) startMemory = MemoryReport();
    spendTimeCollect = nlohmann::ordered_json::object();
    lastStepBucket_ = -1;
    if (!options_.logicOnly) preload.Test_LoadAll();

    GameLogicInitData data;
    data.persistentDataPath = SysConfig::AppDir();
    data.levelId = levelId;
    data.levelData = record_.get();
    data.levelDataType = prefix;
    data.isSaveGameOperLog = false;
    if (play) data.superPinwheelType = play->superPinwheelType;
    if (rec) {
        data.recovery = true;
        data.bonusLevel = rec->bonusLevel;
        data.startWithDoubleFiveItemTag = rec->startWithDoubleFiveItemTag;
        data.activitySymbol = rec->activitySymbol;
        data.superPinwheelType = rec->superPinwheelType;
        // The start boosters are part of the build; the robot never applies them.
        for (const RobotAddToolCmd& t : rec->tools)
            if (t.step == 0) data.tools.push_back(ToolVo{t.toolType, RowCol(t.row, t.col), t.isUnlimited, t.addStep, t.index});
    } else if (auto tools = order.find("toolJson"); tools != order.end() && tools->is_object()) {
        for (const auto& [type, count] : tools->items()) {
            int32_t t = 0, n = 0;
            try {
                t = std::stoi(type);
                n = count.is_number() ? engine::JsonAs<int32_t>(count) : count.is_string() ? std::stoi(count.get<std::string>()) : 0;
            } catch (const std::exception&) {
                continue;
            }
            // A count past the bound is a bad order (the program refuses it); here it hands out nothing.
            if (n > CMDRobotMode::MaxToolCount) continue;
            for (int32_t i = 0; i < n; ++i) data.tools.push_back(ToolVo{t, RowCol(-1, -1), false, 0, 0});
        }
    }

    frames = 0;
    guidedLevel_ = guide_ && guide_->on() && rec == nullptr && !options_.logicOnly;
    guideErrors_.clear();
    if (guidedLevel_) {
        size_t logged = 0;
        {
            std::lock_guard<std::mutex> lock(messagesMutex_);
            logged = _messages.size();
        }
        guide_->LevelLoading(levelId, data.bonusLevel != 0, prefix);
        std::vector<std::string> errors;
        {
            std::lock_guard<std::mutex> lock(messagesMutex_);
            for (size_t i = logged; i < _messages.size(); ++i)
                if (_messages[i].type == LogMessage::Type::Error) errors.push_back(_messages[i].message);
        }
        guideErrors_ = guide_->LoadFaults(errors);
    }
    logic_ = std::make_unique<GameLogic>(data);
    GameLogic::Instance = logic_.get();
    levelSerial_.fetch_add(1, std::memory_order_acq_rel);
    logic_->gameEvents.GameLogicEnd += [this] { GameLogicEndCallback(); };
    TestGameIncomeCalcViewConsumeProcess::Register(*logic_);
    replayLevel_ = rec != nullptr;
    restFrames_ = 0;
    // Recorded difficulty answers apply only while the switch is on.
    if (replayLevel_) ddaOpenBefore_ = DDAManager::Instance().ddaOpen.exchange(true);
    // The level-start difficulty answers of the record, by kind, around the view's creation.
    const auto startDDA = [this](std::initializer_list<int32_t> kinds) {
        for (int32_t kind : kinds) {
            DDAManager::Instance().CheckDDA(kind);
            robot_->CheckDDA(logic_.get(), 0, kind);
        }
    };
    startDDA({1, 2, 6});
    if (options_.logicOnly) {
        wireLogicOnly();
        return;
    }
    view_ = std::make_unique<GameViewLogic>(logic_.get(), ViewFactory != nullptr ? ViewFactory : &GameResManager::Instance());
    GameViewLogic::Instance = view_.get();
    InLevelPreLoadAssert::AddEvent(view_.get());
    view_->gameViewEvents.TargetChange += [this](const OnTargetChangeStruct& change) {
        if (lua_) lua_->OnTargetChange(change);
    };
    view_->gameViewEvents.onStateEnter += [this](StateName state) {
        if (lua_) lua_->onStateEnter(state);
        if (state == StateName::SwapState) DDAManager::Instance().CheckDDA(3);
    };
    startDDA({4, 5, 7});
    robot_->StartAddStepCmd(logic_.get());
    winSteps_.reset();
    winAdded_.reset();
    view_->gameViewEvents.PreSuccess += [this] {
        if (view_) view_->gameViewData.isSuccess = true;
        // The moves used at the win: the bonus then turns the moves left into specials.
        if (logic_ && logic_->gameMode && !winSteps_) {
            winSteps_ = logic_->gameMode->stepMode.useStepNum;
            winAdded_ = addedSteps();
        }
    };
    logic_->StartGameMessageMode();
    // The board is shown: the level's guides arm before the tools open.
    if (guidedLevel_) guide_->LevelShown(logic_.get(), view_.get());
    logic_->ViewCenter->AddMessage({ToolStatePauseStruct{2, 0}});
    // With the tools back the board may be frozen again; its cells re-sort first.
    ViewController::SetCanCapture(true);
    reported_ = false;
    for (ITestGameAssert* a : std::vector<ITestGameAssert*>(asserts_)) a->NewLevel(*this);
    if (lua_) {
        std::vector<std::pair<int32_t, int32_t>> goals;
        if (logic_->gameMode)
            for (const Target& t : logic_->gameMode->getCurrTargets()) goals.emplace_back(t.id, t.needNum);
        std::vector<std::string> texts;
        for (const GameModeInfo::Slot& slot : gameModeInfo.targets) texts.push_back(slot.text);
        std::vector<engine::GameObject*> marks;
        for (size_t i = 0; i < targetsGo.size(); ++i)
            marks.push_back(goalMark("targetPos" + std::to_string(i + 1), targetsGo[i]));
        lua_->LevelStart(levelId, goals, marks, goalMark("stepTextPos", stepTextGo), texts);
    }
    robot_->SetGameLogic(view_.get());
    gameModeInfo.levelStart(logic_.get(), true);
}

bool TestGame::levelWon() const {
    return options_.logicOnly ? logicOnly_.won : view_ && view_->gameViewData.isSuccess;
}

void TestGame::wireLogicOnly() {
    logicOnly_ = {};
    GameLogic* logic = logic_.get();
    // The logic's signals are only noted here, inside its frame: they are acted
    // on between frames, where a view's handlers would act on them.
    logic->gameEvents.InSwapAndCanTouch += [this] { logicOnly_.waitsForMove = true; };
    logic->gameEvents.onStateEnter += [this](BaseState* state) {
        if (state->stateName == StateName::FailState) {
            logicOnly_.ended = false;
        } else if (state->stateName == StateName::PostSuccessState && !logicOnly_.won) {
            // The view's win (its pre-success record) comes with this state's entry.
            logicOnly_.won = true;
            if (logic_ && logic_->gameMode && !winSteps_) {
                winSteps_ = logic_->gameMode->stepMode.useStepNum;
                winAdded_ = addedSteps();
            }
            logicOnly_.postSuccess = true;
        }
    };
    logic->gameEvents.Success += [this] { logicOnly_.ended = true; };
    robot_->StartAddStepCmd(logic);
    winSteps_.reset();
    winAdded_.reset();
    logic->StartGameMessageMode();
    logic->ViewCenter->AddMessage({ToolStatePauseStruct{2, 0}});
    reported_ = false;
    for (ITestGameAssert* a : std::vector<ITestGameAssert*>(asserts_)) a->NewLevel(*this);
    // No view to bind: the robot's booster search is seeded as at a bind.
    robot_->SetGameLogic(nullptr);
}

void TestGame::afterLogicOnlyFrame() {
    LogicOnlySignals& s = logicOnly_;
    // As the robot's mode does at the state's entry: the bonus after a win is asked for.
    if (s.postSuccess) {
        s.postSuccess = false;
        if (robot_->isOn() && logic_ && logic_->ViewCenter) logic_->ViewCenter->AddMessage({PostSuccessStruct{}});
    }
    if (s.waitsForMove) {
        s.waitsForMove = false;
        requestMoveOfLogic();
    }
    if (s.ended) {
        const bool won = *s.ended;
        s.ended.reset();
        if (CMDRobotMode* mode = modeKinds().cmd; mode != nullptr && robot_->isOn()) mode->OnLevelEnd(won);
    }
}

// The robot's request (TestGameRobot::InSwapAndCanTouch) with the logic's own
// counters in place of the view's; the answer comes back the same way.
void TestGame::requestMoveOfLogic() {
    TestGameRobot& robot = *robot_;
    if (!robot.isOn() || !robot._luaOk || robot.robotPlayerMode == RobotPlayerModel::Recovery) return;
    GameLogic* logic = logic_.get();
    if (logic == nullptr || !logic->ViewCenter || logicOnly_.won || logic->leftStep() <= 0) return;
    if (logic->levelMode != nullptr && logic->levelMode->isNeedEnterToolState()) return;
    const int32_t play = plays_;
    TestGameIncomeCalcViewConsumeProcess::SetCallBack([this, play](std::optional<RobotPlayerCmd> cmd) {
        // An answer for a level that has been left since finds nothing to touch.
        if (plays_ != play || !logic_) return;
        ++robot_->movesAnswered;
        RobotOp::ExecRobotCmd(logic_.get(), std::move(cmd), robot_->_random);
    });
    ++robot.movesRequested;
    logic->ViewCenter->AddMessage(
        {TestGameIncomeCalcStruct{robot.robotPlayerMode == RobotPlayerModel::Random, robot.toolRate}});
}

void TestGame::FixedUpdate() {
    if (!IsPlaying) ++EditorStep;
    if (!error_.empty()) return;
    if (lua_ && !lua_->hooked()) {
        // No level runs before the scripts' table exists.
        if (!lua_->TryHookUp()) return;
        lua_->Init();
        playFirstLevel();
        if (!error_.empty()) return;
        updateCollectAnim();
        robot_->SetLuaOk();
    }
    // A replay fast-forwards like the level scene's resume.
    const int32_t iterations =
        replayRunning() ? std::max(options_.iterationsPerStep, GameScene::RecoveryIterations) : options_.iterationsPerStep;
    for (int32_t i = 0; i < iterations && error_.empty(); ++i) {
        if (pendingOrder_) {
            LevelOrder order = std::move(*pendingOrder_);
            pendingOrder_.reset();
            buildLevel(order);
            if (!error_.empty()) return;
        }
#ifdef TESSILY_EDITOR_INPUT
        playWaitingEditorLevel();
        if (!error_.empty()) return;
#endif
        GameLogic* logic = logic_.get();
        if (logic != nullptr && !logic->GameIsEnd() && logic->IsGameMessageStart) {
            GameStatus::deltaTime = engine::Time::fixedDeltaTime();
            logic->UpdateFrameByMainThread();
            const bool timed = options_.stepTimes;
            const auto started = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
            if (options_.logicOnly) logic->ViewCenter->UpdateUnread();
            else logic->UpdateGameMessageMode(false, GameStatus::deltaTime.load());
            if (view_) view_->updateView();
            if (timed)
                countStepTime(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count());
            gameTime += GameStatus::deltaTime.load();
            if (options_.logicOnly) {
                ++frames;
                ++totalFrames;
                afterLogicOnlyFrame();
            } else {
                updateDebugUIInfo();
                if (lua_ && lua_->hasWaitingRows()) lua_->FlushTargetRows();
                ++frames;
                ++totalFrames;
                TestGameAssertBridge::AssertUpdate(logic);
            }
        }
        GameMessageView::Drain();
        // No engine frames run here: view components made this iteration start now.
        engine::FrameDriver::RunPendingStarts();
        if (textureDrawAt_ && (checkTexture == nullptr || checkTexture->now() >= *textureDrawAt_)) drawAndCompareBoard();
        if (checkTexture != nullptr && checkTexture->running()) checkTexture->Step();
        robot_->Update();
        if (!reported_ && frames > options_.maxIterationsPerLevel) {
            // A level that never ends: reported as stalled. A won level whose bonus is still
            // spending its moves (a level given a million of them) is reported won, not stalled.
            const bool won = levelWon();
            finishLevel(!won);
            if (auto* mode = modeKinds().cmd) mode->OnLevelEnd(won);
            // A replay whose record never comes up again (the level took another course).
            if (auto* mode = modeKinds().recovery) mode->OnLevelEnd(won);
        }
        if (!reported_) {
            CMDRobotMode* mode = modeKinds().cmd;
            if (mode != nullptr && mode->finished && mode->queue.empty() && !pendingOrder_) finishLevel(false);
            // A task's level ends with its report: its line comes before the server's answer
            // and the next task, which sets the player of the next level.
            if (const NetRobotMode* net = modeKinds().net; net != nullptr && net->levelReported() && !pendingOrder_)
                finishLevel(false);
            // The record is used up: reported once the last move has played out and the
            // level waits for the player (or has ended), where the attempt was cut off.
            // Ten resting iterations in a row: the last commands sent have been taken.
            if (replayOver()) {
                restFrames_ = levelAtRest() ? restFrames_ + 1 : 0;
                if (restFrames_ >= 10) finishLevel(false);
            }
        }
    }
}

bool TestGame::RunToEnd(int64_t maxSteps) {
    for (int64_t s = 0; s < maxSteps && !RunOver(); ++s) FixedUpdate();
    return error_.empty();
}

void TestGame::AddAssert(ITestGameAssert* check) {
    if (check != nullptr && std::find(asserts_.begin(), asserts_.end(), check) == asserts_.end()) asserts_.push_back(check);
}

void TestGame::RemoveAssert(ITestGameAssert* check) {
    asserts_.erase(std::remove(asserts_.begin(), asserts_.end(), check), asserts_.end());
}

void TestGame::ReportAssertFailure(const std::string& text) {
    levelFailures_.push_back(text);
    addLog(LogMessage::Type::Error, text);
}

}  // namespace Core::QA
