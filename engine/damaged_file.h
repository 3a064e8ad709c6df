#pragma once
// A player's file that does not read is moved aside to "<file>.damaged"
// beside it (an older one there is replaced): the next save can take the
// path again, the bytes stay for a look, and one warning names both.

#include <string>
#include <string_view>

namespace engine {

class DamagedFile {
public:
    static constexpr const char* kSuffix = ".damaged";

    // Moves path aside and writes one warning,
    // "<owner>: damaged file <path> (<reason>), moved to <aside>; <then>".
    // The aside path; empty when the file could not be moved (the warning
    // then says why, and the file stays where it was).
    static std::string SetAside(const std::string& path, std::string_view owner, std::string_view reason,
                                std::string_view then);
};

}  // namespace engine
