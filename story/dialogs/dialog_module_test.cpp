/*
 * Feeds small JSON tables through the dialog conversion and checks the lines that come out, from
 * name splitting and animation chains to logged configuration errors and memory use. A test first
 * writes its dialog rows into the fixture's folder, then builds a DialogModule on that folder's
 * manager, and GetEntitiesAsync loads whichever module file the dialog id belongs to. Asking for
 * an id of another module replaces the loaded lines, which the reload tests rely on. Those tests
 * turn whole lines into text so that a reloaded module can be compared with a new one.
 */
#include "story/dialogs/dialog_module.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/log_console.h"
#include "engine/renderer.h"
#include "engine/testing/engine_fixture.h"
#include "storyworld/testing/config_tables.h"

namespace story {
namespace {

// Dialog 1010100101 of module W1A1: its ids, animation chain and pictures.
constexpr int32_t kDialogA = 1010100101;
// Belongs to the same module file as kDialogA, so asking for both loads one file. The module
// follows from the higher digits: 1010200101 belongs to W1A2 and 1010300101 to W1A3.
constexpr int32_t kDialogB = 1010100102;

// Writes the animation and picture tables before each test. The dialog rows differ from test to
// test, so a test must write them before its module first asks for a dialog.
class DialogConversionTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Row 1 leads to 2 and ends there, 3 has no animation, 4 and 5 lead to each other, 6 leads
        // to itself, and 7 leads to an id without a row.
        storyworld::testing::PutTable(folder, "DialogAnimTable", DialogModule::DialogAnimLocation, R"(
            {"ID": 1, "Name": "Cake", "Anim": "open", "NextAnim": 2},
            {"ID": 2, "Name": "Cake", "Anim": "idle", "Loop": true},
            {"ID": 3, "Name": "Cake", "Anim": ""},
            {"ID": 4, "Name": "Loop", "Anim": "a", "NextAnim": 5},
            {"ID": 5, "Name": "Loop", "Anim": "b", "NextAnim": 4},
            {"ID": 6, "Name": "Self", "Anim": "s", "NextAnim": 6},
            {"ID": 7, "Name": "Tail", "Anim": "t", "NextAnim": 99})");
        // Row 10 has its fields filled; row 11 gives one number of an offset, two of a rotation
        // and no size, to show what missing values become.
        storyworld::testing::PutTable(folder, "DialogImageTable", DialogModule::DialogImageLocation, R"(
            {"ID": 10, "Name": "Cake", "Path": "Art/Pic", "Image": "cake.png", "ImagePath": "Art/Tex",
             "Offset": [3, 4], "Size": 1.5, "Rotation": [0, 0, 90], "HasBackGround": true},
            {"ID": 11, "Name": "Short", "Offset": [7], "Rotation": [1, 2]})");
    }
    // Takes JSON objects parted by commas and writes them as the W1A1 file. A test that needs a
    // second module writes that file itself.
    void PutDialogs(const std::string& rows) {
        storyworld::testing::PutTable(folder, "DialogDataTable", "DialogData/Dialog_W1A1.bin", rows);
    }
    tables::testing::TableFolder folder;
};

// The first row mixes good references with ones that lead nowhere, and the second leaves most
// fields out, so both the resolved values and the fallbacks are checked.
TEST_F(DialogConversionTest, RowsResolveNamesPicturesAndChains) {
    PutDialogs(R"(
        {"DialogId": 1010100101, "Language": "k1", "SpeakerName": ["Merin/smile"], "ListenerName": ["Bob/sad"],
         "ExpressionBubblePosition": [5, 6], "DialogBoxStyle": 102, "PopTasks": [10101002],
         "DialogImage": [10, 99, 11], "EnterAnim": [1, 0, 3, 42, 7], "LeaveAnim": [2]},
        {"DialogId": 1010100101, "Language": "k2", "SpeakerName": ["Bob"], "ListenerName": ["Merin"],
         "ExpressionBubblePosition": [5, 6, 7]})");
    DialogModule m(folder.manager);
    const DialogEntryList& rows = m.GetEntitiesAsync(kDialogA);
    EXPECT_EQ(m.currentModule(), "W1A1");
    ASSERT_EQ(rows.size(), 2u);
    const DialogEntryData& a = *rows[0];
    EXPECT_EQ(a.language, "k1");
    EXPECT_EQ(a.dialogBoxStyle, 102);
    EXPECT_EQ(a.postTaskCount(), 1);
    // "Merin/smile" is split at the slash: the part before it is the name, and the portrait key
    // joins both parts with an underscore. The name path list keeps the text as the row has it.
    EXPECT_EQ(a.speakerNameList, DialogList<DialogText>{"Merin"});
    EXPECT_EQ(a.speakerPathList, DialogList<DialogText>{"Merin_smile"});
    EXPECT_EQ(a.listenerNamePathList, DialogList<DialogText>{"Bob/sad"});
    EXPECT_EQ(a.speakerIdList[0], DialogModule::NameHashId("Merin"));
    // The icon list already has one slot for the one listener, though no picture has been loaded.
    EXPECT_EQ(a.listenerIconList.size(), 1u);
    EXPECT_EQ(a.expressionBubblePosition.x, 5);
    EXPECT_EQ(a.expressionBubblePosition.y, 6);
    // Steps 0, 3 (no animation) and 42 (no row) give nothing; 7's follower has no row.
    ASSERT_EQ(a.enterAnimData.size(), 2u);
    EXPECT_EQ(a.enterAnimData[0]->anim, "open");
    ASSERT_NE(a.enterAnimData[0]->nextData, nullptr);
    EXPECT_EQ(a.enterAnimData[0]->nextData->anim, "idle");
    EXPECT_TRUE(a.enterAnimData[0]->nextData->loop);
    EXPECT_EQ(a.enterAnimData[0]->nextData->nextData, nullptr);
    EXPECT_EQ(a.enterAnimData[1]->nextData, nullptr);
    // Ids 10, 99 and 11 give two pictures: 99 has no row and leaves no gap, so row 11 ends up at
    // index 1.
    ASSERT_EQ(a.picObjData.size(), 2u);
    const DialogPicObjData& cake = a.picObjData[0];
    // The prefab path is built from the folder and the row's name, with the ending added. The
    // image path uses its own folder, and the file name already carries its ending.
    EXPECT_EQ(DialogModule::GetDialogNamePath(cake), "Assets/Art/Pic/Cake.prefab");
    EXPECT_EQ(DialogModule::GetDialogImagePath(cake), "Assets/Art/Tex/cake.png");
    EXPECT_EQ(cake.offset.x, 3);
    EXPECT_EQ(cake.offset.y, 4);
    EXPECT_EQ(cake.rotation.z, 90);
    EXPECT_EQ(cake.size, 1.5f);
    EXPECT_TRUE(cake.hasBackGround);
    // Vectors shorter than read give 0 for the missing values.
    const DialogPicObjData& shortRow = a.picObjData[1];
    EXPECT_EQ(shortRow.offset.x, 7);
    EXPECT_EQ(shortRow.offset.y, 0);
    EXPECT_EQ(shortRow.rotation.y, 2);
    EXPECT_EQ(shortRow.rotation.z, 0);
    EXPECT_EQ(shortRow.size, 0);

    const DialogEntryData& b = *rows[1];
    // A bare name keys its portrait as written and has no character name.
    EXPECT_EQ(b.speakerPathList, DialogList<DialogText>{"Bob"});
    EXPECT_EQ(b.speakerNameList, DialogList<DialogText>{""});
    EXPECT_EQ(b.speakerIdList[0], 0);
    // The row gives three numbers where a position has two, and the result is 0, 0 rather than the
    // first two of them.
    EXPECT_EQ(b.expressionBubblePosition.x, 0);
    EXPECT_EQ(b.expressionBubblePosition.y, 0);
    // An id without rows in a loaded module gives an empty list.
    EXPECT_TRUE(m.GetEntitiesAsync(kDialogB).empty());
}

// A chain is cut before the first step it already holds: starting at 4 gives a, b and then stops
// instead of returning to 4. Without the cut, the loop over nextData below would not end.
TEST_F(DialogConversionTest, ChainsThatComeBackEndAtTheRepeat) {
    PutDialogs(R"({"DialogId": 1010100101})");
    DialogModule m(folder.manager);
    m.GetEntitiesAsync(kDialogA);
    struct Case {
        int32_t start;
        std::vector<std::string> steps;
    };
    for (const Case& c : {Case{4, {"a", "b"}}, Case{5, {"b", "a"}}, Case{6, {"s"}}, Case{1, {"open", "idle"}}}) {
        // A new capture for each case keeps one case's message from satisfying the check of the
        // next.
        engine::ScopedLogCapture log;
        std::vector<std::string> got;
        for (auto s = m.GetDialogAnimData(c.start); s; s = s->nextData) got.push_back(s->anim);
        EXPECT_EQ(got, c.steps) << c.start;
        // Only the chain from 1 ends by itself, so it must log nothing while the other three must
        // log the repeat.
        EXPECT_EQ(log.Contains("comes back"), c.start != 1) << c.start;
    }
}

// The fourth row returns to the first dialog after a row of another one. It is reported as out of
// sequence but still becomes that dialog's third line.
TEST_F(DialogConversionTest, GroupingAndConfigurationErrorsAreLoggedAndRowsKept) {
    PutDialogs(R"(
        {"DialogId": 1010100101, "Language": "a1", "SpeakerName": ["A/x"]},
        {"DialogId": 1010100101, "Language": "a2", "SpeakerName": ["A/x"], "Highlighted": [1]},
        {"DialogId": 1010100102, "Language": "b1", "SpeakerName": ["B/x"]},
        {"DialogId": 1010100101, "Language": "a3", "SpeakerName": ["Bare"]})");
    // The messages are written while the rows are converted, so the capture has to exist before
    // the first lookup.
    engine::ScopedLogCapture log;
    DialogModule m(folder.manager);
    const DialogEntryList& a = m.GetEntitiesAsync(kDialogA);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[2]->language, "a3");
    EXPECT_TRUE(log.Contains("ID为1010100101的对话在表中不连续"));
    EXPECT_TRUE(log.Contains("ID为1010100101的对话没有配置高亮人物"));
    EXPECT_TRUE(log.Contains("无效的Speaker Path：1010100101，Bare"));
}

// Unknow gives -1 in either spelling, even though the lookup set below would return 0 for it.
// Other names go to the lookup, or to the hash when none is set.
TEST_F(DialogConversionTest, NpcIdsComeFromTheWorldTableOrAFixedHash) {
    PutDialogs(R"({"DialogId": 1010100101, "SpeakerName": ["Unknow/a", "Bob/b"], "ListenerName": ["unknow/c"]})");
    {
        DialogModule m(folder.manager);
        // The ids are stored in the lines, so the lookup is set before the rows are loaded.
        m.SetNpcIdByName([](const std::string& name) { return name == "Bob" ? 7 : 0; });
        const DialogEntryData& e = *m.GetEntitiesAsync(kDialogA)[0];
        EXPECT_EQ(e.speakerIdList, (DialogList<int32_t>{-1, 7}));
        EXPECT_EQ(e.listenerIdList, DialogList<int32_t>{-1});
    }
    DialogModule m(folder.manager);
    const DialogEntryData& e = *m.GetEntitiesAsync(kDialogA)[0];
    // The hash is fixed: these values hold on every run and build.
    EXPECT_EQ(e.speakerIdList[1], DialogModule::NameHashId("Bob"));
    // The literal pins the hash itself; comparing the function only with its own result would
    // still pass if the formula changed.
    EXPECT_EQ(DialogModule::NameHashId("Bob"), 1126886407);
    EXPECT_EQ(DialogModule::NameHashId(""), 0);
}

TEST_F(DialogConversionTest, AnotherModuleReloadsAndAMissingFileGivesNoRows) {
    PutDialogs(R"({"DialogId": 1010100101, "Language": "w1a1"})");
    storyworld::testing::PutTable(folder, "DialogDataTable", "DialogData/Dialog_W1A2.bin",
                                  R"({"DialogId": 1010200101, "Language": "w1a2"})");
    DialogModule m(folder.manager);
    EXPECT_EQ(m.GetEntitiesAsync(kDialogA)[0]->language, "w1a1");
    EXPECT_EQ(m.GetEntitiesAsync(1010200101)[0]->language, "w1a2");
    EXPECT_EQ(m.currentModule(), "W1A2");
    // Loading W1A2 has dropped the lines of W1A1, so only one module's dialogs are held at a time.
    EXPECT_EQ(m.allDialogEntryData().count(kDialogA), 0u);
    // W1A3 has no file: the result is empty, yet the current module still moves on to it.
    EXPECT_TRUE(m.GetEntitiesAsync(1010300101).empty());
    EXPECT_EQ(m.currentModule(), "W1A3");
    // After a stop that ends a dialog the module loads again.
    m.CreateDialogBlock(1, kDialogA);
    m.OnStop();
    EXPECT_EQ(m.GetEntitiesAsync(kDialogA)[0]->language, "w1a1");
}

// Everything a conversion puts in a line, as text.
std::string DialogLineText(const DialogEntryData& d) {
    std::ostringstream o;
    // A label is written even for an empty list, so a value that moves from one list to another
    // changes the text.
    auto ints = [&o](const char* n, const auto& v) {
        o << n << ":";
        for (int32_t x : v) o << x << ",";
        o << " ";
    };
    auto strs = [&o](const char* n, const auto& v) {
        o << n << ":";
        for (const auto& x : v) o << x << ",";
        o << " ";
    };
    // Walks each chain to its end, so the chains must be finite. The one from row 1 reads
    // Cake.open0>Cake.idle1>, where the digit is the loop flag.
    auto chains = [&o](const char* n, const auto& v) {
        o << n << ":";
        for (const auto& c : v)
            for (const DialogAnimData* a = c.get(); a; a = a->nextData.get()) o << a->name << "." << a->anim << a->loop << ">";
        o << " ";
    };
    ints("image", d.dialogImage), ints("enter", d.enterAnim), ints("leave", d.leaveAnim);
    ints("speakerIds", d.speakerIdList), ints("listenerIds", d.listenerIdList), ints("highlighted", d.highlightedList);
    ints("pop", d.popTasks);
    strs("speakers", d.speakerNameList), strs("listeners", d.listenerNameList);
    strs("speakerNamePaths", d.speakerNamePathList), strs("listenerNamePaths", d.listenerNamePathList);
    strs("speakerPaths", d.speakerPathList), strs("listenerPaths", d.listenerPathList);
    chains("enterChains", d.enterAnimData), chains("leaveChains", d.leaveAnimData);
    o << "style:" << d.dialogBoxStyle << " language:" << d.language << " expression:" << d.expressionName << " bubble:"
      << d.expressionBubblePosition.x << "," << d.expressionBubblePosition.y << " icons:";
    // Speakers come before listeners, and an empty slot prints a dash: two speakers and one
    // listener without pictures give "-,-,-,".
    for (const auto* icons : {&d.speakerIconList, &d.listenerIconList})
        for (const auto& i : *icons) o << (i ? i->name() : "-") << ",";
    for (const DialogPicObjData& p : d.picObjData)
        o << " pic:" << p.name << "|" << p.namePath << "|" << p.pic << "|" << p.picPath << "|" << p.offset.x << ","
          << p.offset.y << "|" << p.rotation.z << "|" << p.size << "|" << p.hasBackGround;
    return o.str();
}

// Gives one text for each line, in the order the module's own table yields them, so comparing two
// results also compares the order.
std::vector<std::string> DialogModuleText(const DialogModule& m) {
    std::vector<std::string> out;
    for (const auto& [id, lines] : m.allDialogEntryData())
        for (const auto& line : lines) out.push_back(std::to_string(id) + " " + DialogLineText(*line));
    return out;
}

// A reload makes the lines anew: each holds the new row's values only, as a
// new module's conversion gives them, and a line a block still holds keeps
// its own, even once its module is gone.
TEST_F(DialogConversionTest, AReloadGivesTheNewRowsOnlyAndHeldLinesOutliveReloadsAndTheirModule) {
    PutDialogs(R"(
        {"DialogId": 1010100101, "Language": "rich", "SpeakerName": ["Merin/smile", "Bob/sad"], "ListenerName": ["Ann/x"],
         "ExpressionName": "Happy", "ExpressionBubblePosition": [5, 6], "DialogBoxStyle": 102, "PopTasks": [1, 2],
         "Highlighted": [1, 4], "DialogImage": [10, 11], "EnterAnim": [1, 4], "LeaveAnim": [6]},
        {"DialogId": 1010100101, "Language": "held", "SpeakerName": ["Merin/smile"]},
        {"DialogId": 1010100102, "Language": "third", "SpeakerName": ["Bob/sad"], "ListenerName": ["Merin/smile"],
         "DialogImage": [10]})");
    // These rows are mostly bare and number four against three in W1A1, so a value left over from
    // the rich rows would show in the text.
    storyworld::testing::PutTable(folder, "DialogDataTable", "DialogData/Dialog_W1A2.bin", R"(
        {"DialogId": 1010200101, "Language": "bare"},
        {"DialogId": 1010200101, "Language": "one", "ListenerName": ["Ann/x"], "EnterAnim": [2]},
        {"DialogId": 1010200102, "Language": "two", "SpeakerName": ["Cy/a"]},
        {"DialogId": 1010200102, "Language": "three"})");
    // Gives the reference text: the conversion of a module that has loaded nothing else before.
    auto fresh = [this](int64_t dialogId) {
        DialogModule m(folder.manager);
        m.GetEntitiesAsync(dialogId);
        return DialogModuleText(m);
    };
    const std::vector<std::string> w1a1 = fresh(kDialogA), w1a2 = fresh(1010200101);
    // Held by pointer so that the module can be destroyed while the test still holds one of its
    // lines.
    auto owner = std::make_unique<DialogModule>(folder.manager);
    DialogModule& m = *owner;
    m.GetEntitiesAsync(kDialogA);
    // A block's picture load writes icons into the shared line; one line stays held.
    m.allDialogEntryData().at(kDialogA)[0]->listenerIconList[0] = std::make_shared<engine::Sprite>("ann");
    std::shared_ptr<DialogEntryData> held = m.allDialogEntryData().at(kDialogA)[1];
    // A list grown after the conversion grows in the line's memory too.
    held->speakerIconList.resize(4);
    // Taken after the resize, so the four icon slots are part of what must stay unchanged.
    const std::string heldText = DialogLineText(*held);
    // The second round repeats the switch on a module that has already been through reloads, not
    // just on a new one.
    for (int round = 0; round < 2; ++round) {
        m.GetEntitiesAsync(1010200101);
        EXPECT_EQ(DialogModuleText(m), w1a2) << round;
        m.GetEntitiesAsync(kDialogA);
        if (round == 0) {
            // Only the icon written after the conversion differs.
            ASSERT_EQ(w1a1.size(), 3u);
            // The reference has no icons set, so matching it after the reload proves that the
            // sprite written above did not carry over.
            EXPECT_NE(w1a1[0].find("icons:-,-,-,"), std::string::npos);
        }
        EXPECT_EQ(DialogModuleText(m), w1a1) << round;
        EXPECT_EQ(DialogLineText(*held), heldText) << round;
        EXPECT_NE(m.allDialogEntryData().at(kDialogA)[1], held) << "a held line is not filled again";
    }
    // The held line keeps its conversion's memory after the module is gone.
    owner.reset();
    EXPECT_EQ(DialogLineText(*held), heldText);
    // The text is too long to sit inside the string object, so adding it must allocate from the
    // line's memory after the module is gone.
    held->speakerNameList.emplace_back("a name longer than a short string holds");
    EXPECT_EQ(held->speakerNameList.back(), "a name longer than a short string holds");
}

// A line held past its module keeps its own dialog's memory, not the memory
// of the whole file it came from.
TEST_F(DialogConversionTest, AHeldLineKeepsItsDialogsMemoryOnly) {
    std::string rows;
    // Three rows share each id, because i / 3 gives 0 for rows 0 to 2 and 1 for rows 3 to 5. That
    // makes 1000 dialogs, all still within W1A1.
    for (int i = 0; i < 3000; ++i) {
        if (i) rows += ",";
        rows += R"({"DialogId": )" + std::to_string(1010100101 + i / 3) + R"(, "Language": "line )" + std::to_string(i) +
                R"(", "SpeakerName": ["Merin/smile"], "ListenerName": ["Ann/x"], "EnterAnim": [1]})";
    }
    PutDialogs(rows);
    // The counter is not tied to one module, so the test measures differences from this starting
    // value.
    const int64_t before = DialogLineArena::LiveBytes();
    auto m = std::make_unique<DialogModule>(folder.manager);
    std::shared_ptr<DialogEntryData> held = m->GetEntitiesAsync(kDialogA).at(0);
    EXPECT_GT(DialogLineArena::LiveBytes() - before, 1000000) << "the whole file is converted";
    m.reset();
    EXPECT_EQ(held->language, "line 0");
    // The limit leaves room for the three lines of the held dialog but is far below the million
    // bytes of the whole file.
    EXPECT_LT(DialogLineArena::LiveBytes() - before, 16 * 1024);
    held.reset();
    // Once the last holder lets go, the count must return exactly to where it began.
    EXPECT_EQ(DialogLineArena::LiveBytes(), before);
}

}  // namespace
}  // namespace story
