#pragma once
// The switches every program of this folder takes besides its own:
//   --help         the program's usage and these switches on standard output, exit 0
//   --log LEVEL    which log lines reach standard error: error, warning (the
//                  default: warnings and errors) or info (every line)
// Each program takes them out of its arguments first, so its own parsing never
// sees them.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string_view>

namespace tools {

class ProgramSwitches {
public:
    using UsageWriter = std::function<void(std::ostream&)>;

    // Sets the log level (warning unless --log names another) and removes
    // --log and its value from argv. The program's exit status when it ends
    // here: 0 after --help, 2 for a --log without a known level.
    static std::optional<int> Take(int& argc, char** argv, const UsageWriter& usage);
    static std::optional<int> Take(int& argc, char** argv, std::string_view usage);

    // What --help prints after the program's own usage.
    static constexpr std::string_view kSharedUsage =
        "switches of every program:\n"
        "  --help         this text\n"
        "  --log LEVEL    the log lines written to standard error: error, warning\n"
        "                 (the default: warnings and errors) or info (every line)\n";
};

}  // namespace tools
