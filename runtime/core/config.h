#pragma once
// The start-up configuration facade: version texts, install flags, the log
// and GM switches, branch, device, server lists, runtime environment and the
// delivery-pack switch. Values come from the application configuration, which
// lives above this layer and installs itself as the source (SetSource); four
// switches are copied once into the shared instance (Default) so that they
// can change at run time without touching the application configuration.
//
// Until a source is installed the log switch is on, as in a development
// build; a write fixes it for the rest of the run.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Runtime environment numbers.
struct RuntimeEnv {
    static constexpr int32_t Unknown = 0;
    static constexpr int32_t Private = 1;
    static constexpr int32_t Public = 2;
    static constexpr int32_t Release = 3;
    static constexpr int32_t Gray = 4;
};

// What the facade reads of the application configuration, on every call.
class IConfigSource {
public:
    virtual ~IConfigSource() = default;
    virtual std::string AppVer() = 0;
    virtual int32_t PackageResVer() = 0;
    virtual bool IsFirstInstall() = 0;
    virtual bool IsOverwriteInstall() = 0;
    virtual std::string AppVersion() = 0;
    virtual std::string ResVersion() = 0;
    virtual bool Grade() = 0;
    virtual std::string Branch() = 0;
    virtual std::vector<std::string> DataCollectServer() = 0;
    virtual std::vector<std::string> ProxyServer() = 0;
    virtual std::vector<std::string> PaymentServer() = 0;
    virtual std::string SslCertificateServerName() = 0;
    virtual int32_t ConnectionType() = 0;
    // The four switches Create copies.
    virtual bool Gm() = 0;
    virtual bool IsDebug() = 0;
    virtual bool UsePAD() = 0;
    virtual int32_t RuntimeEnv() = 0;
};

class Config {
public:
    // Set when the instance is created; nothing native reads it.
    std::atomic<bool> isValid{false};

    static std::shared_ptr<Config> Default();
    static std::shared_ptr<Config> Create();

    static std::string OriginVersion();
    static bool IsFirstInstall();
    static bool IsOverwriteInstall();
    static std::string Version();
    static std::string ResVersion();
    static bool IsLogOpen();
    static void IsLogOpen(bool open);
    static bool IsGMOpen();
    static void IsGMOpen(bool open);
    static bool IsCloseGrade();
    static std::string Branch();
    static std::string DeviceName();
    static std::string OperatingSystem();
    static std::vector<std::string> DataCollectServer();
    static std::vector<std::string> ProxyServer();
    static std::vector<std::string> PaymentServer();
    static std::string SSLCertificateServerName();
    static int32_t ConnectionType();
    static int32_t RuntimeEnv();
    static bool UsePAD();

    // Splits a four-part version text; fewer than four pieces give four empty outputs.
    static void GetVersionInfo(const std::string& appVersion, std::string& reservedVersion, std::string& mainVersion,
                               std::string& forceUpdateVersion, std::string& hotUpdateVersion);
    static std::string GetAppVersion(const std::string& appVersion);
    static std::string GetHotUpdateVersion();
    static std::string GetVersionForServer(bool includeResVersion);
    static std::string ParseVersionForServer(const std::string& appVersion, bool includeResVersion);

    // The application configuration installs itself (owned by the caller);
    // null removes it.
    static void SetSource(IConfigSource* source);
    // The asset loader's fastest mode (assets straight from the project); off
    // in a device build.
    static void SetFastestModeQuery(std::function<bool()> query);

    // The rule that decides the log switch while nothing was written and no
    // source is installed.
    static void SetIsLogOpenSource(std::function<bool()> source);
    // Back to the undecided state: no shared instance, no write (tests).
    static void ResetIsLogOpen();

private:
    std::atomic<bool> _usePAD{false};
    std::atomic<bool> _isLogOpen{false};
    std::atomic<bool> _isGMOpen{false};
    std::atomic<int32_t> _runtimeEnv{0};
};
