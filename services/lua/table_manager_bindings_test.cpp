// The scripts' route to table bytes through the real Lua host: exactly the
// file's bytes by name, nil for an empty name, and nil with the quoted line
// for a missing table.

#include "services/lua/table_manager_bindings.h"

#include <gtest/gtest.h>

#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/log_console.h"
#include "services/lua/testing/lua_host_fixture.h"
#include "tables/character_tables.h"
#include "tables/table_samples.h"

namespace Services {
namespace {
namespace table_manager_bindings_test {

using config::FlatbufferObjManager;

class TableManagerBindingsTest : public testing::LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        boot->PutScript("BootingUp.Lua.BootingUpPipeline", "");
        host().BootingUpInit();
        FlatbufferObjManager::Instance().SetAssetLoader(text);
    }
    void TearDown() override {
        FlatbufferObjManager::Instance().SetAssetLoader(config::FolderTableAssetLoader::PackagedContent());
        LuaHostTest::TearDown();
    }
    Lua::LuaValue Eval(const std::string& expr) { return host().doString("return " + expr)[0]; }
};

TEST_F(TableManagerBindingsTest, ScriptsLoadTheFurnitureTypesOnce) {
    const std::vector<uint8_t> bytes = tables::samples::FurnitureTypes({{4, "Sofa"}, {4, "Bed"}});
    text->Put(FlatbufferObjManager::transKey(tables::FurnitureTypeData::kTableName), std::string(bytes.begin(), bytes.end()));
    host().doString(R"(
        local d = CS.FurnitureTypeData.Instance
        d:GetFurTypeBin(false)
        d:GetFurTypeBin()
        local list = d._furTypeListData.data
        names = #list .. " " .. list[1].TypeID .. list[1].TypeName .. " " .. list[2].TypeID .. list[2].TypeName
    )");
    // A repeated type id stays two entries; the second call adds nothing.
    EXPECT_EQ(Eval("names").AsString(), "2 4Sofa 4Bed");
}

// A script builds a furniture id record and reads it back through the root
// accessor; bytes that are no record read as nil, a builder misuse is an error.
TEST_F(TableManagerBindingsTest, ScriptsBuildAndReadAFurnitureIdRecord) {
    auto r = host().doString(R"(
        local F = CS.FIDStruct
        local b = CS.FlatBufferBuilder.new()
        F.StartFIDStruct(b)
        F.AddWorldId(b, 1)
        F.AddAreaId(b, 2)
        F.AddFNodeId(b, 13)
        F.AddType(b, 4)
        b:Finish(F.EndFIDStruct(b))
        local fid = F.GetRootAsFIDStruct(b:SizedByteArray())
        local made = CS.FlatBufferBuilder.new()
        made:Finish(F.CreateFIDStruct(made, 2, 1, 7, 3, 1, 9))
        local other = F.GetRootAsFIDStruct(made:SizedByteArray())
        local misuse = pcall(function() F.AddWorldId(CS.FlatBufferBuilder.new(), 1) end)
        return fid.WorldId, fid.AreaId, fid.FNodeId, fid.FValueId, fid.Type, other.FValueId, other.Version,
               F.GetRootAsFIDStruct("xy") == nil, misuse
    )");
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(r[0].AsInteger(), 1);
    EXPECT_EQ(r[1].AsInteger(), 2);
    EXPECT_EQ(r[2].AsInteger(), 13);
    EXPECT_EQ(r[3].AsInteger(), 0) << "a field not added reads its default";
    EXPECT_EQ(r[4].AsInteger(), 4);
    EXPECT_EQ(r[5].AsInteger(), 3);
    EXPECT_EQ(r[6].AsInteger(), 9);
    EXPECT_TRUE(r[7].AsBool());
    EXPECT_FALSE(r[8].AsBool());
}

TEST_F(TableManagerBindingsTest, ScriptsGetTheFilesBytesOrNil) {
    // Bytes with a zero and a high byte travel unchanged.
    const std::string file("\x10\x00\x00\x00\xff\x01rows", 10);
    text->Put(FlatbufferObjManager::transKey("GiftPack/GiftPack.bin"), file);
    host().doString("mgr = CS.FlatbufferObjManager.Instance");
    EXPECT_EQ(Eval("mgr:GetObjectForLua('GiftPack/GiftPack.bin')").AsString(), file);
    EXPECT_EQ(Eval("mgr:GetObjectForLuaAsync('GiftPack/GiftPack.bin')").AsString(), file);
    EXPECT_EQ(Eval("mgr:LoadFlatBytes('GiftPack/GiftPack.bin')").AsString(), file);
    EXPECT_EQ(Eval("CS.FlatbufferObjManager.transKey('Farm/FMBuild.bytes')").AsString(), "Farm_FMBuild.bytes");

    engine::ScopedLogCapture log;
    EXPECT_TRUE(Eval("mgr:GetObjectForLuaAsync('')").IsNil());
    EXPECT_TRUE(Eval("mgr:GetObjectForLuaAsync(nil)").IsNil());
    EXPECT_FALSE(log.Contains("error load table name"));
    EXPECT_TRUE(Eval("mgr:GetObjectForLuaAsync('ShopData/None.bin')").IsNil());
    EXPECT_TRUE(log.Contains("error load table name == ShopData/None.bin"));
    EXPECT_TRUE(Eval("mgr:GetObjectForLua('ShopData/None.bin')").IsNil());

    EXPECT_FALSE(Eval("mgr:ExistEntryAddress('')").AsBool());
    EXPECT_TRUE(Eval("mgr:LoadGlobalConfig('global_excel_cfg')").AsBool());
    EXPECT_EQ(Eval("mgr:LoadNativeBinaryAssetAsync('A/B.bin')").AsString(), "true");
    EXPECT_FALSE(Eval("mgr:LoadNativeBinaryAssetAsync({})").AsBool());
    host().doString("called = false; ok = mgr:LoadNativeBinaryAssetAsync({'A/B.bin'}, function() called = true end)");
    EXPECT_TRUE(Eval("ok").AsBool());
    EXPECT_TRUE(Eval("called").AsBool());
}

}  // namespace table_manager_bindings_test
}  // namespace
}  // namespace Services
