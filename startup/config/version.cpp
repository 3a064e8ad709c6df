/*
 * Splitting the version text is left to Config. The setter rebuilds the cached server text, so the
 * two stay in step.
 */
#include "startup/config/version.h"

#include "runtime/core/config.h"

void Version::VersionConfig(std::string text) {
    _versionConfig = std::move(text);
    _versionForServer = ParseVersionForServer();
}

void Version::GetVersionInfo(std::string& reservedVersion, std::string& majorVersion, std::string& minorVersion,
                             std::string& fixVersion) const {
    Config::GetVersionInfo(_versionConfig, reservedVersion, majorVersion, minorVersion, fixVersion);
}

std::string Version::ParseVersionForServer() const {
    std::string r, a, b, c;
    GetVersionInfo(r, a, b, c);
    // Text with too few parts leaves every piece empty, so the result is "..".
    return a + "." + b + "." + c;
}
