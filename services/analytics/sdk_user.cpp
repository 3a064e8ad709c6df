#include "services/analytics/sdk_user.h"

#include <algorithm>
#include <cctype>

#include "runtime/platform/md5.h"

std::string HelpClass::StringToHash(const std::string& text) {
    // The ASCII bytes of the text: a character outside ASCII is one '?' per
    // 16-bit unit (two for a character beyond the basic plane).
    std::string ascii;
    for (unsigned char c : text) {
        if (c < 0x80) ascii += static_cast<char>(c);
        else if (c >= 0xF0) ascii += "??";
        else if (c >= 0xC0) ascii += '?';
    }
    std::string hex = Core::MD5::FromString(ascii).substr(0, 30);
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return hex;
}

void SdkUser::Init(const std::string& id, const std::string& name, int32_t type, const std::string& url,
                   bool gameFriend, const std::string& mail) {
    openId = id;
    userName = name;
    sdkType = type;
    iconUrl = url;
    iconName = GetIconName(url, type, id);
    email = mail;
    isGameFriend = gameFriend;
}

std::string SdkUser::GetIconName(const std::string& url, int32_t sdkType, const std::string& id) {
    const bool blank = std::all_of(url.begin(), url.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    if (blank) return "";
    return HelpClass::StringToHash(sdkType == 1 ? id : url);
}
