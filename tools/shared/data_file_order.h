#pragma once
// The file orders the data tools share: "check <Root> <file>", "json <Root>
// <file> [out.json]" and "bin <Root> <in.json> <out>". The order is taken
// from the command line, its root found by name, its input read whole within
// the size limit, and its output written whole through a temporary file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "tables/table_registry.h"

namespace tools {

class DataFileOrder {
public:
    // The largest input file taken: tables and home files run to a few
    // megabytes, so anything near this is none, and reading it whole would
    // take its size again in copies. (JSON nesting is bounded by the reader.)
    static constexpr size_t kMaxInputBytes = size_t{256} << 20;

    using RootFinder = std::function<const tables::TableRoot*(std::string_view)>;

    std::string command;  // "check", "json" or "bin"
    const tables::TableRoot* root = nullptr;
    std::string input;
    std::string output;  // empty for check, and for json onto stdout
    std::string content;

    // Whether the arguments are a file order in shape: the command and the
    // count of its arguments.
    static bool Matches(int argc, const char* const* argv);
    // 0 with the order filled; else the exit status, the reason on stderr
    // prefixed by the tool's name where it has no file to name: 2 for a root
    // find does not know, 1 for an input that cannot be read or is too large.
    static int Read(int argc, const char* const* argv, const RootFinder& find, std::string_view tool,
                    DataFileOrder& order);
    // Writes the file whole; 1 with the reason on stderr when it cannot, else 0.
    static int Write(const std::string& path, std::string_view data);

    std::span<const uint8_t> Bytes() const {
        return {reinterpret_cast<const uint8_t*>(content.data()), content.size()};
    }
};

}  // namespace tools
