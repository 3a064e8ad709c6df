#pragma once
// The signed-in player's id and display names, and the replacement of name
// placeholders in texts. The password is held in memory for the scripts only:
// never stored, never logged.

#include <cstdint>
#include <optional>
#include <string>

class UserDataManager {
public:
    static UserDataManager& Instance();

    int64_t userID = 0;
    std::optional<std::string> name = std::string();
    std::string boardName;
    std::string dogName = "Dog";
    std::string catName = "Cat";

    std::string SetPlayerName(const std::optional<std::string>& str);
    std::string GetUserName(bool formMailOrTimeline = false);
    void SetUserName(std::optional<std::string> n) { name = std::move(n); }
    int64_t GetUserID() const { return userID; }
    // Also tells the crash reporter and the attribution SDK (data collector 0).
    void SetUserID(int64_t value);
    const std::string& GetUserPassword() const { return password; }
    void SetUserPassword(std::string value) { password = std::move(value); }
    const std::string& BoardName() const { return boardName; }
    void BoardName(std::string v) { boardName = std::move(v); }

    void ResetForTests() { *this = UserDataManager(); }

private:
    std::string password;
};
