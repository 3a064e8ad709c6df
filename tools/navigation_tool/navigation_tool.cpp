// The story world's navigation data writer.
//   navigation_tool bake <json-folder> <out-folder>
//     Navdata_W<w>A<a>.json -> Navdata_W<w>A<a>.bytes, LinkPoint_W<w>.json ->
//     LinkPoint_W<w>.bytes, NavType_W<w>.json -> NpcToNavType_W<w>.bytes and
//     NavTypeToRegion_W<w>.bytes (the table folder's names of "<stem>.bin").
//     Other files are left alone. One line per file written on stdout.
//   navigation_tool export <scene.json> <data-folder>
//     runs the navigation export over an authoring scene read from JSON and
//     writes its files below <data-folder>/CodeGenData/NavigationDatas/Json/.
// Exit status: 0 done, 1 a file that cannot be read or written, 2 a bad order.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/json_read.h"
#include "engine/log_console.h"
#include "storyworld/navigation/editor/import_navigation_data_tool.h"
#include "storyworld/navigation/navigation_bake.h"
#include "tools/shared/line_writer.h"
#include "tools/shared/program_switches.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Turns navigation JSON into binary tables, or an authoring scene into navigation JSON, as one of
// two orders that main picks by its first argument. Bake walks a folder, chooses a converter by
// each file name's prefix and hands the result to Write, which reports it. Export loads the scene,
// runs the static importer and then reads back its lists of written files. The two share main's
// log sink, which must be in place before either runs because Export judges success by the errors
// it counts.
constexpr const char* kUsage =
    "usage: navigation_tool bake <json-folder> <out-folder>\n"
    "       navigation_tool export <scene.json> <data-folder>\n";

// Searching backwards from position 0 can match only at the start, so "NavType_W3" passes for
// "NavType_W" and "MyNavType_W3" does not.
bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// Notes go to stderr and do not fail the write. The stdout line comes last, so a table is listed
// only once its file has been written.
bool Write(const fs::path& path, const storyworld::BakeResult& r, const std::string& source) {
    for (const std::string& note : r.notes) std::cerr << "navigation_tool: " << source << ": " << note << "\n";
    std::string error;
    // The view carries its length, so zero bytes inside the table do not cut it short.
    if (!engine::AtomicFileWriter::WriteFile(path.string(), std::string_view(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size()),
                                             &error)) {
        std::cerr << "navigation_tool: cannot write " << path.string() << ": " << error << "\n";
        return false;
    }
    tools::LineWriter::Write(json{{"source", source}, {"table", path.filename().string()}, {"bytes", r.bytes.size()}}.dump());
    return true;
}

// A file that fails sets the status to 1 and the loop goes on, so one run reports every bad file
// and still writes the good ones.
int Bake(const fs::path& in, const fs::path& out) {
    std::error_code ec;
    if (!fs::is_directory(in, ec)) {
        std::cerr << "navigation_tool: no folder " << in.string() << "\n";
        return 1;
    }
    fs::create_directories(out, ec);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(in, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // Directory iteration has no fixed order; sorting keeps the output lines in the same order
    // from run to run.
    std::sort(files.begin(), files.end());
    int status = 0;
    for (const fs::path& f : files) {
        const std::string stem = f.stem().string();
        // No name can start with two of these prefixes, so at most one flag is true and the last
        // branch below is left with the NavType files.
        const bool area = StartsWith(stem, "Navdata_W"), links = StartsWith(stem, "LinkPoint_W"), types = StartsWith(stem, "NavType_W");
        if (!area && !links && !types) continue;
        std::string text;
        if (!engine::FileReader::ReadAll(f.string(), text)) {
            std::cerr << "navigation_tool: cannot read " << f.string() << "\n";
            status = 1;
            continue;
        }
        // The try sits inside the loop so that malformed JSON or a missing field costs only its
        // own file.
        try {
            const json j = engine::ParseJsonOrThrow(text);
            const std::string name = f.filename().string();
            if (area) {
                if (!Write(out / (stem + ".bytes"), storyworld::NavigationBake::Area(j.get<Core::home::HomeRegionNavigationData>()), name))
                    status = 1;
            } else if (links) {
                if (!Write(out / (stem + ".bytes"), storyworld::NavigationBake::LinkPoints(j.get<Core::home::HomeWorldLinkPointData>()), name))
                    status = 1;
            } else {
                const auto data = j.get<Core::home::HomeNavTypeData>();
                // What follows the prefix names both outputs: "NavType_W3" gives "3", hence
                // NpcToNavType_W3.bytes and NavTypeToRegion_W3.bytes.
                const std::string world = stem.substr(std::string("NavType_W").size());
                // If the first table cannot be written, the second is not attempted.
                if (!Write(out / ("NpcToNavType_W" + world + ".bytes"), storyworld::NavigationBake::NpcToNavType(data), name) ||
                    !Write(out / ("NavTypeToRegion_W" + world + ".bytes"), storyworld::NavigationBake::NavTypeToRegion(data), name))
                    status = 1;
            }
        } catch (const std::exception& e) {
            std::cerr << "navigation_tool: " << f.string() << ": " << e.what() << "\n";
            status = 1;
        }
    }
    return status;
}

std::atomic<int> gErrors{0};  // errors logged while the order ran (sinks run on the thread that logged)

int Export(const fs::path& scene, const fs::path& data) {
    std::string text;
    if (!engine::FileReader::ReadAll(scene.string(), text)) {
        std::cerr << "navigation_tool: cannot read " << scene.string() << "\n";
        return 1;
    }
    storyworld::NavigationAuthoringScene authoring;
    std::string error;
    if (!authoring.Load(text, error)) {
        std::cerr << "navigation_tool: " << scene.string() << ": " << error << "\n";
        return 1;
    }
    // The importer keeps its state in statics: the path is set before the run and the lists are
    // read after it.
    storyworld::ImportNavigationDataTool::SetDataPath(data.string());
    // Only errors logged during the import count: 2 before and 3 after means failure, 2 and 2 does
    // not.
    const int errorsBefore = gErrors;
    storyworld::ImportNavigationDataTool::ImportNavData();
    // The lists hold only the files in place; a file that failed is named on stderr.
    std::vector<std::string> written = storyworld::ImportNavigationDataTool::RegionNavDataList;
    for (const auto& n : storyworld::ImportNavigationDataTool::WorldLinkPointList) written.push_back(n);
    for (const auto& n : written) tools::LineWriter::Write(json{{"written", n}}.dump());
    // Checked after the listing, so files that were written are still reported when the run fails.
    if (gErrors > errorsBefore) return 1;
    // An import that logs no error but writes nothing is also a failure.
    if (written.empty()) {
        std::cerr << "navigation_tool: " << scene.string() << ": no main map, obstacle or link point to export\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto done = tools::ProgramSwitches::Take(argc, argv, kUsage)) return *done;
    std::vector<std::string> a(argv + 1, argv + argc);
    engine::LogConsole::SetEcho(false);
    // Errors are counted even when Echoes keeps them from being printed; messages go to stderr,
    // leaving stdout to the JSON lines.
    engine::LogConsole::AddSink([](engine::LogType t, std::string_view m) {
        if (t == engine::LogType::Error || t == engine::LogType::Exception) ++gErrors;
        if (engine::LogConsole::Echoes(t)) std::cerr << m << "\n";
    });
    // The size includes the order itself, so a missing or extra argument falls through to the
    // usage text and status 2.
    if (a.size() == 3 && a[0] == "bake") return Bake(a[1], a[2]);
    if (a.size() == 3 && a[0] == "export") return Export(a[1], a[2]);
    std::cerr << kUsage;
    return 2;
}
