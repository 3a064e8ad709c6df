// Linked into every test program: the process keeps the engine's data root
// (XDG_DATA_HOME) in a scratch folder of its own, so no test reads what a
// program or another test left in the user's folder (a saved language
// choice, prefs, a level record), nor writes there. The programs a test
// starts inherit the folder; it goes when its process ends.
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {
constexpr const char* kPrefix = "tessily-test-home-";

struct ScratchDataHome {
    std::string dir;
    pid_t owner = 0;
    ScratchDataHome() {
        // A test program started by a test keeps its parent's folder.
        const char* given = std::getenv("XDG_DATA_HOME");
        if (given && std::strstr(given, kPrefix)) return;
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / (std::string(kPrefix) + "XXXXXX")).string();
        if (ec || !::mkdtemp(pattern.data())) return;
        dir = pattern;
        owner = ::getpid();
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    ~ScratchDataHome() {
        // A forked child leaves the folder to the process that made it.
        if (dir.empty() || ::getpid() != owner) return;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
} scratchDataHome;
}  // namespace
