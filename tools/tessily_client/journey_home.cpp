#include "tools/tessily_client/journey_home.h"

#include <unistd.h>

#include <any>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/storage/data_access_manager.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/table_asset_loader.h"
#include "engine/asset_bundle.h"
#include "engine/asset_package.h"
#include "engine/file_reader.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine/touch_script.h"
#include "home/edit/iso_edit_controller.h"
#include "home/edit/iso_object.h"
#include "home/entry/home_frame.h"
#include "home/features/func_build_types.h"
#include "home/remote/remote_block_manager.h"
#include "home/scene_world/edit_error.h"
#include "home/scene_world/isometric_scene_base.h"
#include "home/scene_world/kept_home_blocks.h"
#include "home/scene_world/scene_world.h"
#include "home/scene_world/scene_world_controller.h"
#include "home/scene_world/scene_world_operator.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/terrain/terrain_config_asset.h"
#include "home/world_data/dynamic_world_data.h"
#include "home/world_data/utility.h"
#include "home/world_data/world_data.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "runtime/input/skivan.h"
#include "storyworld/home_shell/home_world_entry.h"
#include "tools/shared/home_package.h"

namespace journey {

using nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.0f / 30.0f;
// The entry's camera moves and zooms end before the first touch.
constexpr int kSettleFrames = 90;
constexpr int kReadyFrames = 480;
constexpr int kReadySeconds = 30;
constexpr int kCacheCloseFrames = 5000;
// The home is the logged-in player's own; the game server holds none of its
// blocks for the journey (the connection stays up for the rest of the game),
// so every sub-block comes from the area files or from what an earlier visit
// kept, through the scripts' data manager.
constexpr int64_t kUserId = 1;
constexpr uint64_t kDefaultFurniture = 1100200001;

ordered_json Box(home::int4 b) { return ordered_json::array({b.x, b.y, b.z, b.w}); }

home::int2 CellOf(const Step& step, const char* key, home::int2 fallback) {
    const auto it = step.args.find(key);
    if (it == step.args.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number_integer() ||
        !(*it)[1].is_number_integer())
        return fallback;
    return {(*it)[0].get<int32_t>(), (*it)[1].get<int32_t>()};
}

}  // namespace

struct JourneyHome::State {
    std::string assets, dataFolder;
    // The client's package, tables and resources, back once the home is left.
    std::string clientPackaged, clientDownload, clientResources;
    std::shared_ptr<config::ITableAssetLoader> clientTables;
    bool swapped = false, packageWritten = false;
    std::function<bool(engine::Vector2)> clientOverUi;
    bool overUiSet = false;
    std::unique_ptr<storyworld::HomeWorldEntry> entry;
    home::IsometricSceneBase* current = nullptr;
    home::IsoEditController* edit = nullptr;
    engine::TouchScript touches;
    std::vector<uint32_t> observers;
    ordered_json events = ordered_json::array();  // raised since the step began
    bool editing = false;
    bool serverWas = true;  // the block server setting before the journey's home

    void Frame() {
        engine::FrameDriver::SetTouches(touches.Frame(kDt));
        // The boot's hook runs the services' step inside the engine frame.
        home::HomeFrame::Run(kDt);
        ::usleep(1000);
    }
    void Hold(int frames) {
        for (int i = 0; i < frames; ++i) Frame();
    }
    home::SceneWorld& World() { return *current->DynamicWorld(); }
    engine::Vector2 ScreenOf(home::int2 c) {
        const engine::Vector3 p = World().Renderer()->LogicPosToScreenPos({c.x + 0.02f, c.y + 0.02f});
        const engine::Vector3 s = current->camera()->WorldToScreenPoint(p);
        return {s.x, s.y};
    }
    void Tap(home::int2 cell) {
        touches.Down(0, ScreenOf(cell));
        Frame();
        touches.Up(0);
        Frame();
        Hold(12);
    }
    ordered_json TakeEvents() { return std::exchange(events, ordered_json::array()); }
    std::vector<home::InstanceObjData> BuildingsIn(home::int4 view) {
        std::unordered_map<uint64_t, int64_t> versions;
        return World().WorldData()->FindViewInstanceObjects(view, home::ObjectBlockType::Build, versions);
    }
    // The buildings the home's first block shows.
    ordered_json Buildings() {
        ordered_json out = ordered_json::array();
        for (const home::InstanceObjData& b : BuildingsIn({0, 0, 16, 16}))
            out.push_back({{"object", home::Utility::UnpackObjectIdToConfigObjectId(b.data.objectId)}, {"box", Box(b.data.aabb)}});
        return out;
    }
    // A furniture of that config standing from that cell.
    bool FurnitureAt(uint64_t config, home::int2 at) {
        for (const home::InstanceObjData& b : BuildingsIn({at.x, at.y, at.x + 1, at.y + 1}))
            if (home::Utility::UnpackObjectIdToConfigObjectId(b.data.objectId) == config && b.data.aabb.x == at.x &&
                b.data.aabb.y == at.y)
                return true;
        return false;
    }
    // The home's content package in the client's place, and back.
    bool SwapIn(std::string& error);
    void SwapOut();
    // The entry with its scripts and what earlier visits kept.
    bool Open(std::string& error);
    // The home's scene entered through the entry, until WorldReady.
    bool Show(ordered_json& happened, std::string& error);
    // What the saves left unsent, kept in the data folder for the next visit.
    bool Keep(ordered_json& happened, std::string& error) {
        // A confirmed change is encoded on the block parser's worker: kept
        // before its bytes are back, the file would miss it (or hold its
        // older copy), and a kill after this step's line would lose it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kReadySeconds);
        while (home::KeptHomeBlocks::Converting(World()) && std::chrono::steady_clock::now() < until) Frame();
        if (home::KeptHomeBlocks::Converting(World()))
            return error = "the home's saved blocks were not encoded within " + std::to_string(kReadySeconds) + " s", false;
        const std::vector<home::KeptHomeBlock> unsent = home::KeptHomeBlocks::Unsent(World());
        if (!home::KeptHomeBlocks::Keep(dataFolder, unsent, error)) return error = "cannot keep the home's blocks: " + error, false;
        happened["keptBlocks"] = unsent.size();
        return true;
    }
    // The scene taken down; the entry and its scripts stay.
    void Unload();
    void Close();
};

JourneyHome::JourneyHome(std::string assets, std::string dataFolder) : _s(std::make_unique<State>()) {
    _s->assets = std::move(assets);
    _s->dataFolder = std::move(dataFolder);
    // The data folder holds the server's copy of this home, logged in or not.
    _s->serverWas = home::RemoteBlockManager::UseServer.exchange(false);
}

JourneyHome::~JourneyHome() {
    _s->Close();
    home::RemoteBlockManager::UseServer = _s->serverWas;
}

bool JourneyHome::State::SwapIn(std::string& error) {
    if (swapped) return true;
    clientPackaged = engine::AssetPackage::packagedFolder();
    clientDownload = engine::AssetPackage::downloadFolder();
    clientResources = engine::Resources::root();
    clientTables = config::FlatbufferObjManager::Instance().assetLoader();
    const fs::path packaged = fs::path(dataFolder) / "home_package", download = fs::path(dataFolder) / "home_download";
    if (!packageWritten && !home_run::WritePackage(assets, packaged, error)) return false;
    packageWritten = true;
    std::error_code ec;
    fs::create_directories(download, ec);
    engine::AssetBundle::CompletePendingRequests();
    engine::AssetPackage::CompletePendingRequests();
    // Read over the client's: what the client still holds stays open for its return.
    swapped = true;
    if (!engine::AssetPackage::Initialize(packaged.string(), download.string()))
        return error = "the home's content package: " + engine::AssetPackage::lastError(), false;
    const fs::path root = fs::absolute(fs::path(assets), ec);
    config::FlatbufferObjManager::Instance().SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(root / "Tables"));
    engine::Resources::SetRoot((root / "Resources").string());
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    return true;
}

void JourneyHome::State::SwapOut() {
    if (!swapped) return;
    swapped = false;
    config::FlatbufferObjManager::Instance().SetAssetLoader(clientTables);
    engine::Resources::SetRoot(clientResources);
    engine::AssetBundle::CompletePendingRequests();
    engine::AssetPackage::CompletePendingRequests();
    if (!engine::AssetPackage::Initialize(clientPackaged, clientDownload))
        std::fprintf(stderr, "tessily_client: the content package did not open again: %s\n",
                     engine::AssetPackage::lastError().c_str());
}

bool JourneyHome::State::Open(std::string& error) {
    // The entry first: the package's templates are checked against the kinds it registers.
    entry = std::make_unique<storyworld::HomeWorldEntry>();
    // The home's content package takes the client's place while it is shown.
    if (!SwapIn(error)) return false;
    // The boot opened the data root; the home keeps its journal there.
    entry->Home().UseOpenDataFolder();
    Lua::Env& env = entry->Home().Env();
    const std::string entryScript = assets + "/scripts/home_entry.lua";
    std::string text;
    try {
        if (std::string why = entry->Home().LoadScripts(assets); !why.empty()) return error = "the home's scripts: " + why, false;
        if (!engine::FileReader::ReadAll(entryScript, text)) return error = "cannot read " + entryScript, false;
        env.DoString(text, "home_entry.lua");
        env.DoString("HomeEntry.userId = " + std::to_string(kUserId));
    } catch (const std::exception& e) {
        return error = "the home's entry: " + std::string(e.what()), false;
    }
    return true;
}

bool JourneyHome::State::Show(ordered_json& happened, std::string& error) {
    // The entry and its scripts stay from an earlier visit: only the scene is loaded again.
    happened["entryKept"] = entry != nullptr;
    if (entry == nullptr) {
        if (!Open(error)) return false;
    } else if (!SwapIn(error)) {
        return false;
    }
    home::HomeSceneLoader& scene = entry->Home().Scenes();
    Lua::Env& env = entry->Home().Env();
    try {
        // What earlier visits kept is the server's copy now (no server takes
        // the uploads): its versions too, or a cached block would be taken at
        // an older version over it.
        const std::vector<home::KeptHomeBlock> kept = home::KeptHomeBlocks::Read(dataFolder);
        home::KeptHomeBlocks::Restore(kept, env.Global().Get<Lua::LuaTable>(std::string("NewHomeSystemDataManager")));
        happened["restoredBlocks"] = kept.size();
        env.DoString("VirtualWorld:EnterIsometricScene(0, -1, nil)");
    } catch (const std::exception& e) {
        return error = "the home's entry: " + std::string(e.what()), false;
    }
    if (scene.controller == nullptr) return error = "the home's entry script made no home scene", false;
    current = Global::Singleton::GetInstance<home::SceneWorldManager>()->GetCurrentWorld();
    auto shown = [&] { return current != nullptr && (current->WorldReady() || current->StartFailed()); };
    // The block cache answers from the pool: on a loaded machine the frames
    // go on past their count until the wait's real-time bound.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kReadySeconds);
    for (int frame = 0; (frame < kReadyFrames || std::chrono::steady_clock::now() < until) && !shown(); ++frame) Frame();
    if (current == nullptr || !current->WorldReady()) return error = "the home's first blocks were not shown", false;

    engine::Screen::SetResolution(1280, 720);
    auto* skivan = Core::TouchSystem::Skivan::Instance();
    clientOverUi = skivan->overUiTest;
    skivan->overUiTest = [](engine::Vector2) { return false; };
    overUiSet = true;
    auto* bus = Core::Event::EventManager::Instance();
    for (uint32_t id : {12001u, 12002u, 12003u, 12004u, 12601u, home::FeatureEvent::OpenNewHomeExtendView,
                        home::FeatureEvent::ShowLockedExtendTip, home::FeatureEvent::SelectFarmField,
                        home::FeatureEvent::OpenFuncBuildUnlockView})
        observers.push_back(bus->RegisterObserver(id, [this](Core::Event::GameEvent& e) {
            ordered_json event{{"event", e.ID()}};
            if (e.ID() == 12601 && e.Data().size() == 3)
                if (const auto* why = std::any_cast<home::EditError>(&e.Data()[2])) event["error"] = static_cast<int32_t>(*why);
            events.push_back(std::move(event));
        }));
    Hold(kSettleFrames);
    const home::WorldData& w = *current->DynamicWorld()->WorldData();
    happened["WorldReady"] = {{"scene", current->gameObject()->name()},
                              {"world", current->worldId},
                              {"room", scene.controller->CurRoomId()},
                              {"blocks", w.StreamingDataOperator().ActivatedCount()}};
    happened["buildings"] = Buildings();
    happened["events"] = TakeEvents();
    return true;
}

void JourneyHome::State::Unload() {
    auto* bus = Core::Event::EventManager::Instance();
    for (uint32_t id : observers) bus->UnRegisterObserver(id);
    observers.clear();
    if (edit != nullptr) engine::Object::DestroyImmediate(edit), edit = nullptr;
    editing = false;
    if (overUiSet) Core::TouchSystem::Skivan::Instance()->overUiTest = std::move(clientOverUi);
    overUiSet = false;
    current = nullptr;
    if (!entry) return;
    entry->Home().Scenes().Destroy();
    // The block cache opens and closes its file in the background: let it end.
    auto dataAccess = Global::Singleton::GetInstance<storage::DataAccessManager>();
    auto tasks = Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    for (int i = 0; i < 5 || (dataAccess->Busy() && i < kCacheCloseFrames); ++i) {
        tasks->Update();
        Framework::Tasks::MainThreadContext::Instance().RunPosted();
        if (i >= 5) ::usleep(2000);
    }
    // Loaded again from the home's package by the next scene.
    home::TerrainConfigAsset::Destroy();
}

void JourneyHome::State::Close() {
    Unload();
    entry.reset();
    SwapOut();
}

bool JourneyHome::Enter(ordered_json& happened, std::string& error) {
    happened["entered"] = _s->current == nullptr;
    if (_s->current != nullptr) return true;
    if (_s->Show(happened, error)) return true;
    _s->Close();
    return false;
}

bool JourneyHome::UnloadScene() {
    if (_s->current == nullptr) return false;
    _s->Unload();
    // What comes next reads the client's content.
    _s->SwapOut();
    return true;
}

bool JourneyHome::Tap(const Step& step, ordered_json& happened, std::string&) {
    const home::int2 cell = CellOf(step, "cell", {2, 2});
    _s->Tap(cell);
    happened["cell"] = {cell.x, cell.y};
    happened["events"] = _s->TakeEvents();
    return true;
}

bool JourneyHome::Edit(const Step& step, ordered_json& happened, std::string& error) {
    State& s = *_s;
    const auto furniture = step.args.value("furniture", kDefaultFurniture);
    const home::int2 at = CellOf(step, "at", {13, 13});
    if (s.edit == nullptr) s.edit = s.entry->Home().AddEditController(*s.entry->Home().Scenes().controller, *s.current);
    if (s.edit == nullptr) return error = "the home gives no edit mode", false;
    s.edit->EditMode(true);
    s.editing = true;
    s.Hold(2);
    happened["editMode"] = true;
    happened["furniture"] = furniture;
    // Placed there by an earlier round, or by this step before a kill cut
    // its line: the furniture is not bought twice.
    if (s.FurnitureAt(furniture, at)) {
        happened["alreadyPlaced"] = true;
        happened["placed"] = false;
        happened["events"] = s.TakeEvents();
        return true;
    }
    // The land the furniture goes on, bought open first when it is locked.
    if (step.args.contains("openZone")) {
        const home::int2 zone = CellOf(step, "openZone", at);
        happened["zoneOpened"] = s.World().Operator()->DebugForceForbiddenZoneUnlock(zone);
        s.World().Operator()->ApplyAutoSavePersistentChangeBlockInFrameEnd();
        s.Hold(2);
    }
    // Bought in the shop: the placement is paid, nothing taken from the warehouse.
    s.edit->CreateEditObjFromWarehouse(home::Utility::PackConfigObjectIdToObjectId(furniture), 0, 1, nullptr, true, 0, 1,
                                       false);
    s.Frame();
    const bool created = s.edit->Selected();
    s.Tap(at);
    if (s.edit->Selected() && s.edit->GetEditObject() != nullptr)
        happened["box"] = Box(s.edit->GetEditObject()->PadRecord().aabb);
    const auto placed = s.edit->ConfirmSelectedObjects();
    // A refused place (another's spot) puts the furniture back, not left in hand.
    if (placed == home::EditError::None)
        s.edit->ConfirmSelectedObjectEnd();
    else
        s.edit->CancelSelectedObjects();
    s.Hold(2);
    happened["created"] = created;
    happened["error"] = static_cast<int32_t>(placed);
    happened["placed"] = placed == home::EditError::None;
    happened["events"] = s.TakeEvents();
    // A placement is saved as it is confirmed: kept at once, not only on leaving.
    return s.Keep(happened, error);
}

bool JourneyHome::Leave(ordered_json& happened, std::string& error) {
    State& s = *_s;
    happened["wasEditing"] = s.editing;
    if (s.edit != nullptr) s.edit->EditMode(false);
    s.editing = false;
    s.Hold(10);
    if (!s.Keep(happened, error)) return false;
    happened["buildings"] = s.Buildings();
    happened["events"] = s.TakeEvents();
    return true;
}

WiringReport JourneyHome::Wiring() const {
    return _s->entry ? _s->entry->Wiring() : WiringReport{};
}

}  // namespace journey
