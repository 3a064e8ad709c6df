#pragma once
// The sample home entered through the home entry over the sample's scripts,
// with the scene fixture's switcher as the shell's; the shell adds nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "data/tables/table_asset_loader.h"
#include "home/entry/home_entry.h"
#include "home/scene_world/testing/home_scene_fixture.h"

namespace home::entry_testing {

struct PlainHomeShell final : IHomeShell {
    explicit PlainHomeShell(IIsoWorldSwitcher* s = nullptr) : switcher(s) {}
    void InstallEditSlots() override {}
    void RemoveEditSlots() override {}
    void InstallShellBindings(Lua::Env&) override {}
    IIsoWorldSwitcher* WorldSwitcher() override { return switcher; }
    void Wiring(HomeWiring&) const override {}
    IIsoWorldSwitcher* switcher;
};

class EnteredHomeTest : public scene_testing::HomeSceneTest {
protected:
    void SetUp() override {
        HomeSceneTest::SetUp();
        entry.emplace(shell);
        const char* dir = std::getenv("TESSILY_SOURCE_DIR");
        ASSERT_EQ(entry->LoadScripts(std::string(dir != nullptr ? dir : ".") + "/assets/home"), "");
    }
    void TearDown() override {
        // The scenes go before the entry: their cameras still call its switcher.
        DestroyScene();
        entry.reset();
        config::FlatbufferObjManager::Instance().SetAssetLoader(config::FolderTableAssetLoader::PackagedContent());
        HomeSceneTest::TearDown();
    }
    PlainHomeShell shell{&switcher};
    std::optional<HomeEntry> entry;
};

}  // namespace home::entry_testing
