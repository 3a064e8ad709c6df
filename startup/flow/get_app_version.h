#pragma once
// The steps that fetch the server's version-control document (GetAppVersion)
// and check that the installed application may use the server's content
// (CheckAppVersion).

#include <string>

#include "startup/flow/hot_update_flow.h"

struct ServerJson;

class GetAppVersion : public HotUpdateFlow {
public:
    enum class ErrorType : int32_t {
        strErrorGetAppVersionEmpty = 0,
        strErrorGetAppVersionState = 1,
        strErrorGetAppVersion = 2,
    };
    static constexpr int kAttempts = 3;
    static HotUpdateAttribute Attribute() { return {UpdateFlow::GetAppVersion, 1}; }

    Framework::Tasks::Routine SendRequest();
    void RequestSuccess(const std::string& text);
    void RequestFailed(const std::string& error, ErrorType errorType);
    std::string GetVersionUrl() const;
    bool downloadSuccess() const { return downloadSuccess_; }

    // The server version record from its JSON text; throws on a bad text.
    static ServerJson ParseServerJson(const std::string& text);

protected:
    Framework::Tasks::Routine DoFlow() override;

private:
    bool downloadSuccess_ = false;
};

class CheckAppVersion : public HotUpdateFlow {
public:
    enum class SelectResult : int32_t { None = 0, Ok = 1, Cancel = 2 };
    static HotUpdateAttribute Attribute() { return {UpdateFlow::CheckAppVersion, 7}; }

    // The version without its last component lies in "min-max". Anything
    // that is not such a range or version is not valid.
    static bool ValidateVersionRange(const std::string& version, const std::string& appRange);
    // Equal once both are cut or padded to three components.
    static bool ValidateVersion(const std::string& version, const std::string& serverVersion);
    static bool ValidateVersionTopThree(const std::string&, const std::string&) { return true; }
    void DownloadNewAppPackage();

protected:
    Framework::Tasks::Routine DoFlow() override;

private:
    SelectResult m_TmpSelectResult = SelectResult::None;
};
