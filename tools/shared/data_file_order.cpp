/*
 * Turns a command line into a loaded order and writes a tool's result. Read checks the shape with
 * Matches, looks up the root, then loads the input into content, which Bytes views without
 * copying; its result doubles as the process exit status.
 */
#include "tools/shared/data_file_order.h"

#include <filesystem>
#include <iostream>

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"

namespace tools {

bool DataFileOrder::Matches(int argc, const char* const* argv) {
    if (argc < 2) return false;
    const std::string_view command = argv[1];
    // Counts include the program name, so json with 4 has no output path and with 5 has one.
    return (command == "check" && argc == 4) || (command == "json" && (argc == 4 || argc == 5)) ||
           (command == "bin" && argc == 5);
}

int DataFileOrder::Read(int argc, const char* const* argv, const RootFinder& find, std::string_view tool,
                        DataFileOrder& order) {
    if (!Matches(argc, argv)) return 2;
    order.command = argv[1];
    order.root = find(argv[2]);
    if (order.root == nullptr) {
        std::cerr << "unknown root type " << argv[2] << " (see " << tool << " roots)\n";
        return 2;
    }
    order.input = argv[3];
    order.output = argc == 5 ? argv[4] : "";
    // An oversized regular file is turned away before reading; other paths go straight to the
    // bounded read.
    if (std::error_code ec; std::filesystem::is_regular_file(order.input, ec)) {
        const uintmax_t size = std::filesystem::file_size(order.input, ec);
        if (!ec && size > kMaxInputBytes) {
            std::cerr << order.input << ": " << size << " bytes, over the limit of " << (kMaxInputBytes >> 20)
                      << " MiB for a table or JSON file\n";
            return 1;
        }
    }
    // The limit holds for a file that grows while it is read, too.
    const engine::FileReader::Result read = engine::FileReader::ReadAll(order.input, order.content, kMaxInputBytes);
    if (!read) {
        std::cerr << "cannot read " << order.input << ": " << read.reason << "\n";
        return 1;
    }
    return 0;
}

int DataFileOrder::Write(const std::string& path, std::string_view data) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare name such as "out.json" has no parent to create. A failure here is not reported
    // itself; WriteFile decides the result.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::string error;
    if (engine::AtomicFileWriter::WriteFile(path, data, &error)) return 0;
    std::cerr << "cannot write " << path << ": " << error << "\n";
    return 1;
}

}  // namespace tools
