/*
 * Renames a file that could not be read within its own folder and logs one warning, whether or not
 * the rename worked.
 */
#include "engine/damaged_file.h"

#include <filesystem>
#include <system_error>

#include "engine/log_console.h"

namespace engine {

std::string DamagedFile::SetAside(const std::string& path, std::string_view owner, std::string_view reason,
                                  std::string_view then) {
    std::string aside = path + kSuffix;
    std::error_code ec;
    // With ec the rename reports failure instead of throwing, so the warning below is still
    // written.
    std::filesystem::rename(path, aside, ec);
    std::string text = std::string(owner) + ": damaged file " + path + " (" + std::string(reason) + "), ";
    if (ec) {
        text += "not moved aside (" + ec.message() + ")";
        // An empty result tells the caller that nothing was moved.
        aside.clear();
    } else {
        text += "moved to " + aside;
    }
    if (!then.empty()) text += "; " + std::string(then);
    LogConsole::Write(LogType::Warning, text);
    return aside;
}

}  // namespace engine
