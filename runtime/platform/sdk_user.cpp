/*
 * Fills a user record in one call and derives the picture's cache name from the url, network type
 * and id.
 */
#include "runtime/platform/sdk_user.h"

#include <algorithm>
#include <cctype>

#include "runtime/platform/md5.h"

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
    // all_of is true for an empty range, so an empty url counts as blank too.
    const bool blank = std::all_of(url.begin(), url.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    if (blank) return "";
    return Core::MD5::AsciiShortName(sdkType == 1 ? id : url);
}
