// Reading rows in place: absent against empty, short vectors, older files,
// the one-shot byte-builder copy, and which table strings may name assets.

#include <gtest/gtest.h>

#include "runtime/pools/byte_builder.h"
#include "tables/character_tables.h"
#include "tables/table_accessor.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"

namespace tables {
namespace {
namespace table_accessor_test {

using Code::Texts::ByteBuilder;

// Rows 0, 1 and 2 hold no name, an empty name and "Sofa", so each reader has to tell the first two
// apart.
TEST(TableAccessor, AbsentStaysApartFromEmptyAndShortVectorsReadZero) {
    testing::TableFolder folder;
    folder.Put("Furniture/FurnitureType.bytes", samples::FurnitureTypes({{1, std::nullopt}, {2, ""}, {3, "Sofa"}}));
    auto h = OpenTable<Furniture::FurnitureTypeTable>(folder.manager, "Furniture/FurnitureType.bytes");
    ASSERT_TRUE(h);
    const auto* rows = h->table->Data();
    EXPECT_EQ(Text(rows->Get(0)->TypeName()), std::nullopt);
    EXPECT_EQ(Text(rows->Get(1)->TypeName()), std::optional<std::string>(""));
    EXPECT_EQ(GetArray(*h, rows->Get(0)->TypeName()), std::nullopt);
    EXPECT_EQ(GetArray(*h, rows->Get(1)->TypeName()), std::optional<std::vector<uint8_t>>(std::vector<uint8_t>{}));
    EXPECT_EQ(GetArray(*h, rows->Get(2)->TypeName()), (std::optional<std::vector<uint8_t>>({'S', 'o', 'f', 'a'})));
    // The table has three rows, so index 3 is the first one past the end.
    EXPECT_EQ(Row(rows, 3), nullptr);

    // A typed null is needed here, because the templates deduce their element type from the
    // pointer.
    const flatbuffers::Vector<int32_t>* absent = nullptr;
    EXPECT_EQ(Length(absent), 0u);
    EXPECT_EQ(At(absent, 0), 0);
    // rows points into the table that h holds, so the reads through it come before the close.
    CloseTable(h);

    folder.Put("Furniture/Recovery.bin", samples::FnDataRecoveries({{"Node", std::nullopt}, {"Other", std::vector<int64_t>{7}}}));
    auto r = OpenTable<Furniture::Recovery::FnDataRecoveryTable>(folder.manager, "Furniture/Recovery.bin");
    ASSERT_TRUE(r);
    EXPECT_EQ(Length(r->table->FnSelectInfos()->Get(0)->FIds()), 0u);
    EXPECT_EQ(At(r->table->FnSelectInfos()->Get(1)->FIds(), 0), 7);
    // The vector holds one id, so index 1 is past its end and reads 0 instead of touching the
    // bytes behind it.
    EXPECT_EQ(At(r->table->FnSelectInfos()->Get(1)->FIds(), 1), 0);
    EXPECT_EQ(GetArray(*r, r->table->FnSelectInfos()->Get(1)->FIds()), (std::optional<std::vector<int64_t>>(std::vector<int64_t>{7})));
    CloseTable(r);
}

TEST(TableAccessor, AFileWithFewerSlotsReadsTheDefaults) {
    testing::TableFolder folder;
    // Rows written without the trailing fade and area slots.
    folder.Put(HandObjectIndex::kTableName, samples::HandObjects({{4, "Props/Cup", 1, std::nullopt}}));
    HandObjectIndex index(folder.manager);
    ASSERT_TRUE(index.InitHandObjectIdMap());
    // A slot beyond a row's vtable reads as the field's default: 0 for the numbers and null for
    // the string.
    const HandObject::HandObjectConfig* row = index.GetHandObject(4);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->FadeInTime(), 0.f);
    EXPECT_EQ(row->FadeOutTime(), 0.f);
    EXPECT_EQ(row->Area(), 0);
    EXPECT_EQ(row->PrefabName(), nullptr);
}

TEST(TableAccessor, ActiveByteBuilderServesOneCopyThatFits) {
    testing::TableFolder folder;
    // Longer than the builder's 1024 bytes, so the second row can never be served from it.
    const std::string longName(1500, 'x');
    folder.Put("Furniture/FurnitureType.bytes", samples::FurnitureTypes({{1, "Chair"}, {2, longName}}));
    auto h = OpenTable<Furniture::FurnitureTypeTable>(folder.manager, "Furniture/FurnitureType.bytes");
    ASSERT_TRUE(h);
    const auto* rows = h->table->Data();

    // Arming affects the next copy only. The result is then nothing, as for an absent field, and
    // the text has to be fetched from the builder.
    h->ActiveByteBuilder();
    EXPECT_EQ(GetArray(*h, rows->Get(0)->TypeName()), std::nullopt);
    EXPECT_EQ(ByteBuilder::ToString(0), "Chair");
    // One copy only: the next one is a new array again.
    EXPECT_EQ(GetArray(*h, rows->Get(0)->TypeName())->size(), 5u);

    // Too long for the 1024-byte builder: a new array, and the mode is over.
    h->ActiveByteBuilder();
    // A copy that does not fit uses up the mode as well, which the short name on the next line
    // shows by coming back as an array although it would have fitted.
    EXPECT_EQ(GetArray(*h, rows->Get(1)->TypeName())->size(), 1500u);
    EXPECT_EQ(GetArray(*h, rows->Get(0)->TypeName())->size(), 5u);
    // The builder is shared through static calls, so it is reset to keep this text out of later
    // tests.
    ByteBuilder::Reset();
    CloseTable(h);
}

TEST(TableAccessor, AssetNamesThatWouldLeaveTheCatalogueAreRefused) {
    struct Case {
        std::string name;
        bool ok;
    } cases[] = {
        {"Props/Cup", true},
        {"a..b/c", true},
        {"", false},
        {"/etc/passwd", false},
        {"C:/x", false},
        {"../x", false},
        {"Props/../../x", false},
        {"Props\\Cup", false},
        {std::string("Cup\0x", 5), false},
        {std::string(1001, 'a'), false},
    };
    // The cases sit on the edges of the rules: 1001 characters is one over the limit, "a..b/c" has
    // dots inside a segment only, and the NUL case gives its length because a plain literal would
    // end at the NUL.
    for (const Case& c : cases) EXPECT_EQ(!AssetNameFault(c.name).has_value(), c.ok) << c.name;

    // AssetNameFault logs nothing, so the warning with table, row and column is tested through
    // CheckAssetName.
    engine::ScopedLogCapture log;
    EXPECT_FALSE(CheckAssetName("../x", "HandObject/HandObjectConfig.bin", "12", "HandObjectName"));
    EXPECT_TRUE(log.Contains("HandObject/HandObjectConfig.bin: row 12: HandObjectName contains \"..\""));
}

}  // namespace table_accessor_test
}  // namespace
}  // namespace tables
