// The table tool: JSON round trips for every root, and checks that name the field.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/atomic_file_writer.h"
#include "tables/table_json_samples.h"
#include "tables/table_registry.h"
#include "tables/table_samples.h"
#include "tools/testing/tools_test_support.h"

namespace {
namespace table_data_tool_test {

using tools_test::RunProgram;
namespace samples = tables::samples;

// Runs the built program as a separate process, so the tests see what an author sees: the exit
// status, standard output and standard error. The path is a macro that the build has to define.
tools_test::Run Tool(const std::vector<std::string>& args, const tools_test::ScratchFolder& scratch) {
    return RunProgram(TABLE_DATA_TOOL_PATH, args, scratch.path());
}

// A failed ASSERT returns from this helper only: the failure is recorded, but the calling test
// goes on without the file.
void Write(const std::string& path, std::string_view data) { ASSERT_TRUE(engine::AtomicFileWriter::WriteFile(path, data)); }
// The view is given its length, so zero bytes inside the table are written too.
void Write(const std::string& path, const samples::Bytes& b) {
    Write(path, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

// A table of every root: bytes from the builders, or JSON where none builds it.
std::map<std::string, samples::Bytes> SampleTables() {
    using samples::BuildRow;
    // Unset columns stand beside set ones, and an empty string beside a missing one
    // (FlyPathNames), so the dumps meet both. The recovery id 10000000000001 needs more than 32
    // bits.
    return {
        {"SoundEffectTable", samples::SoundEffects({{1, 2}, {std::nullopt, 3}})},
        {"HandObjectConfigTable", samples::HandObjects({{1, "Props/Cup", 1, 0.25f}, {2, std::nullopt, 0, std::nullopt}})},
        {"FurnitureTypeTable", samples::FurnitureTypes({{1, "Sofa"}, {2, std::nullopt}})},
        {"FnDataRecoveryTable", samples::FnDataRecoveries({{"Node", std::vector<int64_t>{10000000000001}}, {"Bare", std::nullopt}})},
        {"FunctionUnlockTable", samples::FunctionUnlocks({{"Team", 1, std::vector<int32_t>{5}, 0}, {"", 2, std::nullopt, 9}})},
        {"FlyPathNameDataTable", samples::FlyPathNames({"Coin", std::nullopt, ""})},
        {"ConnectionInfoTable", samples::Connections({{1, 2}})},
        {"FMBuildTable", samples::FMBuilds({BuildRow{1, "5,17", "Icons/A", 2, 1}, BuildRow{2, std::nullopt, std::nullopt, 0, 0}})},
        {"FMBuildRestrictionAttributesTable", samples::Restrictions({{0, 2, true}})},
        {"FoundationIconTable", samples::FoundationIcons({{1, "F/One"}, {2, std::nullopt}})},
        {"IsoObjectSizeInfoTable", samples::SizeInfos({{5, true, std::vector<int32_t>{1, 2}, 2}, {6, false, std::nullopt, std::nullopt}})},
        {"TerrainFloorTable", samples::TerrainFloors({{1, "Grass"}, {2, std::nullopt}})},
        {"WallpaperStyleTable", samples::Wallpapers({{1, "Brick"}})},
        {"LFZInfoTable", samples::Zones({{1, 3, 4}})},
        {"FZVersionLimitInfoTable", samples::VersionLimits({7})},
        {"camera_map_structTable", samples::CameraMaps({{1, std::vector<float>{0.5f, 1.5f}, 8.f}})},
        {"AudioConfigTable", samples::AudioConfigs({{1, std::vector<std::string>{"Farm"}}, {2, std::nullopt}})},
        {"AreaConfigTable", samples::AreaConfigs({{10101, "Fur/A", "Click", std::nullopt, true, std::vector<int32_t>{1},
                                                   std::vector<int32_t>{2}, std::vector<int32_t>{3}}})},
    };
}
// The empty object is a row with no column set. RoadID 4000000000 is over the signed 32-bit
// maximum of 2147483647 but fits an unsigned field.
const std::map<std::string, std::string> kJsonTables = {
    {"FurnitureExtendTable", R"({ "Data": [ { "Id": "F1", "Type": "", "TaskID": 3, "Delete": "no" }, {} ] })"},
    {"TerrainRoadTable", R"({ "Data": [ { "RoadID": 4000000000, "Name": "Stone", "IsDelete": true } ] })"},
    {"TerrainSurfaceTable", R"({ "Data": [ { "SurfaceID": 1, "ObjectID": 2, "AssetPath": "S/1" } ] })"},
};

// Takes each root along json0, 1.bin, 1.json, 2.bin and a last dump, then compares the second
// round with the first. The builders' own bytes are not compared, as another writer may lay out
// the same table differently.
TEST(TableDataTool, JsonToBinaryToJsonIsStableForEveryRoot) {
    tools_test::ScratchFolder scratch;
    const std::string dir = scratch.path();
    auto tables = SampleTables();
    for (const tables::TableRoot& r : tables::TableRegistry::Roots()) {
        const std::string name(r.name);
        std::string json0 = dir + "/" + name + ".0.json";
        // Roots with built bytes start one step earlier, with a dump into a named file; the later
        // dumps go to standard output, so both forms of the json command are used.
        if (auto it = tables.find(name); it != tables.end()) {
            Write(dir + "/" + name + ".0.bin", it->second);
            tools_test::Run dump = Tool({"json", name, dir + "/" + name + ".0.bin", json0}, scratch);
            ASSERT_EQ(dump.status, 0) << name << ": " << dump.err;
        } else {
            // Roots without a hand-made sample get every column set.
            auto j = kJsonTables.find(name);
            Write(json0, j != kJsonTables.end() ? j->second : tables::samples::EveryColumnJson(r));
        }
        // The steps assert, since each needs the file of the one before; the first root that fails
        // here ends the loop, and the roots after it are not tried.
        ASSERT_EQ(Tool({"bin", name, json0, dir + "/" + name + ".1.bin"}, scratch).status, 0) << name;
        ASSERT_EQ(Tool({"check", name, dir + "/" + name + ".1.bin"}, scratch).status, 0) << name;
        tools_test::Run one = Tool({"json", name, dir + "/" + name + ".1.bin"}, scratch);
        ASSERT_EQ(one.status, 0) << name << ": " << one.err;
        // The captured output becomes the next input as it stands, so any extra text the tool
        // printed among the JSON would break the following bin step.
        Write(dir + "/" + name + ".1.json", one.out);
        ASSERT_EQ(Tool({"bin", name, dir + "/" + name + ".1.json", dir + "/" + name + ".2.bin"}, scratch).status, 0) << name;
        tools_test::Run two = Tool({"json", name, dir + "/" + name + ".2.bin"}, scratch);
        EXPECT_EQ(two.out, one.out) << name;
        // Equal bytes show more than equal dumps: the JSON carried all that the writer needs to
        // build the same file again, and the writer lays out equal input equally.
        EXPECT_EQ(tools_test::Slurp(dir + "/" + name + ".1.bin"), tools_test::Slurp(dir + "/" + name + ".2.bin")) << name;
    }
}

// The shipped guide files are what the tool writes from the JSON beside them.
TEST(TableDataTool, TheSampleGuideFilesAreWrittenFromTheirJson) {
    // Without the environment variable the guides are looked for under the current folder, so the
    // test then has to start in the source root. The null check comes first because a std::string
    // cannot be built from a null pointer.
    tools_test::ScratchFolder scratch;
    const char* src = std::getenv("TESSILY_SOURCE_DIR");
    const std::string guides = std::string(src != nullptr ? src : ".") + "/assets/levels/guides/";
    // The first element is spelled std::pair because the list takes its element type from it; the
    // bare braces after it could not give one.
    for (const auto& [file, root] : {std::pair{"LevelGuideCatalog", "LevelGuideCatalogTable"},
                                     {"LevelGuide1006", "LevelGuideTable"}, {"LevelGuide1010", "LevelGuideTable"}}) {
        const std::string out = scratch.path() + "/" + file + ".bytes";
        const tools_test::Run run = Tool({"bin", root, guides + file + ".json", out}, scratch);
        ASSERT_EQ(run.status, 0) << file << ": " << run.err;
        // The comparison is byte for byte, so after a change to a guide's JSON, or to how the
        // writer lays out a table, the .bytes file has to be made again with the bin command.
        EXPECT_EQ(tools_test::Slurp(out), tools_test::Slurp(guides + file + ".bytes")) << file;
    }
}

// Keeps the two failing statuses apart: 1 when the input was taken up and failed, 2 when the
// command line itself is wrong.
TEST(TableDataTool, ACheckFailsNamingTheFieldAndUsageErrorsExitTwo) {
    tools_test::ScratchFolder scratch;
    const std::string dir = scratch.path();
    // Two rows, with the damage aimed at the second one's icon, so that the expected Data[1]
    // proves the index is counted and not just printed as 0.
    samples::Bytes good = samples::FMBuilds({{1, "5", "Icons/One", 1, 0}, {2, "17", "Icons/MARK", 1, 0}});
    Write(dir + "/bad.bin", samples::Damage(good, samples::Fault::String, "Icons/MARK"));
    tools_test::Run check = Tool({"check", "FMBuildTable", dir + "/bad.bin"}, scratch);
    EXPECT_EQ(check.status, 1);
    // rfind with position 0 tests for a prefix. The offset after "at" is left open, since it
    // depends on how the builder lays out the bytes.
    EXPECT_EQ(check.err.rfind(dir + "/bad.bin: Data[1].IconPath: string runs past the end at ", 0), 0u) << check.err;
    // The root is given by its qualified name here. Status 1 and not 2 shows that the name was
    // found and the file was what failed.
    tools_test::Run json = Tool({"json", "Farm.FMBuildTable", dir + "/bad.bin", dir + "/out.json"}, scratch);
    EXPECT_EQ(json.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.json"));

    // Text in a number field: the JSON itself is well formed, so the refusal comes from fitting it
    // to the table.
    Write(dir + "/bad.json", std::string_view(R"({ "Data": [ { "ObjectID": "many" } ] })"));
    tools_test::Run bin = Tool({"bin", "FMBuildTable", dir + "/bad.json", dir + "/out.bin"}, scratch);
    EXPECT_EQ(bin.status, 1);
    EXPECT_NE(bin.err, "");
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.bin"));
    // A missing file is a failed input, not a usage error, because the command line was complete.
    EXPECT_EQ(Tool({"check", "FMBuildTable", dir + "/missing.bin"}, scratch).status, 1);

    tools_test::Run roots = Tool({"roots"}, scratch);
    EXPECT_EQ(roots.status, 0);
    EXPECT_NE(roots.out.find("FMBuildTable\tFarm.FMBuildTable\tFarm/FMBuild.bytes\n"), std::string::npos);
    // The unknown root is paired with a file that exists, so only the name can be the reason for
    // status 2. "dump" has as many arguments as a valid check, which leaves the command word as
    // the mistake.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"check"}, {"check", "FMBuildTable"}, {"check", "NoSuchRoot", dir + "/bad.bin"}, {"roots", "x"}, {"dump", "a", "b"}})
        EXPECT_EQ(Tool(args, scratch).status, 2) << (args.empty() ? "" : args[0]);
}

// A reader that called itself once per level could run out of stack on such input; the tool has to
// end with status 1 and a message instead.
TEST(TableDataTool, DeepJsonIsRefusedNamingTheFileAndTheDepth) {
    tools_test::ScratchFolder scratch;
    const std::string dir = scratch.path();
    // Repeats open n times, then inner, then close n times: nest(2, "[", "", "]") gives [[]], and
    // with {"a": around 1 it gives {"a":{"a":1}}.
    auto nest = [](size_t n, std::string_view open, std::string_view inner, std::string_view close) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s += open;
        s += inner;
        for (size_t i = 0; i < n; ++i) s += close;
        return s;
    };
    // The depth is put where different code could meet it first: in the row list, in a string
    // column, at the top level and in a pack's bytes.
    const struct {
        const char* root;
        std::string json;
    } deep[] = {
        {"FMBuildTable", R"({ "Data": )" + nest(80000, "[", "", "]") + " }"},
        {"FMBuildTable", R"({ "Data": [ { "IconPath": )" + nest(80000, R"({"a":)", "1", "}") + " } ] }"},
        {"FMBuildTable", nest(80000, "[", "", "]")},
        // Section packs go through the nested-buffer rewrite first.
        {"SectionInfoPack", R"({ "Assets": [ { "Bytes": )" + nest(80000, "[", "", "]") + " } ] }"},
    };
    for (const auto& c : deep) {
        Write(dir + "/deep.json", c.json);
        tools_test::Run bin = Tool({"bin", c.root, dir + "/deep.json", dir + "/out.bin"}, scratch);
        EXPECT_EQ(bin.status, 1) << c.root << ": " << bin.err;
        // The byte position is left open because each case passes level 256 at a different place.
        EXPECT_EQ(bin.err.rfind(dir + "/deep.json: JSON nests deeper than 256 levels at byte ", 0), 0u) << bin.err;
        EXPECT_FALSE(std::filesystem::exists(dir + "/out.bin"));
    }
    // Brackets inside strings are text, not nesting.
    const std::string brackets(80000, '[');
    // The id begins with an escaped quote. A depth count that took it for the end of the string
    // would see the 80000 brackets after it as nesting and refuse the file.
    Write(dir + "/text.json", R"({ "Data": [ { "Id": "\")" + brackets + R"(" } ] })");
    tools_test::Run text = Tool({"bin", "FurnitureExtendTable", dir + "/text.json", dir + "/text.bin"}, scratch);
    EXPECT_EQ(text.status, 0) << text.err;
    tools_test::Run back = Tool({"json", "FurnitureExtendTable", dir + "/text.bin"}, scratch);
    // Looks for the brackets alone, since the quote before them is escaped again in the dump.
    EXPECT_NE(back.out.find(brackets), std::string::npos);
}

// The guide formats carry no identifier: a guide file checked as the
// catalog is refused, its rows holding fields a catalog row does not have;
// the other way round the bytes cannot tell, and the check says so.
TEST(TableDataTool, AFileOfAnotherRootIsRefusedOrTheCheckSaysItCannotTell) {
    tools_test::ScratchFolder scratch;
    const char* src = std::getenv("TESSILY_SOURCE_DIR");
    const std::string guides = std::string(src != nullptr ? src : ".") + "/assets/levels/guides/";
    // The json command is held to the same refusal below, so a guide file cannot be dumped as
    // catalog rows either.
    const tools_test::Run guide = Tool({"check", "LevelGuideCatalogTable", guides + "LevelGuide1006.bytes"}, scratch);
    EXPECT_EQ(guide.status, 1);
    EXPECT_EQ(guide.err.rfind(guides + "LevelGuide1006.bytes: Data[0]: holds field ", 0), 0u) << guide.err;
    EXPECT_NE(guide.err.find("LevelGuideData.LevelGuideCatalog has 4"), std::string::npos) << guide.err;
    EXPECT_EQ(Tool({"json", "LevelGuideCatalogTable", guides + "LevelGuide1006.bytes"}, scratch).status, 1);

    // The status is 0 although the file belongs to another root, so a script that reads only the
    // status cannot tell the two apart; the doubt is told in the output text alone.
    const tools_test::Run catalog = Tool({"check", "LevelGuideTable", guides + "LevelGuideCatalog.bytes"}, scratch);
    EXPECT_EQ(catalog.status, 0);
    EXPECT_EQ(catalog.out.rfind(guides + "LevelGuideCatalog.bytes: a valid LevelGuideTable by its fields (the format has "
                                         "no identifier",
                                0),
              0u)
        << catalog.out;
}

// A float that is NaN or infinite dumps as a string JSON reads, and writes
// back as that float.
TEST(TableDataTool, FloatsThatAreNoNumbersGoThroughJsonAndBack) {
    tools_test::ScratchFolder scratch;
    const std::string dir = scratch.path();
    // JSON has no number for these three values, and NaN does not equal itself, so the test
    // compares their string forms and not the floats.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Write(dir + "/camera.bin", samples::CameraMaps({{1, std::vector<float>{nan, -inf}, inf}}));
    ASSERT_EQ(Tool({"check", "camera_map_structTable", dir + "/camera.bin"}, scratch).status, 0);
    const tools_test::Run json = Tool({"json", "camera_map_structTable", dir + "/camera.bin"}, scratch);
    ASSERT_EQ(json.status, 0) << json.err;
    const auto doc = nlohmann::json::parse(json.out);
    EXPECT_EQ(doc["Data"][0]["Pos"], nlohmann::json({"nan", "-inf"})) << json.out;
    EXPECT_EQ(doc["Data"][0]["DefaultSize"], "inf") << json.out;
    Write(dir + "/camera.json", json.out);
    ASSERT_EQ(Tool({"bin", "camera_map_structTable", dir + "/camera.json", dir + "/again.bin"}, scratch).status, 0);
    // Equal dumps prove the kind of value and its sign for the infinities; which NaN bits were
    // written is not compared.
    EXPECT_EQ(Tool({"json", "camera_map_structTable", dir + "/again.bin"}, scratch).out, json.out);
}

// A render grid whose step no float holds is refused naming the file and the
// value, and no table is written: it used to be written with "GridStep": inf.
TEST(TableDataTool, ANumberItsFieldCannotHoldIsRefusedAndNothingWritten) {
    tools_test::ScratchFolder scratch;
    const std::string out = scratch.path() + "/grid.bytes";
    // The steps fail at two stages. 1e400 is beyond a double, whose maximum is about 1.8e308, so
    // the JSON parser stops at it; 1e39 fits a double but not a float, whose maximum is about
    // 3.4e38, so the field refuses it and the message prints it anew as 1e+39.
    for (const auto& [step, told] : std::vector<std::pair<std::string, std::string>>{
             {"1e400", "not JSON: number overflow parsing '1e400'"},
             {"-1e400", "not JSON: number overflow parsing '-1e400'"},
             {"1e39", "GridStep: 1e+39 is out of range for a float"}}) {
        const std::string in = scratch.Put("grid.json", R"({"GridStep": )" + step + R"(, "GridInfos": [], "Coords": []})");
        const tools_test::Run run = Tool({"bin", "AreaRenderGrid", in, out}, scratch);
        EXPECT_EQ(run.status, 1) << step;
        // The whole error text is compared, so a second line or another prefix fails the test too.
        EXPECT_EQ(run.err, in + ": " + told + "\n") << step;
        // The cases share one output path, so a file written by one would also fail those after
        // it.
        EXPECT_FALSE(std::filesystem::exists(out)) << step;
    }
}

TEST(TableDataTool, AFileFarLargerThanAnyTableIsRefusedUnread) {
    tools_test::ScratchFolder scratch;
    const std::string path = scratch.path() + "/huge.bin";
    // Sparse: a gigabyte long without writing it.
    { std::ofstream(path, std::ios::binary).put('\0'); }
    // The block above closes the stream before the file is resized. 1 << 30 is 1073741824 bytes,
    // four times the limit of 256 MiB, which is 268435456.
    std::filesystem::resize_file(path, uintmax_t{1} << 30);
    for (const char* command : {"check", "json", "bin"}) {
        std::vector<std::string> args = {command, "FMBuildTable", path};
        // bin needs an output path; without it the tool would answer with usage and status 2
        // before it looked at the file's size.
        if (std::string_view(command) == "bin") args.push_back(scratch.path() + "/out.bin");
        tools_test::Run run = Tool(args, scratch);
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(run.err, path + ": 1073741824 bytes, over the limit of 256 MiB for a table or JSON file\n") << command;
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.path() + "/out.bin"));
}

}  // namespace table_data_tool_test
}  // namespace
