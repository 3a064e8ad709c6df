#pragma once
#include <string>

// The help-desk user id, read once from the stored preferences
// ("ZBUserID" followed by the runtime environment number).
class HelpClass {
public:
    static std::string ReadHelpUserId();
    static void ResetForTests();
};
