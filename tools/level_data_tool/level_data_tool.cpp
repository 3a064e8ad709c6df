// Level file tool for level authors:
//   level_data_tool json <level.bin> [out.json]   print a level file as JSON
//   level_data_tool bin <level.json> <out.bin>    convert JSON to a level file
//   level_data_tool check <level.bin>             read a level file into a record
// Exit status: 0 done, 1 the input or output failed (with the reason), 2 usage.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/log_console.h"
#include "match3/level/level_data.h"
#include "match3/level/level_data_json.h"
#include "tools/shared/program_switches.h"

namespace {

// The size is passed along, so zero bytes inside a binary level do not cut it short. The reason
// for a failure is printed here, leaving callers only the exit status to choose.
bool WriteFile(const std::string& path, const void* data, size_t size) {
    std::string error;
    if (engine::AtomicFileWriter::WriteFile(path, std::string_view(static_cast<const char*>(data), size), &error)) {
        return true;
    }
    std::cerr << "cannot write " << path << ": " << error << "\n";
    return false;
}

constexpr const char* kUsage =
    "usage: level_data_tool json <level.bin> [out.json]\n"
    "       level_data_tool bin <level.json> <out.bin>\n"
    "       level_data_tool check <level.bin>\n";

int Usage() {
    std::cerr << kUsage;
    return 2;
}

// A view, not a copy: the string must outlive the span and stay unchanged while it is used.
std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

int main(int argc, char** argv) {
    if (auto done = tools::ProgramSwitches::Take(argc, argv, kUsage)) return *done;
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    const std::string input = argv[2];
    // The counts include the program's name: "json a.bin" has 3 and may have a fourth for the
    // output, while "bin a.json" has 3 and is refused because bin needs its output path.
    const bool known = (command == "json" && argc <= 4) || (command == "bin" && argc == 4) ||
                       (command == "check" && argc == 3);
    if (!known) return Usage();
    std::string content;
    engine::FileReader::Result read = engine::FileReader::ReadAll(input, content);
    if (!read) {
        std::cerr << "cannot read " << input << ": " << read.reason << "\n";
        return 1;
    }
    std::string error;
    if (command == "json") {
        std::string json;
        if (!LevelDataJson::ToJson(Bytes(content), json, error)) {
            std::cerr << input << ": " << error << "\n";
            return 1;
        }
        // Without an output path the JSON goes to standard output, with no line break added.
        if (argc == 4) return WriteFile(argv[3], json.data(), json.size()) ? 0 : 1;
        std::cout << json;
        return 0;
    }
    if (command == "bin") {
        std::vector<uint8_t> bytes;
        if (!LevelDataJson::ToBinary(content, bytes, error)) {
            std::cerr << input << ": " << error << "\n";
            return 1;
        }
        // A level file that its own reader or the board would refuse is not written.
        engine::LogConsole::SetEcho(false);
        // The fresh bytes are read back from memory before anything reaches the disk, so a refused
        // level leaves an existing output file untouched.
        LevelDataLoadResult check = LevelData::TryLoad(bytes, input);
        if (!check) {
            // Printed without the input's path in front, unlike the other errors, because the
            // reader was given that path as the level's name.
            std::cerr << check.error << "\n";
            return 1;
        }
        // Runs on the record just loaded, so it has to follow the reader's check.
        if (!LevelDataJson::CheckForBoard(*check.levelData, error)) {
            std::cerr << input << ": " << error << "\n";
            return 1;
        }
        return WriteFile(argv[3], bytes.data(), bytes.size()) ? 0 : 1;
    }
    engine::LogConsole::SetEcho(false);
    LevelDataLoadResult result = LevelData::TryLoad(Bytes(content), input);
    if (!result) {
        std::cerr << result.error << "\n";
        return 1;
    }
    // Refers into `result`, which must stay alive until the summary is printed.
    const LevelData& d = *result.levelData;
    std::printf("level %d: %dx%d, %d moves, seed %d, type %d, used rows %d..%d cols %d..%d, %zu targets, "
                "%zu producers, %zu generator groups, %zu data managers\n",
                d.levelId, d.rows, d.cols, d.steps, d.seed, d.levelType, d.minRow, d.maxRow, d.minCol, d.maxCol,
                d.targets.size(), d.produce.size(), d.generatorGroups.size(), d.itemDataDic.size());
    return 0;
}
