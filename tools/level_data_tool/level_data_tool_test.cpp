// The level tool: read failures, and what `bin` refuses to write.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "tools/testing/tools_test_support.h"

namespace {
namespace level_data_tool_test {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using tools_test::RunProgram;

// Read when the test runs. Without the variable the sample is looked up from the current folder,
// which must then be the source root.
std::string SourceDir() {
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    return dir != nullptr ? dir : ".";
}

// Parsed afresh on every call, so one case's edit cannot carry over into the next.
ordered_json SampleLevel() { return ordered_json::parse(tools_test::Slurp(SourceDir() + "/assets/levels/level_1.json")); }

tools_test::Run Tool(const std::vector<std::string>& args, const tools_test::ScratchFolder& scratch) {
    return RunProgram(LEVEL_DATA_TOOL_PATH, args, scratch.path());
}

// Exit status 1 stands for a failed read and 2 for wrong usage, and both are checked here. The
// whole error text is compared, so an extra line on the error stream fails the test too.
TEST(LevelDataTool, AnUnreadableInputExitsOneNamingThePathAndTheReason) {
    tools_test::ScratchFolder scratch;
    const std::string folder = scratch.path() + "/folder";
    // A folder exists but cannot be read as a file, which gives a different reason than the
    // missing path does.
    fs::create_directory(folder);
    const std::string missing = scratch.path() + "/missing.bin";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"check", folder}, "cannot read " + folder + ": Is a directory\n"},
        {{"json", folder}, "cannot read " + folder + ": Is a directory\n"},
        {{"bin", folder, scratch.path() + "/out.bin"}, "cannot read " + folder + ": Is a directory\n"},
        {{"check", missing}, "cannot read " + missing + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        tools_test::Run run = Tool(c.args, scratch);
        EXPECT_EQ(run.status, 1) << c.args[0];
        EXPECT_EQ(run.err, c.message);
    }
    EXPECT_FALSE(fs::exists(scratch.path() + "/out.bin"));
    // Three ways to reach the usage status: no input at all, bin without its output path, and a
    // command the tool does not know.
    EXPECT_EQ(Tool({"check"}, scratch).status, 2);
    EXPECT_EQ(Tool({"bin", folder}, scratch).status, 2);
    EXPECT_EQ(Tool({"convert", folder}, scratch).status, 2);
}

// Each case makes one change to the valid sample, so the expected message can come only from that
// change. The edits rely on the sample's shape: a 9 by 9 board, nine Item rows and at least two
// Produce entries.
TEST(LevelDataTool, BinRefusesWhatTheReaderOrTheBoardWouldRefuseOrMisread) {
    tools_test::ScratchFolder scratch;
    using Edit = std::function<void(ordered_json&)>;
    // The length is far beyond the 12 columns of a row; the tool has to refuse it with a message
    // that gives the real count.
    auto wideRow = [](ordered_json& l) { l["Map"][0]["Element"] = std::vector<int>(100000, 1); };
    struct Case {
        const char* what;
        Edit edit;
        std::string message;  // the tool's whole error line after "<input>: "
    } cases[] = {
        {"no Map", [](ordered_json& l) { l.erase("Map"); }, "Map is missing; the board takes its cells from it"},
        {"an empty Map", [](ordered_json& l) { l["Map"] = ordered_json::array(); },
         "Map is missing; the board takes its cells from it"},
        {"a Map row of 100000 entries", wideRow, "Map[0].Element has 100000 entries; the board has 12 columns"},
        {"a tenth Item row", [](ordered_json& l) { l["Item"].push_back(l["Item"][0]); },
         "Item has 10 rows; the board has 9"},
        {"a 14-column VBorder",
         [](ordered_json& l) {
             l["VBorder"] = ordered_json::array();
             // All nine rows are present, so only the width is wrong. Twelve columns of cells have
             // 12 + 1 = 13 vertical borders, and 14 is one too many; the message names the first
             // such row.
             for (int r = 0; r < 9; ++r) l["VBorder"].push_back({{"Element", std::vector<int>(14, 0)}});
         },
         "VBorder[0].Element has 14 entries; the board has 13 columns"},
        {"what the reader refuses", [](ordered_json& l) { l.erase("StartColorWeights"); },
         "StartColorWeights is missing (the format requires the vector, possibly empty)"},
        {"a cell outside Cols", [](ordered_json& l) { l["Map"][2]["Element"][10] = 1; },
         "Map[2].Element[10] is a cell outside the level's 9 by 9 board (Rows, Cols)"},
        {"no cell at all", [](ordered_json& l) { for (auto& row : l["Map"]) row["Element"] = std::vector<int>(12, 0); },
         "Map has no cell; the board would be empty"},
        {"a negative ColorCount", [](ordered_json& l) { l["ColorCount"] = -3; },
         "ColorCount is -3; a count cannot be negative"},
        {"a text for Rows", [](ordered_json& l) { l["Rows"] = "nine"; }, "Rows: expected a number"},
        {"a text deep inside", [](ordered_json& l) { l["Produce"][1]["Col"] = "left"; },
         "Produce[1].Col: expected a number"},
        {"a text in a grid", [](ordered_json& l) { l["Stack"][3]["Element"][4] = "x"; },
         "Stack[3].Element[4]: expected a number"},
        {"a fraction", [](ordered_json& l) { l["Steps"] = 2.5; }, "Steps: expected a whole number"},
        {"a list for a number", [](ordered_json& l) { l["Seed"] = {1}; }, "Seed: expected a number"},
        {"a number for a list", [](ordered_json& l) { l["Targets"] = 4; }, "Targets: expected a list"},
        {"a number for a table", [](ordered_json& l) { l["Targets"] = {4}; }, "Targets[0]: expected an object"},
        {"a word for a flag", [](ordered_json& l) { l["IsHard"] = "yes"; }, "IsHard: expected true or false"},
        {"Rows beyond 16 bits", [](ordered_json& l) { l["Rows"] = 70000; },
         "Rows: 70000 does not fit its 16-bit field (-32768..32767)"},
        {"an unknown field", [](ordered_json& l) { l["Produce"][0]["Speed"] = 1; },
         "Produce[0].Speed: is no field of LevelDataProduceTable"},
        {"a number no 64 bits hold", [](ordered_json& l) { l["Rows"] = 99999999999999999999.0; },
         "Rows: 1e+20 does not fit its 16-bit field (-32768..32767)"},
        {"a large negative number", [](ordered_json& l) { l["Steps"] = -1e300; },
         "Steps: -1e+300 does not fit its 16-bit field (-32768..32767)"},
        {"a text for a number", [](ordered_json& l) { l["Steps"] = "many"; }, "Steps: expected a number"},
    };
    const std::string out = scratch.path() + "/out.bin";
    for (const Case& c : cases) {
        ordered_json level = SampleLevel();
        c.edit(level);
        const std::string input = scratch.Put("level.json", level.dump());
        tools_test::Run run = Tool({"bin", input, out}, scratch);
        EXPECT_EQ(run.status, 1) << c.what;
        // Two openings are accepted because the tool puts "<input>: " before conversion and board
        // errors, while the reader's own error starts with the word level and the quoted path.
        const bool named = run.err == input + ": " + c.message + "\n" ||
                           run.err == "level \"" + input + "\": " + c.message + "\n";
        EXPECT_TRUE(named) << c.what << ": " << run.err;
        // The output path is shared and not cleared between cases, so a file written by mistake
        // fails this case and those after it.
        EXPECT_FALSE(fs::exists(out)) << c.what;
    }
}

// A level that is no JSON, a number no double holds among it, is named by the
// file read and where it stops: never by a made-up "level.json".
TEST(LevelDataTool, BinNamesTheFileReadWhereItsJsonStops) {
    tools_test::ScratchFolder scratch;
    const std::string out = scratch.path() + "/out.bin";
    // Indented, so the text runs over many lines. Its first half is cut off at a place that
    // depends on the sample, which is why that case expects no exact line number.
    const std::string sample = SampleLevel().dump(1);
    struct Case {
        std::string text, message;
    } cases[] = {
        {sample.substr(0, sample.size() / 2), "not JSON: parse error at line "},
        {"{\"Rows\": 9,\n \"Steps\": }", "not JSON: parse error at line 2, column 11: syntax error"},
        {"{\"Rows\": 1e400}", "not JSON: number overflow parsing '1e400'"},
        {"{\"Rows\": 9, \"Seed\": -1e400}", "not JSON: number overflow parsing '-1e400'"},
    };
    for (const Case& c : cases) {
        const std::string input = scratch.Put("cut.json", c.text);
        tools_test::Run run = Tool({"bin", input, out}, scratch);
        EXPECT_EQ(run.status, 1) << c.text;
        // Finding the text at position 0 makes this a test of how the error begins; the parser's
        // further wording is left open.
        EXPECT_EQ(run.err.rfind(input + ": " + c.message, 0), 0u) << run.err;
        // The input is called cut.json, so "level.json" in the error could not come from the name
        // of the file read.
        EXPECT_EQ(run.err.find("level.json"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(out));
    }
}

// The counterpart of the refusals: each edited level must convert, and the written file must then
// pass `check`, so bin and the reader are shown to agree.
TEST(LevelDataTool, BinKeepsWhatTheFormatAllows) {
    tools_test::ScratchFolder scratch;
    struct Case {
        const char* what;
        std::function<void(ordered_json&)> edit;
    } cases[] = {
        {"the sample as it stands", [](ordered_json&) {}},
        {"Delete cells (-1) and a number in a text", [](ordered_json& l) {
             l["Map"][0]["Element"][0] = -1;
             // A text that holds a number is taken as that number, whereas "nine" for the same
             // field is refused in the test above.
             l["Rows"] = "9";
         }},
        {"no ColorCount, a zero one", [](ordered_json& l) { l["ColorCount"] = 0; }},
        {"a full 9 by 12 board with its borders", [](ordered_json& l) {
             // The widest board: column index 11 is the last of 12, and row index 8 the last of 9.
             // The cell would lie outside the sample's 9 columns, so Cols has to grow with it, and
             // the border rows become 12 and 13 entries wide.
             l["Cols"] = 12;
             l["Map"][8]["Element"][11] = 1;
             for (auto& row : l["HBorder"]) row["Element"] = std::vector<int>(12, 0);
             for (auto& row : l["VBorder"]) row["Element"] = std::vector<int>(13, 0);
         }},
        {"fields never read", [](ordered_json& l) { l["CakeCup"] = {{{"Id", 1}, {"Row", 2}, {"Col", 3}}}; }},
    };
    const std::string out = scratch.path() + "/out.bin";
    for (const Case& c : cases) {
        ordered_json level = SampleLevel();
        c.edit(level);
        const std::string input = scratch.Put("level.json", level.dump());
        tools_test::Run run = Tool({"bin", input, out}, scratch);
        EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
        tools_test::Run check = Tool({"check", out}, scratch);
        EXPECT_EQ(check.status, 0) << c.what << ": " << check.err;
        // None of the edits touches the level's number, so the summary begins with the sample's 1
        // in each case.
        EXPECT_EQ(check.out.rfind("level 1: ", 0), 0u) << check.out;
        // Removed so that the next case cannot pass `check` on a file left by this one.
        fs::remove(out);
    }
}

}  // namespace level_data_tool_test
}  // namespace
