/*
 * Checks the area text module both alone and through LanguageManager, using tables made in memory
 * and a fixture that records and can hold back table loads. The tests cover how rows get their
 * keys, how story areas replace each other, which tables area 0 asks for and what happens to a
 * load overtaken by a language switch. The last test swaps the fixture's download and branch-room
 * answers for the game's own, so it also sets up the content-module manager and a world object,
 * and clears that shared state at its end.
 */
#include "ui/localisation/language_by_area_module.h"

#include <gtest/gtest.h>

#include "content/modules/testing/dlc_fixture.h"
#include "engine/game_object.h"
#include "engine/testing/scratch_dir.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "storyworld/world/isometric_world_behavior.h"
#include "ui/localisation/language_manager.h"
#include "ui/localisation/testing/localisation_fixture.h"

namespace Localisation {
namespace {
namespace language_by_area_module_test {

using testing::AreaTable;

// Adds two helpers to the shared localisation fixture; the tables, the list of downloaded areas
// and the record of loads come from the base class.
class AreaModuleTest : public testing::LocalisationTest {
protected:
    // The module must be owned by a shared_ptr, because its loads call shared_from_this.
    std::shared_ptr<LanguageByAreaModule> Module(const char* name, LanguageAddress a = LanguageAddress::Id) {
        return std::make_shared<LanguageByAreaModule>(name, a);
    }
    template <class T>
    void Run(Framework::Tasks::Task<T> t) {
        RunUntil(t);
        t.Result();
    }
};

TEST_F(AreaModuleTest, NamesKeysAndColumns) {
    std::string name;
    // There is one case or more for each prefix, and the last is a furniture id: 10203000000000
    // reduces to area 10203. 11203 shows that the world part may have two digits, and 90042 that
    // AS numbers are padded to four.
    const struct {
        int64_t id;
        const char* name;
    } names[] = {{0, "DefaultModule"}, {10102, "W1A2"}, {11203, "W12A3"}, {50007, "RE7"}, {60012, "GF12"},
                 {70001, "FS1"},   {80003, "GS3"},   {90042, "AS0042"}, {10000000000000LL + 2 * 100000000000LL + 3 * 1000000000LL, "W2A3"}};
    for (const auto& c : names) {
        EXPECT_TRUE(TryGetModuleName(c.id, name)) << c.id;
        EXPECT_EQ(name, c.name);
    }
    // No prefix belongs to a leading 2. The name still held "W2A3" from the loop, so the empty
    // string proves that a failed call clears it.
    EXPECT_FALSE(TryGetModuleName(20001, name));
    EXPECT_EQ(name, "");
    EXPECT_EQ(LanguageByAreaModule::ConvertAreaId(10101), 1);
    EXPECT_EQ(LanguageByAreaModule::ConvertAreaId(19999), 1);
    EXPECT_EQ(LanguageByAreaModule::ConvertAreaId(50001), 50001);

    // Each row tests one key rule. "77" and "077" both parse to 77, so the second is skipped; the
    // row without a Key sits at index 3, which the log line must name; the twenty-digit key does
    // not fit 64 bits and is hashed like a word.
    Put("Language_RoomDialog_DefaultModule",
        AreaTable({{0, "77", {{"En", "seventy-seven"}}},
                   {0, "077", {{"En", "dup"}}},
                   {0, "Hello", {{"En", "hello"}, {"Po", "olá"}}},
                   {0, std::nullopt, {{"En", "no key"}}},
                   {0, "99999999999999999999", {{"En", "huge"}}}}));
    auto m = Module("RoomDialog", LanguageAddress::Key);
    Run(m->LoadLanguageByAreaAsync(0, Language::EN));
    // The integer overload is used because a decimal key is stored as its number, while the string
    // overloads look up a hash.
    EXPECT_EQ(m->GetText(int64_t{77}), "seventy-seven");
    EXPECT_EQ(m->GetText("Hello"), "hello");
    EXPECT_EQ(m->GetText("99999999999999999999"), "huge");
    EXPECT_TRUE(log_.Contains("LanguageModule - Language_RoomDialog_DefaultModule 索引: 3"));
    // Portuguese reads Po; a row without it has no text, with no fallback to En.
    Run(m->LoadLanguageByAreaAsync(0, Language::PT));
    // The same area was already loaded in English, so this also shows that a change of language
    // drops the old texts and reads the table again.
    EXPECT_EQ(m->GetText("Hello"), "olá");
    EXPECT_EQ(m->GetText(int64_t{77}), std::nullopt);
}

TEST_F(AreaModuleTest, StoryAreasReplaceEachOther) {
    // Both story areas count as downloaded, so it is the shared key, not the download check, that
    // lets just one of them stay loaded.
    downloaded = {0, 10101, 10102};
    Put("Language_Task_W1A1", AreaTable({{1, {}, {{"En", "one-one"}}}}));
    Put("Language_Task_W1A2", AreaTable({{2, {}, {{"En", "one-two {0}"}}}}));
    LanguageManager manager;
    manager.InitAreaModules();
    Run(manager.LoadLanguageByAreaAsync(10101));
    EXPECT_EQ(manager.GetModuleText(LanguageManager::ModuleID::Task, 1), "one-one");
    // With logging on, a hit names its table, key and text.
    const bool logging = ZBDebug::EnableLog.exchange(true);
    EXPECT_EQ(manager.GetModuleText(LanguageManager::ModuleID::Task, 1), "one-one");
    // The flag is shared by the whole process, so the earlier value is put back before the checks
    // go on.
    ZBDebug::EnableLog = logging;
    EXPECT_TRUE(log_.Contains("Langauge - 资源[Language_Task_W1A1]包含有id：1==>one-one"));
    Run(manager.LoadLanguageByAreaAsync(10102));
    // 10101 and 10102 both reduce to key 1, so loading the second removed the texts of the first.
    EXPECT_EQ(manager.GetModuleText(LanguageManager::ModuleID::Task, 1), std::nullopt);
    EXPECT_EQ(manager.GetModuleText(LanguageManager::ModuleID::Task, 2, {"x"}), "one-two x");
    EXPECT_EQ(manager.areas().at(1), 10102);
    // Area 0 is downloaded but was not asked for, and it has a key of its own.
    EXPECT_FALSE(manager.IsAreaLoaded(0));
    EXPECT_TRUE(manager.IsAreaLoaded(10101));  // the same key
    // The same area again loads nothing.
    const size_t loads = areaLoads.size();
    Run(manager.LoadLanguageByAreaAsync(10102));
    EXPECT_EQ(areaLoads.size(), loads);
}

TEST_F(AreaModuleTest, AreaZeroAsksForElevenTables) {
    // Each row has both Id 1 and Key "1", so a lookup of 1 finds it whichever way the module keys
    // its rows. The text is the module's own name, which shows which table answered.
    for (const char* m : {"Task", "TaskBubble", "FurnitureName", "FurnitureBubble", "Room", "RoomDialog", "ActivityBubble",
                          "ActivityDialog", "Name", "DogName", "CatName"})
        Put(std::string("Language_") + m + "_DefaultModule", AreaTable({{1, "1", {{"En", m}}}}));
    LanguageManager manager;
    manager.InitAreaModules();
    Run(manager.LoadLanguageByAreaAsync(0));
    // The comparison covers the order of the loads as well as their names, so reordering the
    // modules in the manager would fail here.
    EXPECT_EQ(areaLoads, (std::vector<std::string>{"Language_Task_DefaultModule", "Language_TaskBubble_DefaultModule",
                                                   "Language_FurnitureName_DefaultModule", "Language_FurnitureBubble_DefaultModule",
                                                   "Language_Room_DefaultModule", "Language_RoomDialog_DefaultModule",
                                                   "Language_ActivityBubble_DefaultModule", "Language_ActivityDialog_DefaultModule",
                                                   "Language_Name_DefaultModule", "Language_DogName_DefaultModule",
                                                   "Language_CatName_DefaultModule"}));
    EXPECT_EQ(manager.GetModuleText(LanguageManager::ModuleID::CatName, 1), "CatName");
    // The table has a single row, so the result does not depend on the random source.
    EXPECT_EQ(manager.GetModuleRandomText(LanguageManager::ModuleID::Name), "Name");
    EXPECT_EQ(manager.GetModuleAllRandomText(LanguageManager::ModuleID::DogName), std::vector<std::string>{"DogName"});
    // Every holder was given back.
    EXPECT_EQ(folder_.manager.CachedCount(), 0u);
}

// Two loads of area 0 wait at once, English and then French, and they are let go in reverse order.
// The switch finds area 0 to reload because the English load entered it in _areas before it began
// to wait.
TEST_F(AreaModuleTest, StaleLoadAfterSwitchIsDropped) {
    Put("Language_Task_DefaultModule", AreaTable({{1, {}, {{"En", "english"}, {"Fr", "français"}}}}));
    auto m = Module("Task");
    holdAreaLoads = true;
    auto english = m->LoadLanguageByAreaAsync(0, Language::EN);
    Step(2);
    auto french = m->SwitchLanguageAsync(Language::FR);
    Step(2);
    // Index 0 is the English load and index 1 the French one, in the order they were started.
    ASSERT_EQ(held.size(), 2u);
    ReleaseHeld(1);  // the French load finishes first
    RunUntil(french);
    EXPECT_EQ(m->GetText(1), "français");
    ReleaseHeld(0);  // the English load finishes last and is dropped
    // The English load resumes with French as the current language, so the module refuses its
    // table.
    RunUntil(english);
    EXPECT_EQ(m->GetText(1), "français");
    // The dropped load must give its holder back as well, otherwise one table would still be
    // cached.
    EXPECT_EQ(folder_.manager.CachedCount(), 0u);
}

TEST_F(AreaModuleTest, NothingLoaded) {
    auto m = Module("Name");
    EXPECT_EQ(m->GetRandomText(), "");
    EXPECT_TRUE(m->GetAllRandomText().empty());
    // Starts at a value other than 0, so the check below proves that GetKeys writes the area even
    // when it finds nothing.
    int32_t area = 5;
    EXPECT_TRUE(m->GetKeys(area).empty());
    EXPECT_EQ(area, 0);
    // Content not downloaded, or no such table: silently no texts.
    Run(m->LoadLanguageByAreaAsync(50001, Language::EN));
    Run(m->LoadLanguageByAreaAsync(0, Language::EN));
    // Both loads must stop before a table is requested, so not even a failed request is recorded.
    EXPECT_TRUE(areaLoads.empty());
    EXPECT_EQ(m->GetText(1), std::nullopt);
    m->Dispose();
    // A disposed module answers like an empty one, so callers need no separate check.
    EXPECT_EQ(m->GetText(1), std::nullopt);
}

// In the game the content-module manager says whose area texts load, and the
// story world's branch-room flag sends task and dialog texts to the room's
// tables.
TEST_F(AreaModuleTest, TheModuleManagerAndTheWorldsBranchRoomFlagDecide) {
    const LocalisationServices game = LocalisationServices::Defaults();
    // From here on these two answers come from the game's own services instead of the fixture.
    Services().isAreaDownloaded = game.isAreaDownloaded;
    Services().isBranchRoom = game.isBranchRoom;
    // Task and Room share id 1, and the two dialog tables share the key "Hi", each with a
    // different text. The returned text therefore tells which module was asked.
    Put("Language_Task_W1A1", AreaTable({{1, {}, {{"En", "task one"}}}}));
    Put("Language_Room_W1A1", AreaTable({{1, {}, {{"En", "room one"}}}}));
    Put("Language_ActivityDialog_W1A1", AreaTable({{0, "Hi", {{"En", "activity hi"}}}}));
    Put("Language_RoomDialog_W1A1", AreaTable({{0, "Hi", {{"En", "room hi"}}}}));
    Put("Language_Task_W1A2", AreaTable({{2, {}, {{"En", "task two"}}}}));
    LanguageManager manager;
    manager.InitAreaModules();
    // Without the manager's catalogue only the application's own module is there.
    Put("Language_Task_DefaultModule", AreaTable({{7, {}, {{"En", "default seven"}}}}));
    Run(manager.LoadLanguageByAreaAsync(0));
    EXPECT_EQ(manager.GetTaskText(7), "default seven");
    Run(manager.LoadLanguageByAreaAsync(10101));
    // The table exists, so it is the missing catalogue that stops this load.
    EXPECT_FALSE(manager.IsAreaLoaded(10101));

    const std::filesystem::path dir = engine::testing::ScratchDir("tessily_lang_modules_");
    // Files left by an earlier run that broke off would otherwise count as content.
    std::filesystem::remove_all(dir);
    {
        // W1A2's bundle is not on the device yet.
        dlc_testing::ContentFolder content(dir);
        content.Bundle("w1a2", "area two");
        content.Pack("W1A2", {"w1a2"});
        content.Build();
        auto modules = Global::Singleton::GetInstance<AssetBundleMgr::AbDlcManager>();
        std::string error;
        // Both areas are in the catalogue, but only W1A2 was given a pack above. That is why W1A1
        // loads at once below while W1A2 has to wait for the complete list.
        ASSERT_TRUE(modules->LoadDLCData(dlc_testing::ModuleTable({{"W1A1"}, {"W1A2"}}), &error)) << error;
        modules->InitFilePathDLCMap();
        ASSERT_TRUE(modules->InitAreaDownloaded());
        modules->Initialize();

        // The same call was turned down before the catalogue existed; a refused load leaves
        // nothing behind that blocks a later try.
        Run(manager.LoadLanguageByAreaAsync(10101));
        EXPECT_EQ(manager.GetTaskText(1), "task one");
        EXPECT_EQ(manager.getDialogText("Hi"), "activity hi");
        {
            engine::GameObject* room = engine::GameObject::Create("IsometricWorld");
            room->AddComponent<storyworld::IsometricWorldBehavior>()->isBranchRoom = true;
            // Nothing is reloaded between these checks: the flag is read at lookup time and picks
            // between tables that are both in memory.
            EXPECT_EQ(manager.GetTaskText(1), "room one");
            EXPECT_EQ(manager.getDialogText("Hi"), "room hi");
            // Destroyed at once, so that the next lookup already finds no world.
            engine::Object::DestroyImmediate(room);
        }
        EXPECT_EQ(manager.GetTaskText(1), "task one") << "no world: no branch room";

        Run(manager.LoadLanguageByAreaAsync(10102));
        EXPECT_FALSE(manager.IsAreaLoaded(10102));
        // Marking the area complete is all that changes between the refused load and the one that
        // works.
        modules->AddToCompleteList(10102);
        Run(manager.LoadLanguageByAreaAsync(10102));
        EXPECT_EQ(manager.GetTaskText(2), "task two");
    }
    // The manager and the version records outlive this test, so they are reset here to keep its
    // catalogue out of the tests that follow.
    Global::Singleton::ResetForTests();
    AssetBundleMgr::DlcVersions::Instance().Clear();
    // Comes after the inner block, so the content folder object is gone before its directory is
    // deleted.
    std::filesystem::remove_all(dir);
}

}  // namespace language_by_area_module_test
}  // namespace
}  // namespace Localisation
