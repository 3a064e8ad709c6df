#include "startup/boot/booting_up_common.h"

#include <openssl/evp.h>

#include <atomic>
#include <filesystem>
#include <mutex>

#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "engine/hot_patch_runtime.h"
#include "engine/instantiate.h"
#include "engine/screen.h"
#include "engine/system_info.h"
#include "net/bh_network_manager.h"
#include "runtime/core/config.h"
#include "runtime/core/engine_thread_detect.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/platform_tool.h"
#include "runtime/platform/sdk_mgr.h"
#include "runtime/platform/sys_config.h"
#include "runtime/platform/util.h"
#include "services/files/user_data_path_manager.h"
#include "services/files/account_manager.h"
#include "services/analytics/data_collect_manager.h"
#include "runtime/platform/ua_data.h"
#include "services/lua/bundle_res_manager.h"
#include "services/lua/lua_manager.h"
#include "services/stopwatch/process_stream_watch_manager.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/config/app_config.h"

#ifndef TESSILY_PATCH_PUBLIC_KEY
#define TESSILY_PATCH_PUBLIC_KEY ""
#endif

namespace {

std::atomic<int> g_width{-1};
std::atomic<int> g_height{-1};
std::mutex g_bootingUpCommonMutex;
engine::ObjectRef<engine::GameObject> g_mainUIGo;
std::vector<uint8_t> g_patchKey;
#ifdef NDEBUG
std::atomic<bool> g_debugBuild{false};
#else
std::atomic<bool> g_debugBuild{true};
#endif
bool g_patchKeyLoaded = false;

// Width and Height take the screen size on the class's first use.
void FirstUse() {
    int unset = -1;
    g_width.compare_exchange_strong(unset, engine::Screen::width());
    unset = -1;
    g_height.compare_exchange_strong(unset, engine::Screen::height());
}

std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    if (hex.size() % 2) return {};
    for (size_t i = 0; i < hex.size(); i += 2) {
        auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return {};
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return out;
}

std::vector<uint8_t> PatchKey() {
    std::lock_guard<std::mutex> lock(g_bootingUpCommonMutex);
    if (!g_patchKeyLoaded) {
        g_patchKey = FromHex(TESSILY_PATCH_PUBLIC_KEY);
        g_patchKeyLoaded = true;
    }
    return g_patchKey;
}

void BootingUpCommonWatch(const std::string& text) { ProcessStreamWatchManager::Instance()->Watch(1, 1008, {text}); }

}  // namespace

int BootingUpCommon::Width() {
    FirstUse();
    return g_width;
}
void BootingUpCommon::Width(int w) {
    FirstUse();
    g_width = w;
}
int BootingUpCommon::Height() {
    FirstUse();
    return g_height;
}
void BootingUpCommon::Height(int h) {
    FirstUse();
    g_height = h;
}

void BootingUpCommon::InitAdjust() {
    try {
        ZBDebug::Log("InitAdjust:");
        auto& sdk = SDK::SDKMgr::Instance().GetCurSdk();
        UAData ua(Core::Util::ChannelName());
        sdk.InitAppToken(ua.Item("AppToken"));
    } catch (const std::exception& e) {
        ZBDebug::Log(std::string("InitAdjustException:") + e.what());
    }
}

Framework::Tasks::Task<bool> BootingUpCommon::Preload() { return Framework::Tasks::Task<bool>::FromResult(true); }

void BootingUpCommon::ActiveLog(bool active) {
    if (!active) return;
    HTTPManager::LogLevel = HTTPManager::Loglevels::Warning;
    Core::Util::SetupLogHandler();
    if (engine::GameObject* reporter = BundleResManager::Instance()->LoadFromResBundle("Reporter", "reporter"))
        engine::Instantiate(reporter, nullptr);
}

bool BootingUpCommon::ReadPatchRecords(const std::vector<uint8_t>& file, std::vector<std::vector<uint8_t>>& records) {
    records.clear();
    size_t pos = 0;
    while (pos < file.size()) {
        if (file.size() - pos < 4) return false;
        uint32_t u = static_cast<uint32_t>(file[pos]) | static_cast<uint32_t>(file[pos + 1]) << 8 |
                     static_cast<uint32_t>(file[pos + 2]) << 16 | static_cast<uint32_t>(file[pos + 3]) << 24;
        auto length = static_cast<int32_t>(u);
        pos += 4;
        if (length < 0 || static_cast<size_t>(length) > file.size() - pos) return false;
        records.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(pos),
                             file.begin() + static_cast<std::ptrdiff_t>(pos) + length);
        pos += static_cast<size_t>(length);
    }
    return true;
}

bool BootingUpCommon::VerifyPatchSignature(const std::vector<uint8_t>& file, const std::vector<uint8_t>& sig) {
    const std::vector<uint8_t> key = PatchKey();
    if (key.size() != 32 || sig.size() != 64) return false;
    EVP_PKEY* pkey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size());
    if (!pkey) return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, pkey) == 1 &&
              EVP_DigestVerify(ctx, sig.data(), sig.size(), file.data(), file.size()) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(pkey);
    return ok;
}

void BootingUpCommon::SetPatchPublicKey(std::vector<uint8_t> key) {
    std::lock_guard<std::mutex> lock(g_bootingUpCommonMutex);
    g_patchKey = std::move(key);
    g_patchKeyLoaded = true;
}

bool BootingUpCommon::SetPatchPublicKeyHex(const std::string& hex) {
    std::vector<uint8_t> key = FromHex(hex);
    if (key.size() != 32) return false;
    SetPatchPublicKey(std::move(key));
    return true;
}

void BootingUpCommon::CoreHotFix() {
    const BootContentHooks hooks = BootContentHooks::Current();
    const std::string folder = hooks.hotPatchFilePath ? hooks.hotPatchFilePath()
                                                      : engine::Application::persistentDataPath() + "/HotPatch";
    const std::string name = AppConfig::Instance().CsPatchName();
    std::string path = folder + "/" + name;
    std::error_code ec;
    // The debug folder's patch is a developer's convenience: never in a release build.
    if (DebugBuild() && Core::SysConfig::IsDebugMode()) {
        const std::string debugPath = folder + "/" + DebugPatchName;
        if (std::filesystem::is_regular_file(debugPath, ec)) path = debugPath;
    }
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (name.empty()) return;
        ZBDebug::LogException("UpdateLogic - 加载Core补丁失败: " + path + ", 文件不存在!", nullptr, true);
        return;
    }
    try {
        std::vector<uint8_t> file;
        auto r = engine::FileReader::ReadAll(path, file);
        if (!r) throw std::runtime_error(r.reason);
        std::vector<std::vector<uint8_t>> records;
        if (!ReadPatchRecords(file, records)) throw std::runtime_error("a record runs past the end of the file");
        std::vector<uint8_t> sig;
        if (!engine::FileReader::ReadAll(path + ".sig", sig)) throw std::runtime_error("no signature");
        if (!VerifyPatchSignature(file, sig)) throw std::runtime_error("the signature does not check");
        for (auto& image : records) engine::HotPatchRuntime::Load(std::move(image));
        ZBDebug::Log("UpdateLogic - 加载Core补丁: " + path);
    } catch (const std::exception& e) {
        ZBDebug::LogException("UpdateLogic - 加载Core补丁失败: " + path + ", " + e.what(), nullptr, true);
    }
}

void BootingUpCommon::InitBugly() {
    const int32_t env = Config::RuntimeEnv();
    const std::string version =
        env == RuntimeEnv::Release || env == RuntimeEnv::Gray ? Config::GetVersionForServer(true) : "9.9.9";
    BuglyManager::Init("", version, HelpClass::ReadHelpUserId());
}

std::string BootingUpCommon::GetAccountPathName() {
    switch (Config::RuntimeEnv()) {
        case RuntimeEnv::Private: return "default_account_private";
        case RuntimeEnv::Public: return "default_account_public";
        case RuntimeEnv::Release: return Core::PlatformTool::Instance()->getGuestAccount();
        case RuntimeEnv::Gray: return "default_account_gray";
        default: return "default_account";
    }
}

void BootingUpCommon::InitAccount() {
    try {
        AccountManager::InitAccount(GetAccountPathName());
    } catch (const std::invalid_argument&) {
        // An unsafe account name leaves the default folder in force. The name
        // may be the device id, so it is not logged.
        Debug::LogError("InitAccount: the account name is not a plain folder name; the default account stays");
    }
    BootingUpCommonWatch("AccountManager.InitAccount");
}

void BootingUpCommon::InitUserId() {
    if (auto* dc = DataCollectManager::Instance()) dc->SetUserid(HelpClass::ReadHelpUserId());
}

void BootingUpCommon::FixedResolution() {
    Width(engine::Screen::width());
    Height(engine::Screen::height());
    if (!Core::Util::IsMainlandChannel()) FixedResolutionInternal(720);
}

void BootingUpCommon::FixedResolutionInternal(int height) {
    const int screenWidth = engine::Screen::width();
    const int screenHeight = engine::Screen::height();
    if (screenHeight < height) return;
    // Single precision, truncated toward zero: 1920x1080 gives 1279, not 1280.
    const float ratio = 1.0f - static_cast<float>(screenHeight - height) / static_cast<float>(screenHeight);
    const float w = ratio * static_cast<float>(screenWidth);
    engine::Screen::SetResolution(static_cast<int>(w), height);
}

Framework::Tasks::Task<bool> BootingUpCommon::LoadLua() {
    const BootContentHooks hooks = BootContentHooks::Current();
    if (!(hooks.isSimulationMode && hooks.isSimulationMode())) {
        auto run = BootContentHooks::Run(hooks.loadLua);
        co_await run;
    }
    auto gameInit = LuaManager::Instance()->GameInit("");
    co_await gameInit;
    co_return true;
}

Framework::Tasks::Task<bool> BootingUpCommon::LoadProto() {
    auto run = BootContentHooks::Run(BootContentHooks::Current().loadBinaryProtoMergeFile);
    co_await run;
    co_return true;
}

void BootingUpCommon::UploadDetectMsg() {
    auto detect = Global::Singleton::GetInstance<Global::EngineThreadDetect>();
    if (!detect || !detect->PreDetectMsgs) return;
    auto* dc = DataCollectManager::Instance();
    if (!dc) return;
    for (const auto& m : *detect->PreDetectMsgs) {
        DataCollectManager::Record r = DataCollectManager::Record::object();
        r["event"] = m.Msg;
        r["device_model"] = engine::SystemInfo::deviceModel();
        r["totalTime"] = m.TotalTime;
        dc->SafeSendEvent("EngineThreadDetect", r, false, false, m.EventTime);
    }
}

void BootingUpCommon::SetMainUIRoot(engine::GameObject* root) {
    std::lock_guard<std::mutex> lock(g_bootingUpCommonMutex);
    g_mainUIGo = root;
}

engine::GameObject* BootingUpCommon::MainUIRoot() {
    std::lock_guard<std::mutex> lock(g_bootingUpCommonMutex);
    return g_mainUIGo.get();
}

void BootingUpCommon::CloseMainUIRoot() {
    engine::GameObject* root = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_bootingUpCommonMutex);
        root = g_mainUIGo.get();
        g_mainUIGo = nullptr;
    }
    if (root) root->SetActive(false);
}

bool BootingUpCommon::DebugBuild() { return g_debugBuild; }
void BootingUpCommon::SetDebugBuildForTests(bool on) { g_debugBuild = on; }

void BootingUpCommon::ResetForTests() {
#ifdef NDEBUG
    g_debugBuild = false;
#else
    g_debugBuild = true;
#endif
    g_width = -1;
    g_height = -1;
    std::lock_guard<std::mutex> lock(g_bootingUpCommonMutex);
    g_mainUIGo = nullptr;
    g_patchKey.clear();
    g_patchKeyLoaded = false;
}
