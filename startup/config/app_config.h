#pragma once
// The application configuration: versions, server addresses, channel, build
// switches and install flags, built from the packaged "AppConfig.json" (a
// built-in resource) and the stored copy in the persistent folder, which the
// update path rewrites whenever the server announces a newer resource
// version.
//
// The stored copy is user-writable, so only what an update writes is adopted
// from it (versions, patch name, addresses, branch and the texts shown); the
// build switches (debug, gm, lightGm, testGame, paySandbox), the runtime
// environment and the TLS server name always come from the packaged copy.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/config.h"
#include "startup/config/json_fields.h"
#include "startup/config/shared_record.h"
#include "startup/config/version_control.h"

struct AppConfigObject {
    std::string appVer;
    int32_t resVer = 0;
    int64_t streamingAssetsPackSize = 0;
    std::string requestUrl;
    std::string channel;
    SharedRecord<URLObject> url;
    std::string csPatchName;
    std::string sslCertificateServerName;
    int32_t connectionType = 0;
    int32_t runtimeEnv = 0;
    bool usePAD = false;
    std::string appVersion;
    std::string resVersion;
    std::string branch;
    bool checkForUpdates = false;
    bool debug = false;
    bool gm = false;
    bool lightGm = false;
    bool testGame = false;
    bool paySandbox = false;

    std::string ToJsonText() const;
    // Throws startup_json::FieldError naming the member at fault.
    static AppConfigObject FromJsonText(const std::string& text);
};

class AppConfig final : public IConfigSource {
public:
    static constexpr const char* m_configName = "AppConfig.json";

    // Constructed on first access; throws when the packaged copy is missing.
    static AppConfig& Instance();
    // Whether the configuration was made and has been read; never makes it
    // (a host without a packaged copy asks too).
    static bool Inited();
    // A fresh configuration from the packaged and stored copies (tests, and a
    // host that starts over).
    static void ResetForTests();

    void LoadAppExternalConfig();
    static std::optional<AppConfigObject> LoadFromJson(const std::string& folder);
    // Replace the file through a temporary file and one rename.
    static bool SaveToJson(const AppConfigObject& document);
    bool SaveToJson(const std::string& folder) const;
    static bool SaveToJson(const AppConfigObject& document, const std::string& fullPath);
    static bool UpdateAppVersionConfig(const std::string& appVersion);
    // The application version after a hot update to contentVersion: the
    // version's first part stays the packaged application's ("1.1.0.1" with
    // content 1.0.2 gives "1.1.0.2"), so a stored copy never names a version
    // the application is not.
    static std::string HotUpdatedAppVersion(const std::string& contentVersion);
    static void UpdateAppConfig(const std::optional<std::string>& codePatchName, bool takeNextVersion);
    static std::string GetUrl();
    void ChangeProxyServerUrl(const std::string& proxyAddress);

    // Read-through properties.
    std::string AppVer() override { return m_appConfigObject.appVer; }
    int32_t PackageResVer() override { return m_packageResVer; }
    int32_t ResVer() const { return m_appConfigObject.resVer; }
    std::string VersionTextMd5() const { return m_appConfigObject.url ? m_appConfigObject.url->md5 : ""; }
    int32_t DownloadedResVer() const { return m_nextAppConfigObject ? m_nextAppConfigObject->resVer : 0; }
    int64_t StreamingAssetsPackSize() const { return m_appConfigObject.streamingAssetsPackSize; }
    std::string RequestUrl() const { return m_appConfigObject.requestUrl; }
    std::string ServerChannel() const { return m_appConfigObject.channel; }
    const SharedRecord<URLObject>& Url() const { return m_appConfigObject.url; }
    // Content servers named at start (a headless client's argument) in place of the configured ones.
    void SetCdns(std::vector<std::string> cdns) {
        if (!m_appConfigObject.url) m_appConfigObject.url.emplace();
        m_appConfigObject.url->cdns = std::move(cdns);
    }
    std::string CsPatchName() const { return m_appConfigObject.csPatchName; }
    std::string SslCertificateServerName() override { return m_appConfigObject.sslCertificateServerName; }
    int32_t ConnectionType() override { return m_appConfigObject.connectionType; }
    int32_t RuntimeEnv() override { return m_appConfigObject.runtimeEnv; }
    bool UsePAD() override { return m_appConfigObject.usePAD; }
    std::string AppVersion() override { return m_appConfigObject.appVersion; }
    std::string ResVersion() override { return m_appConfigObject.resVersion; }
    std::string Branch() override { return m_appConfigObject.branch; }
    bool CheckForUpdates() const { return m_appConfigObject.checkForUpdates; }
    float GrayRelease() const { return m_appConfigObject.url ? m_appConfigObject.url->grayRelease : 0; }
    bool IsDebug() override { return m_appConfigObject.debug; }
    void IsDebug(bool on) { m_appConfigObject.debug = on; }
    bool Gm() override { return m_appConfigObject.gm; }
    void Gm(bool on) { m_appConfigObject.gm = on; }
    bool lightGm() const { return m_appConfigObject.lightGm; }
    bool Grade() override { return m_appConfigObject.url && m_appConfigObject.url->grade; }
    bool TestGame() const { return m_appConfigObject.testGame; }
    void TestGame(bool on) { m_appConfigObject.testGame = on; }
    bool PaySandbox() const { return m_appConfigObject.paySandbox; }
    bool IsFirstInstall() override { return isFirstInstall; }
    bool IsOverwriteInstall() override { return isOverwriteInstall; }
    std::vector<std::string> DataCollectServer() override {
        return m_appConfigObject.url ? m_appConfigObject.url->dataCollectServer : std::vector<std::string>{};
    }
    std::vector<std::string> ProxyServer() override {
        return m_appConfigObject.url ? m_appConfigObject.url->proxyServer : std::vector<std::string>{};
    }
    std::vector<std::string> PaymentServer() override {
        return m_appConfigObject.url ? m_appConfigObject.url->paymentServer : std::vector<std::string>{};
    }

    const AppConfigObject& Document() const { return m_appConfigObject; }
    const std::optional<AppConfigObject>& NextDocument() const { return m_nextAppConfigObject; }

    int32_t m_packageResVer = 0;
    int32_t NextResVer = 0;
    std::string NextVersionTextMd5;
    std::string Channel;
    bool IsSyncVersionControl = false;
    bool IsPrivate = false;
    bool isOverwriteInstall = false;
    bool isFirstInstall = false;
    bool IsInited = false;

    // The keyed-asset system's stored settings file, whose presence marks an
    // install over an older installation.
    static std::string KeyedAssetConfigPath();
    static std::string StoredPath();

    ~AppConfig() override;

private:
    AppConfig();
    AppConfigObject m_appConfigObject;
    AppConfigObject m_packaged;
    std::optional<AppConfigObject> m_nextAppConfigObject;
};
