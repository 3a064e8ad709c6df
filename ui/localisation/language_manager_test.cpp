/*
 * Drives the language manager from the choice of a language in Init, through the loading of tables
 * and fonts in InitAsync, to later switches and the storing of the choice. A test first puts its
 * tables, fonts and names into the fixture, then calls Start, and runs InitAsync when it needs
 * loaded texts. The manager reaches its surroundings through Services(), so a function replaced
 * there changes what it sees. The fixture's marks, event count, font loads and log show what
 * happened, and the stored choice is read back from disk.
 */
#include "ui/localisation/language_manager.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/atomic_file_writer.h"
#include "home/tables/fm_build_manager.h"
#include "home/world_data/modify_data.h"
#include "home/world_data/testing/recording_owned_build_data_manager.h"
#include "match3/bridge/match3_log_bridge.h"
#include "runtime/core/game_event_def.h"
#include "runtime/core/singleton.h"
#include "tables/table_samples.h"
#include "match3/view/update_language.h"
#include "services/analytics/user_data_manager.h"
#include "services/files/user_data_path_manager.h"
#include "ui/localisation/language_preload_manager.h"
#include "ui/localisation/testing/localisation_fixture.h"

namespace Localisation {
namespace {
namespace language_manager_test {

using testing::AreaTable;
using testing::ChapterTable;
using testing::FontTable;
using testing::PreloadTable;
using testing::UITable;

// A platform tool whose language tag is fixed by the test. ChoiceAtStart uses it for a device
// whose system language is Unknown, where only the tag hi-IN tells that it is Hindi.
class TagTool final : public Core::PlatformToolOther {
public:
    explicit TagTool(std::string tag) : tag_(std::move(tag)) {}
    std::string getLanguage() override { return tag_; }

private:
    std::string tag_;
};

class ManagerTest : public testing::LocalisationTest {
protected:
    // Everything reset here is static and would carry over into the next test: the write fault
    // hook, the device language, the three UpdateLanguage hooks and DefaultLanguage, which a
    // mainland start changes to SC. The base fixture is taken down last.
    void TearDown() override {
        engine::AtomicFileWriter::SetFaultHook(nullptr);
        engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
        Core::UpdateLanguage::TryLoadConfig = nullptr;
        Core::UpdateLanguage::IsMainlandChannel = nullptr;
        Core::UpdateLanguage::LanguageName = nullptr;
        LanguageManager::DefaultLanguage = Language::EN;
        LanguageTest_TearDown();
    }
    void LanguageTest_TearDown() { LocalisationTest::TearDown(); }

    // Writes the raw text of the choice, not a checked number, so tests can store blanks, words or
    // unknown numbers. Store and Stored pass the same last flag, so that one reads what the other
    // wrote.
    void Store(const std::string& text) { ASSERT_TRUE(FileManager::WriteText(UserDataPathManager::LanguageInfoPath(), text, true)); }
    std::string Stored() { return FileManager::ReadText(UserDataPathManager::LanguageInfoPath(), true); }
    // Makes a new manager each time and runs only Init. The language is decided when this returns,
    // but texts and fonts still wait for InitAsync.
    Language Start() {
        manager = std::make_shared<LanguageManager>();
        manager->Init();
        return manager->language;
    }
    void Run(Framework::Tasks::Task<void> t) {
        RunUntil(t);
        t.Result();
    }
    std::shared_ptr<LanguageManager> manager;
};

// A stored choice wins over the device if it is a usable language: " 15\n" gives AR on an English
// device. Blank, abc, 1 and 99 are no choice, so the device decides and the file stays as it was.
// Hindi, stored as 18 or reported by the device, becomes EN and is written as 3. A mainland start
// gives SC whatever is stored, and turns a stored 7 into 4.
TEST_F(ManagerTest, ChoiceAtStart) {
    const struct {
        bool mainland;
        std::optional<std::string> stored;
        engine::SystemLanguage device;
        std::string tag;
        Language expected;
        std::string storedAfter;  // "" when nothing is written
    } cases[] = {
        {false, "18", engine::SystemLanguage::English, "", Language::EN, "3"},
        {false, std::nullopt, engine::SystemLanguage::Unknown, "hi-IN", Language::EN, "3"},  // a Hindi device
        {false, std::nullopt, engine::SystemLanguage::Polish, "", Language::EN, ""},
        {true, std::nullopt, engine::SystemLanguage::Polish, "", Language::SC, ""},
        {true, "7", engine::SystemLanguage::English, "", Language::SC, "4"},
        {false, "   ", engine::SystemLanguage::German, "", Language::DE, ""},
        {false, "1", engine::SystemLanguage::French, "", Language::FR, ""},
        {false, "99", engine::SystemLanguage::Japanese, "", Language::JP, ""},
        {false, "abc", engine::SystemLanguage::Arabic, "", Language::AR, ""},
        {false, " 15\n", engine::SystemLanguage::English, "", Language::AR, ""},
        {false, std::nullopt, engine::SystemLanguage::ChineseTraditional, "", Language::TC, ""},
    };
    for (const auto& c : cases) {
        // The folder is emptied per row because a start may write a choice. The 3 written by the
        // first row would otherwise be found by the second, which must start with nothing stored.
        std::filesystem::remove_all(std::filesystem::path(UserDataPathManager::LanguageInfoPath()).parent_path());
        mainland = c.mainland;
        // A mainland row leaves SC here, so the default is put back before each row; the Polish
        // device outside the mainland expects EN.
        LanguageManager::DefaultLanguage = Language::EN;
        engine::Application::SetSystemLanguage(c.device);
        Core::SetPlatformToolForTests(std::make_unique<TagTool>(c.tag));
        if (c.stored) Store(*c.stored);
        const std::string before = c.stored.value_or("");
        EXPECT_EQ(Start(), c.expected) << c.stored.value_or("(none)");
        // An empty storedAfter means the file must be unchanged, so the expectation falls back to
        // what was stored before, or to an empty text if there was no file.
        EXPECT_EQ(Stored(), c.storedAfter.empty() ? before : c.storedAfter) << c.stored.value_or("(none)");
        EXPECT_EQ(LanguageManager::DefaultLanguage, c.mainland ? Language::SC : Language::EN);
    }
}

// Buying past an object's limit tips the language's text 5664, filled with
// the owned count and the limit.
TEST_F(ManagerTest, TheHomesPurchaseLimitTipIsTheLanguagesText) {
    Put("Language/UI/3.bin", UITable({{"5664", "Limit {0}/{1}"}}));
    Put("Language/Font/languagefont.bin", FontTable({{3, "Latin", 0}}));
    fonts["Latin"] = engine::Font::FixedAdvance("Latin", 0.5f);
    // This test uses the process-wide manager instead of the fixture's own, and asks for
    // UITextProvider only after InitAsync, when the home code can get texts through it.
    auto languages = Global::Singleton::GetInstance<LanguageManager>();
    languages->Init();
    Run(languages->InitAsync());
    ASSERT_TRUE(static_cast<bool>(home::ModifyData::UITextProvider));

    tables::testing::TableFolder folder;
    const int32_t limited = 100200001;
    folder.Put(home::FMBuildManager::TableName, tables::samples::FMBuilds({{limited, "5", "Icons/A", 3, 1}}));
    home::FMBuildManager builds(folder.manager);
    home::world_testing::RecordingOwnedBuildDataManager owned;
    // The count has reached the limit, so CheckGenerateValid refuses the object and both
    // placeholders are filled with 3.
    owned.count = 3;
    std::vector<std::string> tips;
    auto* bus = Core::Event::EventManager::Instance();
    const uint32_t observer = bus->RegisterObserver(static_cast<uint32_t>(Core::Event::GameEventDef::ShowTipText),
                                                    [&](Core::Event::GameEvent& e) {
                                                        // The any_cast throws unless the first item of the
                                                        // event's data is exactly a std::string.
                                                        tips.push_back(std::any_cast<std::string>(e.Data().at(0)));
                                                    });
    EXPECT_FALSE(home::ModifyData::CheckGenerateValid(home::Utility::PackConfigObjectIdToObjectId(limited), builds, &owned));
    // The lambda refers to this test's tips, so it must be unregistered before the vector goes out
    // of scope.
    bus->UnRegisterObserver(observer);
    EXPECT_EQ(tips, std::vector<std::string>{"Limit 3/3"});
    // Drops the process-wide manager made above, which the fixture's manager pointer does not
    // cover.
    Global::Singleton::ResetForTests();
}

TEST_F(ManagerTest, InitAsyncMarksAndOneEventPerSwitch) {
    Put("Language/UI/3.bin", UITable({{"1", "one {0}"}, {"2", "two words"}, {"5", ""}}));
    Put("Language/UI/15.bin", UITable({{"1", "\u0628\u0628"}}));
    Put("Language/Font/languagefont.bin", FontTable({{3, "Latin", 0}, {15, "Arabic", 0}}));
    // An area table has one row per id with a column for each language, so a switch picks another
    // column of the row: task for En, the Arabic letter for Ar.
    Put("Language_Task_DefaultModule", AreaTable({{7, {}, {{"En", "task"}, {"Ar", "\u0628"}}}}));
    fonts["Latin"] = engine::Font::FixedAdvance("Latin", 0.5f);
    fonts["Arabic"] = engine::Font::FixedAdvance("Arabic", 0.5f);
    Start();
    auto init = manager->InitAsync();
    // Calling InitAsync is not enough: the flag turns true only once the task has run to its end.
    EXPECT_FALSE(manager->IsInitialized());
    Run(init);
    EXPECT_TRUE(manager->IsInitialized());
    // The order is the point here. The tables are switched before the font is loaded, both inside
    // SetLanguageAsync, and the area texts come last. The comparison is exact, down to the leading
    // space of two of the marks.
    const std::vector<std::string> expected{"load languageManager.InitAsync() start",
                                            "load languageManager.InitAsync():FontModule.InitAsync()",
                                            " SetLanguageAsync:EN start",
                                            "SwitchLanguageAsync start",
                                            "SwitchLanguageAsync end",
                                            "FontModule.SetLanguageAsync load Latin start",
                                            "FontModule.SetLanguageAsync load Latin end",
                                            "FontModule.SetLanguageAsync end",
                                            " SetLanguageAsync:EN end",
                                            "load languageManager.InitAsync():SetLanguageAsync",
                                            "load languageManager.InitAsync():LoadLanguageByAreaAsync"};
    EXPECT_EQ(marks, expected);
    EXPECT_EQ(languageEvents, 1);
    EXPECT_EQ(manager->getUIText(1, {"x"}), "one x");
    EXPECT_EQ(manager->getTextByID(2), "two\u00A0words");
    // A row with an empty text is treated like a missing one: 5 exists but is blank, 99 does not
    // exist, and both give none.
    EXPECT_EQ(manager->GetUIText(5, false), "none");
    EXPECT_EQ(manager->GetUIText(99, false), "none");
    EXPECT_EQ(manager->getUIText(99), "");
    EXPECT_EQ(manager->GetTaskText(7), "task");
    EXPECT_EQ(manager->CurrentFont()->name(), "Latin");

    Run(manager->SetLanguageAsync(15));
    EXPECT_EQ(languageEvents, 2);
    // Arabic texts leave the manager already shaped, both from the interface table and from the
    // area table.
    EXPECT_EQ(manager->getUIText(1), ShapeArabic("\u0628\u0628"));
    EXPECT_EQ(manager->GetTaskText(7), ShapeArabic("\u0628"));
    EXPECT_EQ(manager->CurrentFont()->name(), "Arabic");
    EXPECT_EQ(Stored(), "15");
    EXPECT_EQ(manager->getAddCoin(), 1);  // past languageNumList
    // Hindi is switched to English.
    Run(manager->SetLanguageAsync(18));
    EXPECT_EQ(manager->language, Language::EN);
    EXPECT_EQ(manager->getAddCoin(), 4);

    // A font module download later preloads font 3; another module changes nothing.
    const size_t loads = fontLoads.size();
    Core::Event::EventManager::Instance()->DispatchEvent(9, int32_t{12345});
    EXPECT_EQ(fontLoads.size(), loads);
    Core::Event::EventManager::Instance()->DispatchEvent(9, int32_t{LanguageManager::FontDLC});
    EXPECT_EQ(fontLoads.size(), loads + 1);
    // OnDestroy must end the event subscription: the same module event that loaded a font before
    // now adds no load.
    manager->OnDestroy();
    Core::Event::EventManager::Instance()->DispatchEvent(9, int32_t{LanguageManager::FontDLC});
    EXPECT_EQ(fontLoads.size(), loads + 1);
}

TEST_F(ManagerTest, FailingStepLeavesManagerUninitialised) {
    // The lambda is no coroutine, so it throws at the call itself, before a task exists. The
    // exception must still end up in the task of InitAsync, and the manager may call itself
    // initialised only after the area texts have loaded.
    Services().loadAreaTableAsync = [](const std::string&) -> Framework::Tasks::Task<LocalisationServices::AreaTable> {
        throw std::runtime_error("bundle read failed");
    };
    Put("Language_Task_DefaultModule", AreaTable({{7, {}, {{"En", "task"}}}}));
    Start();
    auto init = manager->InitAsync();
    // RunUntil is called directly, not through Run, because the task is expected to fault and Run
    // would go on to ask for its result.
    RunUntil(init);
    EXPECT_TRUE(init.IsFaulted());
    EXPECT_FALSE(manager->IsInitialized());
}

TEST_F(ManagerTest, FailedWriteKeepsTheOldChoice) {
    Store("7");
    Start();
    ASSERT_EQ(manager->language, Language::FR);
    // The hook reports EIO at whatever step the writer asks about, so the write cannot succeed.
    engine::AtomicFileWriter::SetFaultHook([](engine::AtomicFileWriter::Step, const std::string&) { return EIO; });
    // Changed directly, without a switch, so that memory says DE while the file still says 7.
    // After the failed save the file must still load as FR.
    manager->language = Language::DE;
    EXPECT_FALSE(manager->SaveLanguageArchive());
    engine::AtomicFileWriter::SetFaultHook(nullptr);
    EXPECT_EQ(Stored(), "7");
    EXPECT_EQ(manager->LoadLanguageArchive(), Language::FR);
}

TEST_F(ManagerTest, AChoiceStoredUnderAnotherKeyCountsAsNone) {
    // The file is written under one key and read under another. The second key has to be set
    // before Start, since Init is what reads the choice.
    FileCipherKey::Set("anotherKey123456");
    Store("7");
    FileCipherKey::Set("k3yForTestsOnly!");
    engine::Application::SetSystemLanguage(engine::SystemLanguage::German);
    EXPECT_EQ(Start(), Language::DE);
    EXPECT_TRUE(log_.Contains("the stored language cannot be read"));
    // The choice is stored again under the key in use.
    EXPECT_TRUE(manager->SaveLanguageArchive());
    EXPECT_EQ(Stored(), "6");
}

TEST_F(ManagerTest, NamesMailAndStartUpTexts) {
    // The third value of the row is its font id, which getMailFontId returns below.
    Put("Language/Mail/3.bin", UITable({{"12", "Hi <playername>, <Dog> and <Cat> say {0}", 6}}));
    Put("Language/Character/3.bin", UITable({{"Rex", "Rex the NPC"}}));
    Put("Language/UI/3.bin", UITable({{"1930", "Store"}}));
    builtins["LanguagePreload/3"] = PreloadTable({{1, "start {0}"}, {2, "update"}});
    builtins["LanguagePreload/7"] = PreloadTable({{1, "a"}, {1, "b"}});
    auto& s = Services();
    // Names may contain markup. A zero-width space is put after each < of a name, so <size=99>Ann
    // is shown as typed and opens no tag in the mail. The plain name Bo passes unchanged.
    s.userName = [](bool) { return std::string("<size=99>Ann"); };
    s.dogName = [] { return std::string("Bo"); };
    s.catName = [] { return std::string("<color=#ff0000>Mia"); };
    Start();
    Run(manager->InitAsync());
    const std::string mail = manager->getMailText("12", {"hello"});
    EXPECT_EQ(mail, "Hi <\u200Bsize=99>Ann, Bo and <\u200Bcolor=#ff0000>Mia say hello");
    EXPECT_EQ(manager->getMailFontId("12"), 6);
    EXPECT_EQ(manager->getMailText(""), "");
    EXPECT_TRUE(log_.Contains("getMailText: 参数key为空"));
    EXPECT_EQ(manager->getMailText("zz"), "");
    EXPECT_EQ(manager->getNpcNameText("Rex"), "Rex the NPC");
    // Keys for the pets are answered with the pet's name though the table has no such row: DogCat
    // gives the cat, MyDog the dog.
    EXPECT_EQ(manager->getNpcNameText("DogCat"), "<\u200Bcolor=#ff0000>Mia");
    EXPECT_EQ(manager->getNpcNameText("MyDog"), "Bo");
    // The store name depends on the platform: nothing on Linux, text 1930 on Android.
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(manager->GetChannelStoreName(), "");
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    EXPECT_EQ(manager->GetChannelStoreName(), "Store");

    // Start-up texts: French has a repeated id, so the English texts apply.
    EXPECT_EQ(manager->GetPreloadText(1, false), "");
    std::vector<std::string> bridgeErrors;
    // The callback refers to bridgeErrors, so it is cleared again as soon as the config has been
    // built.
    Core::Match3LogBridge::SetLogError([&](std::string_view m) { bridgeErrors.emplace_back(m); });
    manager->language = Language::FR;
    // One repeated id rejects the whole French table. The rows then come from table 3: id 1 gives
    // the English start, not a or b. The failure is reported once through the bridge.
    manager->CreateUpdateLangConfig();
    Core::Match3LogBridge::SetLogError(nullptr);
    EXPECT_TRUE(log_.Contains("holds the id 1 twice"));
    EXPECT_EQ(bridgeErrors, std::vector<std::string>{"Load LanguagePreload Error,LanType = FR"});
    EXPECT_EQ(manager->GetPreloadText(2, true), "update");
    EXPECT_EQ(manager->getUpdateText(1, {"x"}), "start x");
    // With no arguments the text is not formatted, so {0} stays in it.
    EXPECT_EQ(manager->getUpdateText(1), "start {0}");
    LanguagePreloadManager::TextMap texts;
    // There is no start-up table for 18, so the load fails and leaves the map empty.
    EXPECT_FALSE(LanguagePreloadManager::TryLoadConfig(18, texts));
    EXPECT_TRUE(texts.empty());
}

// The game's texts name the player and the pets from the stored profile:
// "Player" and the starting pet names until the player has chosen theirs.
TEST_F(ManagerTest, TextsNameThePlayerAndThePetsOfTheStoredProfile) {
    Put("Language/Mail/3.bin", UITable({{"12", "Hi <playername>, <Dog> and <Cat>"}}));
    Put("Language/Character/3.bin", UITable({{"NpcDog", "a dog"}, {"NpcCat", "a cat"}}));
    // The fixture replaces the name functions; these three are put back to the game's own, so that
    // the names come from UserDataManager.
    const LocalisationServices game = LocalisationServices::Defaults();
    auto& s = Services();
    s.userName = game.userName;
    s.dogName = game.dogName;
    s.catName = game.catName;
    UserDataManager& user = UserDataManager::Instance();
    // The profile is one shared object, so it is cleared before the test and again at its end.
    user.ResetForTests();
    Start();
    Run(manager->InitAsync());
    EXPECT_EQ(manager->getMailText("12"), "Hi Player, Dog and Cat");
    user.SetUserName("Wren");
    user.dogName = "Biscuit";
    user.catName = "Juniper";
    // The names are looked up when a text is asked for: the same mail changes without another
    // InitAsync.
    EXPECT_EQ(manager->getMailText("12"), "Hi Wren, Biscuit and Juniper");
    // The pet's name wins over the row of the table, which says a dog.
    EXPECT_EQ(manager->getNpcNameText("NpcDog"), "Biscuit");
    EXPECT_EQ(manager->getNpcNameText("NpcCat"), "Juniper");
    EXPECT_EQ(manager->getNpcNameText("DogCat"), "Juniper");
    user.ResetForTests();
}

TEST_F(ManagerTest, FontsAndSizes) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::Language::Font::FontSizeLevel>> rows;
    // Two rows share level 2. EN reads 20 from the second, not 10 from the first, and AR reads its
    // last value, 25. The rows are finished before the vector and the table are built, since a
    // flatbuffer cannot nest them.
    rows.push_back(::Language::Font::CreateFontSizeLevel(b, 2, 0, 10, 11));
    rows.push_back(::Language::Font::CreateFontSizeLevel(b, 2, 0, 20, 21, 0, 0, 0, 0, 0, 0, 25));  // the last row of a level wins
    b.Finish(::Language::Font::CreateFontSizeLevelTable(b, b.CreateVector(rows)));
    Put("Language/Font/FontSizeLevel.bin", testing::Bytes(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()));
    Start();
    int32_t size = -1;
    // Until the app config is ready no size is given, even though the table is there. The result
    // is also set to 0, which the starting value of -1 makes visible.
    Services().appConfigInited = [] { return false; };
    EXPECT_FALSE(manager->GetFontSize(2, Language::EN, size));
    EXPECT_EQ(size, 0);
    Services().appConfigInited = [] { return true; };
    EXPECT_TRUE(manager->GetFontSize(2, Language::EN, size));
    EXPECT_EQ(size, 20);
    EXPECT_TRUE(manager->GetFontSize(2, Language::AR, size));
    EXPECT_EQ(size, 25);
    EXPECT_FALSE(manager->GetFontSize(2, Language::TR, size));  // no column: the widget keeps its size
    EXPECT_FALSE(manager->GetFontSize(2, Language::None, size));
    EXPECT_FALSE(manager->GetFontSize(3, Language::EN, size));

    // SetFont waits for the font module, and is skipped for Thai.
    engine::Text text;
    // Only Init has run, so there is no font module yet and the text is left without a font.
    manager->SetFont(3, &text);
    EXPECT_EQ(text.font, nullptr);
    EXPECT_EQ(manager->FontModule(), nullptr);
}

TEST_F(ManagerTest, MainlandSetFontUsesTheOneFont) {
    // Set before Start, because Init already chooses the language by it.
    mainland = true;
    fonts[LanguageFontCNModule::FontAssetPath] = engine::Font::FixedAdvance("SemiBold", 1.0f);
    Start();
    Run(manager->InitAsync());
    engine::Text text;
    // Font 7 is asked for, but the mainland has one font for all ids, and CurrentFontId stays 4,
    // the number of SC.
    manager->SetFont(7, &text);
    ASSERT_NE(text.font, nullptr);
    EXPECT_EQ(text.font->name(), "SemiBold");
    EXPECT_EQ(manager->CurrentFontId(), 4);
    EXPECT_TRUE(manager->IsEastLanguage());
    EXPECT_EQ(manager->ReplaceSpaces("a b"), "a\u00A0b");
    EXPECT_EQ(manager->getAddCoin(), 11);
}

}  // namespace language_manager_test
}  // namespace
}  // namespace Localisation
