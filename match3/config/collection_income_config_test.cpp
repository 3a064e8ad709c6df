/*
 * Feeds hand-built income tables through the bridge fixture and checks what the scoring queries
 * return. The load helper follows the order the class needs: ask IsNeedLoad, then LoadTable, then
 * ReadTable. Besides the value rules, the tests cover short rows, weakly aligned data, the single
 * read per run, and the retry after a table was refused. The class under test keeps its state in
 * statics, so the fixture resets it around each test.
 */
#include "match3/config/collection_income_config.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "match3/bridge/testing/table_fixture.h"
#include "match3/config/income_table_generated.h"
#include "match3/config/un_income_table_generated.h"

namespace {
namespace collection_income_config_test {

using namespace Core;

// Describes one row, including rows with fields left out: withIncomes = false omits the vector
// altogether, which differs from writing an empty one.
struct IncomeRow {
    const char* type;  // nullptr: no name field
    std::vector<int64_t> incomes;
    bool withIncomes = true;
};

std::vector<uint8_t> incomeTable(const std::vector<IncomeRow>& rows) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<::HitSystem::Income>> offs;
    // Row ids merely count up from 1; the reader under test looks at the type name and the incomes
    // alone.
    int id = 1;
    for (const auto& r : rows) {
        // Offset 0 tells FlatBuffers to leave the field out, so the accessor returns null for it.
        auto name = r.type ? fbb.CreateString(r.type) : 0;
        auto incomes = r.withIncomes ? fbb.CreateVector(r.incomes) : 0;
        offs.push_back(::HitSystem::CreateIncome(fbb, id++, name, incomes));
    }
    fbb.Finish(::HitSystem::CreateIncomeTable(fbb, fbb.CreateVector(offs)));
    return test_support::finished(fbb);
}

// Repeated keys are written as given, which lets a test build a table the reader must refuse.
std::vector<uint8_t> unIncomeTable(const std::vector<std::pair<const char*, int32_t>>& rows) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<::HitSystem::UnIncome>> offs;
    for (const auto& [key, value] : rows) offs.push_back(::HitSystem::CreateUnIncome(fbb, 0, fbb.CreateString(key), value));
    fbb.Finish(::HitSystem::CreateUnIncomeTable(fbb, fbb.CreateVector(offs)));
    return test_support::finished(fbb);
}

class CollectionIncomeConfigTest : public ::testing::Test {
protected:
    // Resets before the test as well as after it, so a map or loaded mark left by other code in
    // the same process cannot leak in. A test that wants other data replaces an entry of fx.tables
    // before calling load.
    void SetUp() override {
        CollectionIncomeConfig::ResetForTest();
        fx.tables["HitSystem/Income"] = incomeTable({{"Bomb", {300, 200, 5}}, {"WaterMap", {40, 30, 20, 99}}});
        fx.tables["HitSystem/UnIncome"] = unIncomeTable({{"Rope_NoTarget", 12}, {"Target0", -3}});
    }
    void TearDown() override { CollectionIncomeConfig::ResetForTest(); }
    bool load() {
        // A finished load counts as success without touching the bridge; ReadOncePerRun relies on
        // this early return.
        if (!CollectionIncomeConfig::IsNeedLoad()) return true;
        CollectionIncomeConfig::LoadTable();
        return CollectionIncomeConfig::ReadTable();
    }
    test_support::TableFixture fx;
};

TEST_F(CollectionIncomeConfigTest, IncomeByGoalAndExposure) {
    ASSERT_TRUE(load());
    struct Case {
        ItemType type;
        bool goal, exposed;
        int64_t income;
    };
    // WaterMap has four incomes, of which the last, 99, is not used by any rule: covered and no
    // goal gives 20 - 10 = 10. Cat shows that a missing row gives 0 even for an exposed goal item.
    const Case cases[] = {
        {ItemType::Bomb, true, true, 300},     {ItemType::Bomb, true, false, 200},
        {ItemType::Bomb, false, true, 5},      {ItemType::Bomb, false, false, -5},  // [2] minus 10
        {ItemType::WaterMap, false, false, 10}, {ItemType::Cat, true, true, 0},    // no row
    };
    for (const Case& c : cases)
        EXPECT_EQ(CollectionIncomeConfig::GetIncomeByConfig(c.type, c.goal, c.exposed), c.income)
            << ToInt(c.type) << " " << c.goal << c.exposed;
    EXPECT_EQ(CollectionIncomeConfig::GetValueByKey("Rope_NoTarget"), 12);
    EXPECT_EQ(CollectionIncomeConfig::GetValueByKey("Target0"), -3);
    // An unknown name reads as 0, which a caller cannot tell from a row that stores 0.
    EXPECT_EQ(CollectionIncomeConfig::GetValueByKey("Target1"), 0);
    EXPECT_TRUE(fx.errors.empty());
}

TEST_F(CollectionIncomeConfigTest, RowsKeyedByMemberNameOrNumber) {
    EXPECT_EQ(CollectionIncomeConfig::IncomeKeyOf(ItemType::WaterMap), "WaterMap");
    const auto unnamed = static_cast<ItemType>(40047);
    // The case depends on this number having no enum name; should the enum gain one, the test
    // stops here instead of failing later for an unclear reason.
    ASSERT_EQ(ItemTypeName(unnamed), nullptr);
    EXPECT_EQ(CollectionIncomeConfig::IncomeKeyOf(unnamed), "40047");
    fx.tables["HitSystem/Income"] = incomeTable({{"40047", {1, 2, 3}}});
    ASSERT_TRUE(load());
    // The query has to arrive at the row through the same number text, "40047".
    EXPECT_EQ(CollectionIncomeConfig::GetIncomeByConfig(unnamed, true, true), 1);
}

TEST_F(CollectionIncomeConfigTest, ShortAndEmptyRowsAreKeptAndReadAsZero) {
    fx.tables["HitSystem/Income"] =
        incomeTable({{"Bomb", {7}}, {"Cat", {}, false}, {nullptr, {1, 2, 3}}});
    ASSERT_TRUE(load());
    // Bomb with one value and Cat with no vector are logged once each; the nameless row has three
    // values and is not.
    EXPECT_EQ(std::count(fx.errors.begin(), fx.errors.end(),
                         "FlatbufferObjManager.GetObject Error: HitSystem/Income.bin IncomesArray < 3"),
              2);
    EXPECT_EQ(CollectionIncomeConfig::GetIncomeByConfig(ItemType::Bomb, true, true), 7);
    EXPECT_EQ(CollectionIncomeConfig::GetIncomeByConfig(ItemType::Bomb, true, false), 0);
    // The missing third value counts as 0 and the deduction still applies, giving 0 - 10 = -10.
    EXPECT_EQ(CollectionIncomeConfig::GetIncomeByConfig(ItemType::Bomb, false, false), -10);
    EXPECT_EQ(CollectionIncomeConfig::GetIncomeByConfig(ItemType::Cat, false, true), 0);
    // A table without rows, and rows without fields, read as nothing.
    flatbuffers::FlatBufferBuilder fbb;
    // Finished without setting any field, so Data() is null and the read succeeds with an empty
    // map.
    fbb.Finish(::HitSystem::UnIncomeTableBuilder(fbb).Finish());
    fx.tables["HitSystem/UnIncome"] = test_support::finished(fbb);
    // The first load succeeded, so without this reset the next one would return early and not see
    // the new table.
    CollectionIncomeConfig::ResetForTest();
    ASSERT_TRUE(load());
    EXPECT_EQ(CollectionIncomeConfig::GetValueByKey("Rope_NoTarget"), 0);
}

TEST_F(CollectionIncomeConfigTest, IncomesAtA4ByteBoundaryRead) {
    // Hand-laid table: one row "Bomb" whose two 64-bit incomes start 4 bytes
    // past an 8-byte boundary, which the verifier allows.
    fx.tables["HitSystem/Income"] = {
        0x0c, 0x00, 0x00, 0x00, 0x06, 0x00, 0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x04, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x08, 0x00,
        0x04, 0x00, 0x00, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x1c, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x2c, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf9, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0x04, 0x00, 0x00, 0x00, 0x42, 0x6f, 0x6d, 0x62, 0x00, 0x00, 0x00, 0x00};
    ASSERT_TRUE(load());
    EXPECT_EQ(CollectionIncomeConfig::GetIncomeByConfig(ItemType::Bomb, true, true), 300);
    // A negative value needs its high bytes intact, so it would expose a copy that took fewer than
    // eight bytes.
    EXPECT_EQ(CollectionIncomeConfig::GetIncomeByConfig(ItemType::Bomb, true, false), -7);
}

TEST_F(CollectionIncomeConfigTest, ReadOncePerRun) {
    ASSERT_TRUE(load());
    EXPECT_FALSE(CollectionIncomeConfig::IsNeedLoad());
    // Emptied so that any entry found later must come from the second load.
    fx.reads.clear();
    fx.tables["HitSystem/Income"] = incomeTable({{"Bomb", {1, 1, 1}}});
    ASSERT_TRUE(load());  // the next level reads nothing
    EXPECT_TRUE(fx.reads.empty());
    // The fixture now offers 1 for this item; getting 300 proves that the first table is still in
    // use.
    EXPECT_EQ(CollectionIncomeConfig::GetIncomeByConfig(ItemType::Bomb, true, true), 300);
}

TEST_F(CollectionIncomeConfigTest, BadTablesReadAsEmptyAndAreTriedAgain) {
    const auto good = fx.tables["HitSystem/Income"];
    // Half of a good table: its start is well formed, but the content runs past the end of the
    // buffer.
    std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() / 2);
    // Four inputs are not a whole table, while the last is well formed and is refused just for its
    // repeated type.
    const std::vector<std::vector<uint8_t>> bad = {{}, {1, 2, 3}, std::vector<uint8_t>(32, 0xff), cut,
                                                   incomeTable({{"Bomb", {1, 2, 3}}, {"Bomb", {4, 5, 6}}})};
    for (const auto& bytes : bad) {
        // Starts each bad table from empty maps and no loaded mark; the errors are cleared too, so
        // the log check below sees this round's messages.
        CollectionIncomeConfig::ResetForTest();
        fx.errors.clear();
        fx.tables["HitSystem/Income"] = bytes;
        EXPECT_FALSE(load());
        EXPECT_TRUE(fx.logged("HitSystem/Income"));
        EXPECT_TRUE(CollectionIncomeConfig::IsNeedLoad());
        EXPECT_EQ(CollectionIncomeConfig::GetIncomeByConfig(ItemType::Bomb, true, true), 0);
        EXPECT_EQ(CollectionIncomeConfig::GetValueByKey("Rope_NoTarget"), 12);  // the other table still reads
    }
    // The income table is still the one with the repeated type from the last round, so both tables
    // fail in this load.
    fx.tables.erase("HitSystem/UnIncome");
    EXPECT_FALSE(load());
    EXPECT_TRUE(fx.logged("HitSystem/UnIncome"));
    // The next level finds both tables and loads them.
    fx.tables["HitSystem/Income"] = good;
    fx.tables["HitSystem/UnIncome"] = unIncomeTable({{"Water_Target", 8}, {"Water_Target", 9}});
    // The income table is good by now, yet one refused table is enough to keep the loaded mark
    // off, so the next call reads both again.
    EXPECT_FALSE(load());  // a repeated key refuses the table
    fx.tables["HitSystem/UnIncome"] = unIncomeTable({{"Water_Target", 8}});
    EXPECT_TRUE(load());
    EXPECT_EQ(CollectionIncomeConfig::GetIncomeByConfig(ItemType::Bomb, true, true), 300);
    EXPECT_EQ(CollectionIncomeConfig::GetValueByKey("Water_Target"), 8);
    // The mark flips just once both tables have been read in the same load.
    EXPECT_FALSE(CollectionIncomeConfig::IsNeedLoad());
}

}  // namespace collection_income_config_test
}  // namespace
