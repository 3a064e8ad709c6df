/*
 * Joins the guide system to the Lua scripts in both directions. Going out, adapter classes wrap
 * script tables and forward C++ interface calls to script methods of the same name; the lookup
 * slots filled by InstallGuideLuaBindings find those tables by global name when a slot is called.
 * Coming in, the Bind functions register guide classes with the environment, so scripts can drive
 * level guides, home guides, masks and text effects. Install sets up factories and slots before
 * the classes and the runner; Uninstall clears the adapters and slots again.
 */
#include "services/lua/guide_lua_bindings.h"

#include <set>
#include <string>
#include <vector>

#include "match3/guide/guide_control_group.h"
#include "match3/guide/home/guide_debugger.h"
#include "match3/guide/home/guide_manager.h"
#include "match3/guide/home/guide_utility.h"
#include "match3/guide/level/game_mask_tool.h"
#include "match3/guide/level/level_complete_text_fly.h"
#include "match3/guide/level/level_guide_runner.h"
#include "engine/ui_graphics.h"
#include "match3/guide/guide_com_kinds.h"
#include "match3/guide/masks/cell_algorithm.h"
#include "match3/guide/masks/game_guide.h"
#include "match3/guide/masks/game_level_cell_guide_mask.h"
#include "match3/guide/masks/guide_dialog_text_auto_adaptor.h"
#include "match3/guide/masks/guide_touch_filters.h"
#include "match3/guide/masks/ui_circle_mask.h"
#include "match3/guide/masks/ui_mesh.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/lua_manager.h"

namespace Services {

namespace {

using Core::GuideText;

// Holds a script table and passes both calls on with the arguments in the C++ order. The script
// receives them by position, so adding or reordering a parameter here means changing the script
// function as well.
class LuaGuideControlGroup final : public Core::IGuideControlGroup {
public:
    explicit LuaGuideControlGroup(Lua::LuaTable t) : self(std::move(t)) {}
    void enterGuide(int32_t type, const GuideText& highlights, const GuideText& moves, const GuideText& textPosition,
                    int32_t textId, int32_t control_id, bool force, int32_t style, const GuideText& data, float delay,
                    int32_t showNpc, int32_t showProgressBtn) override {
        // delay is widened from float to double, the number type Lua itself uses for non-integers.
        // It sits between data and showNpc in the argument list.
        self.CallMethod("enterGuide", type, highlights, moves, textPosition, textId, control_id, force, style, data,
                        static_cast<double>(delay), showNpc, showProgressBtn);
    }
    void exitGuide(int32_t type, const GuideText& highlights, const GuideText& moves, const GuideText& textPosition,
                   int32_t textId, int32_t control_id, bool force, int32_t style, const GuideText& data,
                   int32_t showNpc) override {
        // Shorter than the enter call: there is no delay and no showProgressBtn, so showNpc
        // directly follows data. A script cannot share one parameter list between the two.
        self.CallMethod("exitGuide", type, highlights, moves, textPosition, textId, control_id, force, style, data,
                        showNpc);
    }
    Lua::LuaTable self;
};

// Gives C++ access to the guide record kept by the scripts. Contains and Set work on the record
// table directly, while the Save methods are forwarded as separate script calls.
class LuaLevelGuideManager final : public Core::ILuaLevelGuideManager {
public:
    explicit LuaLevelGuideManager(Lua::LuaTable t) : self(std::move(t)) {}
    // True only when the record holds true under the key. A record that is not valid, or a key
    // that is absent, gives false instead of an error.
    bool Contains(const std::string& key) const override {
        Lua::LuaTable record = Record();
        return record.IsValid() && record.TryGet<bool>(key).value_or(false);
    }
    void Set(const std::string& key) override {
        // Marks the key in the script's table and calls no save method, so saving remains a step
        // for the caller. Without a valid record the mark is dropped and Contains goes on
        // answering false.
        Lua::LuaTable record = Record();
        if (record.IsValid()) record.Set(key, true);
    }
    void SaveGuideExtrasRecord() override { self.CallMethod("SaveGuideExtrasRecord"); }
    void SaveGuideExtrasRecordOnce(const std::string& key) override { self.CallMethod("SaveGuideExtrasRecordOnce", key); }
    void SaveActivityGuideRecord(const std::string& kind) override { self.CallMethod("SaveActivityGuideRecord", kind); }
    bool IsActivityGuideRecorded(const std::string& kind) override {
        return self.CallMethod<bool>("IsActivityGuideRecorded", kind);
    }
    std::vector<int32_t> GetActivityOpenedIds() override {
        return self.CallMethod<std::vector<int32_t>>("GetActivityOpenedIds");
    }
    // Asks the script for the table on each call and keeps no copy, so a record replaced on the
    // script side is picked up at once. Set works only if the script returns its live table; a
    // mark written to a fresh copy would be lost.
    Lua::LuaTable Record() const { return self.CallMethod<Lua::LuaTable>("GetGuideExtrasRecord"); }
    Lua::LuaTable self;
};

// Reports guide progress to the scripts, one script method per event. InstallGuideLuaBindings
// looks its table up under the global name GuideManager, which differs from the interface name.
class LuaGuideEvent final : public Core::IGuideEvent {
public:
    explicit LuaGuideEvent(Lua::LuaTable t) : self(std::move(t)) {}
    void OnMatchGuideStart(int32_t triggerId) override { self.CallMethod("OnMatchGuideStart", triggerId); }
    void OnMatchGuideEnd(int32_t triggerId) override { self.CallMethod("OnMatchGuideEnd", triggerId); }
    void OnGuideEnter(int32_t guideId, int32_t groupId, int32_t stage, int32_t type, bool force,
                      int32_t trigger) override {
        self.CallMethod("OnGuideEnter", guideId, groupId, stage, type, force, trigger);
    }
    void OnGuideExit(int32_t guideId, int32_t groupId, int32_t stage, int32_t type, bool force,
                     int32_t trigger) override {
        self.CallMethod("OnGuideExit", guideId, groupId, stage, type, force, trigger);
    }
    void Reset() override { self.CallMethod("Reset"); }
    Lua::LuaTable self;
};

// Pulls the player's progress from the scripts: collect reads several values in one call, IsPass
// asks about a single guide stage.
class LuaDataCollector final : public Core::IDataCollector {
public:
    explicit LuaDataCollector(Lua::LuaTable t) : self(std::move(t)) {}
    // The scripts' collect returns five values: level, stars, skip, pass, extra level id.
    Core::GuideProgress collect() override {
        // CallMethod is not used here because several results are needed. The function is fetched
        // as a plain value, so the table has to be passed by hand as its first argument, as a Lua
        // colon call would do.
        const auto fn = self.Get<Lua::LuaFunction>("collect");
        const std::vector<Lua::LuaValue> r = fn.CallMulti(self);
        // Guards against a script that returns fewer values than expected. If it returns 12, 30,
        // false, then r has size 3, and at(3) and at(4) give a default LuaValue instead of reading
        // past the end.
        auto at = [&r](size_t i) { return i < r.size() ? r[i] : Lua::LuaValue(); };
        Core::GuideProgress p;
        // The fields are filled by position, so the order of the script's return values is part of
        // the contract; swapping two numbers there would swap them here with no error.
        p.currentLevel = static_cast<int32_t>(at(0).AsInteger());
        p.starCount = static_cast<int32_t>(at(1).AsInteger());
        p.skip = at(2).AsBool();
        p.pass = at(3).AsBool();
        p.extraId = static_cast<int32_t>(at(4).AsInteger());
        return p;
    }
    bool IsPass(int32_t guideId, int32_t groupId, int32_t stage) override {
        return self.CallMethod<bool>("IsPass", guideId, groupId, stage);
    }
    Lua::LuaTable self;
};

// Finds a global script table and casts it to a C++ interface, relying on the factories registered
// for that interface in InstallGuideLuaBindings. For example, IGuideEvent with the name
// GuideManager gives a LuaGuideEvent around that table.
template <class I>
std::shared_ptr<I> LuaGlobal(const char* name) {
    LuaManager* lua = LuaManager::Instance();
    // With no Lua manager the result is null, so users of the slots must be ready for a null
    // adapter.
    if (lua == nullptr) return nullptr;
    return lua->GetLuaTable(name).Cast<I>();
}

// The catalog rows by category, each category's rows from 1: {id, type, data}.
Lua::LuaTable CatalogTable(const Lua::Env& env, const Core::LevelGuideRunner& r) {
    // Builds new tables on each read. A script that edits the result changes its own copy and
    // leaves the runner's catalogs as they were.
    Lua::LuaTable all = env.NewTable();
    for (const auto& [category, rows] : r.levelGuideCatalogs) {
        Lua::LuaTable list = env.NewTable();
        int64_t i = 0;
        // The counter is raised before use, so rows start at 1 as Lua sequences do. A category 3
        // with two rows becomes all[3][1] and all[3][2].
        for (const auto& row : rows) {
            Lua::LuaTable entry = env.NewTable();
            entry.Set(std::string("id"), row.id);
            entry.Set(std::string("type"), row.type);
            entry.Set(std::string("data"), row.data);
            list.Set(++i, entry);
        }
        // The outer key is the category's own number, not a running index. Categories may leave
        // gaps, so scripts should walk this level with pairs and not rely on its length.
        all.Set(static_cast<int64_t>(category), list);
    }
    return all;
}

// A level's guides from Lua: (level number, master flag, item type numbers
// present); true when guides were loaded, after their load has ended.
bool LoadLevelGuideData(Core::LevelGuideRunner* r, int32_t level, bool isMaster, std::vector<int32_t> kinds) {
    // Collecting into a set drops repeats: {5, 3, 5} becomes the two types 3 and 5. The numbers
    // are cast without a range check, so scripts must pass values that exist in ItemType.
    std::set<Core::ItemType> types;
    for (int32_t k : kinds) types.insert(static_cast<Core::ItemType>(k));
    auto task = r->LoadLevelGuideData(level, isMaster, types);
    // An empty task means no load was started, which is reported as false. Otherwise the call
    // blocks in get until the load is over, so the script can use the guides as soon as it sees
    // true.
    if (!task) return false;
    task->get();
    return true;
}

// Exposes the runner to scripts under the name LevelGuideManager. Most calls go to the runner
// itself, but the scene and event methods ignore that argument and use the C++
// Core::LevelGuideManager singleton, a different class from the one the scripts' name is bound to.
void BindLevelGuideManager(Lua::Env& env) {
    using Core::LevelGuideRunner;
    // The catalog getter keeps this raw pointer to create tables later, long after this function
    // has returned. The environment must therefore stay alive, at the same address, for as long as
    // scripts can read the property.
    const Lua::Env* host = &env;
    Lua::Class<LevelGuideRunner>(env, "LevelGuideManager")
        .StaticProperty("Instance", [] { return &LevelGuideRunner::Instance(); })
        .Method("IsNeedLoadLevelGuideCatalog", &LevelGuideRunner::IsNeedLoadLevelGuideCatalog)
        .Method("IsNeedLoadLevelGuideData", &LevelGuideRunner::IsNeedLoadLevelGuideData)
        // The loads run to their end before the call returns; a missing
        // catalog raises its error into the script.
        .Method("LoadLevelGuideCatalog", [](LevelGuideRunner* r, std::string group) { r->LoadLevelGuideCatalog(group).get(); })
        // (level number, master flag[, item type numbers present]); true when guides were loaded.
        .Method("LoadLevelGuideData",
                [](LevelGuideRunner* r, int32_t level, bool isMaster, std::vector<int32_t> kinds) {
                    // Two overloads make the third argument optional. Leaving it out is the same
                    // as passing an empty list of item types.
                    return LoadLevelGuideData(r, level, isMaster, std::move(kinds));
                },
                [](LevelGuideRunner* r, int32_t level, bool isMaster) { return LoadLevelGuideData(r, level, isMaster, {}); })
        .Property("levelGuideCatalogs", [host](LevelGuideRunner* r) { return CatalogTable(*host, *r); })
        .Property("luaLevelGuideManager",
                  [](LevelGuideRunner* r) {
                      // Only a record backed by LuaLevelGuideManager has a script table to hand
                      // back. If there is no record, or it is another implementation, the cast
                      // gives null and the script gets an empty LuaTable.
                      auto lua = std::dynamic_pointer_cast<LuaLevelGuideManager>(r->LuaRecord());
                      return lua ? lua->self : Lua::LuaTable();
                  })
        .Method("LoadGuideIds", [](LevelGuideRunner* r, std::vector<int32_t> ids) { r->LoadGuideIds(ids).get(); })
        .Method("RemoveGuide", &LevelGuideRunner::RemoveGuide)
        .Method("EnterGameScene", [](LevelGuideRunner*) { Core::LevelGuideManager::Instance().EnterGameScene(); })
        .Method("ExitGameScene", [](LevelGuideRunner*) { Core::LevelGuideManager::Instance().ExitGameScene(); })
        .Method("Tick", [](LevelGuideRunner* r) { r->Tick(); })
        .Method("IsInGuiding", &LevelGuideRunner::IsInGuiding)
        .Method("Pause", [](LevelGuideRunner* r) { r->Pause(); })
        .Method("Resume", [](LevelGuideRunner* r) { r->Resume(); })
        .Method("GMPause", &LevelGuideRunner::GMPause)
        .Method("GMResume", &LevelGuideRunner::GMResume)
        .Method("getToolsCanCancel", &LevelGuideRunner::getToolsCanCancel)
        .Method("setToolsCanCancel", &LevelGuideRunner::setToolsCanCancel)
        .Method("ShowInfo", &LevelGuideRunner::ShowInfo)
        .Method("AddEnterGuide",
                [](LevelGuideRunner*, std::function<void()> f) {
                    // Returns the handle that RemoveEnterGuide needs, so a script that wants to
                    // unsubscribe has to keep it. The stored callback holds a script function
                    // until it is removed.
                    return Core::LevelGuideManager::Instance().OnLevelGuideEnterGuide.Add(std::move(f));
                })
        .Method("AddUnqualifiedGuide",
                [](LevelGuideRunner*, std::function<void()> f) {
                    return Core::LevelGuideManager::Instance().OnLevelGuideUnqualifiedGuide.Add(std::move(f));
                })
        .Method("RemoveEnterGuide",
                [](LevelGuideRunner*, int handle) { Core::LevelGuideManager::Instance().OnLevelGuideEnterGuide.Remove(handle); })
        .Method("RemoveUnqualifiedGuide", [](LevelGuideRunner*, int handle) {
            // Expects a handle from AddUnqualifiedGuide. The two events are separate lists, so a
            // handle from AddEnterGuide does not belong here.
            Core::LevelGuideManager::Instance().OnLevelGuideUnqualifiedGuide.Remove(handle);
        });
}

// Fetches the shared manager anew on each read of GuideManager.Instance and hands out a
// shared_ptr, so a script holding the result also shares ownership of it.
std::shared_ptr<Core::GuideManager> HomeGuide() { return Global::Singleton::GetInstance<Core::GuideManager>(); }

// Registers the home guide side: the guide interface, its manager, the debugger and the path
// helper. The manager's guide property returns an IGuide, which is why that class is registered
// here too.
void BindHomeGuide(Lua::Env& env) {
    using Core::GuideManager;
    using Core::IGuide;
    // The state of a guide is read-only for scripts, as these properties have no setters. Changes
    // go through Trigger, Exit and ExitExtraGuide.
    Lua::Class<IGuide>(env, "Guide")
        .Property("IsInitialized", [](IGuide* g) { return g->IsInitialized(); })
        .Property("IsOn", [](IGuide* g) { return g->IsOn(); })
        .Property("CurrentGuideId", [](IGuide* g) { return g->CurrentGuideId(); })
        .Property("TriggerId", [](IGuide* g) { return g->TriggerId(); })
        .Property("MissingCount", [](IGuide* g) { return g->MissingCount(); })
        .Property("Force", [](IGuide* g) { return g->Force(); })
        .Property("Style", [](IGuide* g) { return g->Style(); })
        .Method("Trigger", &IGuide::Trigger)
        .Method("CanTrigger", &IGuide::CanTrigger)
        .Method("Exit", &IGuide::Exit)
        .Method("ExitExtraGuide", &IGuide::ExitExtraGuide);
    Lua::Class<GuideManager>(env, "GuideManager")
        .StaticProperty("Instance", [] { return HomeGuide(); })
        .Method("IsInitialized", &GuideManager::IsInitialized)
        // The current guide; the scripts may put back one they read.
        .Property(
            "guide", [](GuideManager* m) { return m->guide; },
            [](GuideManager* m, std::shared_ptr<IGuide> g) { m->guide = std::move(g); })
        .Method("Setup", &GuideManager::Setup)
        .Method("SetCurGuideType", &GuideManager::SetCurGuideType)
        .Method("ClearGuide", &GuideManager::ClearGuide)
        .Method("Trigger", &GuideManager::Trigger)
        // {guide id, its group's type}; both -1 when nothing would be picked.
        .Method("TriggerImmediate",
                [](GuideManager* m, int32_t triggerId) {
                    // TriggerImmediate gives back the id as its result and the type through its
                    // second argument. Both are packed into one list because a script cannot
                    // receive an output argument. Starting at -1 keeps the type at -1 when the
                    // call does not set it.
                    int32_t type = -1;
                    const int32_t id = m->TriggerImmediate(triggerId, type);
                    return std::vector<int32_t>{id, type};
                })
        .Method("CanTrigger", &GuideManager::CanTrigger)
        .Method("Exit", &GuideManager::Exit)
        .Method("ExitExtraGuide", &GuideManager::ExitExtraGuide)
        .Method("GetTriggerId", &GuideManager::GetTriggerId)
        .Method("GetCurrentGuideId", &GuideManager::GetCurrentGuideId)
        .Method("IsOn", &GuideManager::IsOn)
        .Method("IsExited", &GuideManager::IsExited)
        .Method("InForcedBlackMaskGuide", &GuideManager::InForcedBlackMaskGuide)
        .Method("Update", [](GuideManager* m) { m->Update(); });
    using Core::GuideDebugger;
    // Instance gives the address of the C++ singleton, without shared ownership, unlike the
    // GuideManager property of the same name.
    Lua::Class<GuideDebugger>(env, "GuideDebugger")
        .StaticProperty("Instance", [] { return &GuideDebugger::Instance(); })
        .Method("SetActive", &GuideDebugger::SetActive)
        .Method("GetActive", &GuideDebugger::GetActive)
        .Method("BeginWrite", &GuideDebugger::BeginWrite)
        .Method("Write", &GuideDebugger::Write)
        .Method("WriteLine", &GuideDebugger::WriteLine)
        .Method("EndWrite", &GuideDebugger::EndWrite);
    using Core::GuideUtility;
    // Used without an instance: the paths are static properties, and each getter asks GuideUtility
    // again when read, so no path is stored at binding time.
    Lua::Class<GuideUtility>(env, "GuideUtility")
        .StaticProperty("GuideDataPath", [] { return GuideUtility::GuideDataPath(); })
        .StaticProperty("GuideControlGroupPath", [] { return GuideUtility::GuideControlGroupPath(); })
        .StaticProperty("LevelGuideDataPath", [] { return GuideUtility::LevelGuideDataPath(); })
        .StaticProperty("LevelGuideControlGroupPath", [] { return GuideUtility::LevelGuideControlGroupPath(); })
        .StaticProperty("GuideArchivePath", [] { return GuideUtility::GuideArchivePath(); })
        .StaticProperty("LevelGuideArchivePath", [] { return GuideUtility::LevelGuideArchivePath(); })
        .StaticProperty("GuideLogPath", [] { return GuideUtility::GuideLogPath(); });
}

// The scripts' cell lists: entries {row = r, col = c}, in order.
std::vector<std::pair<int32_t, int32_t>> CellsOf(const Lua::LuaTable& cells) {
    std::vector<std::pair<int32_t, int32_t>> list;
    // A table that is not valid counts as an empty list, so a script may pass nothing and get no
    // cells.
    const int64_t n = cells.IsValid() ? cells.Length() : 0;
    for (int64_t i = 1; i <= n; ++i) {
        auto cell = cells.TryGet<Lua::LuaTable>(i);
        // Entries that are not tables are skipped, so the result can be shorter than the input.
        // With {row=2, col=3}, then 7, then {row=4}, the result is (2,3) and (4,0): the 7 is
        // dropped and the absent col becomes 0.
        if (!cell) continue;
        list.emplace_back(static_cast<int32_t>(cell->TryGet<int64_t>(std::string("row")).value_or(0)),
                          static_cast<int32_t>(cell->TryGet<int64_t>(std::string("col")).value_or(0)));
    }
    return list;
}

// Registers the mask components and touch filters, along with the engine types that their
// properties take or return.
void BindGuideMasks(Lua::Env& env) {
    const Lua::Env* host = &env;
    // Registered without members: scripts can receive a RectTransform and pass it on, for instance
    // to targetArea, but cannot read or change its contents. Image is treated the same way, while
    // Text offers just its string, read-only.
    Lua::Class<engine::RectTransform>(env, "RectTransform");
    Lua::Class<engine::Text>(env, "Text").Property("text", [](engine::Text* t) { return t->text; });
    Lua::Class<engine::Image>(env, "Image");
    using Core::GameLevelCellGuideMask;
    Lua::Class<GameLevelCellGuideMask>(env, "GameLevelCellGuideMask")
        // The corner sprites: entries {name = sprite name, key = asset key}.
        .Property(
            "spritePairs",
            [host](GameLevelCellGuideMask* m) {
                // The script gets a snapshot. Changing an entry in it has no effect on the mask
                // until the whole list is assigned back to spritePairs.
                Lua::LuaTable list = host->NewTable();
                int64_t i = 0;
                for (const auto& p : m->spritePairs) {
                    Lua::LuaTable e = host->NewTable();
                    e.Set(std::string("name"), p.name);
                    e.Set(std::string("key"), p.key);
                    list.Set(++i, e);
                }
                return list;
            },
            [](GameLevelCellGuideMask* m, Lua::LuaTable list) {
                // Assignment replaces the list and never merges. Clearing comes first, so a table
                // that is not valid leaves the mask with no pairs. Entries that are not tables are
                // skipped, and an absent name or key becomes an empty string.
                m->spritePairs.clear();
                const int64_t n = list.IsValid() ? list.Length() : 0;
                for (int64_t i = 1; i <= n; ++i)
                    if (auto e = list.TryGet<Lua::LuaTable>(i))
                        m->spritePairs.push_back({e->TryGet<std::string>(std::string("name")).value_or(""),
                                                  e->TryGet<std::string>(std::string("key")).value_or("")});
            })
        .Property("maskStencilObject", [](GameLevelCellGuideMask* m) { return m->maskStencilObject; })
        // The outline of the cells the scripts highlight, as tiles under the stencil object.
        .Method("CreateMaskStencil",
                [](GameLevelCellGuideMask* m, Lua::LuaTable cells) {
                    Core::CellAlgorithm::Cells list;
                    // Copies the pairs field by field into the type Compute2 expects, keeping the
                    // script's order. Row and col are assigned by name, so the layout of RowCol
                    // does not matter here.
                    for (auto [row, col] : CellsOf(cells)) {
                        Core::CellAlgorithm::RowCol c;
                        c.row = row;
                        c.col = col;
                        list.push_back(c);
                    }
                    // Compute2 works out the outline from the plain cells, and its result, not the
                    // cell list, is what the mask builds tiles from.
                    m->CreateMaskStencil(Core::CellAlgorithm::Compute2(list));
                })
        .Method("Release", &GameLevelCellGuideMask::Release);
    using Core::UICircleMask;
    // Writing fillPercent, thickness or segments goes straight to the member and triggers nothing
    // else. SetVerticesDirty stays a separate call that the script makes after its changes.
    Lua::Class<UICircleMask>(env, "UICircleMask")
        .Field("fillPercent", &UICircleMask::fillPercent)
        .Field("thickness", &UICircleMask::thickness)
        .Field("segments", &UICircleMask::segments)
        .Method("SetVerticesDirty", [](UICircleMask* c) { c->SetVerticesDirty(); })
        .Property("vertexCount", [](UICircleMask* c) { return static_cast<int64_t>(c->vertices().size()); });
    using Core::UIMesh;
    // ignoreParent is both getter and setter in C++, told apart by its argument, so each side is
    // wrapped in a lambda that picks the right overload.
    Lua::Class<UIMesh>(env, "UIMesh")
        .Property(
            "ignoreParent", [](UIMesh* m) { return m->ignoreParent(); }, [](UIMesh* m, bool v) { m->ignoreParent(v); })
        .Property("isRoot", [](UIMesh* m) { return m->isRoot(); })
        .Method("UpdateMesh", &UIMesh::UpdateMesh);
    using Core::GrayBg;
    // The target area is stored as a raw pointer without ownership. Whoever sets it has to clear
    // or replace it before that RectTransform is destroyed.
    Lua::Class<GrayBg>(env, "GrayBg")
        .Property(
            "_targetArea", [](GrayBg* g) { return g->_targetArea; },
            [](GrayBg* g, engine::RectTransform* r) { g->_targetArea = r; })
        .Method("IsRaycastLocationValid",
                [](GrayBg* g, double x, double y) {
                    // The point arrives as two Lua numbers and is narrowed to float here. Scripts
                    // cannot supply the second argument, which is null on this path.
                    return g->IsRaycastLocationValid({static_cast<float>(x), static_cast<float>(y)}, nullptr);
                });
    using Core::ShieldingRays;
    // Bound in the same way as GrayBg, including the unowned pointer, but the property is named
    // targetArea with no leading underscore.
    Lua::Class<ShieldingRays>(env, "ShieldingRays")
        .Property(
            "targetArea", [](ShieldingRays* s) { return s->targetArea; },
            [](ShieldingRays* s, engine::RectTransform* r) { s->targetArea = r; })
        .Method("IsRaycastLocationValid", [](ShieldingRays* s, double x, double y) {
            return s->IsRaycastLocationValid({static_cast<float>(x), static_cast<float>(y)}, nullptr);
        });
    using Core::GameGuide;
    // The four bounds are plain fields, so setting them does not call updateMesh; a script does
    // that itself once the bounds are final.
    Lua::Class<GameGuide>(env, "GameGuide")
        .Field("minRow", &GameGuide::minRow)
        .Field("maxRow", &GameGuide::maxRow)
        .Field("minCol", &GameGuide::minCol)
        .Field("maxCol", &GameGuide::maxCol)
        .Method("initTriangleIndex", &GameGuide::initTriangleIndex)
        .Method("updateMesh", &GameGuide::updateMesh)
        .Method("isNeedDraw", &GameGuide::isNeedDraw)
        .Method("getMinRow", &GameGuide::getMinRow)
        .Method("getMaxRow", &GameGuide::getMaxRow)
        .Method("getMinCol", &GameGuide::getMinCol)
        .Method("getMaxCol", &GameGuide::getMaxCol);
}

// Binds the masks first, then the classes built on them: guideMask returns a mask component, and
// the dialog adaptor below takes Text, Image and RectTransform objects registered there.
void BindGuideScreens(Lua::Env& env) {
    BindGuideMasks(env);
    using Core::RenderGameLevelCellGuideMask;
    Lua::Class<RenderGameLevelCellGuideMask>(env, "RenderGameLevelCellGuideMask")
        // Entries {row = r, col = c}, in order.
        .Method("DoRenderByLua", [](RenderGameLevelCellGuideMask* r, Lua::LuaTable cells) { r->DoRender(CellsOf(cells)); })
        .Property("guideMask", [](RenderGameLevelCellGuideMask* r) { return r->guideMask; });
    using Core::GameMaskTool;
    // Static calls on an engine object, with no tool instance. The lambdas return nothing, so a
    // script gets no result or handle to wait on from CreateGameMaskAsync.
    Lua::Class<GameMaskTool>(env, "GameMaskTool")
        .Static("CreateGameMaskAsync", [](engine::GameObject* go, bool fullBlack) { GameMaskTool::CreateGameMaskAsync(go, fullBlack); })
        .Static("ChangeBtnGoIndex", [](engine::GameObject* go, int32_t propId) { GameMaskTool::ChangeBtnGoIndex(go, propId); })
        .Static("Release", [](engine::GameObject* parent) { GameMaskTool::Release(parent); });
    using Core::GuideDialogTextAutoAdaptor;
    // The width limits are plain fields and the three UI objects are unowned pointers, which must
    // outlive their use by the adaptor. Setting any of them does not call updateWidth.
    Lua::Class<GuideDialogTextAutoAdaptor>(env, "GuideDialogTextAutoAdaptor")
        .Field("lines", &GuideDialogTextAutoAdaptor::lines)
        .Field("textMinWidth", &GuideDialogTextAutoAdaptor::textMinWidth)
        .Field("bgMinWidth", &GuideDialogTextAutoAdaptor::bgMinWidth)
        .Field("parentMinWidth", &GuideDialogTextAutoAdaptor::parentMinWidth)
        .Field("tryStep", &GuideDialogTextAutoAdaptor::tryStep)
        .Property(
            "text", [](GuideDialogTextAutoAdaptor* a) { return a->text; },
            [](GuideDialogTextAutoAdaptor* a, engine::Text* t) { a->text = t; })
        .Property(
            "bg", [](GuideDialogTextAutoAdaptor* a) { return a->bg; },
            [](GuideDialogTextAutoAdaptor* a, engine::Image* i) { a->bg = i; })
        .Property(
            "parentRect", [](GuideDialogTextAutoAdaptor* a) { return a->parentRect; },
            [](GuideDialogTextAutoAdaptor* a, engine::RectTransform* r) { a->parentRect = r; })
        .Method("setParentRect", &GuideDialogTextAutoAdaptor::setParentRect)
        .Method("updateWidth", &GuideDialogTextAutoAdaptor::updateWidth)
        .Method("setArabicText", &GuideDialogTextAutoAdaptor::setArabicText);
    using Core::LevelCompleteTextFlyController;
    using Core::LevelCompleteTextFlyTool;
    // Timing values are written directly to the members. coinEffects is copied out on reading, so
    // a script changes the effects by assigning a whole list, not by editing the one it read.
    Lua::Class<LevelCompleteTextFlyTool>(env, "LevelCompleteTextFlyTool")
        .Field("transitionDelay", &LevelCompleteTextFlyTool::transitionDelay)
        .Field("interval", &LevelCompleteTextFlyTool::interval)
        .Field("pathDelay", &LevelCompleteTextFlyTool::pathDelay)
        .Field("isAttach", &LevelCompleteTextFlyTool::isAttach)
        .Property(
            "coinEffects", [](LevelCompleteTextFlyTool* t) { return t->coinEffects; },
            [](LevelCompleteTextFlyTool* t, std::vector<engine::Image*> v) { t->coinEffects = std::move(v); })
        .Method("PlayTransitionEffect", &LevelCompleteTextFlyTool::PlayTransitionEffect)
        .Method("PlayFlyAnimation",
                [](LevelCompleteTextFlyTool* t, std::shared_ptr<engine::Vector3> d, std::function<void()> cb) {
                    // The shared_ptr makes the vector optional for scripts: a null one is replaced
                    // by a default Vector3 instead of being dereferenced. The callback is moved on
                    // to the animation.
                    t->PlayFlyAnimation(d ? *d : engine::Vector3{}, std::move(cb));
                });
    // Offers the same two play calls as the single tool, with the same handling of a null vector,
    // for a list of tools.
    Lua::Class<LevelCompleteTextFlyController>(env, "LevelCompleteTextFlyController")
        .Method("PlayTransitionEffect", &LevelCompleteTextFlyController::PlayTransitionEffect)
        .Method("PlayFlyAnimation",
                [](LevelCompleteTextFlyController* c, std::shared_ptr<engine::Vector3> d, std::function<void()> cb) {
                    c->PlayFlyAnimation(d ? *d : engine::Vector3{}, std::move(cb));
                })
        .Method("GetCoinEffectsLength", &LevelCompleteTextFlyController::GetCoinEffectsLength)
        .Property(
            "levelCompleteTextFlyList", [](LevelCompleteTextFlyController* c) { return c->levelCompleteTextFlyList; },
            [](LevelCompleteTextFlyController* c, std::vector<LevelCompleteTextFlyTool*> v) {
                // Replaces the whole list. It holds raw pointers, so the controller does not keep
                // the tools alive, and they must exist for as long as they are listed.
                c->levelCompleteTextFlyList = std::move(v);
            });
}

}  // namespace

// Call once the environment exists and before guide code uses the slots. The factories come first
// because the casts made through the slots depend on them, and the runner is installed last, when
// slots, component kinds and classes are in place.
void InstallGuideLuaBindings(Lua::Env& env) {
    Lua::RegisterInterface<Core::IGuideControlGroup>(
        [](const Lua::LuaTable& t) { return std::make_shared<LuaGuideControlGroup>(t); });
    Lua::RegisterInterface<Core::ILuaLevelGuideManager>(
        [](const Lua::LuaTable& t) { return std::make_shared<LuaLevelGuideManager>(t); });
    Lua::RegisterInterface<Core::IGuideEvent>([](const Lua::LuaTable& t) { return std::make_shared<LuaGuideEvent>(t); });
    Lua::RegisterInterface<Core::IDataCollector>(
        [](const Lua::LuaTable& t) { return std::make_shared<LuaDataCollector>(t); });
    // The slots hold lambdas, not tables, so a global is looked up when the slot is called. The
    // script tables therefore need not exist yet at this point.
    Core::GuideLuaSlots::guideEvent = [] { return LuaGlobal<Core::IGuideEvent>("GuideManager"); };
    Core::GuideLuaSlots::dataCollector = [] { return LuaGlobal<Core::IDataCollector>("DataCollector"); };
    Core::GuideLuaSlots::controlGroup = [] { return LuaGlobal<Core::IGuideControlGroup>("GuideControlGroup"); };
    Core::GuideLuaSlots::levelGuideManager = [] { return LuaGlobal<Core::ILuaLevelGuideManager>("LevelGuideManager"); };
    // The guide screens' templates name the guide components.
    Core::RegisterGuideComKinds();
    BindLevelGuideManager(env);
    BindHomeGuide(env);
    BindGuideScreens(env);
    Core::LevelGuideRunner::Install();
}

// Undoes the C++ links to the scripts. Run it while the Lua state is still open, because dropping
// the last reference to an adapter also destroys the LuaTable inside it.
void UninstallGuideLuaBindings() {
    Core::LevelGuideRunner& runner = Core::LevelGuideRunner::Instance();
    // The runner's adapters are cleared before Uninstall, while the reference taken above still
    // refers to an installed runner.
    runner.m_controlGroup = nullptr;
    runner.luaLevelGuideManager = nullptr;
    Core::LevelGuideRunner::Uninstall();
    // The C++ LevelGuideManager singleton is reached through its own Instance and has its record
    // pointer cleared as well. Leaving it set would keep the script table referenced after the
    // runner has let go.
    Core::LevelGuideManager::Instance().luaLevelGuideManager = nullptr;
    // Comes last, so that later lookups no longer go through the lambdas set at install.
    Core::GuideLuaSlots::Reset();
}

}  // namespace Services
