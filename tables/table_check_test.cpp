// Checking, dumping and writing tables by root name.

#include <gtest/gtest.h>

#include <algorithm>

#include "tables/table_check.h"
#include "tables/table_json_samples.h"
#include "tables/table_samples.h"

namespace tables {
namespace {
namespace table_check_test {

using samples::Damage;
using samples::Fault;

const TableRoot& Root(std::string_view name) {
    const TableRoot* r = TableRegistry::Find(name);
    if (r == nullptr) throw std::runtime_error("no root " + std::string(name));
    return *r;
}

TEST(TableRegistry, EveryRootLoadsItsSchemaAndIsFoundByEitherName) {
    for (const TableRoot& r : TableRegistry::Roots()) {
        EXPECT_EQ(TableRegistry::Find(r.name), &r);
        EXPECT_EQ(TableRegistry::Find(r.qualified), &r);
        EXPECT_EQ(TableRegistry::Find(*r.type), &r);
        // An empty table of every root passes its check.
        std::vector<uint8_t> empty;
        std::string error;
        // The root's vector of rows: its vector column in the lowest slot.
        std::string vector;
        uint16_t slot = UINT16_MAX;
        for (const reflection::Field* f : *samples::SchemaObject(samples::SchemaOf(r), r.qualified)->fields())
            if (f->type()->base_type() == reflection::BaseType::Vector && f->id() < slot) {
                slot = f->id();
                vector = f->name()->str();
            }
        const std::string json = vector.empty() ? "{}" : "{ \"" + vector + "\": [] }";
        ASSERT_TRUE(TableCheck::FromJson(r, json, empty, error)) << r.name << ": " << error;
        EXPECT_EQ(TableCheck::Check(r, empty), "") << r.name;
    }
    EXPECT_EQ(TableRegistry::Find("NoSuchTable"), nullptr);
}

TEST(TableCheck, NamesTheFirstBadFieldWithItsPositionAndFault) {
    const TableRoot& build = Root("FMBuildTable");
    samples::Bytes good = samples::FMBuilds({{1, "5", "Icons/One", 1, 0}, {2, "17", "Icons/MARK", 1, 0}});
    EXPECT_EQ(TableCheck::Check(build, good), "");
    struct Case {
        Fault fault;
        std::string starts;
    } cases[] = {
        {Fault::Empty, "FMBuildTable: too short for a root offset (0 bytes) at 0"},
        {Fault::ThreeBytes, "FMBuildTable: too short for a root offset (3 bytes) at 0"},
        {Fault::Root, "FMBuildTable: table runs past the end at "},
        {Fault::VTable, "FMBuildTable: vtable lies outside the buffer at "},
        {Fault::Vector, "Data: vector runs past the end at "},
        {Fault::String, "Data[1].IconPath: string runs past the end at "},
    };
    for (const Case& c : cases) {
        std::string fault = TableCheck::Check(build, Damage(good, c.fault, "Icons/MARK"));
        EXPECT_EQ(fault.substr(0, c.starts.size()), c.starts) << fault;
    }
    // A string without its terminating zero, and an element of a vector of strings.
    samples::Bytes noZero = good;
    const std::string mark = "Icons/MARK";
    auto at = std::search(noZero.begin(), noZero.end(), mark.begin(), mark.end());
    at[static_cast<std::ptrdiff_t>(mark.size())] = 'x';
    EXPECT_NE(TableCheck::Check(build, noZero).find("Data[1].IconPath: string lacks its terminating zero"), std::string::npos);
    samples::Bytes audio = samples::AudioConfigs({{1, std::vector<std::string>{"Base", "MARKMOD"}}});
    EXPECT_NE(TableCheck::Check(Root("AudioConfigTable"), Damage(audio, Fault::String, "MARKMOD")).find("Data[0].Module[1]: string runs past the end"),
              std::string::npos);
    // Bytes of another root are no table of this one.
    EXPECT_EQ(TableCheck::Check(Root("FlyPathNameDataTable"), samples::SoundEffects({{1000000, 2}})).rfind("Data[0].FlyPathName: string", 0), 0u);
}

TEST(TableCheck, AgreesWithTheVerifierOnAVtableWithoutFields) {
    // Root at 4, whose vtable is the table's own zero offset: size 0, no
    // fields. The generated verifier takes it; no builder writes it (zeros
    // read as a table), and a root offset damaged onto zeros looks so.
    const samples::Bytes bytes = {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const TableRoot& limits = Root("FZVersionLimitInfoTable");
    flatbuffers::Verifier generated(bytes.data(), bytes.size());
    ASSERT_TRUE(generated.VerifyBuffer<Farm::FZVersionLimitInfoTable>(nullptr));
    EXPECT_FALSE(limits.verify(bytes.data(), bytes.size()));
    EXPECT_EQ(TableCheck::FindFault(limits, bytes),
              "FZVersionLimitInfoTable: the root offset (4) does not lead to the root table at the front at 0");
    // An empty table as a builder writes it passes both.
    flatbuffers::FlatBufferBuilder b;
    b.Finish(Farm::CreateFZVersionLimitInfoTable(b));
    const samples::Bytes empty(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
    EXPECT_TRUE(limits.verify(empty.data(), empty.size()));
    EXPECT_EQ(TableCheck::Check(limits, empty), "");
    EXPECT_EQ(TableCheck::Check(limits, samples::Bytes(bytes.begin(), bytes.begin() + 8)), "FZVersionLimitInfoTable: too short for a table (8 bytes) at 0");
}

TEST(TableCheck, JsonToBinaryToJsonIsStableAndKeepsAbsentApartFromEmpty) {
    const TableRoot& unlock = Root("FunctionUnlockTable");
    samples::Bytes bytes = samples::FunctionUnlocks({{"Team", 1, std::vector<int32_t>{5}, 0}, {"", 2, std::nullopt, 3}});
    std::string json, again, error;
    ASSERT_TRUE(TableCheck::ToJson(unlock, bytes, json, error)) << error;
    EXPECT_NE(json.find("\"FunctionName\": \"\""), std::string::npos) << json;
    std::vector<uint8_t> rebuilt;
    ASSERT_TRUE(TableCheck::FromJson(unlock, json, rebuilt, error)) << error;
    ASSERT_TRUE(TableCheck::ToJson(unlock, rebuilt, again, error)) << error;
    EXPECT_EQ(json, again);
    // The rebuilt table reads as the original: row 1 has no Level at all.
    auto* t = flatbuffers::GetRoot<FunctionUnlockTables::FunctionUnlockTable>(rebuilt.data());
    EXPECT_EQ(t->Data()->Get(1)->Level(), nullptr);
    EXPECT_NE(t->Data()->Get(1)->FunctionName(), nullptr);
    EXPECT_EQ(t->Data()->Get(1)->TaskId(), 3);

    EXPECT_FALSE(TableCheck::FromJson(unlock, "{ \"Data\": [ { \"Level\": \"x\" } ] }", rebuilt, error));
    EXPECT_NE(error, "");
    EXPECT_FALSE(TableCheck::ToJson(unlock, Damage(bytes, Fault::Vector), json, error));
    EXPECT_EQ(error.rfind("Data: vector runs past the end", 0), 0u) << error;
}

// A number its field cannot hold, or no number at all, is refused naming the
// field and the value: the text parser alone would write 1e400 or 1e39 as an
// infinite float and 1e20 into an int as whatever it wraps to.
TEST(TableCheck, JsonNumbersTheirFieldsCannotHoldAreRefusedNamingThem) {
    const TableRoot& grid = Root("AreaRenderGrid");
    struct Case {
        std::string json, error;
    };
    const Case cases[] = {
        {R"({"GridStep": 1e400})", "not JSON: number overflow parsing '1e400'"},
        {R"({"GridStep": -1e400})", "not JSON: number overflow parsing '-1e400'"},
        {R"({"GridStep": 1e39})", "GridStep: 1e+39 is out of range for a float"},
        {R"({"GridStep": 2, "GridInfos": [{"Fid": 1, "MinMax": {"X": 0, "Y": -3.5e38}}]})",
         "GridInfos[0].MinMax.Y: -3.5e+38 is out of range for a float"},
        {R"({"Coords": [{"X": 1, "Y": 99999999999999999999}]})",
         "Coords[0].Y: 1e+20 does not fit a 32-bit whole number (-2147483648..2147483647)"},
        {R"({"GridInfos": [{"Fid": 1, "GridCoords": [1, 4294967296]}]})",
         "GridInfos[0].GridCoords[1]: 4294967296 does not fit a 32-bit whole number"},
        {R"({"GridInfos": [{"Fid": 18446744073709551615}]})", "GridInfos[0].Fid: 18446744073709551615 does not fit a 64-bit"},
        {R"({"Coords": [{"X": 1.5}]})", "Coords[0].X: 1.5 is not a whole number"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(TableCheck::FromJson(grid, c.json, bytes, error)) << c.json;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.json << ": " << error;
    }
    // A number where a text belongs, or a text that is no number, is the parser's own fault to tell.
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(TableCheck::FromJson(grid, R"({"GridStep": "wide"})", bytes, error));
    EXPECT_NE(error, "");
    // What a float field holds at its edge, and the dump's spelling of a float that is no number, still write.
    for (const char* good : {R"({"GridStep": 3.4e38})", R"({"GridStep": "inf"})", R"({"GridStep": 2, "Coords": [{"X": -2147483648}]})"}) {
        EXPECT_TRUE(TableCheck::FromJson(grid, good, bytes, error)) << good << ": " << error;
    }
}

}  // namespace table_check_test
}  // namespace
}  // namespace tables
