/*
 * Joins the content module manager to the Lua scripts in both directions. Going in, an installer
 * registered with LuaManager publishes the manager, the status buttons and the recorder as classes
 * in a Lua environment. Coming back, Setup wraps a script table in an IAbDlcDownload, so that the
 * manager's events become method calls on that table. EnsureAbDlcBindings registers the installer,
 * and Setup does nothing until Lua is running. Enumerations such as the manager's state cross as
 * integers.
 */
#include "content/modules/ab_dlc_lua.h"

#include "content/modules/area_utility_lua.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "content/modules/dlc_recorder.h"
#include "content/modules/dlc_status_button.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_class.h"
#include "services/lua/lua_manager.h"

namespace AssetBundleMgr {

namespace {

// Passes each event to the script method of the same name, with the arguments in the same order,
// so a change to the interface must be matched in the scripts. The wrapper holds the table for as
// long as it lives.
class LuaAbDlcDownload final : public IAbDlcDownload {
public:
    explicit LuaAbDlcDownload(Lua::LuaTable t) : self(std::move(t)) {}
    // The script gets the enumerator's number, for example 5 for Success, so renumbering
    // AbDlcState changes what the scripts see.
    void OnStateChange(AbDlcState state) override { self.CallMethod("OnStateChange", static_cast<int32_t>(state)); }
    void OnDownloadStart(const std::string& module, const std::string& address) override {
        self.CallMethod("OnDownloadStart", module, address);
    }
    void OnDownloadFailFile(const std::string& module, const std::string& address,
                            const std::vector<std::string>& files) override {
        self.CallMethod("OnDownloadFailFile", module, address, files);
    }
    void OnDownloadComplete(const std::string& module, const std::string& address, int64_t bytes) override {
        self.CallMethod("OnDownloadComplete", module, address, bytes);
    }
    void RequestInitiativeView(int32_t promptId, const std::string& text, bool keepPrevious) override {
        self.CallMethod("RequestInitiativeView", promptId, text, keepPrevious);
    }
    // The one call here that needs an answer: the script's return value is read as an integer.
    int32_t ResponseInitiativeView() override { return self.CallMethod<int32_t>("ResponseInitiativeView"); }
    Lua::LuaTable self;
};

}  // namespace

std::shared_ptr<IAbDlcDownload> MakeLuaAbDlcDownload(const Lua::LuaTable& table) {
    // An invalid table gives a null pointer instead of a wrapper whose calls would have no table
    // to go to.
    if (!table.IsValid()) return nullptr;
    return std::make_shared<LuaAbDlcDownload>(table);
}

void InstallAbDlcBindings(Lua::Env& env) {
    // The area utility's bindings come with these, so registering this one installer publishes
    // both sets.
    InstallAreaUtilityBindings(env);
    using M = AbDlcManager;
    // Members go in directly where their signature suits the scripts. A lambda stands in where it
    // picks one form of a call, as with the id form of IsDownloaded, or where a value changes
    // type, as with State. The two Download forms differ in their arguments: ids and a start flag,
    // or names, a start flag and the test switch.
    Lua::Class<M>(env, "AbDlcManager")
        .StaticProperty("Instance", [] { return Global::Singleton::GetInstance<M>(); })
        .Method("Setup", [](M* m) { m->Setup(); })
        .Method("CheckForUpdate", &M::CheckForUpdate)
        .Method("NeedUpdate", &M::NeedUpdate)
        .Method("ClearCurrentLevelData", &M::ClearCurrentLevelData)
        // By ids, or by names with the test switch.
        .Method("Download", [](M* m, std::vector<int32_t> ids, bool start) { m->Download(ids, start); },
                [](M* m, std::vector<std::string> names, bool start, bool testDlc) { m->Download(names, start, testDlc); })
        .Method("TestDLCDownload", &M::TestDLCDownload)
        .Method("TestDLCLoad", [](M* m, std::string name) { m->TestDLCLoad(std::move(name)); })
        .Method("loadTimeLineAsset", [](M* m, std::string name) { m->loadTimeLineAsset(std::move(name)); })
        .Method("NeedForceDownloadArea", &M::NeedForceDownloadArea)
        .Method("StartDownload", &M::StartDownload)
        .Method("Pause", &M::Pause)
        .Method("Resume", &M::Resume)
        // Nothing awaits the scripts' end; with supportThread the reset runs on a worker.
        .Method("EndDownload",
                [](M* m, bool supportThread, bool manualEnd) {
                    // EndDownload is a coroutine, so it is handed to the manager to run; the
                    // script gets no result to wait on.
                    m->StartCoroutine(m->EndDownload(supportThread, manualEnd, nullptr));
                })
        .Method("ResetDownloadState", &M::ResetDownloadState)
        .Method("IsDownloaded", [](M* m, int32_t id) { return m->IsDownloaded(id); })
        .Method("IsAreaDownloading", &M::IsAreaDownloading)
        .Method("GetModuleId", &M::GetModuleId)
        .Method("GetModuleName", &M::GetModuleName)
        .Method("GetWaitQueue", &M::GetWaitQueue)
        .Method("GetDownloadQueue", &M::GetDownloadQueue)
        .Method("GetCompleteList", &M::GetCompleteList)
        .Method("GetDLCNamesByLevel", &M::GetDLCNamesByLevel)
        .Property("State", [](M* m) { return static_cast<int32_t>(m->State()); })
        .Property("ForceUpdate", [](M* m) { return m->ForceUpdate(); })
        .Property("IsValid", [](M* m) { return m->IsValid(); })
        .Property("IsDownloading", [](M* m) { return m->IsDownloading(); })
        .Property("DownloadProgress", [](M* m) { return static_cast<double>(m->DownloadProgress); })
        .Property("DownloadBytes", [](M* m) { return m->DownloadBytes; })
        .Property("DownloadedBytes", [](M* m) { return m->DownloadedBytes; })
        .Property("RequiredSpace", [](M* m) { return m->RequiredSpace; })
        .Property("Error", [](M* m) { return m->Error; })
        .Property("IsEnable", [](M* m) { return m->IsEnable; }, [](M* m, bool on) { m->IsEnable = on; })
        // The progress figures, which the scripts read and may write.
        .Property("DownloadSpeed", [](M* m) { return static_cast<double>(m->DownloadSpeed); },
                  [](M* m, double v) { m->DownloadSpeed = static_cast<float>(v); })
        .Property("isNoNetwork", [](M* m) { return m->isNoNetwork(); })
        .Property("IsPause", [](M* m) { return m->IsPause(); })
        .Method("UploadDLCRecord", &M::UploadDLCRecord)
        .Method("GetDLCRecorder", [](M* m) { return m->GetDLCRecorder(); })
        .Method("UpdateState", &M::UpdateState)
        .Method("NeedDownDLC", &M::NeedDownDLC)
        // The module ids of an area, or nothing when the area has none.
        .Method("TryGetDlcByAreaID",
                [](M* m, int32_t area) -> std::optional<std::vector<int32_t>> {
                    // The C++ call fills a list and returns a flag; the script gets the two as one
                    // value, so a false return can be told from an empty list.
                    std::vector<int32_t> ids;
                    if (!m->TryGetDlcByAreaID(area, ids)) return std::nullopt;
                    return ids;
                })
        .Method("GetAreaLoadingPercent",
                [](M* m) {
                    std::map<int32_t, double> out;
                    for (const auto& [area, share] : m->GetAreaLoadingPercent()) out[area] = share;
                    return out;
                })
        // Listens for the area status lists (downloading, downloaded); the returned id removes it.
        .Method("OnDownloadByAreaIDs",
                [](M* m, std::function<void(std::vector<int32_t>, std::vector<int32_t>)> f) {
                    // The listener holds its own copy of f, since the lists arrive after this call
                    // has returned.
                    return m->AddAreaListener([f](const std::vector<int32_t>& downloading, const std::vector<int32_t>& downloaded) {
                        if (f) f(downloading, downloaded);
                    });
                })
        .Method("RemoveDownloadByAreaIDs", &M::RemoveAreaListener)
        .Field("ItemList", &M::ItemList)
        .Field("hasItemList", &M::hasItemList)
        .Field("DownloadingListAreaIDs", &M::DownloadingListAreaIDs)
        .Field("DownloadedListAreaIDs", &M::DownloadedListAreaIDs)
        .Method("RequestInitiativeView",
                [](M* m, int32_t promptId, const std::string& text, bool keepPrevious) {
                    m->RequestInitiativeView(promptId, text, keepPrevious);
                })
        .Method("ResponseInitiativeView", &M::ResponseInitiativeView)
        // The callback gets the player's answer to the prompt.
        .Method("PopupInitiativeViewAsync",
                [](M* m, int32_t promptId, const std::string& text, bool keepPrevious, std::function<void(int32_t)> done) {
                    // The callback is captured by value because the answer may come after this
                    // call has returned; a script that passes none can still ask for the prompt.
                    m->PopupInitiativeViewAsync(promptId, text, keepPrevious, [done](int32_t answer) {
                        if (done) done(answer);
                    });
                });
    // The status buttons: the scripts make the screen and call the controller;
    // the items' unlock and loading flags are theirs to set.
    using C = DLCStatusButtonController;
    // SetAreaStatus casts the script's integer straight to AreaStatus, so the scripts must pass
    // one of its values.
    Lua::Class<C>(env, "DLCStatusButtonController")
        .Method("Init", &C::Init)
        .Method("UpdateItems", &C::UpdateItems)
        .Method("ResetAreaStatus", &C::ResetAreaStatus)
        .Method("SetAreaStatus", [](C* c, int32_t area, int32_t status) { c->SetAreaStatus(area, static_cast<AreaStatus>(status)); })
        .Method("TryCheckAreaUnLock", &C::TryCheckAreaUnLock)
        // The area ids of the buttons, in child order.
        .Property("ItemList", [](C* c) {
            // A fresh list is built on each read, so a script that changes it leaves the buttons
            // as they are.
            std::vector<int32_t> ids;
            for (const auto& d : c->ItemList) ids.push_back(d.AreaID);
            return ids;
        });
    using I = DLCStatusButtonItem;
    // The scripts can read status and mask but not write them, while isDowning is written through
    // its setter and not as a plain field.
    Lua::Class<I>(env, "DLCStatusButtonItem")
        .Field("unlock", &I::unlock)
        .Field("areaLoading", &I::areaLoading)
        .Property("status", [](I* i) { return static_cast<int32_t>(i->status); })
        .Property("isDowning", [](I* i) { return i->isDowning(); }, [](I* i, bool on) { i->setIsDowning(on); })
        .Property("mask", [](I* i) { return i->mask(); });
    Lua::Class<DLCRecorder>(env, "DLCRecorder")
        .Field("failResList", &DLCRecorder::failResList)
        .Method("AddFailResource", &DLCRecorder::AddFailResource)
        .Method("Upload", &DLCRecorder::Upload);
}

void EnsureAbDlcBindings() {
    // A static local is initialised once, so repeated calls register the installer a single time.
    static const int handle = LuaManager::AddBindingInstaller(InstallAbDlcBindings);
    (void)handle;
}

void AbDlcManager::Setup() {
    LuaManager* lua = LuaManager::Instance();
    // Without a running Lua the earlier wrapper, if there is one, stays in place.
    if (!lua || !lua->lua) return;
    // With Lua running, a repeated call replaces the wrapper, and a table that is not valid sets
    // it to null, so code that uses _luaManager must allow for null.
    _luaManager = MakeLuaAbDlcDownload(lua->GetLuaTable("AbDlcManager"));
}

}  // namespace AssetBundleMgr
