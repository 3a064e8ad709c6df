#pragma once
// A user of a social or platform SDK (a friend, say), with the name under
// which the user's picture is cached.

#include <cstdint>
#include <string>

class SdkUser {
public:
    std::string openId;
    std::string userName;
    int32_t sdkType = 0;
    std::string email;
    std::string iconUrl;
    std::string iconName;
    bool isGameFriend = false;

    SdkUser() = default;
    SdkUser(const std::string& id, const std::string& name, int32_t type, const std::string& url, bool gameFriend,
            const std::string& mail) {
        Init(id, name, type, url, gameFriend, mail);
    }
    void Init(const std::string& id, const std::string& name, int32_t type, const std::string& url, bool gameFriend,
              const std::string& mail);
    // Empty for a blank url; the hash of the id for the open-id network (1), of the url otherwise.
    static std::string GetIconName(const std::string& url, int32_t sdkType, const std::string& id);
};
