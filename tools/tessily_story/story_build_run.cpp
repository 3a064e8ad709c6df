/*
 * Gives cut-scenes that contain world-building tracks a loaded sample world and prints what
 * happens to it as JSON lines. The constructor scans the cut-scene's file, opens the world, loads
 * the Lua choice screen and publishes an adapter through story::AnimationWorld, where the
 * timeline's clips find it. Patches are printed as they pass through the adapter's node data,
 * while Frame polls covers, the chosen variant and transition counts and prints them when they
 * differ from the values kept in State. End confirms a pending choice, steps the world a little
 * and prints the resulting styles. The order is construction, Frame after each frame, End, then
 * destruction.
 */
#include "tools/tessily_story/story_build_run.h"
#include "tools/shared/cutscene_run_package.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/cover/unsafe_new_cover_manager.h"
#include "storyworld/furniture/furniture_world.h"
#include "storyworld/scene/isometric_scene.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/scene/isometric_scene_table.h"
#include "storyworld/scene/custom_global_data.h"
#include "storyworld/sections/section_info_manager.h"
#include "storyworld/furniture_choice/three_in_one_data.h"
#include "storyworld/furniture_choice/three_in_one_manager.h"
#include "storyworld/transitions/slice_translator.h"
#include "storyworld/world/isometric_world.h"
#include "story/timeline/animation_world.h"
#include "services/lua/binding/lua_binding.h"
#include "story/timeline/timeline_manager.h"
#include "tools/shared/line_writer.h"
#include "tools/tessily_story/story_scene_run.h"
#include "tools/shared/story_scripts.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBuildRunWorld = 2;
// Cover polling and the final style list look at this area alone; patch lines carry whatever area
// the patch names.
constexpr int32_t kBuildRunArea = 1;

// Rounds seconds to milliseconds so printed times stay short: 1.23456 becomes 1234.56, then 1235,
// then 1.235.
double BuildRunTime(double t) { return std::round(t * 1000) / 1000; }
// dump() without an indent gives one compact line, and ordered_json keeps the keys in the order
// they are written at the call.
void BuildRunLine(const nlohmann::ordered_json& j) { tools::LineWriter::Write(j.dump()); }

// The world's node data, each queued patch printed on its way.
class BuildRunPatchLog final : public storyworld::IFurnitureWorld {
public:
    // The wrapped world is held by reference and must outlive this object. The clock is kept as a
    // function, so each patch gets the time at which it is queued.
    BuildRunPatchLog(storyworld::IFurnitureWorld& inner, std::function<double()> now) : inner_(inner), now_(std::move(now)) {}
    int32_t WorldId() const override { return inner_.WorldId(); }
    int32_t SceneTableLength() const override { return inner_.SceneTableLength(); }
    const storyworld::IsometricAreaTable* AreaTable(int32_t areaId) const override { return inner_.AreaTable(areaId); }
    int64_t GetFnProperty(int32_t area, int32_t fn, storyworld::FnPropertyType type) const override {
        return inner_.GetFnProperty(area, fn, type);
    }
    // The line is written before the patch is forwarded, so it appears whatever the inner world
    // then does with it. The mutex and preview flags are passed on but not printed.
    void ChangeFnProperty(const storyworld::FnPatch& patch, bool enableMutex, bool isPreview) override {
        BuildRunLine({{"step", "patch"},
                      {"area", patch.Area},
                      {"node", patch.FnIndex},
                      {"type", static_cast<int32_t>(patch.Type)},
                      {"value", patch.NewValue},
                      {"time", BuildRunTime(now_())}});
        inner_.ChangeFnProperty(patch, enableMutex, isPreview);
    }
    // Forwarded without a line: a forced write does not show up as a patch step.
    void ForceSetFnProperty(int32_t area, int32_t slot, storyworld::FnPropertyType type, int64_t value) override {
        inner_.ForceSetFnProperty(area, slot, type, value);
    }
    bool IsLockFn(int32_t area, int32_t slot) const override { return inner_.IsLockFn(area, slot); }
    void SetFnPermission(int32_t area, int32_t slot, int32_t permission) override {
        inner_.SetFnPermission(area, slot, permission);
    }
    bool IsUnlock4Task(int32_t areaId) const override { return inner_.IsUnlock4Task(areaId); }
    int32_t CurVersion() const override { return inner_.CurVersion(); }
    int AddEndPatchLoadListener(std::function<void(int32_t)> listener) override {
        return inner_.AddEndPatchLoadListener(std::move(listener));
    }
    void RemoveEndPatchLoadListener(int id) override { inner_.RemoveEndPatchLoadListener(id); }

private:
    storyworld::IFurnitureWorld& inner_;
    std::function<double()> now_;
};

// The loaded sample world as the world-building clips reach it.
class BuildRunWorld final : public story::IAnimationWorld {
public:
    // Dereferences the world and its SceneData at once, so both must be non-null; StoryBuildRun
    // checks this before it builds the object.
    BuildRunWorld(StorySampleWorld& sample, std::function<double()> now)
        : sample_(sample), log_(*sample.World()->SceneData, std::move(now)) {
        // The run's world has no characters' cover host: the steps get a manager over its tables.
        covers_.Init(sample.World()->SceneTable());
    }
    ~BuildRunWorld() override { covers_.Dispose(); }
    storyworld::IsometricWorld& W() { return *sample_.World(); }
    // Hands out the logging wrapper instead of the world's own data, which is what makes the
    // clips' patches visible.
    storyworld::IFurnitureWorld* SceneData() override { return &log_; }
    storyworld::Attachment* GetFssAttachment(int32_t area, int32_t node) override {
        if (!W().Scene() || !W().Data()) return nullptr;
        // Nodes are addressed by a flat index: the area's x is the offset of its first node. With
        // x at 10, node 3 is looked up as 13.
        return W().Scene()->GetFssAttachment(W().Data()->Item(area).x + node);
    }
    storyworld::Attachment* GetFssAttachmentById(int64_t fid) override {
        return W().Scene() ? W().Scene()->GetFssAttachmentById(fid) : nullptr;
    }
    // The scene's own: it hands a waiting transition over when the node's new furniture arrives.
    storyworld::SliceTranslator* Translator() override { return W().Scene() ? &W().Scene()->Translator() : nullptr; }
    bool HasSections() override { return sample_.Sections() != nullptr; }
    bool GetAndLoadSectionInfo(const std::string& key) override {
        // Sections() is used unchecked here and in the other section calls, so HasSections must
        // have returned true first.
        return sample_.Sections()->GetAndLoadSectionInfo(key) != nullptr;
    }
    void AddTempSectionInfo(const std::string& key) override { sample_.Sections()->AddTempSectionInfo(key); }
    bool HasSectionInfoData(const std::string& key) override { return sample_.Sections()->GetSectionInfoData(key) != nullptr; }
    engine::GameObject* InstantiateSectionPrefab(const std::string& key,
                                                 storyworld::sections::ISectionAssetGetter* getter) override {
        storyworld::SectionInfoData* info = sample_.Sections()->GetSectionInfoData(key);
        return info ? info->InstantiateSectionPrefab(key, getter) : nullptr;
    }
    storyworld::UnsafeNewCoverManager* Covers() override {
        // Looked up on each call, so a root host with a manager takes precedence as soon as it
        // exists; covers_ serves only while there is none.
        storyworld::CoverWorldHost* host = storyworld::CoverWorldHost::Root();
        return host && host->coverManager ? host->coverManager : &covers_;
    }
    storyworld::OldFurnitureData* OldFurniture() override {
        return W().CustomData() ? W().CustomData()->OldFurnitureData() : nullptr;
    }
    storyworld::ThreeInOneData* ThreeInOne() override { return W().ThreeInOne(); }
    bool IsBranchRoom() override { return W().IsBranchRoom(); }

private:
    StorySampleWorld& sample_;
    BuildRunPatchLog log_;
    storyworld::UnsafeNewCoverManager covers_;
};

// Searches the raw text instead of parsing it. The quotes are part of each search string, so a
// longer name such as "BuildTrackExtra" does not match. An unreadable file counts as needing no
// world, which leaves ok() true.
bool BuildRunNeedsWorld(const std::string& assets, const std::string& name) {
    std::vector<uint8_t> bytes;
    if (!engine::FileReader::ReadAll((fs::path(assets) / "cutscenes" / (name + ".json")).string(), bytes)) return false;
    const std::string text(bytes.begin(), bytes.end());
    for (const char* kind : {"\"BuildTrack\"", "\"ThreeInOneTrack\"", "\"BlackMaskFadeTrack\"", "\"HideBlackMaskAreaTrack\""})
        if (text.find(kind) != std::string::npos) return true;
    return false;
}

}  // namespace

struct StoryBuildRun::State {
    bool needed = false;
    bool ok = true;
    bool skipped = false;
    // Set by the enter event and cleared by Frame once the choice view is open.
    bool answerPending = false;
    // Starts below the first index, so picking variant 0 is still seen as a change.
    int32_t lastIndex = -1;
    std::function<double()> now;
    StorySampleWorld sample;
    // Declared after sample because it refers to it: members are destroyed in reverse order, so
    // the adapter goes first.
    std::unique_ptr<BuildRunWorld> world;
    std::map<int32_t, int64_t> covers;  // node -> fid its cover shows
    Lua::Env lua;
    Lua::LuaTable screen;  // the scripts' choice screen
    size_t active = 0, waiting = 0;
    // 0 means no observer was registered; the destructor tests for it.
    uint32_t enterObserver = 0;
};

StoryBuildRun::StoryBuildRun(const std::string& assets, const std::string& data, const std::string& name,
                             std::function<double()> now, CutsceneRunPackage& package)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.now = std::move(now);
    s.needed = BuildRunNeedsWorld(assets, name);
    // Leaves ok true and the world empty; Frame can still perform a skip.
    if (!s.needed) return;
    // The order matters: Open comes first, and each later test relies on the one before it.
    // BuildRunWorld needs both pointers.
    s.ok = s.sample.Open(assets, data, kBuildRunWorld, &package) && s.sample.World() && s.sample.World()->SceneData;
    if (!s.ok) return;
    // The choice view is answered by the scripts' screen module.
    InstallStoryScripts(s.lua, (fs::path(assets) / "Lua").string());
    try {
        const std::vector<Lua::LuaValue> module = s.lua.DoString("return require('ThreeInOneScreen')", "choice screen");
        // The screen is assigned only when the module returns a table, so a script error or
        // another result is left for the validity check below.
        if (!module.empty() && module[0].type() == Lua::LuaType::Table) s.screen = module[0].AsTable();
    } catch (const std::exception& e) {
        std::cerr << "tessily_story: ThreeInOneScreen.lua: " << e.what() << "\n";
    }
    s.ok = s.screen.IsValid();
    if (!s.ok) return;
    s.world = std::make_unique<BuildRunWorld>(s.sample, s.now);
    // Only a raw pointer is published; State keeps ownership, and the destructor withdraws the
    // pointer before State is freed.
    story::AnimationWorld::Set(s.world.get());
    s.enterObserver = Core::Event::EventManager::Instance()->RegisterObserver(
        Core::Event::GameEventDef::ThreeInOneEnter, [this](Core::Event::GameEvent&) { state_->answerPending = true; });
    BuildRunLine({{"step", "world"}, {"world", kBuildRunWorld}, {"loaded", true}});
}

StoryBuildRun::~StoryBuildRun() {
    if (!state_->needed) return;
    if (state_->enterObserver) Core::Event::EventManager::Instance()->UnRegisterObserver(state_->enterObserver);
    story::AnimationWorld::Set(nullptr);
}

bool StoryBuildRun::ok() const { return state_->ok; }

void StoryBuildRun::Frame(story::TimelineManager& manager) {
    State& s = *state_;
    // --skip-at acts on every cut-scene, with a world or without.
    if (SkipAt >= 0 && !s.skipped && manager.Director() && manager.Director()->time >= SkipAt && manager.IsPlaying()) {
        s.skipped = true;
        BuildRunLine({{"step", "skip"}, {"time", BuildRunTime(s.now())}});
        manager.Skip();
    }
    // The run's frame is the world's frame too: the world moves with it.
    if (!s.needed || !s.world) return;
    const double now = s.now();
    storyworld::ThreeInOneManager& choice = storyworld::ThreeInOneManager::Instance();
    if (s.answerPending && choice.IsViewOpened()) {
        // Cleared before the script is called, so a failing or empty answer is not asked for again
        // until the next enter event.
        s.answerPending = false;
        std::optional<int64_t> answer;
        try {
            // The script receives the offered fids and returns a zero-based index into them; nil
            // or no result means no answer.
            const std::vector<Lua::LuaValue> r = s.screen.Get<Lua::LuaFunction>("open").CallMulti(choice.fIds());
            if (!r.empty() && !r[0].IsNil()) answer = r[0].AsInteger();
        } catch (const std::exception& e) {
            std::cerr << "tessily_story: the choice screen failed: " << e.what() << "\n";
        }
        // An answer outside the offered styles leaves the view open, as a tap beside it would.
        if (answer && *answer >= 0 && *answer < static_cast<int64_t>(choice.fIds().size())) {
            const auto index = static_cast<int32_t>(*answer);
            // Printed before the choice is passed on, so it precedes any patch lines those calls
            // cause.
            BuildRunLine({{"step", "answer"}, {"index", index}, {"fid", choice.fIds()[index]}, {"time", BuildRunTime(now)}});
            choice.OnChange(index);
            choice.CheckPreView(index);
        }
    }
    if (storyworld::ThreeInOneData* data = s.world->ThreeInOne(); data && data->CurSelectIdx != s.lastIndex) {
        s.lastIndex = data->CurSelectIdx;
        BuildRunLine({{"step", "variant"}, {"index", s.lastIndex}, {"time", BuildRunTime(now)}});
    }
    if (storyworld::UnsafeNewCoverManager* covers = s.world->Covers())
        for (int32_t node = 0; node < 5; ++node) {
            const int64_t fid = covers->NodeFid(kBuildRunArea, node);
            auto it = s.covers.find(node);
            if (it != s.covers.end() && it->second == fid) continue;
            // A node that has shown nothing so far stays silent, but a cover that goes away is
            // reported. The sequence 0, 7, 7, 0 prints 7 and then 0.
            if (it == s.covers.end() && fid == 0) continue;
            s.covers[node] = fid;
            BuildRunLine({{"step", "cover"}, {"area", kBuildRunArea}, {"node", node}, {"fid", fid}, {"time", BuildRunTime(now)}});
        }
    storyworld::SliceTranslator* translator = s.world->Translator();
    // Without a translator both counts are zero, so losing it while transitions were counted
    // prints a line with zeros.
    const size_t active = translator ? translator->ActiveCount() : 0, waiting = translator ? translator->WaitingCount() : 0;
    if (active != s.active || waiting != s.waiting) {
        s.active = active;
        s.waiting = waiting;
        BuildRunLine({{"step", "transitions"}, {"running", active}, {"waiting", waiting}, {"time", BuildRunTime(now)}});
    }
}

void StoryBuildRun::End() {
    State& s = *state_;
    if (!s.needed || !s.world) return;
    // A choice confirmed inside the cut-scene is applied now it is over.
    storyworld::ThreeInOneManager::Instance().OnConfirm();
    // Ten steps of 0.016 s, 0.16 s in all, give the world frames to act on the confirmed choice
    // before the styles are read.
    for (int i = 0; i < 10; ++i) s.sample.Frame(0.016f);
    std::vector<int64_t> styles;
    storyworld::IFurnitureWorld* data = s.sample.World()->SceneData;
    // Reads the same five nodes that Frame watches, so the list index is the node number.
    for (int32_t node = 0; node < 5; ++node) styles.push_back(data->GetFnProperty(kBuildRunArea, node, storyworld::FnPropertyType::Style));
    BuildRunLine({{"step", "styles"}, {"area", kBuildRunArea}, {"nodes", styles}});
}
