#pragma once
// The folder of the signed-in user's data files. The app services set it at
// start-up (and on a user change); the data handles build their paths from it.

#include <string>

namespace storage {

class UserDataFolder {
public:
    static std::string Get();
    static void Set(std::string folder);
};

}  // namespace storage
