// Configuration table tool for content authors:
//   table_data_tool check <Root> <file>             check a table file, naming the first bad field
//   table_data_tool json <Root> <file> [out.json]   print a table file as JSON
//   table_data_tool bin <Root> <in.json> <out>      convert JSON to a table file
//   table_data_tool roots                           list the root types and their table names
// Exit status: 0 done, 1 the input or output failed (with the reason), 2 usage.
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "tables/table_check.h"
#include "tools/program_switches.h"

namespace {

// The largest input file taken: tables run to a few megabytes, so anything
// near this is no table, and reading it whole would take its size again in
// copies.
constexpr size_t kMaxInputBytes = size_t{256} << 20;

constexpr const char* kUsage =
    "usage: table_data_tool check <Root> <file>\n"
    "       table_data_tool json <Root> <file> [out.json]\n"
    "       table_data_tool bin <Root> <in.json> <out>\n"
    "       table_data_tool roots\n";

int Usage() {
    std::cerr << kUsage;
    return 2;
}

bool WriteFile(const std::string& path, std::string_view data) {
    std::string error;
    if (engine::AtomicFileWriter::WriteFile(path, data, &error)) return true;
    std::cerr << "cannot write " << path << ": " << error << "\n";
    return false;
}

std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

}  // namespace

int main(int argc, char** argv) {
    if (auto done = tools::ProgramSwitches::Take(argc, argv, kUsage)) return *done;
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "roots") {
        if (argc != 2) return Usage();
        for (const tables::TableRoot& r : tables::TableRegistry::Roots())
            std::cout << r.name << "\t" << r.qualified << "\t" << (r.file.empty() ? "-" : r.file) << "\n";
        return 0;
    }
    const bool known = (command == "check" && argc == 4) || (command == "json" && (argc == 4 || argc == 5)) ||
                       (command == "bin" && argc == 5);
    if (!known) return Usage();
    const tables::TableRoot* root = tables::TableRegistry::Find(argv[2]);
    if (root == nullptr) {
        std::cerr << "unknown root type " << argv[2] << " (see table_data_tool roots)\n";
        return 2;
    }
    const std::string input = argv[3];
    std::string content;
    if (std::error_code ec; std::filesystem::is_regular_file(input, ec)) {
        const uintmax_t size = std::filesystem::file_size(input, ec);
        if (!ec && size > kMaxInputBytes) {
            std::cerr << input << ": " << size << " bytes, over the limit of " << (kMaxInputBytes >> 20)
                      << " MiB for a table or JSON file\n";
            return 1;
        }
    }
    // The limit holds for a file that grows while it is read, too.
    engine::FileReader::Result read = engine::FileReader::ReadAll(input, content, kMaxInputBytes);
    if (!read) {
        std::cerr << "cannot read " << input << ": " << read.reason << "\n";
        return 1;
    }
    std::string error;
    if (command == "check") {
        error = tables::TableCheck::Check(*root, Bytes(content));
        if (!error.empty()) {
            std::cerr << input << ": " << error << "\n";
            return 1;
        }
        std::cout << input << ": a valid " << root->name << "\n";
        return 0;
    }
    if (command == "json") {
        std::string json;
        if (!tables::TableCheck::ToJson(*root, Bytes(content), json, error)) {
            std::cerr << input << ": " << error << "\n";
            return 1;
        }
        if (argc == 5) return WriteFile(argv[4], json) ? 0 : 1;
        std::cout << json;
        return 0;
    }
    std::vector<uint8_t> bytes;
    if (!tables::TableCheck::FromJson(*root, content, bytes, error)) {
        std::cerr << input << ": " << error << "\n";
        return 1;
    }
    return WriteFile(argv[4], std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) ? 0 : 1;
}
