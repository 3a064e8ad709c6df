/*
 * Gives each test a newly reset Lua host whose scripts and text come from memory. SetUp resets the
 * singletons, builds the bundles and hands them to LuaManager. The fixture keeps shared pointers
 * to the same bundles, so a test can still add scripts after SetUp.
 */
#pragma once
// Test support for the Lua host: a fresh host over in-memory script bundles
// and text assets, a test cipher key, and a fresh temporary data root.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "runtime/platform/testing/platform_fixture.h"
#include "services/files/file_manager.h"
#include "services/files/qm_aes.h"
#include "services/lua/bundle_res_manager.h"
#include "services/lua/lua_manager.h"

namespace Services::testing {

// Text assets by asset path.
class MemoryTextAssets final : public config::ITableAssetLoader {
public:
    // A second Put under the same path replaces the earlier text.
    void Put(const std::string& path, const std::string& text) { assets[path] = LuaBytes(text.begin(), text.end()); }
    // An unknown key gives nullopt, while a text stored empty still gives an empty value, so the
    // two stay apart.
    std::optional<LuaBytes> LoadTextAssetsSync(const std::string& key) override {
        auto it = assets.find(key);
        if (it == assets.end()) return std::nullopt;
        return it->second;
    }
    bool IsDownloaded(const std::string& assetPath) override { return assets.count(assetPath) > 0; }
    std::map<std::string, LuaBytes> assets;
};

class LuaHostTest : public Core::testing::PlatformTest {
protected:
    // The assets are attached after LuaManager is reset, so the reset cannot undo them.
    void SetUp() override {
        PlatformTest::SetUp();
        FileManager::ResetForTests();
        FileCipherKey::Set("k3yForTestsOnly!");
        LuaManager::ResetForTests();
        BundleResManager::ResetForTests();
        assets = std::make_shared<ScriptBundleAssets>();
        boot = std::make_shared<MemoryScriptBundle>();
        merged = std::make_shared<MemoryScriptBundle>();
        text = std::make_shared<MemoryTextAssets>();
        assets->SetBootingUpBundle(boot);
        assets->AddBundle(merged);
        assets->SetTextAssets(text);
        LuaManager::SetAssets(assets);
    }
    // The singletons outlive the fixture object, so they are reset here as well, leaving nothing
    // for the next test.
    void TearDown() override {
        LuaManager::ResetForTests();
        BundleResManager::ResetForTests();
        FileCipherKey::Reset();
        FileManager::ResetForTests();
        PlatformTest::TearDown();
    }
    LuaManager& host() { return *LuaManager::Instance(); }

    std::shared_ptr<ScriptBundleAssets> assets;
    std::shared_ptr<MemoryScriptBundle> boot, merged;
    std::shared_ptr<MemoryTextAssets> text;
};

}  // namespace Services::testing
