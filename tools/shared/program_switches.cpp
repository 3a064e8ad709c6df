/*
 * Filters the shared switches out of the arguments in one pass, moving the kept ones down in
 * place. argc and the log level change only when the pass reaches its end. After --help or a bad
 * --log, argv may already be partly shifted, so the caller should just exit with the status
 * returned.
 */
#include "tools/shared/program_switches.h"

#include <iostream>
#include <string>

#include "engine/log_console.h"

namespace tools {
namespace {

std::optional<engine::LogLevel> ParseLevel(std::string_view text) {
    if (text == "error") return engine::LogLevel::Error;
    if (text == "warning") return engine::LogLevel::Warning;
    if (text == "info") return engine::LogLevel::Info;
    return std::nullopt;
}

std::string ProgramName(const char* argv0) {
    const std::string path = argv0 ? argv0 : "";
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<int> ProgramSwitches::Take(int& argc, char** argv, const UsageWriter& usage) {
    engine::LogLevel level = engine::LogLevel::Warning;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help") {
            usage(std::cout);
            std::cout << kSharedUsage << std::flush;
            return 0;
        }
        if (a != "--log") {
            argv[kept++] = argv[i];
            continue;
        }
        // The next argument is taken as the level whatever it is, so "--log --help" is a bad level
        // and not a call for help.
        const std::optional<engine::LogLevel> named = i + 1 < argc ? ParseLevel(argv[i + 1]) : std::nullopt;
        if (!named) {
            std::cerr << ProgramName(argv[0]) << ": --log takes error, warning or info"
                      << (i + 1 < argc ? std::string(", not ") + argv[i + 1] : std::string()) << "\n";
            return 2;
        }
        // With several --log switches the last one counts.
        level = *named;
        ++i;
    }
    argc = kept;
    // Keeps the array ended by null as main received it: {p, --log, info, run} becomes {p, run,
    // null} with argc 2.
    argv[argc] = nullptr;
    engine::LogConsole::SetEchoLevel(level);
    return std::nullopt;
}

std::optional<int> ProgramSwitches::Take(int& argc, char** argv, std::string_view usage) {
    return Take(argc, argv, [usage](std::ostream& out) { out << usage; });
}

}  // namespace tools
