/*
 * Collects application-level helpers: channel configuration, log counters, network and size
 * queries, the shop link, debug-only load tools and keyboard measurement. LoadChannelConfig
 * fetches channel.json through an installed loader or the default folder search, parses it into
 * the shared configuration and then runs the words-filter hook. AppID draws on that configuration,
 * so the load has to come before it gives a useful answer. One mutex guards the hooks, the cached
 * id, the sink handle and the thread limits.
 */
#include "runtime/platform/util.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/android_java.h"
#include "engine/application.h"
#include "engine/file_reader.h"
#include "engine/json_read.h"
#include "engine/log_console.h"
#include "engine/platform_facts.h"
#include "engine/screen.h"
#include "runtime/core/thread_pool.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/platform_tool.h"
#include "runtime/platform/sdk_mgr.h"
#include "runtime/platform/sys_config.h"

namespace fs = std::filesystem;

namespace Core {

namespace {
std::mutex g_utilMutex;
std::string g_appId;
// Handle of the counting sink; 0 stands for not registered yet.
int g_sink = 0;
int g_minThreads = 0;
int g_maxThreads = 0;
Util::TextLoader g_loader;
std::function<void()> g_wordsFilterInit;

std::optional<std::string> ReadFile(const fs::path& p) {
    std::string text;
    engine::FileReader::Result read = engine::FileReader::ReadAll(p.string(), text);
    if (read) return text;
    // A missing file is normal while folders are searched and stays quiet; other failures are
    // logged. Both give nullopt, so the search goes on.
    if (!read.missing) engine::LogConsole::Write(engine::LogType::Error, "cannot read " + p.string() + ": " + read.reason);
    return std::nullopt;
}

std::optional<std::string> DefaultLoader(const std::string& name, const std::string& subFolder) {
    // The persistent folder comes first, so a file there hides one of the same name in streaming
    // assets. An empty file counts as found and ends the search.
    for (const std::string& root : {engine::Application::persistentDataPath(), engine::Application::streamingAssetsPath()}) {
        fs::path p = fs::path(root);
        if (!subFolder.empty()) p /= subFolder;
        p /= name;
        if (auto text = ReadFile(p)) return text;
    }
    return std::nullopt;
}
}  // namespace

Util::ChannelConfig& Util::channelConfig() {
    static ChannelConfig c;
    return c;
}

// Builds a new configuration and returns it only when each field present converts, so a bad file
// never leaves a half-filled result. Absent or null fields keep the struct's defaults. Broken
// JSON, a non-object or a wrong type ends in invalid_argument.
Util::ChannelConfig Util::ParseChannelConfig(const std::string& text) {
    nlohmann::json j;
    if (std::string why; !engine::ParseJson(text, j, why)) throw std::invalid_argument("channel.json is not JSON: " + why);
    if (!j.is_object()) throw std::invalid_argument("channel.json is not a JSON object");
    ChannelConfig c;
    try {
        auto text_of = [&](const char* key, std::string& out) {
            if (j.contains(key) && !j[key].is_null()) out = engine::JsonAs<std::string>(j[key]);
        };
        // A float or an out-of-range number would not convert to int soundly.
        auto as_int = [](const nlohmann::json& v, const char* key) {
            int out = 0;
            // The integer test comes first, so 3.0 is refused without running the number reader.
            // The reason is then empty, and the message shows the value instead.
            if (std::string why; !v.is_number_integer() || !engine::JsonNumber(v, out, why))
                throw std::invalid_argument(std::string("channel.json: ") + key + " is not a 32-bit integer: " +
                                            (why.empty() ? engine::JsonValueText(v) : why));
            return out;
        };
        auto int_of = [&](const char* key, int& out) {
            if (j.contains(key) && !j[key].is_null()) out = as_int(j[key], key);
        };
        text_of("channelName", c.channelName);
        if (j.contains("sdkList") && !j["sdkList"].is_null()) {
            const nlohmann::json& list = j["sdkList"];
            if (!list.is_array()) throw std::invalid_argument("channel.json: sdkList is not a list");
            // One bad entry rejects the whole configuration; order and duplicates are kept.
            for (const nlohmann::json& v : list) c.sdkList.push_back(as_int(v, "sdkList"));
        }
        int_of("versionCode", c.versionCode);
        text_of("versionName", c.versionName);
        text_of("productName", c.productName);
        int_of("runtimeEnv", c.runtimeEnv);
        text_of("appID", c.appID);
        if (j.contains("adjustProductionMode") && !j["adjustProductionMode"].is_null())
            c.adjustProductionMode = engine::JsonAs<bool>(j["adjustProductionMode"]);
    } catch (const engine::JsonValueError& e) {
        // Translates conversion errors to the type used for the other failures; the
        // invalid_argument thrown by as_int passes this handler by.
        throw std::invalid_argument(std::string("channel.json has a field of the wrong type: ") + e.what());
    }
    return c;
}

void Util::SetStreamingTextLoader(TextLoader loader) {
    std::lock_guard lock(g_utilMutex);
    g_loader = std::move(loader);
}

void Util::SetWordsFilterInit(std::function<void()> init) {
    std::lock_guard lock(g_utilMutex);
    g_wordsFilterInit = std::move(init);
}

void Util::LoadChannelConfig() {
    TextLoader loader;
    std::function<void()> filter;
    {
        // The hooks are copied out and run unlocked, because one that called a setter here would
        // deadlock on the held mutex.
        std::lock_guard lock(g_utilMutex);
        loader = g_loader;
        filter = g_wordsFilterInit;
    }
    std::optional<std::string> text = loader ? loader("channel.json", "") : DefaultLoader("channel.json", "");
    // A missing or empty file keeps the current configuration and the filter still runs. A
    // malformed one throws before the assignment, so the configuration stays as it was and the
    // filter is not reached.
    if (text && !text->empty()) channelConfig() = ParseChannelConfig(*text);
    if (filter) filter();
}

Framework::Tasks::Task<void> Util::InitChannelConfig() {
    // Plain blocking work; nothing in this body is awaited.
    LoadChannelConfig();
    co_return;
}

void Util::SetupLogHandler() {
    std::lock_guard lock(g_utilMutex);
    // Repeated calls keep the first sink, since a second one would count each line twice.
    if (g_sink != 0) return;
    // The callback does not take the mutex, so a line logged while it is held cannot block here.
    g_sink = engine::LogConsole::AddSink([](engine::LogType type, std::string_view) {
        switch (type) {
            case engine::LogType::Error:
            case engine::LogType::Exception: errorCount.fetch_add(1); break;
            case engine::LogType::Warning: warningCount.fetch_add(1); break;
            case engine::LogType::Log: infoCount.fetch_add(1); break;
            case engine::LogType::Assert: break;
        }
    });
}

std::string Util::AppID() {
    std::lock_guard lock(g_utilMutex);
    // An empty id is not treated as cached, so calls before the load return empty text and later
    // ones pick up the loaded value. Once set, it stays even if another configuration is loaded.
    if (g_appId.empty()) g_appId = channelConfig().appID;
    return g_appId;
}

// Finds the marker anywhere in the name, so brelto_gp and brelto_ios both match.
bool Util::IsOverseaChannel() { return ChannelName().find("brelto_") != std::string::npos; }
bool Util::IsLineChannel() { return ChannelName().find("line_") != std::string::npos; }
// Asks the SDK manager, not the channel name as the two tests above do.
bool Util::IsMainlandChannel() { return SDK::SDKMgr::Instance().IsMainlandChannel(); }

bool Util::IsWifi() {
    return engine::PlatformFacts::internetReachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

bool Util::IsNetworkReachability() {
    return engine::PlatformFacts::internetReachability() != engine::NetworkReachability::NotReachable;
}

// Steps by 1024: 1023 gives 1023B, 1536 gives 1.50KB and 1572864 gives 1.50MB. Rounding can show
// 1024.00KB just below the switch to MB. MB is the largest unit, so 5 GiB reads as 5120.00MB.
std::string Util::FormatByte(int64_t count) {
    if (count < 0) return "0B";
    char buf[64];
    if (count <= 1023) return std::to_string(count) + "B";
    if (count < 1048576) {
        float kb = static_cast<float>(count) * (1.0f / 1024.0f);
        std::snprintf(buf, sizeof buf, "%.2fKB", static_cast<double>(kb));
        return buf;
    }
    float mb = static_cast<float>(count) * (1.0f / 1048576.0f);
    std::snprintf(buf, sizeof buf, "%.2fMB", static_cast<double>(mb));
    return buf;
}

std::string Util::GetShopUrl() {
    // The empty text tells GotoShop that there is no page to open.
    if (IsMainlandChannel()) return {};
    std::string url = ShopUrlPattern;
    // Only the first placeholder is filled in, and 3 is its length.
    size_t pos = url.find("{0}");
    if (pos != std::string::npos) url.replace(pos, 3, engine::Application::identifier());
    return url;
}

void Util::GotoShop() {
    std::string url = GetShopUrl();
    engine::LogConsole::Write(engine::LogType::Log, "跳转到下载页面!:" + url);
    if (!url.empty()) PlatformTool::Instance()->openBrowser(url);
}

void Util::SetupThreadPool(int minThreads, int maxThreads) {
    // Downloaded scripts reach this: a developer tool only.
    if (!SysConfig::IsDebugMode()) {
        engine::LogConsole::Write(engine::LogType::Warning, "SetupThreadPool refused outside debug mode");
        return;
    }
    std::lock_guard lock(g_utilMutex);
    g_maxThreads = maxThreads;
    g_minThreads = minThreads;
}

int Util::ThreadPoolMinThreads() {
    std::lock_guard lock(g_utilMutex);
    return g_minThreads;
}

int Util::ThreadPoolMaxThreads() {
    std::lock_guard lock(g_utilMutex);
    return g_maxThreads;
}

void Util::CreateHeavyAsyncTasks(int count, int sleepMilliseconds) {
    if (!SysConfig::IsDebugMode()) {
        engine::LogConsole::Write(engine::LogType::Warning, "CreateHeavyAsyncTasks refused outside debug mode");
        return;
    }
    for (int job = 1; job <= count; ++job) {
        // Values are captured by copy because the loop variable changes and the job can outlive
        // this call. Each job occupies its pool thread for the whole sleep, and the two log lines
        // show which thread ran it.
        Framework::Tasks::ThreadPool::Post([job, sleepMilliseconds] {
            std::ostringstream id;
            id << std::this_thread::get_id();
            engine::LogConsole::Write(engine::LogType::Log,
                                      " THREAD ID : " + id.str() + " Before Job : " + std::to_string(job));
            std::this_thread::sleep_for(std::chrono::milliseconds(sleepMilliseconds));
            engine::LogConsole::Write(engine::LogType::Log,
                                      " THREAD ID : " + id.str() + " After Job : " + std::to_string(job));
        });
    }
}

std::string Util::GetSystemPaste() { return engine::Application::systemCopyBuffer(); }

namespace {
// System height minus the visible height of the activity's window.
bool VisibleDisplayHeight(bool logDecor, int& visible) {
    using engine::android::AndroidJavaObject;
    using engine::android::JavaObjectPtr;
    // Holds the Java objects obtained below, so that the releaser disposes them on early returns
    // and exceptions as well.
    std::vector<JavaObjectPtr> handles;
    struct Release {
        std::vector<JavaObjectPtr>& h;
        ~Release() {
            for (auto& o : h)
                if (o) o->Dispose();
        }
    } release{handles};
    // Not added to the handles, so the activity itself is not disposed here.
    JavaObjectPtr activity = engine::android::JavaBridge::CurrentActivity();
    JavaObjectPtr window = activity->Call<JavaObjectPtr>("getWindow");
    // Stored before the null test, which is fine because the releaser skips null entries.
    handles.push_back(window);
    if (!window) return false;
    JavaObjectPtr decor = window->Call<JavaObjectPtr>("getDecorView");
    handles.push_back(decor);
    if (logDecor) ZBDebug::Log("=========input=====decorHeight=" + std::to_string(decor ? decor->Call<int32_t>("getHeight") : 0));
    if (!decor) return false;
    JavaObjectPtr rect = AndroidJavaObject::New("android.graphics.Rect");
    handles.push_back(rect);
    // Java writes the visible frame into the rect passed in, so the height can be read only
    // afterwards.
    decor->Call("getWindowVisibleDisplayFrame", rect);
    visible = rect->Call<int32_t>("height");
    ZBDebug::Log("=========input=====hei=" + std::to_string(visible));
    return true;
}
}  // namespace

float Util::GetKeyboardHeightNative() {
    // Other platforms answer 0 before any Java call is made.
    if (engine::Application::platform() != engine::RuntimePlatform::Android) return 0;
    try {
        int systemHeight = engine::Screen::height();
        ZBDebug::Log("=========input=====systemHeight=" + std::to_string(systemHeight));
        int visible = 0;
        if (!VisibleDisplayHeight(true, visible)) return 0;
        // The covered part of the screen: a height of 2400 with 1500 visible gives 900.
        return static_cast<float>(systemHeight - visible);
    } catch (const std::exception&) {
        // A failed Java call reads as no keyboard instead of reaching the caller.
        return 0;
    }
}

bool Util::GetKeyboardIsActive() {
    int device = engine::PlatformFacts::graphicsDeviceID();
    int vendor = engine::PlatformFacts::graphicsDeviceVendorID();
    ZBDebug::Log("=========input=====graphicsDeviceID=" + std::to_string(device));
    ZBDebug::Log("=========input=====graphicsDeviceVendorID=" + std::to_string(vendor));
    // If either id is 0, the keyboard counts as active without being measured.
    if (device == 0 || vendor == 0) return true;
    try {
        int systemHeight = engine::Screen::height();
        ZBDebug::Log("=========input=====systemHeight=" + std::to_string(systemHeight));
        int visible = 0;
        // A missing window or decor view reads as inactive, as does an exception.
        if (!VisibleDisplayHeight(false, visible)) return false;
        return systemHeight - visible > 0;
    } catch (const std::exception&) {
        return false;
    }
}

void Util::ResetForTests() {
    channelConfig() = ChannelConfig{};
    std::lock_guard lock(g_utilMutex);
    // Without this, an id cached by an earlier test would outlive the configuration it came from.
    g_appId.clear();
    g_loader = nullptr;
    g_wordsFilterInit = nullptr;
    // The sink stays registered, so counting resumes from zero without another SetupLogHandler
    // call.
    warningCount = errorCount = infoCount = 0;
}

}  // namespace Core
