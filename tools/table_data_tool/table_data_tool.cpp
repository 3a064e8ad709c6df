// Configuration table tool for content authors:
//   table_data_tool check <Root> <file>             check a table file, naming the first bad field
//   table_data_tool json <Root> <file> [out.json]   print a table file as JSON
//   table_data_tool bin <Root> <in.json> <out>      convert JSON to a table file
//   table_data_tool roots                           list the root types and their table names
// Exit status: 0 done, 1 the input or output failed (with the reason), 2 usage.
#include <iostream>
#include <string>
#include <vector>

#include "tables/table_check.h"
#include "tools/shared/data_file_order.h"
#include "tools/shared/program_switches.h"

namespace {

constexpr const char* kUsage =
    "usage: table_data_tool check <Root> <file>\n"
    "       table_data_tool json <Root> <file> [out.json]\n"
    "       table_data_tool bin <Root> <in.json> <out>\n"
    "       table_data_tool roots\n";

int Usage() {
    std::cerr << kUsage;
    return 2;
}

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
    if (!tools::DataFileOrder::Matches(argc, argv)) return Usage();
    tools::DataFileOrder order;
    const auto find = [](std::string_view name) { return tables::TableRegistry::Find(name); };
    if (const int status = tools::DataFileOrder::Read(argc, argv, find, "table_data_tool", order)) return status;
    std::string error;
    if (command == "check") {
        error = tables::TableCheck::Check(*order.root, order.Bytes());
        if (!error.empty()) {
            std::cerr << order.input << ": " << error << "\n";
            return 1;
        }
        std::cout << order.input << ": a valid " << order.root->name;
        if (!tables::TableCheck::HasIdentifier(*order.root))
            std::cout << " by its fields (the format has no identifier: a file of another root whose tables hold "
                         "only such fields reads as one too)";
        std::cout << "\n";
        return 0;
    }
    if (command == "json") {
        std::string json;
        if (!tables::TableCheck::ToJson(*order.root, order.Bytes(), json, error)) {
            std::cerr << order.input << ": " << error << "\n";
            return 1;
        }
        if (!order.output.empty()) return tools::DataFileOrder::Write(order.output, json);
        std::cout << json;
        return 0;
    }
    std::vector<uint8_t> bytes;
    if (!tables::TableCheck::FromJson(*order.root, order.content, bytes, error)) {
        std::cerr << order.input << ": " << error << "\n";
        return 1;
    }
    return tools::DataFileOrder::Write(order.output,
                                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
