/*
 * Stands the characters of the NPC table in a manager, or attaches to a world's own manager, and
 * turns what happens to them into JSON lines. Lines come by two ways: controllers of type
 * CutsceneRunNpc report commands as they are given, and AfterFrame compares the characters with
 * the state kept from the frame before to find arrivals, removals and prop changes. Both ways, and
 * the balloon observer, end in State::Put, which stamps the run's time. State is shared, and the
 * reports hold it weakly, so a controller may outlive the run.
 */
#include "tools/tessily_story/story_cutscene_npcs.h"
#include "tools/shared/cutscene_run_package.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <tuple>

#include "content/requests/asset_request_pack.h"
#include "engine/asset_package.h"
#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/package_writer.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "story/entry/story_frame.h"
#include "story/entry/story_world_entry.h"
#include "story/npc/load_animation_manager.h"
#include "story/npc/npc_controller.h"
#include "story/npc/npc_controller_manager.h"
#include "story/npc/npc_template.h"
#include "story/timeline/npc_timeline_clip.h"
#include "storyworld/world/npc_talk_balloon.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "tables/character_tables.h"
#include "tables/npc_data_table_generated.h"
#include "tables/table_open.h"

namespace fs = std::filesystem;

namespace {

// Widened to double before scaling, so 0.1f, which is slightly more than 0.1, prints as 0.1 and
// not with its float tail.
double CutsceneNpcsRound(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

using CutsceneNpcsPut = std::function<void(const story::NpcController&, const char*, nlohmann::ordered_json)>;

// A character of the world whose commands are printed after they are given.
class CutsceneRunNpc final : public story::NpcController {
public:
    CutsceneRunNpc(story::NpcWorldServices world, CutsceneNpcsPut put) : NpcController(NowNpcState::Show, std::move(world)), put_(std::move(put)) {}
    void ForceStop() override {
        // The base runs first, so the position and facing in the line are those after the command.
        NpcController::ForceStop();
        put_(*this, "ForceStop", {});
    }
    void setRotation(float r) override {
        NpcController::setRotation(r);
        put_(*this, "setRotation", {{"rotation", CutsceneNpcsRound(r)}});
    }
    void moveTo(engine::Vector2 p, int32_t type, std::function<void()> onEnd) override {
        NpcController::moveTo(p, type, std::move(onEnd));
        // Silent while one of the compound walks below is running, so a moveTo made inside it does
        // not print a second line for the same command.
        if (!inWalk_) put_(*this, "moveTo", Target(p, type));
    }
    void moveToThenRotateTo(engine::Vector2 p, float r, int32_t type) override {
        // Only moveTo looks at this flag; a setRotation made during the call would still print its
        // own line.
        inWalk_ = true;
        NpcController::moveToThenRotateTo(p, r, type);
        inWalk_ = false;
        auto extra = Target(p, type);
        extra["rotation"] = CutsceneNpcsRound(r);
        put_(*this, "moveToThenRotateTo", extra);
    }
    void moveToThenDestroy(engine::Vector2 p, int32_t type) override {
        inWalk_ = true;
        NpcController::moveToThenDestroy(p, type);
        inWalk_ = false;
        put_(*this, "moveToThenDestroy", Target(p, type));
    }
    void NpcDirectDestroy() override {
        // Told before the base call, unlike the other commands, because the report still reads the
        // character's id, position and rotation.
        put_(*this, "NpcDirectDestroy", {});
        NpcController::NpcDirectDestroy();
    }
    void SpotTurn(float r, std::function<void()> onEnd) override {
        NpcController::SpotTurn(r, std::move(onEnd));
        put_(*this, "SpotTurn", {{"rotation", CutsceneNpcsRound(r)}});
    }
    void triggerAction(int32_t type) override {
        NpcController::triggerAction(type);
        put_(*this, "triggerAction", {{"action", type}});
    }

private:
    // The fields shared by the three walk commands; Command appends them after the common ones.
    static nlohmann::ordered_json Target(engine::Vector2 p, int32_t type) {
        return {{"target", {CutsceneNpcsRound(p.x), CutsceneNpcsRound(p.y)}}, {"walkingType", type}};
    }
    CutsceneNpcsPut put_;
    bool inWalk_ = false;
};

// What a held prop shows: whether it is held and which of its parts are on.
std::string CutsceneNpcsPropState(engine::GameObject* go, std::vector<std::string>& on) {
    if (!go) return "";
    for (int i = 0; i < go->transform()->childCount(); ++i) {
        engine::GameObject* child = go->transform()->GetChild(i)->gameObject();
        if (child->activeSelf()) on.push_back(child->name());
    }
    std::string key = "held";
    for (const auto& n : on) key += " " + n;
    return key;
}

}  // namespace

namespace {

bool WriteStoryPackage(const std::string& data, const std::vector<std::pair<std::string, nlohmann::json>>& templates,
                       const std::vector<std::tuple<std::string, std::string, std::string>>& clips, std::string& error) {
    // False with error left untouched means there was nothing to package, which is no failure.
    // Callers tell the two apart by whether error is empty.
    if (templates.empty() && clips.empty()) return false;
    engine::PackageWriter package;
    if (!templates.empty()) package.AddTemplates("story_templates", templates);
    if (!clips.empty()) package.AddBundle("story_clips", clips);
    package.Version("1.0.0");
    AddStoryAssetKeys(package);
    if (!package.Write((fs::path(data) / "story_template_package").string(), error)) return false;
    std::error_code ec;
    fs::create_directories(fs::path(data) / "story_template_download", ec);
    if (!engine::AssetPackage::Initialize((fs::path(data) / "story_template_package").string(),
                                          (fs::path(data) / "story_template_download").string())) {
        error = engine::AssetPackage::lastError();
        return false;
    }
    return true;
}

}  // namespace

// Packages templates alone; the overload that takes an assets folder adds the animation clips
// found there.
bool PackageStoryTemplates(const std::string& data, const std::vector<std::pair<std::string, std::string>>& files,
                           std::string& error) {
    return WriteStoryPackage(data, StoryTemplatesOf(files), {}, error);
}

bool PackageStoryTemplates(const std::string& assets, const std::string& data, const std::vector<StoryTemplateFolder>& folders,
                           std::string& error) {
    return WriteStoryPackage(data, StoryTemplatesOf(StoryTemplateFiles(assets, folders)), StoryClipAssets(assets), error);
}

struct CutsceneRunNpcs::State {
    State(config::FlatbufferObjManager& tables, const double& now, LineFn line)
        : npcs(tables), now(now), line(std::move(line)) {}
    storyworld::TableBatchNpcData npcs;
    // A reference to the caller's clock, so each line gets the time at which it is written. The
    // caller's variable must outlive this state.
    const double& now;
    LineFn line;
    engine::GameObject* root = nullptr;
    std::unique_ptr<story::NpcControllerManager> manager;
    // A world's own manager, observed (not owned), and the world's frame.
    story::NpcControllerManager* world = nullptr;
    std::function<void(float)> frame;
    CutsceneRunNpcs::PathFn onPath;
    // The world's manager wins when there is one; null when the constructor stopped before making
    // its own.
    story::NpcControllerManager* Manager() const { return world ? world : manager.get(); }
    // Set only when this object opened a package itself, and so has to shut it down.
    bool packaged = false;
    std::vector<uint32_t> observers;
    std::vector<int32_t> ids;
    // Ids seen with a controller; an id leaving this set is what gives a "removed" line.
    std::set<int32_t> present;
    std::map<int32_t, bool> walking;
    // Last key of CutsceneNpcsPropState by character and prop number. A missing entry reads as "",
    // the same as an empty hand.
    std::map<std::pair<int32_t, int32_t>, std::string> heldProps;

    void Put(nlohmann::ordered_json j) {
        j["time"] = std::round(now * 1000) / 1000;
        line(std::move(j));
    }
    void Command(const story::NpcController& npc, const char* command, const nlohmann::ordered_json& extra) {
        nlohmann::ordered_json j{{"step", "npc"}, {"id", npc.NPCID()}, {"command", command},
                                 {"position", {CutsceneNpcsRound(npc.position().x), CutsceneNpcsRound(npc.position().y)}},
                                 {"facing", CutsceneNpcsRound(story::FacingOf(npc.rotation()))}};
        // Commands without extra fields pass a null value, over which this loop runs zero times.
        for (const auto& [k, v] : extra.items()) j[k] = v;
        Put(std::move(j));
    }
    void OnBalloon(Core::Event::GameEvent& e) {
        const auto& d = e.Data();
        // The highest index read below is 7, hence at least 8 values. The kind is checked first
        // because other balloons may carry other types in these places, and a wrong any_cast
        // throws.
        if (d.size() < 8 || d[0].type() != typeid(std::string) ||
            std::any_cast<std::string>(d[0]) != storyworld::BalloonKind::BalloonText)
            return;
        Put({{"step", "balloon"},
             {"id", std::any_cast<int32_t>(d[4])},
             {"text", std::any_cast<std::string>(d[5])},
             {"duration", CutsceneNpcsRound(std::any_cast<float>(d[2]))},
             {"shock", std::any_cast<bool>(d[7])}});
    }
};

CutsceneRunNpcs::CutsceneRunNpcs(config::FlatbufferObjManager& tables, const std::string& assets, const std::string& data,
                                 const double& now, LineFn line, bool adopt, CutsceneRunPackage* package,
                                 story::StoryWorldEntry::PathFinder findPath)
    : s_(std::make_shared<State>(tables, now, std::move(line))) {
    State& s = *s_;
    s.npcs.SetTaskNpcWorldId(1, false);
    std::vector<storyworld::ISceneTableBatchLoading*> members = {&s.npcs};
    storyworld::BatchTableList list;
    // Each stage finishes for all members before the next begins: the paths collected in the
    // second loop are what the third one processes. The get() waits for the preparation.
    for (auto* m : members) m->PrepareTable().get();
    for (auto* m : members) m->CollectTablePaths(list);
    for (auto* m : members) m->ProcessTable(list);
    for (auto* m : members) m->TableReadyAndClearTmp();
    auto rows = tables::KeptTable<NPCData::NpcConfigTable>::Open(tables, storyworld::TableBatchNpcData::NpcConfigLocation);
    if (!rows || !rows->table->Data() || s.npcs.NpcCount() <= 0) {
        error_ = std::string("cannot load ") + storyworld::TableBatchNpcData::NpcConfigLocation + " from " + assets;
        // Leaves root and manager null. The destructor, Shown, Step and AfterFrame all check for
        // that, so the object can still be used and destroyed after an error.
        return;
    }

    // The hand props by their asset names, packaged for the cut-scene's pack
    // (the props the task states hand out among them); the characters' models
    // too when the task placement loads them.
    std::vector<StoryTemplateFolder> folders{{"Props", "Props/"}};
    if (!adopt) folders.push_back({"npcs", ""});
    if (package != nullptr) {
        const auto templates = StoryTemplatesOf(StoryTemplateFiles(assets, folders));
        if (!templates.empty()) package->Writer().AddTemplates("story_templates", templates);
        const auto clips = StoryClipAssets(assets);
        if (!clips.empty()) package->Writer().AddBundle("story_clips", clips);
    } else {
        s.packaged = PackageStoryTemplates(assets, data, folders, error_);
        // Tested by the message and not by packaged, since an empty set of templates and clips
        // also returns false.
        if (!error_.empty()) return;
    }

    s.root = engine::GameObject::Create("NpcRoot");
    storyworld::NpcWorldSetup setup;
    setup.npcTable = &s.npcs;
    // The callback captures the object's pointer alone and does not keep the state alive.
    engine::GameObject* root = s.root;
    setup.root = [root] { return root->transform(); };
    // The world's speeds and props; a cut-scene that stands in no world with
    // walking maps walks straight.
    if (!findPath)
        findPath = [](engine::Vector2 from, engine::Vector2 to, int32_t) {
            // A walk from (0, 0) to (3, 4) gets just those two points as its path.
            return std::optional<std::vector<engine::Vector2>>(std::vector<engine::Vector2>{from, to});
        };
    s.manager = std::make_unique<story::NpcControllerManager>(setup, story::StoryWorldEntry::CharacterServices(tables, std::move(findPath)));
    const CutsceneNpcsPut put = Teller();
    for (const NPCData::NpcConfig* row : *rows->table->Data()) {
        // Without adoption only the ids are noted, in table order; the controllers come later
        // through makeController.
        if (!adopt) {
            s.ids.push_back(row->NpcID());
            continue;
        }
        const int32_t id = row->NpcID();
        std::error_code exists;
        const std::string name = row->AddressableName() ? row->AddressableName()->str() : std::string();
        std::string err;
        const fs::path model = fs::path(assets) / "npcs" / (name + story::kNpcTemplateExtension);
        engine::GameObject* go = !name.empty() && fs::exists(model, exists) ? story::InstantiateNpcTemplate(model.string(), root->transform(), err)
                                                                        : nullptr;
        // Reached when the row has no name, when no model file exists and when the template gives
        // no object: the character then stands as a bare object.
        if (!go) go = engine::GameObject::Create(name.empty() ? "Npc" : name);
        // A refused character gets neither an id entry nor a place in present, so no later line
        // mentions it.
        if (!s.manager->AdoptNpc(id, go, 0, 0, 0)) {
            engine::Object::DestroyImmediate(go);
            continue;
        }
        story::NpcInfo* info = s.manager->GetNpcInfo(id);
        // AdoptNpc ran before Observe set makeController, so its controller is swapped by hand for
        // one that reports. The old one is disposed first, and the new one is bound to the same
        // transform.
        info->NpcController->Dispose();
        info->NpcController = std::make_unique<CutsceneRunNpc>(s.manager->Services(), put);
        info->NpcController->init(id, go->transform());
        s.ids.push_back(id);
        s.present.insert(id);
    }
    s.manager->MakeCurrent();
    Observe();
}

CutsceneRunNpcs::CutsceneRunNpcs(story::NpcControllerManager& world, config::FlatbufferObjManager& tables, const double& now,
                                 LineFn line, std::function<void(float)> frame, PathFn onPath)
    : s_(std::make_shared<State>(tables, now, std::move(line))) {
    State& s = *s_;
    // Here the manager belongs to the caller: no root, package or tables of this object's own are
    // made, so root() stays null. The table is opened just for the ids and their order.
    s.world = &world;
    s.frame = std::move(frame);
    s.onPath = std::move(onPath);
    auto rows = tables::KeptTable<NPCData::NpcConfigTable>::Open(tables, storyworld::TableBatchNpcData::NpcConfigLocation);
    if (!rows || !rows->table->Data()) {
        error_ = std::string("cannot load ") + storyworld::TableBatchNpcData::NpcConfigLocation;
        return;
    }
    for (const NPCData::NpcConfig* row : *rows->table->Data()) s.ids.push_back(row->NpcID());
    Observe();
}

// The callback ends up inside the manager that State owns, so a strong pointer here would tie
// State to itself. Locking keeps it alive for the length of one report.
CutsceneNpcsPut CutsceneRunNpcs::Teller() const {
    // A character that outlives the run's lines tells nothing more.
    return [told = std::weak_ptr<State>(s_)](const story::NpcController& npc, const char* command, nlohmann::ordered_json extra) {
        if (const std::shared_ptr<State> state = told.lock()) state->Command(npc, command, extra);
    };
}

void CutsceneRunNpcs::Observe() {
    State* state = s_.get();
    const CutsceneNpcsPut put = Teller();
    const std::weak_ptr<State> told = s_;
    // The characters the manager loads later report their commands too.
    state->Manager()->makeController = [put, told](const story::NpcWorldServices& services) -> std::unique_ptr<story::NpcController> {
        const std::shared_ptr<State> now = told.lock();
        // Without a path listener, or without a path finder to wrap, the services go through
        // unchanged.
        if (!now || !now->onPath || !services.findPath) return std::make_unique<CutsceneRunNpc>(services, put);
        // The same way the world gives, told on its way (while the lines go on).
        story::NpcWorldServices withPaths = services;
        withPaths.findPath = [find = services.findPath, told](engine::Vector2 from, engine::Vector2 to, int32_t npc) {
            auto path = find(from, to, npc);
            // The listener sees the path before the character does, including an empty result; the
            // character gets the same value either way.
            if (const std::shared_ptr<State> lines = told.lock(); lines && lines->onPath) lines->onPath(npc, path);
            return path;
        };
        return std::make_unique<CutsceneRunNpc>(withPaths, put);
    };
    // This handler holds a bare State pointer, so it must be unregistered before the state is
    // released.
    state->observers.push_back(Core::Event::EventManager::Instance()->RegisterObserver(
        Core::Event::GameEventDef::ShowBalloon, [state](Core::Event::GameEvent& e) { state->OnBalloon(e); }));
}

// The order matters: observers go first, as they point at State; a borrowed world loses the
// factory but keeps its characters; the manager is disposed while its root object and NPC table
// still exist; the package closes last.
CutsceneRunNpcs::~CutsceneRunNpcs() {
    for (uint32_t o : s_->observers) Core::Event::EventManager::Instance()->UnRegisterObserver(o);
    if (s_->world) s_->world->makeController = nullptr;
    if (s_->manager) s_->manager->Dispose();
    s_->manager.reset();
    if (s_->root) engine::Object::DestroyImmediate(s_->root);
    s_->npcs.Dispose();
    if (s_->packaged) engine::AssetPackage::Shutdown();
}

story::NpcControllerManager* CutsceneRunNpcs::manager() const { return s_->Manager(); }

bool CutsceneRunNpcs::LoadAdoptedClips() {
    bool ok = true;
    // Goes through this object's own manager, so it is meant for adopted characters. One without
    // an animation group is skipped and does not count as a failure.
    for (int32_t id : s_->present) {
        const storyworld::NpcAnimGroup* anim = s_->manager->NpcAnimationTable(id);
        if (!anim) continue;
        auto loaded = s_->manager->SetupNpcAnimGroupAsync(id, anim->BaseAnimGroupId());
        // Frames of zero length let the load finish without moving time, 1000 at most for each
        // character.
        for (int i = 0; i < 1000 && !loaded.IsCompleted(); ++i) story::StoryFrame::Step(0);
        // The tests run left to right, so Result is read only from a load that completed without a
        // fault.
        ok = ok && loaded.IsCompleted() && !loaded.IsFaulted() && loaded.Result();
    }
    return ok;
}

engine::Transform* CutsceneRunNpcs::root() const { return s_->root ? s_->root->transform() : nullptr; }

// An id without a controller is in neither list, and any state other than Show counts as hidden.
// The order is fixed by the table, so the cut-scene loop can compare two results to detect a
// change.
nlohmann::ordered_json CutsceneRunNpcs::Shown() const {
    std::vector<int32_t> shown, hidden;
    if (story::NpcControllerManager* m = s_->Manager())
        for (int32_t id : s_->ids)
            if (story::NpcInfo* info = m->GetNpcInfo(id); info && info->NpcController)
                (info->NpcController->nowNpcState == story::NpcController::NowNpcState::Show ? shown : hidden).push_back(id);
    return {{"shown", shown}, {"hidden", hidden}};
}

// For callers that have not moved the frame themselves. The cut-scene loop steps StoryFrame on its
// own and calls AfterFrame directly; using this as well would move time twice.
void CutsceneRunNpcs::Step(float dt) {
    if (s_->world) {
        // The world's frame moves its characters.
        if (s_->frame) s_->frame(dt);
        AfterFrame();
        return;
    }
    if (!s_->manager) return;
    // The frame moves the clock the characters walk by and the prop fades.
    story::StoryFrame::Step(dt);
    AfterFrame();
}

void CutsceneRunNpcs::AfterFrame() {
    State& s = *s_;
    story::NpcControllerManager* m = s.Manager();
    if (!m) return;
    // A world's characters were already updated by its own frame, so a second update is left out.
    if (!s.world) {
        m->Update();
        m->LateUpdate();
    }
    for (int32_t id : s.ids) {
        story::NpcInfo* info = m->GetNpcInfo(id);
        if (!info || !info->NpcController) {
            // erase returns 1 only for an id that was present, so the removal is told once and a
            // character that never loaded stays silent.
            if (s.present.erase(id)) s.Put({{"step", "npc"}, {"id", id}, {"command", "removed"}});
            continue;
        }
        s.present.insert(id);
        story::NpcController& npc = *info->NpcController;
        const story::NpcAction* action = npc._NpcActionManager.CurrentAction();
        const bool walks = action && action->_ENpcAction == story::NpcAction::ENpcAction::EMove;
        // Told on the change from walking to not walking, whatever ended the walk. An id not seen
        // before starts as false, so a character at rest gives no line.
        if (s.walking[id] && !walks) s.Command(npc, "arrived", {});
        s.walking[id] = walks;
        if (!npc.npcHandObject) continue;
        for (int32_t prop = 1; prop <= 16; ++prop) {
            engine::GameObject* held = npc.npcHandObject->HeldObject(prop);
            std::vector<std::string> on;
            const std::string key = CutsceneNpcsPropState(held, on);
            std::string& last = s.heldProps[{id, prop}];
            // From an empty hand, "" to "held Cup" gives one line, the following frames with the
            // same key give none, and going back to "" gives one with held false.
            if (key == last) continue;
            last = key;
            nlohmann::ordered_json j{{"step", "prop"}, {"id", id}, {"prop", prop}, {"held", held != nullptr}};
            if (held) {
                j["bone"] = held->transform()->parent() ? held->transform()->parent()->gameObject()->name() : "";
                j["on"] = on;
            }
            s.Put(std::move(j));
        }
    }
}
