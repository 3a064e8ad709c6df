#include "home/entry/home_entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/application.h"
#include "engine/testing/scratch_dir.h"
#include "home/features/home_feature_host.h"
#include "home/scene_world/iso_scene_slots.h"
#include "home/terrain/iso_world_recorder.h"
#include "runtime/core/event_manager.h"

namespace home {
namespace {

// The shell's side, counted.
struct CountingShell final : IHomeShell {
    int slots = 0, removed = 0, bindings = 0;
    void InstallEditSlots() override { ++slots; }
    void RemoveEditSlots() override { ++removed; }
    void InstallShellBindings(Lua::Env& env) override {
        ++bindings;
        env.DoString("ShellBound = true");
    }
    IIsoWorldSwitcher* WorldSwitcher() override { return nullptr; }
    void Wiring(HomeWiring& out) const override { out.Add("shell", slots == 1); }
};

bool Has(const HomeWiring& w, const std::string& name, bool set) {
    for (const auto& i : w.items)
        if (i.name == name) return i.set == set;
    return false;
}

TEST(HomeEntry, InstallsTheHomeAndTakesItBackWhenItEnds) {
    CountingShell shell;
    {
        HomeEntry entry(shell);
        EXPECT_EQ(&IHomeFeatureHost::Current(), &entry.FeatureHost());
        EXPECT_EQ(shell.slots, 1);
        EXPECT_EQ(shell.bindings, 1);
        EXPECT_TRUE(entry.Env().DoString("return ShellBound").at(0).AsBool());
        // The scripts reach every surface, with nothing shown: no operator, no edit mode.
        EXPECT_TRUE(entry.Env()
                        .DoString("return CS.SceneWorldOperator ~= nil and CS.SceneWorldManager ~= nil and "
                                  "CS.IsoEditController ~= nil and CS.SubsystemUtils ~= nil and "
                                  "CS.FarmingUtils ~= nil and CS.IsoWorldRecorder ~= nil")
                        .at(0)
                        .AsBool());
        const HomeWiring w = entry.Wiring();
        EXPECT_TRUE(Has(w, "InstallSceneWorldOperatorBindings", true));
        EXPECT_TRUE(Has(w, "IHomeFeatureHost", true));
        EXPECT_TRUE(Has(w, "IsoWorldRecorder", true));
        EXPECT_TRUE(Has(w, "IIsoWorldSwitcher", false));
        EXPECT_TRUE(Has(w, "NewHomeSystemDataManager.Init", false));
        EXPECT_TRUE(Has(w, "shell", true));
        EXPECT_NE(w.ToJson().find("\"wiring\":{\"RegisterTerrainComponentKinds\":true"), std::string::npos) << w.ToJson();
        EXPECT_NE(entry.LoadScripts("/nonexistent").find("cannot read /nonexistent/scripts/"), std::string::npos);
    }
    EXPECT_EQ(shell.removed, 1);
    EXPECT_NE(&IHomeFeatureHost::Current(), nullptr);
    IsoWorldRecorder::SetEnabled(false);
}

// The journal goes to the data folder's persistent files; the scripts upload
// and reset it, and the quit event closes its file.
TEST(HomeEntry, TheEditJournalLivesInTheDataFolder) {
    engine::testing::ScratchFolder scratch("tessily-home-entry-");
    const std::string oldRoot = engine::Application::dataRoot();
    CountingShell shell;
    {
        HomeEntry entry(shell);
        entry.OpenDataFolder(scratch.path());
        const std::string file = engine::Application::persistentDataPath() + IsoWorldRecorder::kFileName;
        EXPECT_EQ(IsoWorldRecorder::JournalFile(), file);
        IsoWorldRecorder::Log("ChangeWallpaper one");
        ASSERT_TRUE(std::filesystem::exists(file));
        EXPECT_TRUE(entry.Env().DoString("return CS.IsoWorldRecorder.Upload('x')").at(0).AsBool());
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_FALSE(entry.Env().DoString("return CS.IsoWorldRecorder.Upload('x')").at(0).AsBool());

        IsoWorldRecorder::Log("ChangeWallpaper two");
        Core::Event::EventManager::Instance()->DispatchEvent(Core::Event::GameEventDef::ApplicationQuit);
        // Closed: a line after the file went opens a new one.
        std::filesystem::remove(file);
        IsoWorldRecorder::Log("ChangeWallpaper three");
        EXPECT_TRUE(std::filesystem::exists(file));
        entry.Env().DoString("CS.IsoWorldRecorder.Reset()");
        EXPECT_FALSE(std::filesystem::exists(file));
        entry.Env().DoString("CS.IsoWorldRecorder.Enable(false)");
        EXPECT_FALSE(IsoWorldRecorder::Enabled());
    }
    IsoWorldRecorder::SetJournalFile("");
    IsoWorldRecorder::Clear();
    engine::Application::SetDataRoot(oldRoot);
}

// A host that set the data root and its streaming assets itself keeps them:
// the home only puts its journal under the root's persistent files.
TEST(HomeEntry, AnOpenDataFolderKeepsTheHostsFolders) {
    engine::testing::ScratchFolder scratch("tessily-home-entry-");
    const std::string oldRoot = engine::Application::dataRoot();
    const std::string oldStreaming = engine::Application::streamingAssetsPath();
    engine::Application::SetDataRoot(scratch.path());
    engine::Application::SetStreamingAssetsPath(scratch.path() + "/content");
    CountingShell shell;
    {
        HomeEntry entry(shell);
        entry.UseOpenDataFolder();
        EXPECT_EQ(engine::Application::streamingAssetsPath(), scratch.path() + "/content");
        EXPECT_EQ(IsoWorldRecorder::JournalFile(), engine::Application::persistentDataPath() + IsoWorldRecorder::kFileName);
    }
    IsoWorldRecorder::SetJournalFile("");
    IsoWorldRecorder::Clear();
    engine::Application::SetDataRoot(oldRoot);
    engine::Application::SetStreamingAssetsPath(oldStreaming);
}

}  // namespace
}  // namespace home
