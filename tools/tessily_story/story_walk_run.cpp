// `tessily_story walk`: the sample walker in world 2 as the world switch enters it.
#include "tools/shared/line_writer.h"
#include "tools/tessily_story/story_order.h"
#include "tools/tessily_story/story_scene_run.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <any>
#include <map>
#include <span>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <fstream>
#include <functional>
#include <lua.hpp>

#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/table_asset_loader.h"
#include "engine/camera.h"
#include "engine/data_folder_lock.h"
#include "engine/game_object.h"
#include "engine/screen.h"
#include "engine/transform.h"
#include "engine/file_reader.h"
#include "engine/resources.h"
#include "runtime/core/world_config_table_instance.h"
#include "storyworld/navigation/bezier_path.h"
#include "story/npc/npc_hand_object.h"
#include "runtime/core/frame_clock.h"
#include "engine/component_registry.h"
#include "engine/tween.h"
#include "tables/character_tables.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/task.h"
#include "services/analytics/user_data_manager.h"
#include "services/lua/binding/lua_env.h"
#include "engine/object_tree.h"
#include "engine/physics.h"
#include "engine/renderer.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/cover/unsafe_new_cover_manager.h"
#include "storyworld/world/npc_talk_balloon.h"
#include "storyworld/scene/scene_manager.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/world/virtual_world.h"
#include "storyworld/world/isometric_world.h"
#include "storyworld/scene/isometric_scene.h"
#include "storyworld/scene/isometric_scene_utility.h"
#include "storyworld/task_areas/task_id_mapping_table.h"
#include "storyworld/render_grid/isometric_render_grid_manager.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/scene/isometric_scene_table.h"
#include "tables/fid_tables.h"
#include "tools/tessily_story/story_build_run.h"
#include "tools/tessily_story/story_npc_run.h"
#include "storyworld/task_areas/task_table_manager.h"
#include "tools/tessily_story/story_script_reader.h"
#include "story/entry/story_frame.h"
#include "story/entry/story_world_entry.h"
#include "story/entry/story_world_host.h"

namespace fs = std::filesystem;

namespace tools {

namespace {

// The sample's main map at a point (-1 outside every main map).
int32_t MapAt(const storyworld::NavigationMapManager& nav, engine::Vector2 p) { return nav.GetPointRegionId(p); }

// The walker's draw order against the furniture covers of the world's areas
// (the world's own cover tables, following the furniture its nodes show),
// and its balloons: the script's "covers" give each area's click rectangle
// and cover bounds; "talk" lists what the walker says ("say"), thinks
// ("think": an expression) and when.
class WalkCovers {
public:
    // Failures to load are gathered in `missing` instead of thrown; the caller must look there
    // before it uses the object.
    WalkCovers(const nlohmann::json& fx, const storyworld::IsometricSceneTable& table, std::vector<std::string>& missing) {
        const nlohmann::json covers = fx.value("covers", nlohmann::json::object());
        // Set before the covers are initialised and the walker is sorted; a script without layers
        // gets Default and TopLayer.
        engine::SortingLayer::SetLayers(covers.value("layers", std::vector<std::string>{"Default", "TopLayer"}));
        for (const auto& a : covers.value("areas", nlohmann::json::array())) {
            const int32_t area = a.at("area").get<int32_t>();
            // An area that names no cover tables is reported by its number, while one whose named
            // tables did not load is reported by those names.
            if (const storyworld::IsometricAreaTable* t = table.Item(area);
                t == nullptr || t->OtherTables().cover.empty() || t->OtherTables().fidToCover.empty()) {
                missing.push_back("the cover tables of area " + std::to_string(area));
            } else {
                if (!t->Cover) missing.push_back(t->OtherTables().cover);
                if (!t->FidToCover) missing.push_back(t->OtherTables().fidToCover);
            }
            const auto r = a.at("clickArea").get<std::vector<float>>();
            // A rectangle without exactly four numbers is dropped, so a point there falls to
            // another area's rectangle or to -1.
            if (r.size() == 4) clickAreas_.push_back({area, r[0], r[1], r[2], r[3]});
            if (a.contains("coverInfo")) {
                // The object exists to carry the CoverInfo component; objects_ holds it for
                // cleanup, and infos_ keeps a plain pointer into it.
                auto* go = engine::GameObject::Create("cover info " + std::to_string(area));
                const auto p = a.at("coverInfo").at("position").get<std::vector<float>>();
                go->transform()->SetPosition({p.at(0), p.at(1), 0});
                auto* info = go->AddComponent<storyworld::CoverInfo>();
                const auto mm = a.at("coverInfo").at("minMax").get<std::vector<float>>();
                for (int i = 0; i < 4 && i < static_cast<int>(mm.size()); ++i) info->minMax[i] = mm[static_cast<size_t>(i)];
                infos_[area] = info;
                objects_.emplace_back(go);
            }
        }
        storyworld::CoverTapRouter router;
        router.GetClickArea = [this](engine::Vector3 p) {
            // The first match wins, and the upper edges are excluded: with rectangles from x 0 to
            // 10 and 10 to 20, x = 10 belongs to the second, so neighbours do not both claim the
            // border.
            for (const ClickRect& c : clickAreas_)
                if (p.x >= c.x0 && p.x < c.x1 && p.y >= c.y0 && p.y < c.y1) return c.area;
            return -1;
        };
        router.GetAreaCoverInfo = [this](int32_t area) -> const storyworld::CoverInfo* {
            auto it = infos_.find(area);
            return it == infos_.end() ? nullptr : it->second;
        };
        covers_.SetTapRouter(router);
        covers_.Init(&table);
        host_.coverManager = &covers_;
        // The walker sorts against these covers while it walks; the world's own come back after.
        worldRoot_ = storyworld::CoverWorldHost::Root();
        storyworld::CoverWorldHost::SetRoot(&host_);
        talk_ = fx.value("talk", nlohmann::json::array());
        // Walks the event ids from ShowBalloon to ResumeBalloon inclusive, which relies on the
        // balloon events being numbered without foreign ids between them.
        for (uint32_t id = Core::Event::GameEventDef::ShowBalloon; id <= Core::Event::GameEventDef::ResumeBalloon; ++id)
            observers_.push_back(Core::Event::EventManager::Instance()->RegisterObserver(
                id, [this](Core::Event::GameEvent& e) { OnBalloon(e); }));
    }
    ~WalkCovers() {
        // The observers go first because they call into this object. The world's own cover root is
        // back before the objects and covers are torn down, so nothing reaches this host through
        // the root once it is gone.
        for (uint32_t o : observers_) Core::Event::EventManager::Instance()->UnRegisterObserver(o);
        storyworld::CoverWorldHost::SetRoot(worldRoot_);
        for (auto& o : objects_)
            if (o) engine::Object::DestroyImmediate(o.get());
        covers_.Dispose();
    }
    // The tap router and the balloon observers capture this, and the cover root points at host_,
    // so the object must stay at the address where it was built.
    WalkCovers(const WalkCovers&) = delete;
    WalkCovers& operator=(const WalkCovers&) = delete;

    // Tells the covers which furniture a node shows; the caller does this for the whole world
    // before the walk and again after each furniture change.
    void SetNode(int32_t area, int64_t fid, int32_t node) { host_.OnSettingFnAttchment(area, fid, node); }

    // Must run before Sort, which uses walker_ and group_ without a check.
    void PlaceWalker(int32_t npc, engine::Vector2 at) {
        auto* go = engine::GameObject::Create("npc" + std::to_string(npc));
        go->transform()->SetPosition({at.x, at.y, 0});
        group_ = go->AddComponent<engine::SortingGroup>();
        walker_ = go->AddComponent<storyworld::HomeNPCCover>();
        walker_->NpcID = npc;
        balloon_.root = go->transform();
        npc_ = npc;
        objects_.emplace_back(go);
    }

    // Says what is due by t; the balloon lines are printed as the events arrive.
    void Talk(float t) {
        // Balloon events carry no time of their own, so OnBalloon prints the time kept here.
        now_ = t;
        // Entries are taken in list order, so the script must sort them by time: an early entry
        // behind a later one waits for it. With steps of 0.5 s, an entry at 1.2 is spoken at 1.5.
        // The tolerance keeps rounding in t from pushing an entry due exactly now to the next
        // step.
        while (nextTalk_ < talk_.size() && talk_[nextTalk_].at("t").get<float>() <= t + 1e-4f) {
            const auto& l = talk_[nextTalk_++];
            const bool quit = l.value("quit", false);
            // The keys have a precedence: ellipsis, then think, then say. An entry with none of
            // them is spoken as an empty text.
            if (l.contains("ellipsis"))
                balloon_.talkEllipsis(l.at("ellipsis").get<float>(), quit);
            else if (l.contains("think"))
                balloon_.homeNpcExpression(l.at("think").get<std::string>(), l.value("duration", 0.0f), true, quit);
            else
                balloon_.homeNpcTalk(npc_, l.value("say", std::string()), l.value("duration", 0.0f), false, 0, 0, quit, false);
        }
    }

    // Null until PlaceWalker has run.
    engine::Transform* Walker() const { return walker_ ? walker_->transform() : nullptr; }

    // The walker moved: its draw order after the periodic re-sort.
    void Sort(engine::Vector2 at, nlohmann::ordered_json& line) {
        // The position is set before the re-sort so that the order is worked out for where the
        // walker stands now.
        walker_->transform()->SetPosition({at.x, at.y, 0});
        walker_->UpdateSortingOrder(false);
        line["layer"] = engine::SortingLayer::IDToName(group_->sortingLayerID);
        line["order"] = group_->sortingOrder;
        // The key is written just when it is true; a line without "covered" means the walker is on
        // top.
        if (!storyworld::UnsafeNewCoverManager::IsOnTop(group_->sortingOrder, group_->sortingLayerID)) line["covered"] = true;
    }

private:
    struct ClickRect {
        int32_t area;
        float x0, y0, x1, y1;
    };
    void OnBalloon(Core::Event::GameEvent& e) {
        nlohmann::ordered_json line;
        line["t"] = Round4(now_);
        nlohmann::ordered_json b;
        b["event"] = e.ID();
        const auto& d = e.Data();
        // Slot 0 must hold a std::string when there is a payload, as any_cast throws on another
        // type. Slots 4 and 5 are tested for their type first and left out when they hold
        // something else.
        if (!d.empty()) b["kind"] = std::any_cast<std::string>(d[0]);
        b["items"] = d.size();
        if (d.size() > 5 && d[5].type() == typeid(std::string)) b["text"] = std::any_cast<std::string>(d[5]);
        if (d.size() > 4 && d[4].type() == typeid(std::string)) b["expression"] = std::any_cast<std::string>(d[4]);
        line["balloon"] = b;
        tools::LineWriter::Write(line.dump());
    }

    storyworld::UnsafeNewCoverManager covers_;
    storyworld::CoverWorldHost host_;
    // The cover root found at construction, put back by the destructor.
    storyworld::CoverWorldHost* worldRoot_ = nullptr;
    storyworld::NPCTalkBalloon balloon_;
    std::vector<ClickRect> clickAreas_;
    // Not owning: the components belong to the objects in objects_.
    std::map<int32_t, storyworld::CoverInfo*> infos_;
    std::vector<engine::ObjectRef<engine::GameObject>> objects_;
    std::vector<uint32_t> observers_;
    storyworld::HomeNPCCover* walker_ = nullptr;
    engine::SortingGroup* group_ = nullptr;
    nlohmann::json talk_;
    // Index of the first entry of talk_ not yet said; it just moves forward, so an entry is said
    // once.
    size_t nextTalk_ = 0;
    int32_t npc_ = 0;
    float now_ = 0;
};

// The walker's hand props: the fixture's "props" show a prop of the hand-prop
// table at a time ("show": id) and put it away later ("hide": id), from the
// sample's templates "<HandObjectName>.prefab". Their timers and fades run on
// a clock of their own in frames of 0.05 s; a line is printed when a prop is
// shown, when it is put away and when it is gone (at once for a kind with
// no closing of its own).
class WalkProps {
public:
    // scope_ is built on clock_, so the manual clock is in force from here until this object is
    // destroyed. As with the covers, what cannot be loaded goes to `missing`.
    WalkProps(const nlohmann::json& fx, config::FlatbufferObjManager& manager, const fs::path& assets, std::vector<std::string>& missing)
        : rows_(manager), scope_(clock_) {
        // The component kinds are registered ahead of the templates that may name them.
        story::RegisterNpcComponentKinds();
        plan_ = fx.value("props", nlohmann::json::array());
        // Without props the table is not read, so a sample that lacks it can still be walked.
        if (plan_.empty()) return;
        if (!rows_.InitHandObjectIdMap()) {
            missing.push_back(tables::HandObjectIndex::kTableName);
            return;
        }
        for (const auto& p : plan_) {
            // Ids to hide are looked up as well as ids to show, so an unknown one is reported
            // before the walk starts and not in the middle of it.
            const int32_t id = p.contains("show") ? p.at("show").get<int32_t>() : p.at("hide").get<int32_t>();
            const std::optional<std::string> asset = rows_.PropAsset(id);
            if (!asset) {
                missing.push_back("the hand prop " + std::to_string(id));
                continue;
            }
            // A prop usually appears twice in the plan, shown and later hidden, and several ids
            // may share an asset; a template that passed the check is not read again.
            if (templates_.count(*asset)) continue;
            const fs::path file = assets / (*asset + storyworld::VirtualWorld::TemplateExtension);
            std::string text;
            // Parsing with exceptions off gives a discarded value for bad JSON, and an unreadable
            // file gives null. Both go on to CheckObjectTree, whose exception puts the file on the
            // missing list.
            nlohmann::json tree = engine::FileReader::ReadAll(file.string(), text) ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
            try {
                engine::CheckObjectTree(tree);
                templates_[*asset] = std::move(tree);
            } catch (const std::exception&) {
                missing.push_back(file.string());
            }
        }
    }
    ~WalkProps() {
        // Tweens are ended before the props are destroyed, since the closing callbacks handed to
        // them capture this object.
        engine::Tweening::KillAll();
        for (auto& [id, prop] : held_)
            if (prop.go) engine::Object::DestroyImmediate(prop.go.get());
    }
    WalkProps(const WalkProps&) = delete;
    WalkProps& operator=(const WalkProps&) = delete;

    // Runs the props' frames up to t, the walker's hand at `hand`.
    void Advance(float t, engine::Transform* hand) {
        // From a clock at 0, a call with t = 0.5 runs ten frames of 0.05 s. The tolerance in the
        // loop avoids an eleventh when the float sum lands just below 0.5, and calling again with
        // the same t runs none.
        constexpr float kFrame = 0.05f;
        while (clock_.time() < t - 1e-4f) {
            // The clock moves before the plan is looked at, so a step takes effect on the first
            // frame at or after its time: one planned for 0.12 happens, and is printed, at 0.15.
            clock_.Advance(kFrame);
            while (next_ < plan_.size() && plan_[next_].at("t").get<float>() <= clock_.time() + 1e-4f) Do(plan_[next_++], hand);
            // The props' timers and tweens move with the world's frame.
            story::StoryFrame::Step(kFrame);
        }
    }

    // When the last step is 2 s behind: every prop put away has gone by then.
    float End() const { return plan_.empty() ? 0.0f : plan_.back().at("t").get<float>() + 2.0f; }

private:
    // The asset name is kept beside the reference because it is still printed after the object may
    // have been destroyed.
    struct Held {
        engine::ObjectRef<engine::GameObject> go;
        std::string asset;
    };
    void Print(const char* what, const std::string& asset, const std::string& kind = {}) {
        nlohmann::ordered_json line;
        line["t"] = Round4(clock_.time());
        nlohmann::ordered_json p;
        p[what] = asset;
        if (!kind.empty()) p["kind"] = kind;
        line["prop"] = p;
        tools::LineWriter::Write(line.dump());
    }
    // Steps that do not fit the current state are skipped silently: showing a prop already held,
    // or hiding one that is not held. This keeps the printed lines paired.
    void Do(const nlohmann::json& step, engine::Transform* hand) {
        const bool show = step.contains("show");
        const int32_t id = show ? step.at("show").get<int32_t>() : step.at("hide").get<int32_t>();
        const HandObject::HandObjectConfig* row = rows_.GetHandObject(id);
        const std::optional<std::string> asset = rows_.PropAsset(id);
        if (!row || !asset) return;
        if (show) {
            if (held_.count(id)) return;
            auto it = templates_.find(*asset);
            if (it == templates_.end()) return;
            // Built as a child of the hand, so the prop moves with the walker's transform.
            engine::GameObject* go = engine::BuildObjectTree(it->second, hand);
            if (!go) return;
            held_[id] = {go, *asset};
            auto* script = go->GetComponent<story::HandObjectBase>();
            // A prop with a script of its own handles its opening and closing; the others are
            // faded over the times in their table row.
            if (script)
                script->showStart();
            else
                story::ModelAnimationFunction::Fade(go, row->FadeInTime(), false, true, nullptr);
            Print("shown", *asset, script ? engine::ComponentRegistry::KindOf(*script) : std::string());
            return;
        }
        auto it = held_.find(id);
        if (it == held_.end()) return;
        // Taken out of held_ before the closing starts. The closing callback may run at once, and
        // the same id can be shown again while the old object is still fading.
        Held h = std::move(it->second);
        held_.erase(it);
        engine::GameObject* go = h.go.get();
        if (!go) return;
        Print("put away", h.asset);
        // Holds its own copy of h, since the local one is gone by the time a fade ends. If the
        // object was destroyed meanwhile, the line is still printed and the destroy is skipped.
        auto done = [this, h] {
            Print("gone", h.asset);
            if (engine::GameObject* g = h.go.get()) engine::Object::Destroy(g);
        };
        if (auto* script = go->GetComponent<story::HandObjectBase>())
            script->showEndHandle(done);
        else
            story::ModelAnimationFunction::Fade(go, row->FadeOutTime(), false, false, done);
    }

    tables::HandObjectIndex rows_;
    // Must be declared before scope_, which refers to it: members are destroyed in reverse order,
    // so the scope ends while the clock still exists.
    Global::ManualFrameClock clock_;
    Global::ScopedFrameClock scope_;
    nlohmann::json plan_;
    // Index of the next step of plan_; like the talk list, the plan has to be in time order.
    size_t next_ = 0;
    std::map<std::string, nlohmann::json> templates_;
    std::map<int32_t, Held> held_;
};

fs::path WalkScriptPath(const StoryOrder& o) { return fs::path(o.assets) / "walk_w2.json"; }

// World frames run while a change settles. The limit of 300 such frames is 10 s of world time, and
// none of it is added to the walk's own t.
constexpr float kWalkFrameSeconds = 1.0f / 30;
// A furniture change that has not reached the maps by then is given up.
constexpr int kWalkSettleFrames = 300;

}  // namespace

// Opens the world, checks the script against it and opens the areas it lists. After that there are
// two ways on: with o.npc set, RunNpcWalk takes that character to o.to; otherwise the script's
// walker goes leg by leg, planning anew at link points, and prints its steps, furniture changes,
// props and balloons. Setup errors, a missing first path and a change that does not settle return
// 1. A walk that stops short still returns 0, with "arrived" false in its last line.
int RunStoryWalk(const StoryOrder& o) {
    ScratchData data;
    // The lock is kept in a local so that it is held until the function returns, whichever way it
    // leaves.
    std::unique_ptr<engine::DataFolderLock> lock = OpenFolders(o, data);
    if (!lock) return 1;
    const fs::path scriptPath = WalkScriptPath(o);
    nlohmann::json fx;
    if (const int status = ReadScript(scriptPath, tools::CheckWalkScript, fx)) return status;

    // The player's profile as the login leaves it with the scripts: the
    // balloons fill in the names stored there.
    if (fx.contains("player")) {
        // Names the script leaves out stay as they are in the user data.
        const nlohmann::json& p = fx.at("player");
        UserDataManager& user = UserDataManager::Instance();
        if (p.contains("name")) user.SetUserName(p.at("name").get<std::string>());
        if (p.contains("dogName")) user.dogName = p.at("dogName").get<std::string>();
        if (p.contains("catName")) user.catName = p.at("catName").get<std::string>();
    }
    try {
        const int32_t world = fx.at("world").get<int32_t>();
        const auto& w = fx.at("walker");
        // A character given in the order replaces the script's walker, but the start point is
        // still the script's.
        const int32_t npc = o.npc != 0 ? o.npc : w.at("npc").get<int32_t>();
        // The world as its switch enters it: its maps, furniture and covers from its content.
        StorySampleWorld sample;
        if (!sample.Open(o.assets, data.path.string(), world, nullptr, true)) return 1;
        // The world's own characters stand where its task records place them.
        if (!sample.WorldHost()->AttachCharacters(world))
            std::cerr << "tessily_story: world " << world << "'s task records did not load; its characters stand at the origin\n";
        config::FlatbufferObjManager& manager = sample.Tables();
        storyworld::IsometricWorld& switched = *sample.World();
        const std::vector<std::string> maps = sample.MissingMaps();
        for (const std::string& m : maps) std::cerr << "tessily_story: world " << world << ": cannot load " << m << "\n";
        storyworld::NavigationMapManager* navigation = switched.NavigationManager();
        // The pointers are checked together here because the rest of the function dereferences
        // them without asking again.
        if (!maps.empty() || navigation == nullptr || switched.SceneTable() == nullptr || switched.SceneData == nullptr) {
            if (maps.empty()) std::cerr << "tessily_story: world " << world << " has no navigation maps\n";
            return 1;
        }
        storyworld::NavigationMapManager& nav = *navigation;
        if (o.npc != 0 && !tools::NpcWalkKnown(manager, o.npc)) return 1;
        // The script's areas are the world's, and each change a style of the node it names.
        const storyworld::IsometricSceneTable& areas = *switched.SceneTable();
        // The areas to open and the changes are checked before the world line is printed or
        // anything is altered, so a script that does not fit this world ends with an error and no
        // partial walk.
        for (const int32_t area : fx.value("open", std::vector<int32_t>{}))
            if (areas.Item(area) == nullptr) {
                std::cerr << "tessily_story: walk: world " << world << " has no area " << area << " to open\n";
                return 1;
            }
        for (const auto& c : fx.value("changes", nlohmann::json::array())) {
            const int64_t fid = c.at("fid").get<int64_t>();
            // The id itself tells which area and node it belongs to. A change that names node 6
            // with an id that resolves to node 5 is refused, as is an id that is not a style.
            const std::optional<storyworld::FidStruct> at = switched.SceneData->GetFidStruct(fid);
            if (!at || at->Type != static_cast<int32_t>(storyworld::FidValueType::FStyle) || at->AreaId != c.at("area").get<int32_t>() ||
                at->FNodeId != c.at("node").get<int32_t>()) {
                std::cerr << "tessily_story: walk: " << fid << " is no style of node " << c.at("node").get<int32_t>() << " of area "
                          << c.at("area").get<int32_t>() << " in world " << world << "\n";
                return 1;
            }
        }
        // The world line; with --wiring it carries the entry's report as the switched world has it.
        tools::LineWriter::Write(sample.Summary(o.wiring).dump());
        storyworld::IsometricSceneData& scene = *switched.Data();
        // Frames of the world until a patch is in and the furniture it brought has loaded.
        auto settle = [&](const std::function<bool()>& applied) {
            // Both loops share one counter: a patch that is in after 40 frames leaves 260 for
            // loading. Just the patch decides the result; furniture still loading when the frames
            // run out is not an error.
            int frames = 0;
            for (; frames < kWalkSettleFrames && !applied(); ++frames) sample.Frame(kWalkFrameSeconds);
            for (; frames < kWalkSettleFrames && switched.Scene() != nullptr && switched.Scene()->IsLoading(); ++frames)
                sample.Frame(kWalkFrameSeconds);
            return applied();
        };
        // The areas the walk crosses open their maps as the task line's cut-scenes open an area.
        for (const int32_t area : fx.value("open", std::vector<int32_t>{})) {
            // The navigation bit is added to what the area already has, so its other abilities
            // stay. For an area that already has the bit the value is unchanged and the wait for
            // it ends at once.
            const int64_t walkable = scene.GetAreaAbility(area) | static_cast<int64_t>(storyworld::AreaAbility::Navigation);
            switched.SceneData->ChangeFnProperty({area, 0, storyworld::FnPropertyType::AreaAbility, walkable, 0}, false, false);
            // The change is requested above but read back from the scene data here; planning
            // before it has arrived would use maps without this area.
            if (!settle([&] { return scene.GetAreaAbility(area) == walkable; })) {
                std::cerr << "tessily_story: walk: area " << area << " of world " << world << " did not open\n";
                return 1;
            }
        }
        // Checked for both kinds of walk, before a path is asked for. The table row is fetched
        // just to name the source in the message.
        if (nav.RegionMap(npc) == nullptr) {
            const auto row = switched.services.worldRow ? switched.services.worldRow(world) : std::nullopt;
            std::cerr << "tessily_story: walk: character " << npc << " has no navigation type in "
                      << (row && row->NpcToNavType ? *row->NpcToNavType : std::string("the world's tables")) << "\n";
            return 1;
        }
        // The walkers go the way the world's characters go.
        storyworld::IsometricWorld* walked = &switched;
        auto findPath = [walked](engine::Vector2 a, engine::Vector2 b, int32_t id) { return walked->FindPath(a, b, id); };
        // o.to must hold a target in this branch. It returns before WalkCovers is built, so the
        // world's own cover root stays in place for this walk.
        if (o.npc != 0) {
            tools::NpcWalkOrder order;
            order.npc = o.npc;
            order.start = engine::Vector2(w.at("start").at("x").get<float>(), w.at("start").at("y").get<float>());
            order.to = *o.to;
            order.templates = (fs::path(o.assets) / "npcs").string();
            order.propTemplates = o.assets;
            order.packageDir = data.path.string();
            return tools::RunNpcWalk(manager, findPath, order, std::cout);
        }
        // Shared by both constructors, so everything that cannot be loaded is listed in one run.
        std::vector<std::string> missing;
        WalkCovers covers(fx, *switched.SceneTable(), missing);
        // Declared after covers on purpose: locals are destroyed in reverse order, so the props go
        // while the walker they hang from still exists.
        WalkProps props(fx, manager, fs::path(o.assets), missing);
        for (const std::string& m : missing) std::cerr << "tessily_story: walk: cannot load " << m << "\n";
        if (!missing.empty()) return 1;
        // The covers follow the furniture each node of the world shows.
        for (int32_t area = 0; area < switched.SceneTable()->Length(); ++area)
            for (int32_t node = 0; node < scene.Item(area).y; ++node)
                covers.SetNode(area, scene.GetFnProperty(area, node, storyworld::FnPropertyType::Style), node);

        const engine::Vector2 start(w.at("start").at("x").get<float>(), w.at("start").at("y").get<float>());
        const engine::Vector2 end(w.at("end").at("x").get<float>(), w.at("end").at("y").get<float>());
        // The step is in seconds and is also the resolution of the script's times, since due
        // changes and talk are looked up once per step.
        const float speed = w.at("speed").get<float>(), step = w.value("step", 0.5f);

        auto points = [](const std::vector<engine::Vector2>& ps) {
            nlohmann::json a = nlohmann::json::array();
            for (engine::Vector2 p : ps) a.push_back({Round4(p.x), Round4(p.y)});
            return a;
        };
        // Counts how often the map changes along the path. The midpoint of a segment is used
        // because its ends may lie on the border between two maps. Segments on maps 1, 1, 2 give
        // two legs; the test for k == 0 counts the first one even on map 0.
        auto legsOf = [&](const std::vector<engine::Vector2>& ps) {
            int legs = 0;
            int32_t last = 0;
            for (size_t k = 0; k + 1 < ps.size(); ++k) {
                const int32_t m = MapAt(nav, (ps[k] + ps[k + 1]) * 0.5f);
                if (k == 0 || m != last) ++legs;
                last = m;
            }
            return legs;
        };
        // This plan is for the report and to fail early; the walk below makes its own plans.
        storyworld::NavPath whole = findPath(start, end, npc);
        if (!whole) {
            std::cerr << "tessily_story: walk: no path for character " << npc << "\n";
            return 1;
        }
        nlohmann::ordered_json line;
        line["path"] = {{"npc", npc}, {"legs", legsOf(*whole)}, {"points", points(*whole)}};
        tools::LineWriter::Write(line.dump());

        const nlohmann::json changeList = fx.value("changes", nlohmann::json::array());
        const std::vector<nlohmann::json> changes(changeList.begin(), changeList.end());
        // Moves forward over the whole walk, not per leg, so a change is applied once. The changes
        // must be sorted by time.
        size_t nextChange = 0;
        auto isLinkPoint = [&](engine::Vector2 p) {
            // Compares squared distances: 1e-10 stands for 1e-5 units, enough for float noise but
            // not for a neighbouring point.
            for (const auto& [id, lp] : nav.HomeLinkPointDataDic())
                if ((lp.linkPoint - p).sqrMagnitude() < 1e-10f) return true;
            return false;
        };
        engine::Vector2 pos = start;
        covers.PlaceWalker(npc, start);
        float t = 0;
        // Raised once per plan that is walked; the loop below stops after 64 plans, so replanning
        // that gets nowhere still comes to an end.
        int leg = 0;
        // Planning again at every link point picks up furniture that moved meanwhile.
        for (int guard = 0; guard < 64; ++guard) {
            storyworld::NavPath plan = findPath(pos, end, npc);
            // No path, or a single point, leaves nothing to walk; the last line then tells by
            // distance whether the walker has arrived.
            if (!plan || plan->size() < 2) break;
            std::vector<engine::Vector2> legPoints = {plan->front()};
            for (size_t k = 1; k < plan->size(); ++k) {
                legPoints.push_back((*plan)[k]);
                // The leg ends at the first link point after its start. For A, L1, B, L2, C the
                // first leg is A, L1, and the plan made at L1 gives L1, B, L2. The search starts
                // at index 1, so the link point stood on does not end the leg at once.
                if (isLinkPoint((*plan)[k]) && k + 1 < plan->size()) break;
            }
            ++leg;
            nlohmann::ordered_json begin;
            begin["t"] = Round4(t);
            begin["leg"] = leg;
            // The first segment is enough, as a leg is cut where the path passes a link point.
            begin["map"] = MapAt(nav, (legPoints[0] + legPoints[1]) * 0.5f);
            begin["points"] = points(legPoints);
            tools::LineWriter::Write(begin.dump());
            storyworld::BezierPath walk(legPoints);
            while (!walk.isEnd()) {
                t += step;
                // Changes due by this step are applied before the walker moves. The curve of the
                // current leg is already fixed, so new furniture affects the route from the next
                // plan on, while the covers notice it at once.
                while (nextChange < changes.size() && changes[nextChange].at("t").get<float>() <= t + 1e-4f) {
                    const auto& c = changes[nextChange++];
                    const int32_t area = c.at("area").get<int32_t>(), node = c.at("node").get<int32_t>();
                    const int64_t fid = c.at("fid").get<int64_t>();
                    // The maps number their regions from a base, so an area's region is that base
                    // plus its number.
                    const int32_t region = nav.RegionBaseId + area;
                    // The node takes the style as the game's furniture changes do; its
                    // patch reaches the maps once the world has loaded it.
                    switched.SceneData->ChangeFnProperty({area, node, storyworld::FnPropertyType::Style, fid, 0}, false, false);
                    if (!settle([&] { return scene.GetFnProperty(area, node, storyworld::FnPropertyType::Style) == fid; })) {
                        std::cerr << "tessily_story: walk: node " << node << " of area " << area << " did not take " << fid << "\n";
                        return 1;
                    }
                    // Updated after the patch has settled, so the walker is sorted against the
                    // furniture the world now shows.
                    covers.SetNode(area, fid, node);
                    nlohmann::ordered_json f;
                    f["t"] = Round4(t);
                    f["furniture"] = {{"region", region}, {"node", c.at("node").get<int32_t>()}, {"fid", c.at("fid").get<int64_t>()}};
                    tools::LineWriter::Write(f.dump());
                }
                walk.forward(speed, step);
                walk.isEnd();
                // The curve's current point becomes the walker's position, which the step line and
                // the sorting below use.
                pos = walk.targetPoint;
                // What the props did up to this step comes before the step.
                props.Advance(t, covers.Walker());
                nlohmann::ordered_json at;
                at["t"] = Round4(t);
                at["leg"] = leg;
                at["x"] = Round4(pos.x);
                at["y"] = Round4(pos.y);
                at["facing"] = Round4(walk.targetDegrees);
                covers.Sort(pos, at);
                tools::LineWriter::Write(at.dump());
                // Comes after the step's line, so balloons printed in the call follow the position
                // they belong to. Within one step the lines run: furniture, props, position,
                // balloons.
                covers.Talk(t);
            }
            // Set to the exact end of the leg, so the next plan starts on the link point itself
            // and not on the last stepped position.
            pos = legPoints.back();
            // The second test ends a walk whose plan stops short of the target: the leg reached
            // the plan's last point, so planning again would gain nothing.
            if ((pos - end).magnitude() < 0.05f || legPoints.back().Equals(plan->back())) break;
        }
        // Props still due are shown and put away where the walker stands.
        props.Advance(std::max(t, props.End()), covers.Walker());
        // The time printed is still the walk's. If the walk ended at 6 and the last prop step was
        // due at 7, the props ran on to 9 but this line says 6.
        nlohmann::ordered_json done;
        done["t"] = Round4(t);
        // Uses the same 0.05 distance as the loop, so a walk that stopped for being close enough
        // counts as arrived.
        done["arrived"] = (pos - end).magnitude() < 0.05f;
        done["x"] = Round4(pos.x);
        done["y"] = Round4(pos.y);
        tools::LineWriter::Write(done.dump());
        return 0;
    } catch (const nlohmann::json::exception& e) {
        // The script's values are read with at() and get() along the way, so a missing key or a
        // wrong type ends here, possibly after some lines of the walk have been printed.
        std::cerr << "tessily_story: " << scriptPath.string() << ": " << e.what() << "\n";
        return 1;
    }
}
}  // namespace tools
