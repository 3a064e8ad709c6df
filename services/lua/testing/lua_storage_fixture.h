#pragma once
// Test support for the scripts' face of the local storage: the storage
// fixture's fresh registry, data folder and pumped frames, and a fresh game
// Lua host with a machine ready for chunks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/storage/player_archive.h"
#include "data/storage/testing/storage_fixture.h"
#include "services/files/account_manager.h"
#include "services/files/file_manager.h"
#include "services/lua/lua_manager.h"

namespace Services::testing {

class LuaStorageTest : public storage::testing::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        FileManager::ResetForTests();
        AccountManager::ResetForTests();
        LuaManager::ResetForTests();
        auto made = LuaManager::Instance()->InitAsync(false, "");
        ASSERT_TRUE(made.IsCompleted());
    }
    void TearDown() override {
        LuaManager::ResetForTests();
        storage::PlayerArchive::Dispose();
        StorageTest::TearDown();
    }
    std::vector<Lua::LuaValue> Run(const std::string& chunk) { return LuaManager::Instance()->doString(chunk); }
    Lua::LuaTable Global() { return LuaManager::Instance()->global(); }
};

}  // namespace Services::testing
