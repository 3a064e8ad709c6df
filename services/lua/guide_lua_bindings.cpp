#include "services/lua/guide_lua_bindings.h"

#include <string>
#include <vector>

#include "match3/guide/guide_control_group.h"
#include "match3/guide/level/level_guide_runner.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/lua_manager.h"

namespace Services {

namespace {

using Core::GuideText;

class LuaGuideControlGroup final : public Core::IGuideControlGroup {
public:
    explicit LuaGuideControlGroup(Lua::LuaTable t) : self(std::move(t)) {}
    void enterGuide(int32_t type, const GuideText& highlights, const GuideText& moves, const GuideText& textPosition,
                    int32_t textId, int32_t control_id, bool force, int32_t style, const GuideText& data, float delay,
                    int32_t showNpc, int32_t showProgressBtn) override {
        self.CallMethod("enterGuide", type, highlights, moves, textPosition, textId, control_id, force, style, data,
                        static_cast<double>(delay), showNpc, showProgressBtn);
    }
    void exitGuide(int32_t type, const GuideText& highlights, const GuideText& moves, const GuideText& textPosition,
                   int32_t textId, int32_t control_id, bool force, int32_t style, const GuideText& data,
                   int32_t showNpc) override {
        self.CallMethod("exitGuide", type, highlights, moves, textPosition, textId, control_id, force, style, data,
                        showNpc);
    }
    Lua::LuaTable self;
};

class LuaLevelGuideManager final : public Core::ILuaLevelGuideManager {
public:
    explicit LuaLevelGuideManager(Lua::LuaTable t) : self(std::move(t)) {}
    bool Contains(const std::string& key) const override {
        Lua::LuaTable record = Record();
        return record.IsValid() && record.TryGet<bool>(key).value_or(false);
    }
    void Set(const std::string& key) override {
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
    Lua::LuaTable Record() const { return self.CallMethod<Lua::LuaTable>("GetGuideExtrasRecord"); }
    Lua::LuaTable self;
};

template <class I>
std::shared_ptr<I> Global(const char* name) {
    LuaManager* lua = LuaManager::Instance();
    if (lua == nullptr) return nullptr;
    return lua->GetLuaTable(name).Cast<I>();
}

void BindLevelGuideManager(Lua::Env& env) {
    using Core::LevelGuideRunner;
    Lua::Class<LevelGuideRunner>(env, "LevelGuideManager")
        .StaticProperty("Instance", [] { return &LevelGuideRunner::Instance(); })
        .Method("IsNeedLoadLevelGuideCatalog", &LevelGuideRunner::IsNeedLoadLevelGuideCatalog)
        .Method("IsNeedLoadLevelGuideData", &LevelGuideRunner::IsNeedLoadLevelGuideData)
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
                    return Core::LevelGuideManager::Instance().OnLevelGuideEnterGuide.Add(std::move(f));
                })
        .Method("AddUnqualifiedGuide",
                [](LevelGuideRunner*, std::function<void()> f) {
                    return Core::LevelGuideManager::Instance().OnLevelGuideUnqualifiedGuide.Add(std::move(f));
                })
        .Method("RemoveEnterGuide",
                [](LevelGuideRunner*, int handle) { Core::LevelGuideManager::Instance().OnLevelGuideEnterGuide.Remove(handle); })
        .Method("RemoveUnqualifiedGuide", [](LevelGuideRunner*, int handle) {
            Core::LevelGuideManager::Instance().OnLevelGuideUnqualifiedGuide.Remove(handle);
        });
}

}  // namespace

void InstallGuideLuaBindings(Lua::Env& env) {
    Lua::RegisterInterface<Core::IGuideControlGroup>(
        [](const Lua::LuaTable& t) { return std::make_shared<LuaGuideControlGroup>(t); });
    Lua::RegisterInterface<Core::ILuaLevelGuideManager>(
        [](const Lua::LuaTable& t) { return std::make_shared<LuaLevelGuideManager>(t); });
    Core::GuideLuaSlots::controlGroup = [] { return Global<Core::IGuideControlGroup>("GuideControlGroup"); };
    Core::GuideLuaSlots::levelGuideManager = [] { return Global<Core::ILuaLevelGuideManager>("LevelGuideManager"); };
    BindLevelGuideManager(env);
    Core::LevelGuideRunner::Install();
}

}  // namespace Services
