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
