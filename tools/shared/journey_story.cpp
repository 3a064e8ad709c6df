#include "tools/shared/journey_story.h"

#include <any>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/table_asset_loader.h"
#include "data/tables/world_config_table_generated.h"
#include "engine/asset_bundle.h"
#include "engine/asset_package.h"
#include "engine/camera.h"
#include "engine/component_registry.h"
#include "engine/file_reader.h"
#include "engine/json_read.h"
#include "engine/renderer.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/input/gesture.h"
#include "runtime/input/skivan.h"
#include "story/entry/section_folder.h"
#include "story/entry/story_world_entry.h"
#include "story/entry/story_frame.h"
#include "story/entry/story_world_host.h"
#include "story/npc/npc_controller_manager.h"
#include "storyworld/furniture_choice/three_in_one_manager.h"
#include "storyworld/loading/loader_type_base.h"
#include "storyworld/render_grid/isometric_render_grid_manager.h"
#include "storyworld/scene/isometric_scene.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/scene/isometric_scene_table.h"
#include "storyworld/task_areas/area_task_record_manager.h"
#include "storyworld/world/isometric_world.h"
#include "storyworld/world/isometric_world_behavior.h"
#include "storyworld/world/long_tap_furniture_helper.h"
#include "storyworld/world/navigation_arrow.h"
#include "storyworld/world/virtual_world.h"
#include "storyworld/camera/base_camera_controller.h"
#include "data/storage/player_archive.h"
#include "engine/atomic_file_writer.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/binding/lua_env.h"
#include "services/lua/runtime_bindings.h"
#include "services/lua/table_manager_bindings.h"
#include "story/tasks/task_manager.h"
#include "tools/shared/cutscene_run_package.h"
#include "tools/shared/story_task_cutscenes.h"
#include "tools/shared/story_world_furniture.h"

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace journey {

namespace {
constexpr float kJourneyStoryFrame = 0.016f;
// Frames a world's loading, a task's set-up or a choice may take.
constexpr int kJourneyStorySettleFrames = 600;
// Frames the task's characters may take to stand at their places.
constexpr int kJourneyStoryPlaceFrames = 300;

// The middle of the cells the world's render grids place furniture in; the
// origin when the world has no grid.
engine::Vector2 FurnitureMiddle(const storyworld::IsometricWorld& w) {
    const storyworld::IsometricRenderGridTable* table = w.SceneTable() ? w.SceneTable()->RenderGridTable() : nullptr;
    const storyworld::IsometricRenderGridManager* grid = w.Data() ? w.Data()->OwnRenderGridManager() : nullptr;
    if (table == nullptr || grid == nullptr || grid->GridMgr().Empty()) return {0, 0};
    const tables::GridCell min = grid->GridMgr().Min(), max = grid->GridMgr().Max();
    const float step = table->GridStep();
    return {static_cast<float>(min.x + max.x) * step / 2, static_cast<float>(min.y + max.y) * step / 2};
}

// The middle of a furniture's rectangle in the world's render grids, if it has one.
std::optional<engine::Vector2> FurnitureAt(const storyworld::IsometricWorld& w, int64_t fid) {
    const storyworld::IsometricRenderGridTable* table = w.SceneTable() ? w.SceneTable()->RenderGridTable() : nullptr;
    const auto found = table ? table->GetFRGInfo(fid) : tables::RenderGridTables::Found{};
    if (found.info == nullptr || found.info->MinMax() == nullptr) return std::nullopt;
    const auto* r = found.info->MinMax();
    return engine::Vector2{(r->X() + r->Z()) / 2, (r->Y() + r->W()) / 2};
}

double JourneyStoryRound(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

ordered_json JourneyPoint(const engine::Vector3& p) { return {JourneyStoryRound(p.x), JourneyStoryRound(p.y)}; }

// The switcher after a switch: the world loaded, its origin, the camera and,
// once the main line has a task, the task's place (the task world's origin
// and the protagonist's position there).
ordered_json SwitcherView(const storyworld::VirtualWorld& switcher, const story::StoryWorldHost& host) {
    const storyworld::VirtualWorldConfig* loaded = switcher.Config(switcher.LoadedWorldId());
    const storyworld::VirtualWorldConfig* task = switcher.Config(switcher.CurTaskWorldId());
    const storyworld::BaseCameraController* camera = host.CameraController();
    return {{"loadedWorld", switcher.LoadedWorldId()},
            {"switchEnded", switcher.IsSwitchWorldEnd()},
            {"origin", loaded ? JourneyPoint(loaded->worldPosition) : ordered_json()},
            {"camera", camera ? JourneyPoint(camera->CameraPos()) : ordered_json()},
            {"taskWorld", switcher.CurTaskWorldId()},
            {"task", task ? JourneyPoint(task->worldPosition + switcher.PreNpcPosition()) : ordered_json()}};
}

// Rounds of posted work a task archive's load may take.
constexpr int kJourneyTaskLineRounds = 10000;
// The scripts' side of the task line, under the story content's Lua folder.
constexpr const char* kJourneyTaskLineModule = "JourneyTaskLine";
// The scripts' world-entry flow, under the story content's Lua folder.
constexpr const char* kJourneyWorldEntryScript = "WorldEntry.lua";

// What a failed chunk says on the step's line: a Lua error without the stack
// trace the Lua host logged with it.
std::string FailureText(const std::exception& e) {
    if (const auto* lua = dynamic_cast<const Lua::LuaException*>(&e)) return lua->brief();
    return e.what();
}

struct JourneyTasksLua {};

// What a played task told the journey.
struct JourneyPlayed {
    int32_t task = 0, next = 0;
    std::string timeline;
    bool done = false, told = false;
};
}  // namespace

struct JourneyStory::State {
    std::string assets, dataFolder;
    std::unique_ptr<config::FlatbufferObjManager> tables;
    std::unique_ptr<story::SectionFolder> sections;
    // The home scene's scripts, its switcher's among them; they outlive the host.
    std::unique_ptr<Lua::Env> homeLua;
    std::unique_ptr<story::StoryWorldHost> host;
    int32_t worldId = 0;
    // The client's package and shared tables, given back when the world is left.
    bool swapped = false;
    std::string clientPackaged, clientDownload;
    std::shared_ptr<config::ITableAssetLoader> clientTables;

    // The task line's scripts, their cut-scenes and dialog screen, and what they said.
    std::unique_ptr<Lua::Env> lua;
    std::unique_ptr<StoryTaskCutscenes> cutscenes;
    std::vector<ordered_json> said;
    JourneyPlayed played;
    bool stored = true;

    storyworld::IsometricWorld* World() const { return host ? host->World() : nullptr; }
    bool OpenTaskLine(ordered_json& happened, std::string& error);
    void Frames(int n) {
        for (int i = 0; i < n && host; ++i) host->Frame(kJourneyStoryFrame);
    }
    int64_t Shown(const storyworld::FidStruct& at) const {
        storyworld::IsometricWorld* w = World();
        return w && w->SceneData ? w->SceneData->GetFnProperty(at.AreaId, at.FNodeId, storyworld::FnPropertyType::Style) : 0;
    }
    // The camera looks at a furniture, as a player brings it into view, and its cells stream in.
    void LookAt(int64_t fid) {
        storyworld::IsometricWorld* w = World();
        const std::optional<engine::Vector2> at = w ? FurnitureAt(*w, fid) : std::nullopt;
        if (!at) return;
        host->LookAt(at->x, at->y);
        Frames(kJourneyStorySettleFrames);
    }
    // Each node's style, area by area, in the world shown.
    NodeStyles Styles() const {
        storyworld::IsometricWorld* w = World();
        return w ? WorldNodeStyles(*w) : NodeStyles{};
    }
    bool Show(int32_t id, ordered_json& happened, std::string& error);
    void Close();
    // The task's characters placed where its states put them, as the world
    // places them when it opens on that task; false when they did not stand.
    bool PlaceCharacters(int32_t task) {
        story::NpcControllerManager* manager = story::NpcControllerManager::Current();
        if (manager == nullptr) return false;
        bool placed = false;
        manager->SetupNpc4Task(task, false, [&placed] { placed = true; });
        for (int i = 0; i < kJourneyStoryPlaceFrames && !placed; ++i) Frames(1);
        return placed;
    }
};

JourneyStory::JourneyStory(std::string assets, std::string dataFolder) : _s(std::make_unique<State>()) {
    _s->assets = std::move(assets);
    _s->dataFolder = std::move(dataFolder);
}

JourneyStory::~JourneyStory() { _s->Close(); }

bool JourneyStory::State::Show(int32_t id, ordered_json& happened, std::string& error) {
    // The sample's plain sprites are the engine's.
    engine::ComponentRegistry::Register<engine::SpriteRenderer>("SpriteRenderer");
    sections = std::make_unique<story::SectionFolder>(fs::path(assets) / "sections");
    if (!sections->Load(error)) return error = "the story world's sections: " + error, false;
    // The sections' templates stand in for the client's package while the world is shown.
    clientPackaged = engine::AssetPackage::packagedFolder();
    clientDownload = engine::AssetPackage::downloadFolder();
    clientTables = config::FlatbufferObjManager::Instance().assetLoader();
    const fs::path packaged = fs::path(dataFolder) / "story_package", download = fs::path(dataFolder) / "story_download";
    std::error_code ec;
    fs::remove_all(packaged, ec);
    engine::AssetBundle::CompletePendingRequests();
    engine::AssetPackage::CompletePendingRequests();
    swapped = true;
    // The characters' models and clips join them: the task's characters load as they are placed.
    if (!OpenSectionPackage((fs::path(assets) / "sections").string(), sections->All(), packaged.string(), download.string(), error, assets))
        return error = "the story world's package: " + error, false;
    sections->Offer();
    // The world's tables, and the managers made over the shared table manager
    // (the furniture colours, the gift furniture), read the story content.
    const auto loader = std::make_shared<config::FolderTableAssetLoader>(fs::path(assets));
    config::FlatbufferObjManager::Instance().SetAssetLoader(loader);
    tables = std::make_unique<config::FlatbufferObjManager>();
    tables->SetAssetLoader(loader);
    tables->SetApplicationDataPath("");

    host = std::make_unique<story::StoryWorldHost>();
    const bool characters = host->LoadCharacterTables(*tables, id);
    host->Build({.tables = tables.get(), .sections = &sections->Manager()});
    int switched = 0;
    auto* bus = Core::Event::EventManager::Instance();
    const uint32_t observer =
        bus->RegisterObserver(Core::Event::GameEventDef::SwitchWorldAsyncOK, [&switched](Core::Event::GameEvent&) { ++switched; });
    struct Unobserve {
        Core::Event::EventManager* bus;
        uint32_t id;
        ~Unobserve() { bus->UnRegisterObserver(id); }
    } unobserve{bus, observer};
    // The home scene's scripts: its switcher's loader and the world-entry
    // flow, run before the switch as the game's scripts do when a story
    // world is entered.
    homeLua = std::make_unique<Lua::Env>();
    InstallRuntimeBindings(*homeLua);
    story::StoryWorldEntry::InstallBindings(*homeLua);
    const fs::path scripts = fs::path(assets) / "Lua";
    storyworld::VirtualWorld* switcher = host->BuildSwitcher((fs::path(assets) / "home_scene").string(), *homeLua, error);
    if (switcher == nullptr) return error = "the home's world switcher: " + error, false;
    int32_t splitSet = -1;
    {
        std::string text;
        const fs::path script = scripts / kJourneyWorldEntryScript;
        if (!engine::FileReader::ReadAll(script.string(), text)) return error = "cannot read " + script.string(), false;
        try {
            homeLua->DoString("package.path = '" + (scripts / "?.lua").string() + "'");
            homeLua->DoString(text, kJourneyWorldEntryScript);
            splitSet = storyworld::LoaderTypeBase::SplitLoadMaxCount;
            // The camera goes to the world; the switcher's next check switches to it.
            homeLua->DoString("EnterStoryWorld(" + std::to_string(id) + ")", kJourneyWorldEntryScript);
        } catch (const std::exception& e) {
            return error = std::string(kJourneyWorldEntryScript) + ": " + FailureText(e), false;
        }
    }
    int frames = 0;
    for (; frames < kJourneyStorySettleFrames && (host->LoadingsEnded() == 0 || !switcher->IsSwitchWorldEnd()); ++frames) Frames(1);
    if (switched == 0 || switcher->LoadedWorldId() != id)
        return error = "story world " + std::to_string(id) + " was not switched to by the home's switcher" +
                       (switcher->luaFailure().empty() ? std::string() : ": " + switcher->luaFailure()),
               false;
    if (host->LoadingsEnded() == 0 || !switcher->IsSwitchWorldEnd())
        return error = "story world " + std::to_string(id) + " did not finish loading", false;
    worldId = id;
    const ordered_json switcherView = SwitcherView(*switcher, *host);
    // The camera's first look, at the middle of the world's furniture, streams in what it sees.
    const engine::Vector2 look = FurnitureMiddle(*World());
    host->LookAt(look.x, look.y);
    Frames(kJourneyStorySettleFrames);
    storyworld::IsometricWorld& w = *World();
    const story::NpcControllerManager* npcs = story::NpcControllerManager::Current();
    int32_t attachments = 0;
    if (w.Scene())
        for (const auto& [kind, n] : w.Scene()->AttachmentsByKind()) attachments += n;
    happened["switched"] = {{"storyWorld", id},
                            {"event", switched > 0},
                            // What the home's switcher shows: the world it loaded and where it
                            // put the camera, beside the world's origin and the task's place.
                            {"switcher", switcherView},
                            // The sections' split load the entry flow set before the switch.
                            {"sectionSplit", splitSet},
                            {"areas", w.SceneTable() ? w.SceneTable()->Length() : 0},
                            {"attachments", attachments},
                            {"characterTables", characters},
                            {"npcSlots", npcs ? npcs->SlotCount() : 0},
                            // Each node's style, area by area, as the world opened.
                            {"styles", Styles()}};
    // The arrows back to the worlds, as the scripts' arrow manager heard the
    // switcher show and hide them with the HUD.
    if (storyworld::NavigationArrowManagerHandle::Instance().LuaData()) {
        const auto said = homeLua->DoString("local m = NavigationArrowManager return m.shown, m.hidden, m.visible", "arrows");
        if (said.size() == 3)
            happened["switched"]["arrows"] = {{"shown", said[0].AsInteger()}, {"hidden", said[1].AsInteger()}, {"visible", said[2].AsBool()}};
    }
    return true;
}

void JourneyStory::State::Close() {
    // The scripts' arrow manager goes with the home scene's scripts.
    storyworld::NavigationArrowManagerHandle::Instance().Data.reset();
    cutscenes.reset();
    lua.reset();
    host.reset();
    homeLua.reset();
    if (sections) sections->Withdraw();
    sections.reset();
    tables.reset();
    worldId = 0;
    if (!swapped) return;
    swapped = false;
    config::FlatbufferObjManager::Instance().SetAssetLoader(clientTables);
    engine::AssetBundle::CompletePendingRequests();
    engine::AssetPackage::CompletePendingRequests();
    if (!engine::AssetPackage::Initialize(clientPackaged, clientDownload))
        std::fprintf(stderr, "tessily_client: the content package did not open again: %s\n",
                     engine::AssetPackage::lastError().c_str());
}

bool JourneyStory::Enter(int32_t worldId, ordered_json& happened, std::string& error) {
    happened["entered"] = _s->host == nullptr;
    if (_s->host) return true;
    if (_s->Show(worldId, happened, error)) return true;
    _s->Close();
    return false;
}

bool JourneyStory::Task(const Step& step, ordered_json& happened, std::string& error) {
    storyworld::IsometricWorld& w = *_s->World();
    const int32_t task = step.args["task"].get<int32_t>();
    const std::optional<TaskFurnitureRecords> found = TaskFurniture(w, task);
    if (!found) {
        error = "story world " + std::to_string(_s->worldId) + " has no task " + std::to_string(task);
        return false;
    }
    const int32_t area = found->area;
    const std::span<const storyworld::TaskFnRecord> list = found->records;
    // The camera goes to the task's first furniture, which the set-up then changes in view.
    if (!list.empty() && w.SceneData)
        _s->LookAt(w.SceneData->GetFnProperty(area, list.front().FnIndex, storyworld::FnPropertyType::Style));
    w.SetupWorld4Task(task);
    _s->Frames(kJourneyStorySettleFrames);
    ordered_json furniture = ordered_json::array();
    for (const storyworld::TaskFnRecord& r : list) {
        const int64_t now = w.SceneData ? w.SceneData->GetFnProperty(area, r.FnIndex, static_cast<storyworld::FnPropertyType>(r.FnType)) : 0;
        // A state record changes the furniture its node's style shows.
        const int64_t style = w.SceneData ? w.SceneData->GetFnProperty(area, r.FnIndex, storyworld::FnPropertyType::Style) : 0;
        furniture.push_back({{"area", area}, {"node", r.FnIndex}, {"now", now}, {"style", style},
                             {"shown", w.Scene() != nullptr && w.Scene()->GetFssAttachmentById(style) != nullptr}});
    }
    happened["task"] = task;
    happened["furniture"] = furniture;
    // The task's characters walk to where the task puts them.
    const bool attached = _s->host->AttachCharacters(_s->worldId);
    story::NpcControllerManager* manager = story::NpcControllerManager::Current();
    const bool placed = _s->PlaceCharacters(task);
    ordered_json npcs = ordered_json::array();
    if (manager)
        for (story::NpcInfo* info : manager->GetCurrentNpcSlots()) {
            if (!info || !info->NpcController) continue;
            const auto p = info->NpcController->position();
            npcs.push_back({{"id", info->NpcController->NPCID()}, {"position", {JourneyStoryRound(p.x), JourneyStoryRound(p.y)}}});
        }
    happened["characters"] = {{"taskRecords", attached}, {"placed", placed}, {"npcs", npcs}};
    return true;
}

bool JourneyStory::Style(const Step& step, ordered_json& happened, std::vector<std::string>& saved, std::string& error) {
    storyworld::IsometricWorld& w = *_s->World();
    const int64_t fid = step.args["fid"].get<int64_t>();
    const int32_t index = step.args.value("style", 0);
    const std::optional<storyworld::FidStruct> at = w.SceneData ? w.SceneData->GetFidStruct(fid) : std::nullopt;
    if (!at) return error = "story world " + std::to_string(_s->worldId) + " has no furniture " + std::to_string(fid), false;
    // The furniture, brought into view, shows the style whose long tap opens
    // the choice; the choice replaces the style its node showed before.
    const int64_t before = _s->Shown(*at);
    _s->LookAt(fid);
    w.SceneData->ChangeFnProperty({at->AreaId, at->FNodeId, storyworld::FnPropertyType::Style, fid, 0}, false, false);
    _s->Frames(kJourneyStorySettleFrames);
    storyworld::IsometricWorldBehavior& behaviour = *_s->host->Behaviour();
    behaviour.EnableTapInteract();
    storyworld::ThreeInOneManager& choice = storyworld::ThreeInOneManager::Instance();
    if (storyworld::LongTapFurnitureHelper* tap = behaviour.GetLongTapFurnitureHelper()) tap->Open4ThreeInOneView(fid);
    const bool opened = choice.IsViewOpened();
    if (opened) {
        choice.OnChange(index);
        choice.CheckPreView(index);
        choice.OnConfirm();
        _s->Frames(kJourneyStorySettleFrames);
    }
    const int64_t now = _s->Shown(*at);
    choice.Reset();
    behaviour.DisableTapInteract();
    // The choice is kept as the game keeps it, so the next run starts from it.
    const bool kept = story::StoryWorldEntry::KeepDataFiles(&saved);
    happened["style"] = {{"fid", fid}, {"opened", opened}, {"index", index}, {"from", before}, {"now", now},
                         {"changed", now != before},
                         {"shown", w.Scene() != nullptr && w.Scene()->GetFssAttachmentById(now) != nullptr},
                         {"kept", kept}};
    if (!kept) return error = "the style chosen for furniture " + std::to_string(fid) + " was not kept in the save database", false;
    return true;
}

bool JourneyStory::Tap(const Step& step, ordered_json& happened, std::string& error) {
    const float x = engine::JsonAs<float>(step.args["at"][0]), y = engine::JsonAs<float>(step.args["at"][1]);
    // The point brought into view, its areas' taps loaded, then a finger's tap
    // there, raised by the touch gestures as a player's tap is.
    _s->host->LookAt(x, y);
    _s->Frames(kJourneyStorySettleFrames);
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return error = "the story world has no camera to tap through", false;
    const engine::Vector3 screen = camera->WorldToScreenPoint({x, y, 0});
    Core::TouchSystem::Gesture gesture;
    gesture.fingerCount = 1;
    gesture.position = {screen.x, screen.y};
    gesture.startPosition = gesture.position;
    ordered_json events = ordered_json::array();
    int64_t picked = 0;
    auto* bus = Core::Event::EventManager::Instance();
    using Core::Event::GameEventDef;
    std::vector<uint32_t> observers;
    for (uint32_t id : {GameEventDef::SimpleTapNpc, GameEventDef::SimpleTapFur, GameEventDef::SimpleTapArea, GameEventDef::InteractiveFur})
        observers.push_back(bus->RegisterObserver(id, [&events, &picked](Core::Event::GameEvent& e) {
            std::string line = std::to_string(e.ID());
            const auto& data = e.Data();
            if (e.ID() == GameEventDef::SimpleTapFur && data.size() > 1) {
                picked = std::any_cast<int64_t>(data[1]);
                line += " " + std::to_string(picked);
            } else if ((e.ID() == GameEventDef::SimpleTapNpc || e.ID() == GameEventDef::SimpleTapArea) && data.size() > 1) {
                line += " " + std::to_string(std::any_cast<int32_t>(data[1]));
            } else if (e.ID() == GameEventDef::InteractiveFur && !data.empty()) {
                line += " " + std::to_string(std::any_cast<int64_t>(data[0]));
            }
            events.push_back(line);
        }));
    Core::TouchSystem::Skivan::On_SimpleTap.Invoke(gesture);
    _s->Frames(1);
    for (uint32_t id : observers) bus->UnRegisterObserver(id);
    happened["tap"] = {{"at", {JourneyStoryRound(x), JourneyStoryRound(y)}}, {"furniture", picked}, {"events", events}};
    return true;
}

bool JourneyStory::State::OpenTaskLine(ordered_json& happened, std::string& error) {
    if (lua) return true;
    auto manager = Global::Singleton::GetInstance<story::TaskManager>();
    manager->RefreshMainTaskPath();
    if (manager->MainTaskPath().empty()) return error = "the player has no data folder for the task archive", false;
    lua = std::make_unique<Lua::Env>();
    story::StoryWorldEntry::InstallBindings(*lua);
    InstallTableManagerBindings(*lua);
    // The dialog screen's lines are the step's, not lines of their own.
    cutscenes = std::make_unique<StoryTaskCutscenes>(assets, [this](const ordered_json& line) { said.push_back(line); });
    cutscenes->Install(*lua);
    // The world goes on while a cut-scene plays: its characters walk and its furniture changes.
    // Without a world a played frame is still the game's frame.
    cutscenes->OnFrame([this](float dt) {
        if (host)
            host->Frame(dt);
        else
            story::StoryFrame::Step(dt);
    });
    Lua::Class<JourneyTasksLua>(*lua, "JourneyTasks")
        // Only the open archive's own path is written, and only bytes the archive layer reads back.
        .Static("Store",
                [this, manager](std::string path, std::vector<uint8_t> bytes) {
                    storage::PlayerArchiveTable check(true);
                    std::string why;
                    if (path.empty() || path != manager->GetPath() || !check.TryUpdateArchive(bytes))
                        why = "refused to store a task archive at \"" + path + "\"";
                    else {
                        std::error_code ec;
                        fs::create_directories(fs::path(path).parent_path(), ec);
                        engine::AtomicFileWriter::WriteFile(
                            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &why);
                    }
                    if (!why.empty()) std::fprintf(stderr, "tessily_client: %s\n", why.c_str());
                    stored = stored && why.empty();
                    return why.empty();
                })
        .Static("WaitUntil",
                [](std::function<bool()> ready) {
                    for (int i = 0; i < kJourneyTaskLineRounds && !ready(); ++i)
                        Framework::Tasks::MainThreadContext::Instance().RunPosted();
                    return ready();
                })
        .Static("Played", [this](int32_t task, std::string timeline, bool done, int32_t next) {
            played = {task, next, std::move(timeline), done, true};
        });
    bool opened = false;
    stored = true;
    try {
        lua->DoString("JourneyTaskLine = require(\"" + std::string(kJourneyTaskLineModule) + "\")", "journey");
        const auto answer = lua->DoString("return JourneyTaskLine.open()", "journey");
        opened = !answer.empty() && answer.front().AsBool();
    } catch (const std::exception& e) {
        error = std::string(kJourneyTaskLineModule) + ": " + FailureText(e);
        return false;
    }
    if (!stored) return error = "the task archive was not stored to " + manager->MainTaskPath(), false;
    if (!opened || !manager->IsInitialized()) {
        // Its tables or the player's archive: the archive is named only when it is the one that does not read.
        const std::string path = manager->MainTaskPath();
        std::vector<uint8_t> bytes;
        std::error_code ec;
        storage::PlayerArchiveTable check(true);
        const bool archiveReads = !fs::exists(path, ec) || (engine::FileReader::ReadAll(path, bytes) && check.TryUpdateArchive(bytes));
        error = archiveReads ? "the task line did not load over its task tables (the player's task archive " + path + " reads)"
                             : "the task line did not load from the player's task archive " + path +
                                   " (it is kept as it is): move it away to start the task line over, or give another --data";
        return false;
    }
    happened["taskLine"] = {{"area", manager->TaskWorldAreaId()}, {"current", manager->GetCurrentTaskId()}};
    // The world's characters stand as the line's current task places them, as the world opens on the line:
    // a later round's task plays among its own characters, not those of the task a task step set up.
    if (World() != nullptr && manager->GetCurrentTaskId() != 0) PlaceCharacters(manager->GetCurrentTaskId());
    return true;
}

bool JourneyStory::PlayTask(const Step& step, ordered_json& happened, std::string& error) {
    State& s = *_s;
    if (!s.OpenTaskLine(happened, error)) return false;
    s.said.clear();
    s.played = {};
    s.stored = true;
    const NodeStyles before = s.Styles();
    try {
        s.lua->DoString("JourneyTaskLine.play()", "journey");
    } catch (const std::exception& e) {
        error = std::string(kJourneyTaskLineModule) + ": " + FailureText(e);
        return false;
    }
    if (!s.played.told) return error = "the task line told nothing of the task it played", false;
    ordered_json dialogs = ordered_json::array();
    int finished = 0;
    for (const ordered_json& line : s.said) {
        if (line.contains("dialog") && line.contains("text"))
            dialogs.push_back({{"dialog", line["dialog"]}, {"line", line["line"]}, {"speaker", line["speaker"]},
                               {"text", line["text"]}});
        else if (line.value("step", "") == "dialog_finish")
            ++finished;
    }
    // The furniture the cut-scene built: each node whose style it changed.
    storyworld::IsometricWorld* w = s.World();
    const ordered_json built = w ? BuiltFurniture(*w, before, s.Styles()) : ordered_json::array();
    happened[step.action] = ordered_json{{"task", s.played.task},   {"timeline", s.played.timeline},
                                         {"ended", s.played.done},  {"dialogs", dialogs},
                                         {"dialogsFinished", finished}, {"built", built}, {"next", s.played.next}};
    // A dialog step plays the task line's current task, whatever it holds: one with no dialog says so.
    if (step.action == "dialog" && dialogs.empty())
        happened[step.action]["why"] = "task " + std::to_string(s.played.task) + "'s cut-scene " + s.played.timeline +
                                       " holds no dialog";
    // A store that failed cut the task short: the archive is what to name.
    if (!s.stored) return error = "the task archive was not stored to " + Global::Singleton::GetInstance<story::TaskManager>()->MainTaskPath(), false;
    if (!s.played.done) return error = "task " + std::to_string(s.played.task) + " did not play to its end", false;
    return true;
}

WiringReport JourneyStory::Wiring() const { return story::StoryWorldEntry::Wiring(); }

std::optional<std::vector<int32_t>> JourneyStory::Worlds(const std::string& assets, std::string& error) {
    config::FlatbufferObjManager tables;
    tables.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(fs::path(assets)));
    tables.SetApplicationDataPath("");
    const auto holder = tables.GetTable<WorldTables::WorldConfigTable>("Worlds.bin", true);
    if (!holder || !holder->isVaild() || holder->table == nullptr) {
        error = "the worlds table Worlds.bin of " + assets + " does not load";
        return std::nullopt;
    }
    std::vector<int32_t> worlds;
    if (const auto* rows = holder->table->Data())
        for (const WorldTables::WorldConfig* row : *rows)
            if (row != nullptr) worlds.push_back(row->WorldID());
    holder->Dispose();
    return worlds;
}

}  // namespace journey
