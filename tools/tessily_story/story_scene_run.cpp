/*
 * Drives the sample story world through fixed runs and writes one JSON line for each step.
 * StorySampleWorld puts the tables, section packs and world host together, switches the world and
 * lets it settle; RunStoryScene uses it to move the camera and patch one style.
 * RunStoryWorldSwitch builds a host of its own, turns the switch's log lines into steps, and goes
 * on to the style choice and then to the task, transition and cover steps only while everything
 * before has worked. Time passes only when a run steps a frame, so waits are loops with a frame
 * limit.
 */
#include "tools/tessily_story/story_scene_run.h"
#include "tools/shared/cutscene_run_package.h"
#include "tools/shared/line_writer.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <iostream>
#include <algorithm>
#include <any>
#include <cstdio>
#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <unistd.h>

#include "content/requests/asset_request_pack.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/table_asset_loader.h"
#include "engine/application.h"
#include "engine/asset_package.h"
#include "engine/camera.h"
#include "engine/component_registry.h"
#include "engine/data_folder_lock.h"
#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/physics.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/package_writer.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/core/task.h"
#include "story/entry/hook_override.h"
#include "story/entry/section_folder.h"
#include "story/entry/story_world_host.h"
#include "story/entry/story_world_entry.h"
#include "story/npc/npc_controller_manager.h"
#include "services/analytics/user_data_manager.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/attachments/attachment_component.h"
#include "storyworld/furniture/furniture_selected_data_manager.h"
#include "storyworld/home_shell/activity_furniture_controller.h"
#include "storyworld/furniture/story_furniture_kinds.h"
#include "storyworld/furniture_choice/three_in_one_manager.h"
#include "storyworld/world/wind_controller.h"
#include "storyworld/transitions/slice_translator.h"
#include "storyworld/world/long_tap_furniture_helper.h"
#include "engine/object_tree.h"
#include "services/lua/binding/lua_env.h"
#include "storyworld/scene/isometric_scene_utility.h"
#include "storyworld/task_areas/task_table_manager.h"
#include "storyworld/task_areas/area_task_record_manager.h"
#include "storyworld/transitions/full_screen_renderer_info_lua.h"
#include "storyworld/transitions/home_black_screen_animation.h"
#include "storyworld/world/house_number_controller.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/cover/unsafe_new_cover_manager.h"
#include "storyworld/render_grid/isometric_render_grid_manager.h"
#include "storyworld/scene/isometric_scene.h"
#include "storyworld/scene/isometric_scene_table.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/task_areas/i_scene_table_batch_loading.h"
#include "storyworld/world/isometric_world.h"
#include "storyworld/world/isometric_world_behavior.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "tables/section_packs.h"
#include "tables/world_tables.h"
#include "tables/table_registry.h"

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// The frame limit of a wait: a loader that never finishes ends the wait instead of hanging the
// run. With 0.016 s a frame, 600 frames are 9.6 s of the world's time.
constexpr int kSceneRunSettleFrames = 600;
constexpr float kSceneRunFrameSeconds = 0.016f;

// The world's own kinds come with the story world's entry; the sample's
// plain sprites are the engine's.
void SceneRunKinds() { engine::ComponentRegistry::Register<engine::SpriteRenderer>("SpriteRenderer"); }

const char* SceneRunKindName(int32_t type) { return story::SectionFolder::KindName(type); }

// The built section packs by their asset paths and their templates packaged,
// offered to the scene's requests while this lives.
struct SceneRunSections {
    // With a run package the templates join it; otherwise they get a package of their own.
    SceneRunSections(const fs::path& sections, const fs::path& data, CutsceneRunPackage* shared = nullptr)
        : folder(sections), manager(folder.Manager()) {
        // ok turns true only as the last act of this constructor. After either early return it is
        // still false, and the destructor then withdraws nothing and shuts nothing down.
        std::string error;
        if (!folder.Load(error)) {
            std::cerr << "tessily_story: " << error << "\n";
            return;
        }
        // Either way the templates come with their masks' materials.
        const bool opened = shared != nullptr
                                ? AddSectionPackage(shared->Writer(), sections.string(), folder.All(), error) && shared->Open(error)
                                : OpenSectionPackage(sections.string(), folder.All(), (data / "story_package").string(),
                                                     (data / "story_download").string(), error);
        if (!opened) {
            std::cerr << "tessily_story: " << error << "\n";
            return;
        }
        // A package handed in belongs to the run that made it, so the destructor shuts down only a
        // package opened here.
        ownPackage = shared == nullptr;
        // The folder is offered after the package has opened, so a request that finds a section
        // can also load its template.
        folder.Offer();
        ok = true;
    }
    ~SceneRunSections() {
        if (!ok) return;
        // The reverse of the constructor's order: the sections stop being offered before the
        // package behind them goes.
        folder.Withdraw();
        if (ownPackage) engine::AssetPackage::Shutdown();
    }
    // Must stay declared before manager: members are initialised in the order of their
    // declaration, and manager is bound to what folder.Manager() returns.
    story::SectionFolder folder;
    storyworld::SectionInfoManager& manager;
    bool ownPackage = false;
    bool ok = false;
};

// A section's ready-made template loaded through the asset requests, as the
// world loads one (its mask material with it when the package holds one),
// and one instance of it; null when it did not load. The request goes with this.
struct SceneRunSectionObject {
    // The load only moves on while frames run, so the caller passes its own frame step and the
    // constructor calls it until the pack is done or the limit is reached. A key the manager does
    // not know leaves all three members null.
    SceneRunSectionObject(storyworld::SectionInfoManager* sections, const std::string& key, const std::function<void()>& frame) {
        storyworld::SectionInfoData* info = sections ? sections->GetAndLoadSectionInfo(key) : nullptr;
        if (info == nullptr) return;
        pack = AssetBundleMgr::AssetRequestPack::LoadSectionPrefabAsync({key});
        for (int i = 0; i < kSceneRunSettleFrames && !pack->IsDone(); ++i) frame();
        // Without success the request stays null, and so does object; callers test object alone.
        request = pack->IsSuccess() ? pack->Get(key, false) : nullptr;
        // The getter and its reference to key last only until the end of this constructor, so it
        // can serve nothing but the InstantiateSectionPrefab call below.
        storyworld::DelegateSectionAssetGetter getter;
        // The template, and the mask material the pack loaded beside it, by their paths.
        getter.Init([this, &key](const std::string& path) -> engine::Object* {
            if (path == key) return request->asset();
            if (!pack->ContainsKey(path)) return nullptr;
            const engine::AssetRequestPtr beside = pack->Get(path, false);
            return beside && beside->succeeded() ? beside->asset() : nullptr;
        });
        object = request ? info->InstantiateSectionPrefab(key, &getter) : nullptr;
    }
    ~SceneRunSectionObject() {
        // The single request is dropped before the pack it was taken from is released.
        request.reset();
        if (pack != nullptr) AssetBundleMgr::AssetRequestPack::Release(pack);
    }
    // A copy would release the same pack a second time in its destructor.
    SceneRunSectionObject(const SceneRunSectionObject&) = delete;
    SceneRunSectionObject& operator=(const SceneRunSectionObject&) = delete;
    engine::GameObject* object = nullptr;
    AssetBundleMgr::AssetRequestPack* pack = nullptr;
    engine::AssetRequestPtr request;
};

// The sample's square slice mask, which the scene's style patch plays behind.
constexpr const char* kSceneRunMaskKey = "W0201_n013_s00800_section.bytes";

}  // namespace

// Answers 1 when the folder or the world cannot be opened, a wait runs out or the mask does not
// end, and 0 otherwise. An area without a second style, or a mask that did not load, is reported
// but does not fail the run.
int RunStoryScene(const std::string& assets, const std::string& dataDir, int world, int steps, bool wiring) {
    fs::path data = dataDir;
    const bool scratch = data.empty();
    if (scratch) data = fs::temp_directory_path() / ("tessily_story_scene_" + std::to_string(::getpid()));
    // Declared before the lock and the sample world, so it is destroyed after both and the scratch
    // folder goes only when nothing of this run holds it any more.
    struct Cleanup {
        fs::path path;
        bool on;
        ~Cleanup() {
            std::error_code e;
            if (on) fs::remove_all(path, e);
        }
    } cleanup{data, scratch};
    engine::DataFolderLock lock(data.string());
    if (!lock.ok()) {
        std::cerr << "tessily_story: " << lock.error() << "\n";
        return 1;
    }
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();

    // The world as its switch enters it: its tables, sections, covers and clicks.
    StorySampleWorld sample;
    if (!sample.Open(assets, data.string(), world)) return 1;
    storyworld::IsometricWorld* w = sample.World();
    storyworld::IsometricRenderGridManager* grid = w && w->Data() ? w->Data()->OwnRenderGridManager() : nullptr;
    if (w == nullptr || w->Scene() == nullptr || w->SceneTable() == nullptr || grid == nullptr) {
        std::cerr << "tessily_story: world " << world << " switched without its scene\n";
        return 1;
    }
    storyworld::IsometricScene& scene = *w->Scene();
    storyworld::IsometricSceneData& state = *w->Data();
    const storyworld::IsometricSceneTable& table = *w->SceneTable();
    // The covers are optional here: without them the lines count 0 cover nodes.
    const storyworld::UnsafeNewCoverManager* covers = w->services.covers ? w->services.covers->coverManager : nullptr;
    storyworld::HomeClickMgr& clicks = sample.WorldHost()->Clicks();
    tools::LineWriter::Write(sample.Summary(wiring).dump());
    // Counts the nodes for which the covers hold a fid above 0. As used in this run, an area's
    // item gives the slot of its node 0 as x and its number of nodes as y.
    auto reportedNodes = [&] {
        int32_t n = 0;
        for (int32_t area = 0; covers != nullptr && area < table.Length(); ++area)
            for (int32_t node = 0; node < state.Item(area).y; ++node)
                if (covers->NodeFid(area, node) > 0) ++n;
        return n;
    };
    // Slots the render grid let go of during a step.
    std::vector<int32_t> released;
    std::optional<story::HookOverride<std::function<void(int32_t)>>> release;
    // The optional is declared empty and filled afterwards because the callback has to reach the
    // override itself: it notes the slot and then calls the function it replaced, so the grid
    // still releases as before. It is destroyed before `released` and before the sample world that
    // owns the grid.
    release.emplace(grid->ReleaseSlot, [&](int32_t slot) {
        released.push_back(slot);
        if (const auto& real = release->real()) real(slot);
    });

    int status = 0;
    int framesRun = 0;
    auto frame = [&] {
        ++framesRun;
        sample.Frame(kSceneRunFrameSeconds);
    };
    // Runs frames until both the patch and the stream loader report Finish. The i > 0 test asks
    // for at least two frames, so a Finish left over from the step before cannot end the wait on
    // its first frame.
    auto settle = [&]() {
        for (int i = 0; i < kSceneRunSettleFrames; ++i) {
            frame();
            if (scene.PatchState() == storyworld::LoadingState::Finish && scene.StreamState() == storyworld::LoadingState::Finish && i > 0)
                return true;
        }
        return false;
    };
    auto line = [&](const std::string& step, int index) {
        ordered_json j;
        j["step"] = step;
        j["index"] = index;
        j["patch"] = storyworld::LoadingStateName(scene.PatchState());
        j["stream"] = storyworld::LoadingStateName(scene.StreamState());
        j["version"] = scene.PatchVersion();
        j["budgetMs"] = scene.SliceBudgetMs();
        int32_t placed = 0;
        ordered_json kinds = ordered_json::object();
        for (const auto& [kind, n] : scene.AttachmentsByKind()) {
            kinds[SceneRunKindName(kind)] = n;
            placed += n;
        }
        j["placed"] = placed;
        j["attachments"] = kinds;
        j["coverNodes"] = reportedNodes();
        j["clickAreas"] = clicks.AddedClickAreas.size();
        j["released"] = released;
        // Emptied after each line, so a line lists only the slots let go since the line before it.
        released.clear();
        tools::LineWriter::Write(j.dump());
    };

    // The camera starts over the world's origin and then follows the path.
    sample.WorldHost()->LookAt(0, 0);
    // A failed wait still prints its line, which shows the loader states it got stuck in; the
    // steps after it are skipped because they ask for status 0.
    if (!settle()) status = 1;
    line("stream", 0);
    for (int s = 1; s <= steps && status == 0; ++s) {
        // The two remainders repeat after 8 and 5 steps, so the same point comes back only after
        // 40. Step 1 looks at (0.5, 0.25), step 8 at (0, 0.75) and step 9 at (0.5, 1).
        sample.WorldHost()->LookAt(0.5f * static_cast<float>(s % 8), 0.25f * static_cast<float>(s % 5));
        if (!settle()) status = 1;
        line("camera", s);
    }
    // One style patch: node 0 of the first area takes another listed
    // style, behind the sample's square slice mask as a furniture change
    // plays in the game; with its material the mask spreads over its
    // seconds (without one it would end the frame it starts).
    bool maskEnded = true;
    const int32_t area = 1;
    const storyworld::Int2Range range = state.Item(area);
    // With a failed status the style is not read at all, and the search below does not start
    // either.
    const int64_t before = status == 0 ? state.GetFnProperty(range.x, storyworld::FnPropertyType::Style) : 0;
    const storyworld::IsometricAreaTable* at = table.Item(area);
    int64_t next = 0;
    // Takes the first of styles 1 to 9 that differs from the shown one and is listed in the area's
    // table. With style 1 shown and styles 1 and 3 listed, 1 equals `before`, 2 has a negative
    // index and 3 is taken. If none fits, next stays 0.
    for (int32_t style = 1; status == 0 && style < 10 && next == 0; ++style) {
        const int64_t fid = storyworld::IsometricSceneUtility::CreateFid(world, area, 1, 0, style, 0);
        if (fid != before && at != nullptr && at->Item(fid) >= 0) next = fid;
    }
    // A node that lists one style has nothing to be replaced by: patching it
    // to none would take its furniture away, and the mask would wait for a
    // style that never comes.
    if (status == 0 && next == 0) {
        ordered_json j;
        j["noReplacement"] = {{"slot", range.x}, {"from", before},
                              {"why", "node 0 of area " + std::to_string(area) + " lists no other style"}};
        std::cout << j.dump() << "\n";
    } else if (status == 0) {
        // Loaded before the style changes, because loading runs frames of its own. The object
        // lives to the end of this block, so its request is held for as long as the mask plays.
        const SceneRunSectionObject mask(sample.Sections(), kSceneRunMaskKey, frame);
        storyworld::SliceTranslator& translator = scene.Translator();
        // Taken after the mask has loaded, so the frames spent on loading do not count as frames
        // of the mask.
        const int maskStart = framesRun;
        // The transition group is registered under the fid to come before the change that brings
        // that fid in. It also needs the attachment shown now, as the source the mask plays over.
        if (storyworld::Attachment* shown = scene.GetFssAttachment(range.x); shown != nullptr && mask.object != nullptr)
            translator.GetWaitTransitionGroup(next, mask.object, nullptr, true, storyworld::FurnitureDestroyOpp::StartTransition,
                                              nullptr, shown);
        else
            std::cerr << "tessily_story: no slice mask of " << kSceneRunMaskKey << " for the patch\n";
        state.ChangeFnProperty({area, 0, storyworld::FnPropertyType::Style, next, 0}, false, false);
        if (!settle()) status = 1;
        line("patch", 0);
        // The mask plays on past the patch until its group ends: the
        // frames from its start to that end.
        int maskFrames = -1;
        // Without a mask object maskFrames stays -1 and maskEnded stays true: the missing mask has
        // been told on stderr and the patch itself still counts.
        if (mask.object != nullptr) {
            for (int i = 0; i < kSceneRunSettleFrames && translator.ActiveCount() > 0; ++i) frame();
            // The waiting count matters too: a group whose style never arrived would not be
            // active, and an active count of 0 alone would pass for a finished mask.
            maskEnded = translator.ActiveCount() == 0 && translator.WaitingCount() == 0;
            maskFrames = framesRun - maskStart;
        }
        storyworld::Attachment* a = scene.GetFssAttachment(range.x);
        ordered_json j;
        j["replaced"] = {{"slot", range.x}, {"from", before}, {"to", next}, {"shown", a == nullptr ? 0 : a->Fid},
                         {"covers", covers ? covers->NodeFid(area, 0) : 0}, {"mask", kSceneRunMaskKey}, {"maskFrames", maskFrames}};
        tools::LineWriter::Write(j.dump());
    }
    if (status != 0) std::cerr << "tessily_story: the scene's loaders did not settle\n";
    if (!maskEnded) {
        std::cerr << "tessily_story: the slice mask of " << kSceneRunMaskKey << " did not end\n";
        status = 1;
    }
    return status;
}

namespace {

using SceneRunLine = std::function<void(const char*, ordered_json)>;

// The feature furniture of the sample area: an easel, a home sign, a wind
// object and the activity furniture, each a node of area 1 given its first
// style; one line with what each announced and shows.
bool SceneRunFeatureFurniture(storyworld::IsometricWorld& w, const std::function<void()>& settle, const SceneRunLine& line) {
    using Ev = Core::Event::GameEventDef;
    // The nodes are emptied, given style 1 and looked up again by number, so the placed() calls
    // further down must use the numbers listed here.
    constexpr int32_t kFeatureArea = 1;
    constexpr int32_t kFeatureNodes[] = {5, 6, 7, 8};  // easel, sign, wind, activity
    // They come in afresh while the run listens: the camera's view may hold them since the world loaded.
    for (int32_t node : kFeatureNodes)
        w.SceneData->ChangeFnProperty({kFeatureArea, node, storyworld::FnPropertyType::Style, 0, 0}, false, false);
    // The removal has to settle before the observers are registered, so that `heard` holds only
    // what the new placing announces.
    settle();
    std::vector<int32_t> heard;
    std::vector<uint32_t> observers;
    // The observers write into the local `heard` by reference, so they must be unregistered before
    // this function returns.
    for (uint32_t id : {Ev::CreateEaselFur, Ev::CreateHomeBoard})
        observers.push_back(Core::Event::EventManager::Instance()->RegisterObserver(
            id, [&heard](Core::Event::GameEvent& e) { heard.push_back(static_cast<int32_t>(e.ID())); }));
    // The sign fills in its home name only while the game plays.
    const bool wasPlaying = engine::Application::isPlaying();
    engine::Application::SetIsPlaying(true);
    // The home name and the playing flag are shared by the whole process. Both are kept here and
    // put back once the placing has settled, so later steps see the values they had before.
    const std::string boardName = UserDataManager::Instance().boardName;
    UserDataManager::Instance().boardName = "Fern Cottage";
    for (int32_t node : kFeatureNodes)
        w.SceneData->ChangeFnProperty({kFeatureArea, node, storyworld::FnPropertyType::Style,
                                       storyworld::IsometricSceneUtility::CreateFid(2, kFeatureArea, 1, node, 1, 0), 0},
                                      false, false);
    settle();
    engine::Application::SetIsPlaying(wasPlaying);
    UserDataManager::Instance().boardName = boardName;
    for (uint32_t o : observers) Core::Event::EventManager::Instance()->UnRegisterObserver(o);
    // Looks the furniture up by the fid that was just set. Null means that this style did not come
    // into the scene, even if the node's property holds it.
    auto placed = [&](int32_t node) -> engine::GameObject* {
        const int64_t fid = storyworld::IsometricSceneUtility::CreateFid(2, kFeatureArea, 1, node, 1, 0);
        storyworld::Attachment* a = w.Scene() ? w.Scene()->GetFssAttachmentById(fid) : nullptr;
        return a ? a->gameObject() : nullptr;
    };
    engine::GameObject* easel = placed(5);
    engine::GameObject* sign = placed(6);
    engine::GameObject* wind = placed(7);
    auto* picture = easel ? easel->GetComponentInChildren<storyworld::ImageAttachmentComponent>(true) : nullptr;
    auto* board = sign ? sign->GetComponentInChildren<storyworld::TMPAttachmentComponent>(true) : nullptr;
    auto* field = wind ? wind->GetComponentInChildren<storyworld::WindController>(true) : nullptr;
    // The wind's values are read back from the global shader vectors, which shows what was
    // published and not merely what the object holds.
    auto center = [] {
        const engine::Vector4 c = engine::Shader::GetGlobalVector(storyworld::WindController::WindCenterPosProperty);
        return ordered_json::array({c.x, c.y});
    };
    const engine::Vector4 strength = engine::Shader::GetGlobalVector(storyworld::WindController::WindFieldParamProperty);
    const ordered_json placedCenter = center();
    // The wind object nudged below its publishing threshold, then past it.
    ordered_json moves = ordered_json::array();
    // Each step starts from the position the step before left, so the object ends 0.005 + 0.02 =
    // 0.025 from where it stood. The settle after each move gives the controller frames in which
    // to publish. Without a wind object the list stays empty.
    for (float step : {0.005f, 0.02f}) {
        if (field == nullptr) break;
        engine::Transform* t = field->transform();
        const engine::Vector3 p = t->position();
        t->SetPosition({p.x + step, p.y, p.z});
        settle();
        moves.push_back({{"by", step}, {"center", center()}});
    }
    line("feature furniture", {{"announced", heard},
                               {"easel", {{"placed", easel != nullptr}, {"picture", picture != nullptr && picture->image() != nullptr}}},
                               {"sign", {{"placed", sign != nullptr}, {"text", board ? board->GetText() : std::string()}}},
                               {"wind", {{"placed", field != nullptr}, {"center", placedCenter}, {"field", {strength.x, strength.y, strength.z, strength.w}}, {"moves", moves}}},
                               {"activity", placed(8) != nullptr}});
    // The result depends only on the easel, sign and wind having their components and the activity
    // furniture being placed. The picture, the sign's text and the wind's numbers are printed for
    // comparison but decide nothing.
    return picture != nullptr && board != nullptr && field != nullptr && placed(8) != nullptr;
}

// The chosen style fades in behind the sample fade transition, a section of
// its own played through the slice translator: the style stays hidden while
// the fade plays and shows once it ends. Lines "transition" and "transition
// ended"; false when the fade did not load or never ended.
bool SceneRunFadeTransition(storyworld::IsometricWorld& w, storyworld::Attachment* styled, const std::function<void()>& frame,
                            const SceneRunLine& line) {
    static const std::string kFadeKey = "W0201_n001_s00900_section.bytes";
    if (styled == nullptr) return false;
    const SceneRunSectionObject loaded(w.services.sections, kFadeKey, frame);
    engine::GameObject* fade = loaded.object;
    // The transition destroys the fade object when it ends, so the raw pointer must not be used
    // after the loop. This reference is taken while the object lives and can still be asked
    // afterwards whether it is gone.
    const engine::ObjectRef<engine::GameObject> fadeLife(fade);
    bool ended = false;
    if (fade != nullptr) {
        // A translator of its own rather than the scene's, so its counts cover this one fade and
        // nothing the scene may be playing.
        storyworld::SliceTranslator translator;
        // The same attachment is both the source and the target: the style gives way to the fade
        // and then returns itself.
        translator.Translate(styled, styled, fade, nullptr, true, storyworld::FurnitureDestroyOpp::StartTransition, nullptr);
        line("transition", {{"fade", fade->name()}, {"playing", translator.ActiveCount()},
                            {"styleShown", styled->gameObject()->activeSelf()}, {"fadeShown", fade->activeSelf()}});
        int frames = 0;
        for (; frames < kSceneRunSettleFrames && translator.ActiveCount() > 0; ++frames) {
            // The world's frame does not know this local translator, so its groups have to be
            // advanced by hand before each frame.
            translator.UpdateTransitionGroups();
            frame();
        }
        // An empty translator is not enough: the fade object must be gone and the style visible
        // again, or the transition counts as not finished.
        ended = translator.ActiveCount() == 0 && !fadeLife.alive() && styled->gameObject()->activeSelf();
        line("transition ended", {{"frames", frames}, {"playing", translator.ActiveCount()},
                                  {"styleShown", styled->gameObject()->activeSelf()}, {"fadeGone", !fadeLife.alive()}});
    }
    return ended;
}

// The sample group's style choice on the loaded world: a long tap opens it,
// a style is highlighted, confirmed while a cut-scene plays and applied once
// it ends; then the activity furniture goes away out of view. One JSON line
// per step ("choiceStep"); false when a step did not happen.
bool SceneRunChoice(story::StoryWorldHost& worldHost, storyworld::IsometricWorld& w, int world) {
    storyworld::IsometricWorldBehavior& host = *worldHost.Behaviour();
    using storyworld::ThreeInOneManager;
    using Ev = Core::Event::GameEventDef;
    // A style of the three-style group (one of its styles without an icon);
    // a long tap opens the choice only over a style past the first.
    constexpr int64_t kSceneRunChoiceFid = 10201100100200;
    constexpr int64_t kSceneRunActivityFid = 10201100800100;   // the activity furniture
    // The loaded world's own choice data answers the long tap.
    if (w.SceneData == nullptr || storyworld::ThreeInOneData::Current != w.ThreeInOne()) return false;
    // The run's own cut-scene stands for a played one while the style waits for its end.
    bool playing = false;
    const story::HookOverride cutscene(ThreeInOneManager::IsTimelineFinished, std::function<bool()>([&playing] { return !playing; }));
    // Matched by DisableTapInteract at the end of the function.
    host.EnableTapInteract();

    ordered_json events = ordered_json::array();
    std::vector<uint32_t> observers;
    for (uint32_t id : {Ev::ThreeInOneLongTouchEnter, Ev::ThreeInOneLongTouchExit, Ev::ThreeInOneEnter, Ev::ThreeInOneExit,
                        Ev::ThreeInOneConfirm, Ev::ThreeInOneCancel, Ev::ThreeInOneTokenNotEnough})
        observers.push_back(Core::Event::EventManager::Instance()->RegisterObserver(id, [&events](Core::Event::GameEvent& e) {
            ordered_json ev;
            ev["event"] = e.ID();
            if (e.Data().size() > 1) {  // the long touch's fid or the reason it was refused
                // Both casts look at the same argument and match only their exact type, so an
                // event gets a fid, a reason or neither, but not both.
                if (const auto* fid = std::any_cast<int64_t>(&e.Data()[1])) ev["fid"] = *fid;
                if (const auto* reason = std::any_cast<int32_t>(&e.Data()[1])) ev["reason"] = *reason;
            }
            if (e.ID() == Ev::ThreeInOneEnter) {
                // Unlike the pointer casts above, this one throws when the event is empty or
                // carries another type as its first argument.
                const auto& d = std::any_cast<const storyworld::ThreeInOneEnterData&>(e.Data().at(0));
                ev["fIds"] = d.fIds ? *d.fIds : std::vector<int64_t>{};
                ev["icons"] = d.icons ? *d.icons : std::vector<std::string>{};
                ev["selectIndex"] = d.selectIndex;
            }
            events.push_back(ev);
        }));
    // An empty result does not stop the run: shown() and previewed() then answer 0, the lines are
    // still printed, and the failure is carried by `ok`.
    const auto at = w.SceneData->GetFidStruct(kSceneRunChoiceFid);
    auto shown = [&]() -> int64_t {
        return at ? w.SceneData->GetFnProperty(at->AreaId, at->FNodeId, storyworld::FnPropertyType::Style) : 0;
    };
    auto previewed = [&]() -> int64_t {
        storyworld::FurnitureSelectedDataOperator* op = at ? w.FurnitureSelectedDataMgr->GetOperator(at->AreaId) : nullptr;
        return op ? op->GetSelectedCacheFid(at->FNodeId) : 0;
    };
    storyworld::ActivityFurnitureController activity;
    activity.Init();
    // Always runs the full 600 frames, with no early end. The activity controller is a local
    // object that the world's frame does not reach, so it is updated here after each frame.
    auto settle = [&] {
        for (int i = 0; i < kSceneRunSettleFrames; ++i) {
            worldHost.Frame(kSceneRunFrameSeconds);
            activity.Update();
        }
    };
    auto line = [&](const char* step, ordered_json extra = ordered_json::object()) {
        ordered_json j;
        j["world"] = world;
        j["choiceStep"] = step;
        j["events"] = events;
        // Each line takes the events heard since the line before, and the list starts empty again
        // for the next step.
        events = ordered_json::array();
        j["shown"] = shown();
        j["previewed"] = previewed();
        j["attached"] = w.Scene() != nullptr && w.Scene()->GetFssAttachmentById(shown()) != nullptr;
        for (auto& [k, v] : extra.items()) j[k] = v;
        tools::LineWriter::Write(j.dump());
    };

    ThreeInOneManager& choice = ThreeInOneManager::Instance();
    // A failed step clears this flag without leaving the function, so the steps after it still
    // print their lines and the clean-up at the end is still reached.
    bool ok = at.has_value();
    if (at) w.SceneData->ChangeFnProperty({at->AreaId, at->FNodeId, storyworld::FnPropertyType::Style, kSceneRunChoiceFid, 0}, false, false);
    settle();
    line("styled");
    // Read after the starting style has settled; the check after the cut-scene compares against
    // it.
    const int64_t before = shown();
    // The cast settles which type the event stores. A reader that unpacks with any_cast finds an
    // int32_t only if exactly that type was put in.
    Core::Event::EventManager::Instance()->DispatchEvent(Ev::LongTapStartFur, engine::Vector2{150, 100}, kSceneRunChoiceFid,
                                                         static_cast<int32_t>(at ? at->AreaId : -1), engine::Vector3{});
    line("long tap");
    // Without a helper nothing is opened, and the IsViewOpened check that follows records the
    // failure.
    if (storyworld::LongTapFurnitureHelper* tap = host.GetLongTapFurnitureHelper()) tap->Open4ThreeInOneView(kSceneRunChoiceFid);
    ok = ok && choice.IsViewOpened();
    line("open");
    // The first view entry, the style the open one came from.
    choice.OnChange(0);
    line("highlight", {{"index", 0}});
    // Set before the confirmation, so the choice is confirmed while the cut-scene counts as
    // running; the line's "waiting" number shows what is held back.
    playing = true;
    choice.CheckPreView(0);
    line("confirm during a cut-scene", {{"waiting", choice.preConfirmList().size()}});
    playing = false;
    choice.OnConfirm();
    settle();
    // Success means only that the node no longer shows the style it had at the start. The line
    // prints both fids for the exact change.
    ok = ok && shown() != before;
    line("cut-scene ended", {{"waiting", choice.preConfirmList().size()}, {"from", before}});
    auto frame = [&] {
        worldHost.Frame(kSceneRunFrameSeconds);
    };
    // The call stands left of `&& ok` on purpose: with `ok` first, an earlier failure would skip
    // the step and its lines. The feature furniture below follows the same pattern.
    ok = SceneRunFadeTransition(w, w.Scene() ? w.Scene()->GetFssAttachmentById(shown()) : nullptr, frame, line) && ok;
    ok = SceneRunFeatureFurniture(w, settle, line) && ok;

    const auto node = w.SceneData->GetFidStruct(kSceneRunActivityFid);
    auto activityShown = [&]() -> int64_t {
        return node ? w.SceneData->GetFnProperty(node->AreaId, node->FNodeId, storyworld::FnPropertyType::Style) : 0;
    };
    // Kept from before the removal, so the final check can tell furniture that went away from
    // furniture that was not there to begin with.
    const int64_t activityBefore = activityShown();
    // The activity furniture's template carries its tap object; the camera looks at it.
    storyworld::Attachment* activityShownAt = w.Scene() ? w.Scene()->GetFssAttachmentById(kSceneRunActivityFid) : nullptr;
    auto* tap = activityShownAt ? activityShownAt->gameObject()->GetComponentInChildren<storyworld::ClickFurIDValue>(true) : nullptr;
    // The tap object must carry the id worked out from the same fid; otherwise a tap on it would
    // not lead back to this furniture.
    ok = ok && tap != nullptr && tap->FnID == storyworld::HomeClickMgr::GetAFNIDFomeFID(kSceneRunActivityFid);
    if (tap != nullptr && w.services.clicks != nullptr) {
        // The tap object is entered under its id and the camera is centred on it, so that the
        // removal below is asked for while the furniture is in view.
        w.services.clicks->AFNIDToBasicClickObj[tap->FnID] = tap;
        if (engine::Camera* cam = engine::Camera::main()) {
            const engine::Vector3 p = tap->transform()->position();
            cam->transform()->SetPosition({p.x, p.y, -10});
        }
    }
    // Asked for in view, the removal is expected to wait; the next line prints the length of the
    // waiting list together with the fid the node still holds.
    activity.DestroyFurniture(kSceneRunActivityFid, true);
    settle();
    line("activity in view", {{"fid", kSceneRunActivityFid}, {"now", activityShown()}, {"waiting", activity.WaitDestroyList().size()}});
    // Moves the camera far from the furniture. The settle that follows then gives the controller
    // the updates in which it can carry out the waiting removal.
    if (engine::Camera* cam = engine::Camera::main()) cam->transform()->SetPosition({1000, 1000, -10});
    settle();
    line("activity hidden", {{"fid", kSceneRunActivityFid}, {"from", activityBefore}, {"now", activityShown()},
                             {"waiting", activity.WaitDestroyList().size()}});
    ok = ok && activityBefore != 0 && activityShown() == 0;

    // The observers refer to the local event list, and the choice manager is shared by the whole
    // process, so both are released here before the next part of the run uses the same world.
    for (uint32_t o : observers) Core::Event::EventManager::Instance()->UnRegisterObserver(o);
    activity.ClearData();
    choice.Reset();
    host.DisableTapInteract();
    return ok;
}

}  // namespace

namespace {

// The sample line's first task: the next one of a player who has done none.
constexpr int32_t kSceneRunNextTask = 10201001;
// The sample transition section, played while node 3 of the garden changes style.
constexpr const char* kSceneRunTransitionKey = "W0201_n003_s00900_section.bytes";
// In the transition step below this is the area whose node changes style behind the transition
// section; the fid of the new style is built from it.
constexpr int32_t kSceneRunGarden = 1;
constexpr int32_t kSceneRunTransitionNode = 3;
constexpr const char* kSceneRunHomeName = "Rosehill";

// After the choice: the plate of the garden takes the home name, the world is
// set up for the next task, one furniture change plays behind the sample
// transition section, and the iris covers and uncovers the screen, answered
// by the overlay screen script. One JSON line per step; false when one did
// not happen.
bool SceneRunFurther(story::StoryWorldHost& worldHost, storyworld::IsometricWorld& w, int world, const fs::path& assets,
                     SceneRunSections& packed) {
    using storyworld::FnPropertyType;
    Lua::Env lua;
    // The bindings go in first, so the overlay script finds them as soon as its text runs.
    storyworld::InstallStoryTransitionBindings(lua);
    std::string script;
    const fs::path overlay = assets / "Lua" / "StoryOverlay.lua";
    if (!engine::FileReader::ReadAll(overlay.string(), script)) {
        std::cerr << "tessily_story: cannot read " << overlay.string() << "\n";
        return false;
    }
    try {
        lua.DoString(script, "StoryOverlay.lua");
    } catch (const std::exception& e) {
        std::cerr << "tessily_story: StoryOverlay.lua: " << e.what() << "\n";
        return false;
    }
    // Frames until done answers true (at most `most`); the frames taken, or -1.
    auto frames = [&](const std::function<bool()>& done, int most) {
        for (int i = 0; i < most; ++i) {
            // The condition is tested before the frame, so one that already holds costs 0 frames.
            // With no condition given, all `most` frames run.
            if (done && done()) return i;
            worldHost.Frame(kSceneRunFrameSeconds);
            // The overlay script hears nothing of the world's frames by itself, so each frame also
            // ticks it; the cover below depends on its answers.
            lua.DoString("StoryOverlay.Tick()", "tick");
        }
        // The condition gets one more test after the last frame. With a limit of 600, one that
        // comes true in the 600th frame gives 600 and one that is still false gives -1, while a
        // call without a condition returns `most`.
        return done && !done() ? -1 : most;
    };
    auto emit = [&](const char* key, const char* step, ordered_json extra) {
        ordered_json j;
        j["world"] = world;
        j[key] = step;
        for (auto& [k, v] : extra.items()) j[k] = v;
        tools::LineWriter::Write(j.dump());
    };
    storyworld::IsometricSceneData& data = *w.Data();
    auto shownAt = [&](int32_t area, int32_t node) { return data.GetFnProperty(area, node, FnPropertyType::Style); };
    bool ok = true;
    // The camera looks at a point and the render grid streams what it sees.
    auto lookAt = [&](float x, float y) {
        const engine::Vector3 p{x, y, -10};
        if (engine::Camera* cam = engine::Camera::main()) cam->transform()->SetPosition(p);
        // Placing the camera is followed by binding it to the grid and reporting a whole move,
        // start and end. The full wait after it leaves the new view time to stream in.
        if (storyworld::IsometricRenderGridManager* grid = data.OwnRenderGridManager()) {
            grid->BindCamera(engine::Camera::main());
            grid->OnMoveStart(storyworld::CameraMoveEndType::MoveCameraEnd, p);
            grid->OnMoveEnd(storyworld::CameraMoveEndType::MoveCameraEnd);
        }
        frames({}, kSceneRunSettleFrames);
    };
    lookAt(0, 0);

    // The plate, with the camera over it.
    {
        // The plate is looked up as an attachment, and that exists only while the grid streams its
        // part of the area, hence the camera move before naming it.
        lookAt(6, 4);
        storyworld::HouseNumberController::Instance().RefreshHomeName(kSceneRunHomeName);
        // The fid is read from what the node shows now and not built from a fixed style, so the
        // check works with whichever plate style is in place.
        const int64_t plateFid = shownAt(storyworld::HouseNumberController::PlateArea, storyworld::HouseNumberController::PlateNode);
        storyworld::Attachment* plate = w.Scene()->GetFssAttachmentById(plateFid);
        ordered_json texts = ordered_json::array();
        if (plate != nullptr)
            for (auto* t : plate->gameObject()->GetComponentsInChildren<storyworld::TMPAttachmentComponent>(true)) texts.push_back(t->GetText());
        emit("plateStep", "named", {{"fid", plateFid}, {"attached", plate != nullptr}, {"texts", texts}});
        // Exactly one text must be found, and it must be the new name; a plate that is not
        // attached gives an empty list and fails.
        ok = ok && texts.size() == 1 && texts[0] == kSceneRunHomeName;
        lookAt(0, 0);
    }

    // The next task's furniture, through the task tables the world switched to.
    {
        const storyworld::TaskTableManager* tasks = w.TaskTable;
        if (tasks == nullptr) std::cerr << "tessily_story: world " << world << " switched without its task tables\n";
        // The span does not own its records but views those of the task tables, so the tables must
        // keep them in place until the last line is built after the set-up.
        std::span<const storyworld::TaskFnRecord> list;
        int32_t index = -1;
        const storyworld::AreaTaskRecordManager* records = tasks ? tasks->TaskRecordManager() : nullptr;
        if (records == nullptr || !records->TryGetRecordIndex(kSceneRunNextTask, index) || !records->TryGetRecord(index, list))
            list = {};
        // Drops the last two digits of the answer and keeps the two before them: 20103 / 100 is
        // 201, and 201 % 100 is 1. Without the tables the area is -1 and the record list is empty.
        const int32_t area = tasks && tasks->IdMappingTable() ? tasks->IdMappingTable()->GetSceneWorldAreaId(kSceneRunNextTask) / 100 % 100 : -1;
        // Both lists are filled before SetupWorld4Task changes the nodes, and they share their
        // index with the records.
        std::vector<int64_t> was, chosen;
        storyworld::FurnitureSelectedDataOperator* chooser = w.FurnitureSelectedDataMgr ? w.FurnitureSelectedDataMgr->GetOperator(area) : nullptr;
        for (const auto& r : list) {
            was.push_back(shownAt(area, r.FnIndex));
            // The player's own choice for a node comes before the task's style.
            const int64_t pick = chooser && r.FnType == static_cast<int32_t>(FnPropertyType::Style)
                                     ? chooser->GetSelected(r.FnIndex, 0, 0, data.AreaTable(area)) : 0;
            // A pick of 1 or more replaces the record's own value; 0, which also stands for a
            // record that is no style, leaves it.
            chosen.push_back(pick >= 1 ? pick : r.Value);
        }
        w.SetupWorld4Task(kSceneRunNextTask);
        frames({}, kSceneRunSettleFrames);
        ordered_json lines = ordered_json::array();
        for (size_t i = 0; i < list.size(); ++i) {
            const int64_t now = shownAt(area, list[i].FnIndex);
            lines.push_back({{"area", area}, {"node", list[i].FnIndex}, {"type", list[i].FnType}, {"value", list[i].Value},
                             {"chosen", chosen[i]}, {"from", was[i]}, {"now", now},
                             {"attached", w.Scene()->GetFssAttachmentById(now) != nullptr}});
            // Compared with the value worked out before the set-up, so a player's choice that was
            // overridden by the task's style shows up as a failure.
            ok = ok && now == chosen[i];
        }
        emit("taskStep", "setup", {{"task", kSceneRunNextTask}, {"records", lines}});
        // With no records the loop above checks nothing and would pass, so an empty list counts as
        // a failure here.
        ok = ok && !list.empty();
    }

    // One furniture change behind the sample transition section.
    {
        lookAt(6, 0);
        storyworld::SliceTranslator& translator = w.Scene()->Translator();
        const int64_t from = shownAt(kSceneRunGarden, kSceneRunTransitionNode);
        // The style is taken out of the shown fid with / 100 % 1000: one that ends in 00100 gives
        // 1, so the target becomes style 2, and for another style the target is style 1. The
        // target therefore differs from what is shown.
        const int64_t to = storyworld::IsometricSceneUtility::CreateFid(world, kSceneRunGarden, 1, kSceneRunTransitionNode,
                                                                       from / 100 % 1000 == 1 ? 2 : 1, 0);
        storyworld::Attachment* source = w.Scene()->GetFssAttachmentById(from);
        storyworld::SectionInfoData* record = packed.manager.GetAndLoadSectionInfo(kSceneRunTransitionKey);
        // The template is built straight from the packed tree, without an asset request, so no
        // frames pass between reading the shown furniture and starting the change.
        const nlohmann::json* tree = record == nullptr ? nullptr : packed.folder.Find(record->SectionPrefabPath());
        engine::GameObject* tmpl = tree == nullptr ? nullptr : engine::BuildObjectTree(*tree, nullptr);
        engine::GameObject* effect = nullptr;
        if (tmpl != nullptr) {
            // The template is only a pattern and is switched off so that it does not show beside
            // its copy. The copy made from it is switched on explicitly below.
            tmpl->SetActive(false);
            storyworld::DelegateSectionAssetGetter getter;
            // This getter answers with the template for whatever path it is asked.
            getter.Init([tmpl](const std::string&) -> engine::Object* { return tmpl; });
            effect = record->InstantiateSectionPrefab(kSceneRunTransitionKey, &getter);
            if (effect != nullptr) effect->SetActive(true);
        }
        if (source == nullptr || effect == nullptr)
            std::cerr << "tessily_story: " << (source == nullptr ? "no furniture shown for " + std::to_string(from) : std::string("no transition object of ") + kSceneRunTransitionKey) << "\n";
        if (source != nullptr && effect != nullptr) {
            // Registered under the target's fid before the node changes, so the group is already
            // waiting when the new style arrives. The line after it shows the state before the
            // change, with the source still in place.
            translator.GetWaitTransitionGroup(to, effect, nullptr, true, storyworld::FurnitureDestroyOpp::StartTransition, nullptr, source);
            emit("transitionStep", "waiting", {{"from", from}, {"to", to}, {"key", kSceneRunTransitionKey},
                                               {"waiting", translator.WaitingCount()}, {"sourceShown", source->gameObject()->activeSelf()}});
            data.ChangeFnProperty({kSceneRunGarden, kSceneRunTransitionNode, FnPropertyType::Style, to, 0}, false, false);
            // Two waits in a row: first for a group to become active, then for none to be left.
            // Watching only for an active count of 0 would succeed at once, before the transition
            // had begun.
            const int started = frames([&] { return translator.ActiveCount() > 0; }, kSceneRunSettleFrames);
            emit("transitionStep", "start", {{"frames", started}, {"waiting", translator.WaitingCount()}, {"active", translator.ActiveCount()}});
            const int ended = frames([&] { return translator.ActiveCount() == 0; }, kSceneRunSettleFrames);
            storyworld::Attachment* target = w.Scene()->GetFssAttachmentById(to);
            const bool shown = target != nullptr && target->gameObject()->activeSelf();
            emit("transitionStep", "end", {{"frames", ended}, {"active", translator.ActiveCount()}, {"shown", shown},
                                           {"now", shownAt(kSceneRunGarden, kSceneRunTransitionNode)}});
            // -1 from either wait means the limit ran out. The new style must also be attached and
            // visible, since a transition can end without showing it.
            ok = ok && started >= 0 && ended >= 0 && shown;
        } else {
            ok = false;
        }
        // The template belongs to this block and is destroyed on the failing paths too; only the
        // copy was handed to the translator.
        if (tmpl != nullptr) engine::Object::DestroyImmediate(tmpl);
    }

    // The iris closes on the screen and opens again.
    {
        using storyworld::HomeBlackScreenAnimation;
        storyworld::BlackScreenAnimationData iris;
        iris.type = storyworld::BlackScreenType::Circle;
        const engine::Color black(0, 0, 0, 1);
        constexpr float kSceneRunIrisBorder = 0.05f;
        constexpr int kSceneRunIrisFrames = 60;  // past the iris's 0.8 s
        // Reads the mask's first value back from the overlay material, rounded to three decimals
        // so that the line stays steady: 0.73249 becomes 0.732. Without a material it is 0.
        auto radius = [] {
            const auto& info = HomeBlackScreenAnimation::RendererInfo();
            return info && info->material ? std::round(info->material->GetVector("_MaskArgs").x * 1000) / 1000 : 0.0;
        };
        // Reads a counter from the script's StoryOverlay table, which shows how often the script
        // really acted.
        auto overlay = [&](const char* field) { return lua.DoString(std::string("return StoryOverlay.") + field, "read")[0].AsInteger(); };
        auto run = HomeBlackScreenAnimation::Run(iris, {}, 0, black, kSceneRunIrisBorder);
        const int covered = frames([&] { return run.IsCompleted(); }, kSceneRunSettleFrames);
        // The call can complete before the iris has stopped moving, so 60 further frames, 0.96 s
        // at 0.016 s each, run before the radius is read.
        frames({}, kSceneRunIrisFrames);
        emit("coverStep", "cover", {{"frames", covered}, {"answered", overlay("answered")}, {"radius", radius()}});
        auto end = HomeBlackScreenAnimation::End(iris, {}, 0, black, kSceneRunIrisBorder);
        const int uncovered = frames([&] { return end.IsCompleted(); }, kSceneRunSettleFrames);
        frames({}, kSceneRunIrisFrames);
        const auto& info = HomeBlackScreenAnimation::RendererInfo();
        emit("coverStep", "uncover", {{"frames", uncovered}, {"hidden", overlay("hidden")}, {"closed", !info || info->IsClosed()}});
        // Both waits must end in time, and the script must have answered once and hidden once; a
        // second answer fails just as a missing one does.
        ok = ok && covered >= 0 && uncovered >= 0 && overlay("answered") == 1 && overlay("hidden") == 1;
        // The animation's state is static and outlives this function, while the Lua environment
        // does not. The overlay is removed and the open requests and the state are dropped while
        // the script can still be called.
        lua.DoString("StoryOverlay.Remove()", "remove");
        HomeBlackScreenAnimation::EndPendingRequests();
        HomeBlackScreenAnimation::ResetState();
    }
    return ok;
}

}  // namespace

// The order matters up to the switch: the data root, the main-thread context and the component
// kind come before the tables and sections, and those come before the host that is built over
// them.
int RunStoryWorldSwitch(const std::string& assets, const std::string& data, int world) {
    const fs::path sections = fs::path(assets) / "sections";
    std::error_code ec;
    if (!fs::is_directory(sections, ec)) {
        std::cerr << "tessily_story: no section packs under " << assets << "\n";
        return 1;
    }
    engine::Application::SetDataRoot(data);
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    SceneRunKinds();
    config::FlatbufferObjManager tables;
    tables.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(fs::path(assets)));
    tables.SetApplicationDataPath(data);
    // The world's managers made over the shared table manager (the furniture
    // colours, the gift furniture) read the same content.
    config::FlatbufferObjManager::Instance().SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(fs::path(assets)));
    SceneRunSections packed(sections, data);
    if (!packed.ok) return 1;
    // Declared after the tables and the sections it uses, so it is destroyed before them.
    story::StoryWorldHost worldHost;
    // A failure is only reported here and the switch is still tried, unlike in
    // StorySampleWorld::Open, which gives up when characters were asked for.
    if (!worldHost.LoadCharacterTables(tables, world))
        std::cerr << "tessily_story: world " << world << ": the character tables did not load\n";

    // The switch's steps by how the world's stage line starts: the step's
    // name, its number (0: the line has none) and the loading moment it records.
    struct SwitchStep {
        std::string_view start;
        const char* name;
        int number;
        int moment;
    };
    static const SwitchStep kSteps[] = {
        {"Awake -- 22", "awake", 0, 0},
        {"SwitchWorld -- 23 ", "switchWorld", 0, 0},
        {"SwitchWorldAsync -- 23 -- 1 ", "switchWorldAsync", 1, 0},
        {"加载World Table -- 23 -- 2", "loadWorldTable", 2, 1035},
        {"加载World Table Finish -- 23 -- 3", "worldTableLoaded", 3, 0},
        {"加载Area Tables -- 23 -- 4", "loadAreaTables", 4, 1036},
        {"BatchLoadingTables -- 23 -- 5", "batchLoadingTables", 5, 0},
        {"加载Area Tables -- 23 -- 6", "areaTablesLoaded", 6, 0},
        {"SetTaskTable -- 23 -- 7", "setTaskTable", 7, 0},
        {"清理旧世界 -- 23 -- 8", "clearOldWorld", 8, 1037},
        {"创建新世界对象 -- 23 -- 9", "createNewWorld", 9, 1038},
        {"获取新世界的数据来驱动资源加载 -- 23 -- 10", "loadWorldAssets", 10, 1039},
        {"布置场景数据 -- 23 -- 10", "placeSceneData", 10, 1042},
        {"OnEndStreamLoadAsset -- 23 -- 11", "endStreamLoadAsset", 11, 1043}};
    constexpr std::string_view stage = "SStage IsometricWorldBehavior ====>>> ";
    // The capture begins before the host builds the world, so stage lines written while the world
    // is being made are caught along with those of the switch.
    engine::ScopedLogCapture log;
    auto flush = [&] {
        for (const auto& l : log.Lines()) {
            // The stage mark may stand anywhere in a log line; what follows it is the step's text,
            // and lines without the mark are passed over.
            const size_t at = l.text.find(stage);
            if (at == std::string::npos) continue;
            const std::string_view text = std::string_view(l.text).substr(at + stage.size());
            // Entries are compared as prefixes and the last match wins, so no entry may be the
            // beginning of another. "SwitchWorld -- 23 " does not match a line of
            // SwitchWorldAsync, because a space must follow "SwitchWorld". An unknown step is
            // reported and does not end the run.
            const SwitchStep* step = nullptr;
            for (const SwitchStep& s : kSteps)
                if (text.starts_with(s.start)) step = &s;
            if (!step) {
                std::cerr << "tessily_story: world " << world << ": a switch step of no known name: " << text << "\n";
                continue;
            }
            ordered_json j;
            j["world"] = world;
            j["switchStep"] = step->name;
            if (step->number) j["number"] = step->number;
            if (step->moment) j["moment"] = step->moment;
            tools::LineWriter::Write(j.dump());
        }
        // The log is emptied so that the second flush, after the loading has settled, prints only
        // the steps that came since the first.
        log.Clear();
    };
    // The world switcher's side of the characters: the world switched to makes
    // its character tables (loaded before the switch) current, and the story's
    // character manager is made over them through the entry's factory.
    worldHost.Build({.tables = &tables, .sections = &packed.manager});
    storyworld::IsometricWorld& w = *worldHost.World();
    int switched = 0;
    // The callback counts into a local variable, so it is unregistered before the function
    // returns; there is no early return between the two.
    const uint32_t observer = Core::Event::EventManager::Instance()->RegisterObserver(
        Core::Event::GameEventDef::SwitchWorldAsyncOK, [&](Core::Event::GameEvent&) { ++switched; });
    const bool ok = worldHost.Switch(world);
    // Flushed before the answer is written, so the steps of the switch stand ahead of its result
    // in the output.
    flush();
    ordered_json answer;
    answer["world"] = world;
    answer["switchStep"] = "answer";
    answer["switched"] = ok;
    if (switched) answer["event"] = Core::Event::GameEventDef::SwitchWorldAsyncOK;
    // The world's character manager, sized by the character table.
    if (const story::NpcControllerManager* npcs = story::NpcControllerManager::Current()) answer["npcSlots"] = npcs->SlotCount();
    tools::LineWriter::Write(answer.dump());
    if (ok) worldHost.Settle(kSceneRunSettleFrames, kSceneRunFrameSeconds);
    // Exactly one end of loading is accepted: 0 means that the world never finished, and more than
    // one means that it reported its end repeatedly.
    const int endOfLoading = worldHost.LoadingsEnded();
    flush();
    // The later stages work on the loaded world, so the short circuit keeps them from starting
    // after a failed switch or an unfinished loading. In the same way the further steps need a
    // choice that worked.
    const bool chose = ok && endOfLoading == 1 && SceneRunChoice(worldHost, w, world);
    if (ok && endOfLoading == 1 && !chose) std::cerr << "tessily_story: world " << world << ": the style choice did not finish\n";
    const bool further = chose && SceneRunFurther(worldHost, w, world, assets, packed);
    if (chose && !further) std::cerr << "tessily_story: world " << world << ": the task, transition or cover steps did not finish\n";
    Core::Event::EventManager::Instance()->UnRegisterObserver(observer);
    if (ok && endOfLoading != 1) std::cerr << "tessily_story: world " << world << " did not finish loading\n";
    return ok && endOfLoading == 1 && chose && further ? 0 : 1;
}

struct StorySampleWorld::Parts {
    config::FlatbufferObjManager tables;
    std::unique_ptr<SceneRunSections> packed;
    // Made after the sections it reads and gone before them.
    std::unique_ptr<story::StoryWorldHost> host;
};

StorySampleWorld::StorySampleWorld() : parts_(std::make_unique<Parts>()) {}

// The host goes while the rest of Parts is still whole, since it was built over the tables and
// sections held there.
StorySampleWorld::~StorySampleWorld() { parts_->host.reset(); }

// Answers false at the first step that fails and leaves what was already made in parts_ for the
// destructor. A package passed in receives the section templates and is opened here; with null the
// sections open one of their own.
bool StorySampleWorld::Open(const std::string& assets, const std::string& data, int world, CutsceneRunPackage* package,
                            bool characters) {
    Parts& p = *parts_;
    const fs::path sections = fs::path(assets) / "sections";
    std::error_code ec;
    if (!fs::is_directory(sections, ec)) {
        std::cerr << "tessily_story: no section packs under " << assets << "\n";
        return false;
    }
    engine::Application::SetDataRoot(data);
    // The world's audio reads its mixer from the content's resources and its
    // tables through the process's table manager, as the game's do.
    engine::Resources::SetRoot((fs::path(assets) / "Resources").string());
    config::FlatbufferObjManager::Instance().SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(fs::path(assets)));
    // The component kind has to be known before section templates that name it are turned into
    // objects.
    SceneRunKinds();
    p.tables.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(fs::path(assets)));
    p.tables.SetApplicationDataPath(data);
    p.packed = std::make_unique<SceneRunSections>(sections, data, package);
    if (!p.packed->ok) return false;
    p.host = std::make_unique<story::StoryWorldHost>();
    // The character tables are loaded only on request, and then before Build and Switch, so that
    // the switch finds them in place.
    if (characters && !p.host->LoadCharacterTables(p.tables, world)) {
        std::cerr << "tessily_story: world " << world << ": the character tables did not load\n";
        return false;
    }
    p.host->Build({.tables = &p.tables, .sections = &p.packed->manager});
    if (!p.host->Switch(world)) {
        std::cerr << "tessily_story: world " << world << " did not switch\n";
        return false;
    }
    // Running out of frames is only reported; whether the world counts as open rests on a loading
    // having ended, which the return below asks for.
    if (!p.host->Settle(kSceneRunSettleFrames, kSceneRunFrameSeconds))
        std::cerr << "tessily_story: world " << world << " did not finish loading\n";
    return p.host->LoadingsEnded() > 0;
}

story::StoryWorldHost* StorySampleWorld::WorldHost() const { return parts_->host.get(); }
// Comes from the behaviour's static instance and not from parts_, so callers test it for null.
storyworld::IsometricWorld* StorySampleWorld::World() const { return storyworld::IsometricWorldBehavior::Instance(); }
storyworld::IsometricWorldBehavior* StorySampleWorld::Host() const { return parts_->host ? parts_->host->Behaviour() : nullptr; }
storyworld::SectionInfoManager* StorySampleWorld::Sections() const {
    return parts_->packed ? &parts_->packed->manager : nullptr;
}

config::FlatbufferObjManager& StorySampleWorld::Tables() const { return parts_->tables; }

// Names the navigation files that the world's configuration lists but its scene holds no data for.
// An empty answer also comes back when there is no world, no location for it or no readable
// configuration, so by itself it does not prove that the maps are there.
std::vector<std::string> StorySampleWorld::MissingMaps() const {
    std::vector<std::string> missing;
    storyworld::IsometricWorld* w = World();
    if (w == nullptr || !w->services.worldLocation) return missing;
    const int32_t id = w->WorldId;
    const std::optional<std::string> location = w->services.worldLocation(id);
    tables::AreaConfigIndex index(parts_->tables);
    if (!location || !index.Load(*location, id, std::nullopt)) return missing;
    const storyworld::IsometricSceneTable* scene = w->SceneTable();
    for (const tables::AreaTables& a : index.Areas()) {
        // An area that names no navigation file expects no map and cannot miss one.
        if (!a.navigation || a.navigation->empty()) continue;
        // The last two digits of the configured id are the index used in the scene: 201 gives area
        // 1.
        const int32_t area = a.AreaID % 100;
        if (scene == nullptr || !scene->HasAreaTable(area) || scene->NavigationData(area) == nullptr)
            missing.push_back(*a.navigation + ".bin");
    }
    return missing;
}

// Without a world the summary is an empty object. Otherwise parts that are absent count as 0 or
// false, so the same keys are there each time; only "wiring" depends on the switch.
ordered_json StorySampleWorld::Summary(bool wiring) const {
    storyworld::IsometricWorld* w = World();
    if (w == nullptr) return ordered_json::object();
    int32_t shown = 0;
    if (w->Scene())
        for (const auto& [kind, n] : w->Scene()->AttachmentsByKind()) shown += n;
    const storyworld::NavigationMapManager* maps = w->NavigationManager();
    ordered_json j{{"world", w->WorldId},
                   {"areas", w->SceneTable() ? w->SceneTable()->Length() : 0},
                   {"furniture", shown},
                   {"clickAreas", parts_->host ? parts_->host->Clicks().AddedClickAreas.size() : 0},
                   {"maps", maps != nullptr && maps->NavMapReadyed}};
    // The entry's report is parsed again and only its "wiring" member is kept, so it joins this
    // line as JSON and not as quoted text.
    if (wiring) j["wiring"] = ordered_json::parse(story::StoryWorldEntry::Wiring().ToJson()).at("wiring");
    return j;
}

void StorySampleWorld::Frame(float seconds, const story::StoryFrame::ClockAdvance& advance) {
    // Before Open has made the host there is nothing to step, and the call does nothing.
    if (parts_->host) parts_->host->Frame(seconds, advance);
}
