#pragma once
// The update server's version-control document and the address record it
// shares with the application configuration. VersionControl keeps the parsed
// document for the run, fills every entry's gaps from the defaults and from
// the application configuration, and answers which entry applies to an
// application and resource version.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "startup/config/json_fields.h"

struct URLObject {
    std::vector<std::string> dataCollectServer;
    std::vector<std::string> proxyServer;
    std::vector<std::string> paymentServer;
    std::vector<std::string> urls;
    std::vector<std::string> cdns;
    std::string hintVersion;
    std::string constraintVersion;
    std::string md5;
    float grayRelease = 0;
    bool grade = false;

    // "" when the index is negative or past the end.
    std::string GetUrl(int index) const;
    std::string GetCdn(int index) const;

    startup_json::Json ToJson() const;
    // Throws startup_json::FieldError naming the member at fault.
    static URLObject FromJson(const startup_json::Json& json, const std::string& path);
    bool operator==(const URLObject&) const = default;
};

struct ResourceObject {
    int32_t resVer = 0;
    std::optional<URLObject> url;
};

struct VersionObject {
    std::string appVer;
    std::vector<ResourceObject> resources;
    bool forceUpdate = false;
};

struct VersionControlObject {
    std::optional<URLObject> url;
    std::optional<std::vector<VersionObject>> version;

    startup_json::Json ToJson() const;
    static VersionControlObject FromJson(const startup_json::Json& json);
};

// What the version control reads of the application configuration.
struct VersionControlAppSide {
    std::optional<URLObject> url;
    std::string appVer;
    int32_t resVer = 0;
    std::string requestUrl;
};

class VersionControl {
public:
    static VersionControl& Instance();

    // Parses and completes the document and keeps it. An empty text keeps the
    // previous document. A document that cannot be read throws FieldError
    // naming the member, and the document in force stays as it was.
    std::optional<VersionControlObject> ProcessVersionControl(const std::string& text);
    const std::optional<VersionControlObject>& Current() const { return m_versionControl; }

    std::optional<ResourceObject> GetVersionControl(const std::string& appVer, int32_t resVer) const;
    // The same entry in the document in force, for the configuration to complete.
    ResourceObject* FindVersionControl(const std::string& appVer, int32_t resVer);
    const std::vector<ResourceObject>* GetAppVerControl(const std::string& appVer) const;
    VersionControlObject CreatePrivateVCO() const;
    static std::string ControlName();

    static URLObject MergeURLObject(const startup_json::Json& left, const std::optional<URLObject>& right);
    static startup_json::Json URLObjectToDictionary(const std::optional<URLObject>& record);

    // Operations the scripts may call.
    std::optional<URLObject> GetURLObject(const std::optional<ResourceObject>& entry) const;
    std::vector<std::string> GetVersionURLs(const std::optional<ResourceObject>& entry) const;
    std::vector<std::string> GetResAddresses(const std::optional<ResourceObject>& entry) const;
    static int32_t GetResVer(const std::optional<ResourceObject>& entry);
    const VersionObject* GetVersionInfo(const std::string& appVer) const;
    std::string GetHighestVersion(const std::string& appVer) const;
    bool SaveToJson(const std::string& folder) const;
    static bool SaveToJson(const VersionControlObject& document, const std::string& fullPath);

    // The application configuration's side; AppConfig installs it.
    static void SetAppSide(std::function<VersionControlAppSide()> side);
    void ResetForTests() { m_versionControl.reset(); }

private:
    std::optional<VersionControlObject> m_versionControl;
};
