#pragma once
// A plain record of version settings. The version text has four parts
// separated by "." (reserved, major, minor, fix); the server text is
// major.minor.fix.

#include <cstdint>
#include <string>

class Version {
public:
    const std::string& VersionConfig() const { return _versionConfig; }
    // Stores the text and recomputes the server text at once.
    void VersionConfig(std::string text);

    // All four empty unless the text has at least four pieces.
    void GetVersionInfo(std::string& reservedVersion, std::string& majorVersion, std::string& minorVersion,
                        std::string& fixVersion) const;
    std::string ParseVersionForServer() const;
    std::string GetAppVersion() const { return ParseVersionForServer(); }
    const std::string& GetVersionNumberForServer() const { return _versionForServer; }

    std::string ConfigUrl;
    std::string BakConfigUrl;
    std::string Platform;
    std::string Branch;
    bool IsGmOpen = false;
    bool IsLogOpen = false;
    int64_t ZipSize = 0;
    bool IsCloseGrade = false;

private:
    std::string _versionConfig;
    std::string _versionForServer;
};
