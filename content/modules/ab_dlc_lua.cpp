#include "content/modules/ab_dlc_lua.h"

#include "services/lua/lua_manager.h"

namespace AssetBundleMgr {

namespace {

class LuaAbDlcDownload final : public IAbDlcDownload {
public:
    explicit LuaAbDlcDownload(Lua::LuaTable t) : self(std::move(t)) {}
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
    int32_t ResponseInitiativeView() override { return self.CallMethod<int32_t>("ResponseInitiativeView"); }
    Lua::LuaTable self;
};

}  // namespace

std::shared_ptr<IAbDlcDownload> MakeLuaAbDlcDownload(const Lua::LuaTable& table) {
    if (!table.IsValid()) return nullptr;
    return std::make_shared<LuaAbDlcDownload>(table);
}

void AbDlcManager::Setup() {
    LuaManager* lua = LuaManager::Instance();
    if (!lua || !lua->lua) return;
    _luaManager = MakeLuaAbDlcDownload(lua->GetLuaTable("AbDlcManager"));
}

}  // namespace AssetBundleMgr
