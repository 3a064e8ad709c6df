#pragma once
// Application-wide facts and chores: the distribution channel read from
// "channel.json" and the channel kinds, network reachability, byte counts as
// text, the store page, thread-pool limits, counters of log messages, the
// clipboard and the height of the on-screen keyboard.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/task.h"

namespace Core {

class Util {
public:
    struct ChannelConfig {
        std::string channelName;
        std::vector<int> sdkList;
        int versionCode = 0;
        std::string versionName;
        std::string productName;
        int runtimeEnv = 0;
        std::string appID;
        bool adjustProductionMode = false;
    };

    static ChannelConfig& channelConfig();

    // LoadChannelConfig as an async step; a failure faults the task.
    static Framework::Tasks::Task<void> InitChannelConfig();
    // Reads "channel.json" (downloaded copy first, else the packaged one),
    // replacing the whole record when the text is not empty, then starts the
    // sensitive-word filter. A malformed file throws and keeps the old record.
    static void LoadChannelConfig();
    // Parses channel text; throws std::invalid_argument on a malformed file.
    static ChannelConfig ParseChannelConfig(const std::string& text);

    // Where "channel.json" comes from: (name, sub-folder) -> text, nullopt
    // when absent. The default reads the persistent data folder, then the
    // packaged streaming assets.
    using TextLoader = std::function<std::optional<std::string>(const std::string& name, const std::string& subFolder)>;
    static void SetStreamingTextLoader(TextLoader loader);
    // Starts the sensitive-word filter (installed by the UI layer).
    static void SetWordsFilterInit(std::function<void()> init);

    // Counts every engine log line from now on (once, however often called).
    static void SetupLogHandler();
    static inline std::atomic<int> warningCount{0};
    static inline std::atomic<int> errorCount{0};
    static inline std::atomic<int> infoCount{0};

    static std::string AppID();
    static std::string ChannelName() { return channelConfig().channelName; }
    static int RuntimeEnv() { return channelConfig().runtimeEnv; }
    static std::vector<int> SdkList() { return channelConfig().sdkList; }
    static int VersionCode() { return channelConfig().versionCode; }
    static std::string VersionName() { return channelConfig().versionName; }
    static bool IsAdjustProductionMode() { return channelConfig().adjustProductionMode; }
    static bool IsOverseaChannel();
    static bool IsLineChannel();
    static bool IsMainlandChannel();
    static bool IsWifi();
    static bool IsNetworkReachability();

    // "0B" below zero, "nB" to 1023, then "x.xxKB" below 1 MiB, else "x.xxMB".
    static std::string FormatByte(int64_t count);

    // The store page of the package; {0} stands for the package identifier.
    static inline std::string ShopUrlPattern = "https://play.google.com/store/apps/details?id={0}";
    static std::string GetShopUrl();
    static void GotoShop();
    static void openRating() { GotoShop(); }

    // Records the limits; the process's pool keeps the size it was made with.
    static void SetupThreadPool(int minThreads, int maxThreads);
    static int ThreadPoolMinThreads();
    static int ThreadPoolMaxThreads();
    // Stress tool: count background jobs that log, sleep and log again.
    static void CreateHeavyAsyncTasks(int count, int sleepMilliseconds = 8000);

    static std::string GetSystemPaste();
    static float GetKeyboardHeightNative();
    static bool GetKeyboardIsActive();

    static void ResetForTests();
};

}  // namespace Core
