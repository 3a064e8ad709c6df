// The tables the scripts read by name: every column of every row type sits at
// the slot, with the wire type, that the scripts' own reader of the same
// layout expects, and reads back what was written or its default.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tables/activity_merge_event_table_generated.h"
#include "tables/game_config_rings_generated.h"
#include "tables/gift_pack_table_generated.h"
#include "tables/shop_data_table_generated.h"
#include "tables/table_accessor.h"
#include "tables/table_check.h"
#include "tables/table_json_samples.h"

namespace tables {
namespace {
namespace script_tables_test {

// Row type -> its columns in slot order ("Name:type"; i int32, f float32,
// b bool, s string, vi vector of int32, vt vector of tables).
struct Layout {
    const char* root;
    const char* row;  // qualified
    const char* columns;
};

// The gift pack family: one layout at four lengths.
const std::string kGiftPack =
    "ID:i Name:s Priority:i Type:i TypeID:i LoopNum:i NormalBtnIcon:s PreMode:s PrePrefab:i Entry:i CollectInfo:s "
    "PreCollectInfo:s ForcePopupType:s Cooldown:f MaxCount:i Dependency:b Exclusive:s OpenType:i NeedNet:b Version:s "
    "TimeType:i BeginTime:s EndTime:s Duration:f Level:i TaskID:i Blacklist:s Whitelist:s ActivityEndEarly:i "
    "ReachMinNum:i BubbleTextID:i MaxOpenNum:i RedPointConditions:s NewPopupNum:i RemainingTimePopup:s ShopPrefab:vi "
    "AbTest:s AbTestGroup:s EndEarlyCondition:s ModuleID:i OpenTime:s CloseTime:s Average:i OpenDay:i PopCount:s "
    "PopCondition:s GroupId:s";

// Reads words split at white space and joins them with single spaces, stopping early if the text
// runs out. Leading("ID:i Name:s Priority:i", 2) gives "ID:i Name:s".
std::string Leading(const std::string& columns, size_t count) {
    std::istringstream in(columns);
    std::string out, c;
    for (size_t i = 0; i < count && in >> c; ++i) out += (i ? " " : "") + c;
    return out;
}

// The expected side of the layout test, written by hand so that it does not depend on the schemas
// it is compared with. A column's place in its string is its slot, so inserting one in the middle
// shifts the slots of those after it. The four gift pack rows are prefixes of kGiftPack: 33
// columns end at RedPointConditions, 39 at EndEarlyCondition, 46 at PopCondition and 47 at
// GroupId.
std::vector<std::pair<std::string, std::string>> Layouts() {
    std::vector<std::pair<std::string, std::string>> v = {
        // Shop: the pack and list families move their shared columns between slots.
        {"ShopData.shop_item",
         "StoreId:i PackId:s PackName:i PackIcon:i PackPrefab:i PackPrice:f Discount:f LimitTimes:i CycleType:i "
         "LimitCycle:s PackType:s DiscountPackage:i RewardContent:s"},
        {"ShopData.shop_item_T0",
         "StoreId:i AbTestName:s GroupInfo:s PackId:s PackName:i PackIcon:i PackPrefab:i PackPrice:f RewardContent:s "
         "Discount:f LimitTimes:i LimitExclusion:i LimitStartTime:s LimitEndTime:s LimitDuration:i CycleType:i "
         "LimitCycle:s LimitUserTag:s LimitPriority:i ExtraCoin:i ExtraCoinName:i PackType:s"},
        {"ShopData.shop_item_T1",
         "StoreId:i AbTestName:s GroupInfo:s PackId:s PackIdAndroid:s PackName:i PackIcon:i PackPrefab:i PackPrice:f "
         "RewardContent:s Discount:f LimitTimes:i LimitExclusion:i LimitStartTime:s LimitEndTime:s LimitDuration:i "
         "CycleType:i LimitCycle:s LimitUserTag:s LimitPriority:i ExtraCoin:i ExtraCoinName:i PackType:s"},
        {"ShopData.special_item",
         "StoreId:i PackId:s PackName:i PackIcon:i PackPrefab:i PackPrice:f PackType:s RewardContent:s AbTest:s "
         "AbTestGroup:s GiftIdList:s ShowType:s UseLuaName:s DisplayPriority:i"},
        {"ShopData.shop_list",
         "StoreId:i PackId:s PackType:s PackSubType:i AbTest:s AbTestGroup:s GiftIdList:s DisplayType:s ShowType:s "
         "UseLuaName:s DisplayPriority:i"},
        {"ShopData.shop_list_T0",
         "StoreId:i PackId:s PackType:s PackSubType:i AbTest:s AbTestGroup:s GiftIdList:s DisplayType:s ShowType:s "
         "UseLuaName:s DisplayPriority:i"},
        {"ShopData.shop_list_T1", "StoreId:i PackId:s PackIdAndroid:s PackType:s PackSubType:i"},
        {"ShopData.shop_list_T2", "StoreId:i PackId:s PackType:s PackSubType:i AbTest:s AbTestGroup:s GiftIdList:s"},
        {"ShopData.shop_display",
         "Label:i Pack:s Coin:s SpecialPackLimit:i PackLimit:i CoinLimit:i PackDisplayOrder:s CoinDisplayOrder:s"},
        {"ShopData.Shop_Label", "LabelID:i LabelPriority:i LabelName:i LabelType:i"},
        {"ShopData.shopRank", "ID:i Amount1:i Amount2:i"},
        {"ShopData.shopStage", "ID:i Amount1:i Amount2:i"},
        {"ShopData.shopproductID", "StoreId:i PackId:s RewardContent:s"},
        {"ShopData.item_issued", "PropID:i CreateRange:s CreateNum:i"},
        // Gift packs.
        {"GiftPackTables.GiftPack_T1", Leading(kGiftPack, 33)},
        {"GiftPackTables.GiftPack", Leading(kGiftPack, 39)},
        {"GiftPackTables.GiftPack_T0", Leading(kGiftPack, 46)},
        {"GiftPackTables.GiftPack_T2", Leading(kGiftPack, 47)},
        {"GiftPackTables.GiftPackStage",
         "ID:i Group:i Rank:i ProductList:s PopupCount:i OpenCount:i Type:i Amount1:i Amount2:i DownTarget:i "
         "TitleLanguageID:s InfoLanguageID:s Mode:s Prefab:i ModuleID:i RepeatProductList:s"},
        {"GiftPackTables.GiftProduct",
         "ID:i ProductID:s Icon:i Price:i OriginalPrice:i Discount:f NotOpenReward:i RewardList:s ExtraRewards:i "
         "CustomizedRewards:s Count:i BoxIcon:s ModuleID:i"},
        {"GiftPackTables.GiftPackRank", "ID:i Amount1:i Amount2:i"},
        {"GiftPackTables.GiftPackCountry", "ID:i Country:s Tier:i StartStageA:i StartStageB:i"},
        {"GiftPackTables.Collect",
         "ID:i CollectType:i TargetType:i TargetParam:i TimeType:i Time:i CompareType:i Data:i Count:i"},
        // Elements.
        {"ElementsConfigTables.ElementsConfig", "Id:i Zorder:i"},
        {"ElementsConfigTables.commonRes", "Id:i Zorder:i"},
        {"ElementsConfigTables.commonAudioRes", "AudioIds:vi Id:i Zorder:i"},
        {"ElementsConfigTables.gameItems", "GameItemType:i Id:i"},
        {"ElementsConfigTables.gameItemsAudio", "GameItemType:i AudioIds:vi"},
        {"ElementsConfigTables.mapItems", "MapItemType:i Id:i"},
        {"ElementsConfigTables.borderItems", "BorderItemType:i Id:i"},
        // The merge event.
        {"ActivityMergeEvent.MergeItemData",
         "ItemType:i ItemID:i LanguageID:i SeriesLanguageID:i PicturePath:s GeneratePicturePath:s GenerateTimes:i "
         "RequiredItem:vi GenerateID:vi GenerateWeight:vi GenerateGuaranteed:vi GernerateNumber:i CoolDownTime:i "
         "AccelerateGold:i"},
        {"ActivityMergeEvent.MergeUpgradeData",
         "ItemSeries:i ItemLevel:i ItemID:i Probability:i BubbleGold:i CobwebGold:i ItemSource:i"},
        {"ActivityMergeEvent.Icon", "IconNum:i IconPath:s"},
        {"ActivityMergeEvent.Icon_2", "PicNum:i PicPath:s"},
        {"ActivityMergeEvent.MergeBuyEnergy", "StrengthPurchaseTimes:i CoinNeeded:i StrengthNum:i"},
        {"ActivityMergeEvent.MergeOrder1", "Order1Num:i Order1RequiredItem:s Order1RewardNum:i Order1Award:s Cycle:i"},
        {"ActivityMergeEvent.MergeOrder2", "Order2Num:i Order2RequiredItem:s Order2RewardNum:i Order2Award:s Cycle:i"},
        {"ActivityMergeEvent.MergePuzzle", "ID:i ModuleID:i Name:s Path:s"},
        {"ActivityMergeEvent.MergeReward",
         "AwardLevel:i LevelUpPoints:i TotalPoints:i Award:s AwardType:i AwardIcon:s BoxPic:s ClickTextForFree:i "
         "AwardCycle:i"},
        {"ActivityMergeEvent.MergeShopByCoin", "ID:i CoinShopItem:i CoinShopPrice:vi CoinShopStock:i"},
        {"ActivityMergeEvent.MergeShopByCoinRefresh", "RefreshTimes:i RefreshPrice:i"},
        {"ActivityMergeEvent.MergeShopByPurchase", "ProductID:i PackageType:i PackItemNum:s PackPrice:f"},
        {"ActivityMergeEvent.Multilanguage", "MultilanguageID:i GroupID:i"},
        // Layouts and rings (roots of their own, no Data vector).
        {"MergeGame.MergeGridMap", "Grids:vt"},
        {"MergeGame.MergeRowGrid", "Element:vi"},
        {"GameConfig.IntArrayRing", "Key:i Positions:vi"},
        {"GameConfig.RowColRing", "Key:i Positions:vt"},
        {"GameConfig.RowCol", "Row:i Col:i"},
        {"GameConfig.KeyFrameDataList", "Key:i KeyFrameDatas:vt"},
        {"GameConfig.KeyFrameData", "Type:i T:i Dur:i V:f"},
    };
    return v;
}

// Translates a schema type into the code the layout strings use. Types without a code give "?" or
// "v?", which no layout contains, so a column of an unexpected type fails the comparison instead
// of passing unnoticed.
std::string TypeCode(const reflection::Field* f) {
    using reflection::BaseType;
    switch (f->type()->base_type()) {
        case BaseType::Int: return "i";
        case BaseType::Float: return "f";
        case BaseType::Bool: return "b";
        case BaseType::String: return "s";
        case BaseType::Vector: return f->type()->element() == BaseType::Obj ? "vt" : (f->type()->element() == BaseType::Int ? "vi" : "v?");
        default: return "?";
    }
}

// Searches by id because a binary schema keeps its fields sorted by name, so a position in
// fields() is not a slot. Null means that no column has this slot.
const reflection::Field* FieldAtSlot(const reflection::Object* obj, size_t slot) {
    for (const reflection::Field* f : *obj->fields())
        if (f->id() == slot) return f;
    return nullptr;
}

// The schema that declares a qualified row: the first registered root of its namespace.
const reflection::Schema* SchemaDeclaring(const std::string& qualified) {
    for (const TableRoot& r : TableRegistry::Roots()) {
        const reflection::Schema* s = samples::SchemaOf(r);
        // Whichever schema is returned is known to hold the row, so the caller can look the object
        // up again in it without a null check.
        if (samples::SchemaObject(s, qualified) != nullptr) return s;
    }
    return nullptr;
}

TEST(ScriptTables, EveryColumnSitsAtItsSlotWithItsWireType) {
    for (const auto& [row, columns] : Layouts()) {
        const reflection::Schema* schema = SchemaDeclaring(row);
        // An ASSERT ends the whole test at this row, since everything after it reads the schema.
        // The EXPECT checks further down let the loop go on, so one run can report several wrong
        // columns.
        ASSERT_NE(schema, nullptr) << row;
        const reflection::Object* obj = samples::SchemaObject(schema, row);
        std::istringstream in(columns);
        std::string col;
        size_t slot = 0;
        // slot counts along with the words, so after the loop it equals the number of columns in
        // the list.
        for (; in >> col; ++slot) {
            // Splits at the colon: "AudioIds:vi" gives the name AudioIds and the type code vi.
            const std::string name = col.substr(0, col.find(':'));
            const std::string type = col.substr(col.find(':') + 1);
            const reflection::Field* f = FieldAtSlot(obj, slot);
            ASSERT_NE(f, nullptr) << row << " slot " << slot;
            EXPECT_EQ(f->name()->str(), name) << row << " slot " << slot;
            EXPECT_EQ(TypeCode(f), type) << row << "." << name;
        }
        // The loop has shown that every listed slot is filled, so an equal count means the schema
        // has no further column. For "Id:i Zorder:i" slot ends at 2, and a third field in the
        // schema would fail here.
        EXPECT_EQ(obj->fields()->size(), slot) << row << ": columns past the list";
        // Rows of a Data vector are registered by their root, the row's name followed by Table;
        // the layout and ring roots by their own name.
        const std::string rowName = row.substr(row.find('.') + 1);
        const bool ownRoot = row.rfind("MergeGame.", 0) == 0 || row.rfind("GameConfig.", 0) == 0;
        if (!ownRoot) {
            // For ShopData.shop_item this looks up the root shop_itemTable.
            EXPECT_NE(TableRegistry::Find(rowName + "Table"), nullptr) << row;
        }
    }
}

// Reads column f of a row table through the schema and checks it against the
// sample value (set) or the column's default (absent row).
void ExpectColumn(const reflection::Schema* schema, const flatbuffers::Table& t, const reflection::Field* f, bool set,
                  const std::string& where) {
    using reflection::BaseType;
    // The type decides which reflection accessor may read the column; the checks below follow the
    // same order of types as the sample values: strings, floats, bools, vectors, then plain
    // integers.
    const BaseType bt = f->type()->base_type();
    const std::string at = where + "." + f->name()->str();
    if (bt == BaseType::String) {
        const flatbuffers::String* s = flatbuffers::GetFieldS(t, *f);
        if (set) {
            // ASSERT returns from this call only, so the caller still goes on to the next column.
            // It is needed here because the next line reads through s.
            ASSERT_NE(s, nullptr) << at;
            // The sample text of a string column is the column's own name, so a value read from a
            // neighbouring slot would show up as the wrong name.
            EXPECT_EQ(s->str(), f->name()->str()) << at;
        } else {
            EXPECT_EQ(s, nullptr) << at;
        }
    } else if (bt == BaseType::Float) {
        // Exact comparison works for samples such as 13.5 in slot 13 or 3.5 in slot 3, which
        // binary floats hold without rounding.
        EXPECT_EQ(flatbuffers::GetAnyFieldF(t, *f), set ? samples::SampleFloat(f) : 0.0) << at;
    } else if (bt == BaseType::Bool) {
        // A bool is stored as a one-byte integer, so the integer accessor reads it as 0 or 1.
        EXPECT_EQ(flatbuffers::GetAnyFieldI(t, *f), set ? 1 : 0) << at;
    } else if (bt == BaseType::Vector) {
        const flatbuffers::VectorOfAny* v = flatbuffers::GetFieldAnyV(t, *f);
        // An absent vector reads as null, not as a vector of length zero, so the check must return
        // before size() is called on it.
        if (!set) {
            EXPECT_EQ(v, nullptr) << at;
            return;
        }
        ASSERT_NE(v, nullptr) << at;
        // Each sample vector has two elements. For tables, the first row has every column set and
        // the second has none, which covers the set and the default case in one file.
        ASSERT_EQ(v->size(), 2u) << at;
        if (f->type()->element() == BaseType::Obj) {
            const reflection::Object* child = schema->objects()->Get(f->type()->index());
            // VectorOfAny knows its length but not its element type, so the cast supplies it.
            // Table rows are stored as offsets, which Get follows to the row itself.
            auto* tables = reinterpret_cast<const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::Table>>*>(v);
            for (const reflection::Field* cf : *child->fields()) {
                // Goes down into nested rows with the same rules: a root's Data leads to its rows,
                // and a row's own table vectors to theirs. A child checked as absent returns at
                // its null vectors, so only the filled rows are followed deeper.
                ExpectColumn(schema, *tables->Get(0), cf, true, at + "[0]");
                ExpectColumn(schema, *tables->Get(1), cf, false, at + "[1]");
            }
        } else {
            // The two sample integers are the slot and the slot plus one. Positions of
            // IntArrayRing sits in slot 1, so it must hold 1 and 2.
            EXPECT_EQ(flatbuffers::GetAnyVectorElemI(v, f->type()->element(), 0), f->id()) << at;
            EXPECT_EQ(flatbuffers::GetAnyVectorElemI(v, f->type()->element(), 1), f->id() + 1) << at;
        }
    } else {
        // Expecting 0 for an absent column also requires that no integer column declares another
        // default in its schema.
        EXPECT_EQ(flatbuffers::GetAnyFieldI(t, *f), set ? samples::SampleInteger(f) : 0) << at;
    }
}

// The roots this family of tables adds.
bool IsScriptRoot(const TableRoot& r) {
    // rfind with position 0 can match only at the start, which makes it a prefix test. The
    // trailing dot ends the namespace name, so a longer namespace with the same beginning does not
    // match.
    for (const char* ns : {"ShopData.", "GiftPackTables.", "ElementsConfigTables.", "ActivityMergeEvent.", "GameConfig.",
                           "MergeGame."})
        if (r.qualified.rfind(ns, 0) == 0) return true;
    return false;
}

TEST(ScriptTables, EveryRootReadsBackEachColumnOrItsDefault) {
    // Counts the roots checked, so that the test cannot pass when the prefixes match nothing in
    // the registry.
    size_t roots = 0;
    for (const TableRoot& r : TableRegistry::Roots()) {
        if (!IsScriptRoot(r)) continue;
        ++roots;
        std::vector<uint8_t> bytes;
        std::string error;
        // The sample goes from JSON to binary through the same conversion the tables use, and
        // r.name in the message tells which root failed.
        ASSERT_TRUE(TableCheck::FromJson(r, samples::EveryColumnJson(r), bytes, error)) << r.name << ": " << error;
        // Check returns an empty string for bytes it accepts. This has to come before GetAnyRoot,
        // which follows offsets in the buffer without verifying them.
        ASSERT_EQ(TableCheck::Check(r, bytes), "") << r.name;
        const reflection::Schema* schema = samples::SchemaOf(r);
        const reflection::Object* obj = samples::SchemaObject(schema, r.qualified);
        const flatbuffers::Table& root = *flatbuffers::GetAnyRoot(bytes.data());
        // The root's own columns are all set. Absent columns are covered further down, where
        // ExpectColumn reaches the second row of each table vector.
        for (const reflection::Field* f : *obj->fields()) ExpectColumn(schema, root, f, true, std::string(r.name));
    }
    EXPECT_NE(roots, 0u);
}

TEST(ScriptTables, GeneratedReadersAgreeOnShortFilesAbsentColumnsAndTheCollectDataColumn) {
    // Builds the sample file of one root by name. The caller must keep the returned bytes alive
    // while it uses pointers from GetRoot, because those point into the buffer.
    auto build = [](std::string_view rootName) {
        const TableRoot* r = TableRegistry::Find(rootName);
        std::vector<uint8_t> bytes;
        std::string error;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and would not compile
        // in a lambda that returns the bytes.
        EXPECT_TRUE(TableCheck::FromJson(*r, samples::EveryColumnJson(*r), bytes, error)) << error;
        return bytes;
    };
    // A file of the shortest gift pack rows read as the longest: slots 33 to 46 read their defaults.
    std::vector<uint8_t> t1 = build("GiftPack_T1Table");
    // Reading one type as the other works because the shorter layout is a prefix of the longer one
    // and both roots keep their rows in Data. A generated reader checks the slot against the
    // length of the row's vtable and gives the default for slots past its end.
    const auto* asT2 = flatbuffers::GetRoot<GiftPackTables::GiftPack_T2Table>(t1.data());
    ASSERT_EQ(Length(asT2->Data()), 2u);
    const GiftPackTables::GiftPack_T2* row = asT2->Data()->Get(0);
    // Integer samples are 1000 plus the slot, so ID in slot 0 reads 1000; the float in slot 13
    // below reads 13.5.
    EXPECT_EQ(row->ID(), 1000);
    EXPECT_EQ(row->Cooldown(), 13.5f);
    EXPECT_TRUE(row->Dependency());
    // Slot 32 is the last one the short rows have. NewPopupNum in slot 33 is the first that falls
    // back to its default, and GroupId in slot 46 is the last.
    EXPECT_EQ(View(row->RedPointConditions()), "RedPointConditions");
    EXPECT_EQ(row->NewPopupNum(), 0);
    EXPECT_EQ(row->ShopPrefab(), nullptr);
    EXPECT_EQ(row->ModuleID(), 0);
    EXPECT_EQ(row->GroupId(), nullptr);
    // A row with no columns: zeros, false, null strings and no vector.
    const GiftPackTables::GiftPack_T2* none = asT2->Data()->Get(1);
    EXPECT_EQ(none->ID(), 0);
    EXPECT_EQ(none->Duration(), 0.0f);
    EXPECT_FALSE(none->NeedNet());
    EXPECT_EQ(none->Name(), nullptr);

    // Collect's int32 column Data against the root's vector Data.
    std::vector<uint8_t> collect = build("CollectTable");
    const auto* collects = flatbuffers::GetRoot<GiftPackTables::CollectTable>(collect.data());
    ASSERT_EQ(Length(collects->Data()), 2u);
    // The row's Data sits in slot 7, hence 1007. The outer Data() is the vector of rows and the
    // inner one the integer column, so mixing them up would not give this number.
    EXPECT_EQ(collects->Data()->Get(0)->Data(), 1007);
    EXPECT_EQ(collects->Data()->Get(1)->Data(), 0);

    // A root without its Data column has no rows; a ring without positions has none.
    flatbuffers::FlatBufferBuilder fbb;
    // Create without further arguments writes no Data offset, so Data() is null, and Length has to
    // count a null vector as zero.
    fbb.Finish(ShopData::Createshop_item_T1Table(fbb));
    const auto* empty = flatbuffers::GetRoot<ShopData::shop_item_T1Table>(fbb.GetBufferPointer());
    EXPECT_EQ(Length(empty->Data()), 0u);
    flatbuffers::FlatBufferBuilder ring;
    // The key is 7 because a scalar equal to its default is left out of the buffer: a key of 0
    // would read back the same even if it had never been written.
    ring.Finish(GameConfig::CreateIntArrayRing(ring, 7));
    const auto* r = flatbuffers::GetRoot<GameConfig::IntArrayRing>(ring.GetBufferPointer());
    EXPECT_EQ(r->Key(), 7);
    EXPECT_EQ(Length(r->Positions()), 0u);

    // The merge shop's float column and the coin price vector.
    std::vector<uint8_t> purchase = build("MergeShopByPurchaseTable");
    // PackPrice is in slot 3, so its sample is 3.5.
    EXPECT_EQ(flatbuffers::GetRoot<ActivityMergeEvent::MergeShopByPurchaseTable>(purchase.data())->Data()->Get(0)->PackPrice(),
              3.5f);
    std::vector<uint8_t> coins = build("MergeShopByCoinTable");
    const auto* coin = flatbuffers::GetRoot<ActivityMergeEvent::MergeShopByCoinTable>(coins.data())->Data();
    // The filled row has the two sample prices. The empty row has a null vector, which must count
    // as no prices, so callers can loop up to Length without a null check of their own.
    EXPECT_EQ(Length(coin->Get(0)->CoinShopPrice()), 2u);
    EXPECT_EQ(Length(coin->Get(1)->CoinShopPrice()), 0u);
}

}  // namespace script_tables_test
}  // namespace
}  // namespace tables
