/*
 * Keeps the player's identity in one shared object and fills name placeholders in texts.
 * SetPlayerName takes the display name from GetUserName, escapes it, substitutes it and finally
 * adapts the spaces to the current language. SetUserID passes the id on to outside services.
 */
#include "services/analytics/user_data_manager.h"

#include "engine/crash_report_agent.h"
#include "runtime/platform/sdk_mgr.h"
#include "services/analytics/language_manager.h"

namespace {
// The search resumes behind the inserted text, so a replacement that contains the pattern, as "<"
// does here, cannot loop. The pattern must not be empty, as it would match forever.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}
// A name goes into rich text: a zero-width space after each "<" keeps it from opening a tag.
std::string UserDataEscapedName(std::string name) {
    ReplaceAll(name, "<", "<\u200B");
    return name;
}
}  // namespace

UserDataManager& UserDataManager::Instance() {
    static UserDataManager instance;
    return instance;
}

std::string UserDataManager::SetPlayerName(const std::optional<std::string>& str) {
    if (!str) return "";
    std::string s = *str;
    if (s.find("<Playername>") != std::string::npos && name)
        ReplaceAll(s, "<Playername>", UserDataEscapedName(GetUserName(true)));
    // Runs on the result of the first pass. A name spelling this placeholder is not expanded,
    // because its "<" was escaped.
    if (s.find("<playername>") != std::string::npos && name)
        ReplaceAll(s, "<playername>", UserDataEscapedName(GetUserName(true)));
    // The cat's placeholder is looked for only in texts that also name the dog.
    if (s.find("<Dog>") != std::string::npos) {
        ReplaceAll(s, "<Dog>", UserDataEscapedName(dogName));
        ReplaceAll(s, "<Cat>", UserDataEscapedName(catName));
    }
    return LanguageManager::ReplaceSpaces(s);
}

std::string UserDataManager::GetUserName(bool formMailOrTimeline) {
    const std::string n = LanguageManager::ReplaceSpaces(name.value_or(""));
    if (!n.empty()) return n;
    // With id 7 this gives "Player7", or plain "Player" for mails and timelines.
    return formMailOrTimeline ? "Player" : "Player" + std::to_string(userID);
}

void UserDataManager::SetUserID(int64_t value) {
    userID = value;
    const std::string text = std::to_string(value);
    engine::CrashReportAgent::SetUserId(text);
    SDK::SDKMgr::Instance().GetCurSdk().SetUserUniqueID(0, text);
}
