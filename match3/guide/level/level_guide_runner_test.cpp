/*
 * Drives a level guide runner through catalog loading, triggers, skipping, pausing and teardown,
 * and checks what reached the presenter as an ordered list of "enter ..." and "exit ..." strings.
 * A test stores guide files in memory, loads guides by id, enters the scene, ticks, then raises
 * game events and reads the list after each one. Steps react inside the raise itself, so no
 * further tick is needed between an event and its check. Two counters fed by the manager
 * singleton's notifications show when guiding as a whole begins and ends.
 */
#include "match3/guide/level/level_guide_runner.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <vector>

#include "match3/guide/testing/level_guide_fixture.h"

namespace Core {
namespace {
namespace level_guide_runner_test {

using Core::Event::GameEventDef;
using guide_testing::CatalogFile;
using guide_testing::LevelGuideTest;
using guide_testing::StepRow;

// Builds one guide step. Empty trigger texts leave the row's own defaults in place. With both
// types left at 0 the step starts without an event and ends at once, so one tick records its
// "enter" directly followed by its "exit"; a test that needs a step to stay on screen passes an
// end type of 1 with an event number.
StepRow Row(int32_t guideId, const std::string& name, int32_t triggerType = 0, std::string trigger = {},
            int32_t endTriggerType = 0, std::string endTrigger = {}) {
    StepRow r;
    r.guideId = guideId;
    r.highlights = name;
    r.triggerType = triggerType;
    if (!trigger.empty()) r.trigger = trigger;
    r.endTriggerType = endTriggerType;
    if (!endTrigger.empty()) r.endTrigger = endTrigger;
    return r;
}

class LevelGuideRunnerTest : public LevelGuideTest {
protected:
    void SetUp() override {
        LevelGuideTest::SetUp();
        LevelGuideManager& face = LevelGuideManager::Instance();
        // Both callbacks capture this fixture while the manager they are added to is a singleton,
        // so the handles are kept for removal in TearDown.
        enterHandle = face.OnLevelGuideEnterGuide.Add([this] { ++entered; });
        endHandle = face.OnLevelGuideUnqualifiedGuide.Add([this] { ++ended; });
    }
    void TearDown() override {
        LevelGuideManager& face = LevelGuideManager::Instance();
        // Removal comes before the base teardown; a callback left behind would write to the
        // counters of a destroyed fixture in a later test.
        face.OnLevelGuideEnterGuide.Remove(enterHandle);
        face.OnLevelGuideUnqualifiedGuide.Remove(endHandle);
        LevelGuideTest::TearDown();
    }
    // Resets what one table case could leak into the next: stored files, recorded calls,
    // activities and both counters. The new runner comes last, so it starts against the emptied
    // state.
    void Fresh() {
        files.clear();
        presenter->calls.clear();
        lua->activities.clear();
        entered = ended = 0;
        NewRunner();
    }
    std::vector<std::string>& calls() { return presenter->calls; }
    int entered = 0, ended = 0;
    int enterHandle = 0, endHandle = 0;
};

// Table of scenarios that share one fixture. Each lambda works through references to the fixture
// and the local event strings, so it has to run inside this test body.
TEST_F(LevelGuideRunnerTest, CasesOfOneLevel) {
    const std::string inSwap = std::to_string(GameEventDef::GameInSwapAndCanTouch);
    const std::string useStep = std::to_string(GameEventDef::GameUseStep);
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"a lower level reloads the catalog",
         [&] {
             // Guides 101 to 103 are bound to levels 11 to 13, while 900 carries no level and
             // counts for every level. Level 12 therefore selects 102 and 900, the two entries
             // expected below.
             files[LevelGuideFile::CatalogFileName("")] =
                 CatalogFile({{1, 101, 0, "11"}, {2, 102, 0, "12"}, {3, 103, 0, "13"}, {4, 900, 3, ""}});
             Put(102, {Row(102, "g102")});
             Put(900, {Row(900, "g900")});
             EXPECT_TRUE(runner->IsNeedLoadLevelGuideCatalog("", 12));
             runner->LoadLevelGuideCatalog("").get();
             // The same name and level need no second load. Afterwards level 11 asks for a reload,
             // level 13 does not, and another catalog name asks for one even at level 13.
             EXPECT_FALSE(runner->IsNeedLoadLevelGuideCatalog("", 12));
             runner->LoadLevelGuideData(12, false, {})->get();
             EXPECT_EQ(runner->m_currentLevelGuideConfigs.size(), 2u);
             EXPECT_EQ(runner->m_currentLevelGuideConfigs.begin()->first, 102);
             EXPECT_TRUE(runner->IsNeedLoadLevelGuideCatalog("", 11));
             EXPECT_FALSE(runner->IsNeedLoadLevelGuideCatalog("", 13));
             EXPECT_TRUE(runner->IsNeedLoadLevelGuideCatalog("b", 13));
             // Loaded guide data is tied to the mode as well as the level: 12 is current for
             // normal mode but has to be loaded again for master mode.
             EXPECT_FALSE(runner->IsNeedLoadLevelGuideData(12, false));
             EXPECT_TRUE(runner->IsNeedLoadLevelGuideData(12, true));
             // Master mode: only the every-level guides.
             runner->LoadLevelGuideData(13, true, {})->get();
             // Level 13 would also match guide 103 in normal mode, so a size of 1 shows that the
             // level-bound row was left out.
             EXPECT_EQ(runner->m_currentLevelGuideConfigs.size(), 1u);
         }},
        {"a must-trigger guide holds the ones after it",
         [&] {
             StepRow first = Row(1, "g1", 1, useStep);
             first.mustTrigger = true;
             Put(1, {first});
             Put(2, {Row(2, "g2")});
             Enter({1, 2});
             // Guide 2 has trigger type 0 and could start on this tick, so the empty list proves
             // that guide 1, still waiting for its event, holds it back.
             runner->Tick();
             EXPECT_TRUE(calls().empty());
             // One event plays both guides: g1 starts and ends, which releases g2, and g2 runs
             // through in the same raise.
             Raise(GameEventDef::GameUseStep);
             EXPECT_EQ(calls(), (std::vector<std::string>{"enter 7 g1 -", "exit 7 g1", "enter 7 g2 -", "exit 7 g2"}));
         }},
        {"trigger type 0 starts at once and ends the pass",
         [&] {
             Put(1, {Row(1, "g1", 0, {}, 1, useStep)});
             Put(2, {Row(2, "g2")});
             Enter({1, 2});
             runner->Tick();
             EXPECT_EQ(calls(), std::vector<std::string>{"enter 7 g1 -"});
             EXPECT_TRUE(runner->IsGuiding());
             // Guide 1 has left the waiting list by starting; guide 2 is the one entry that
             // remains, because the pass stopped at the guide now on screen.
             EXPECT_EQ(runner->m_guideConfigs.size(), 1u);
         }},
        {"skip drops the rest and its end trigger",
         [&] {
             // Three steps, so that a skip during s2 leaves one unseen: s3 must not appear in the
             // list at all, and guide 2 follows directly after the exit of s2.
             Put(1, {Row(1, "s1", 0, {}, 1, useStep), Row(1, "s2", 0, {}, 1, useStep), Row(1, "s3", 0, {}, 1, useStep)});
             Put(2, {Row(2, "g2", 0, {}, 1, inSwap)});
             Enter({1, 2});
             runner->Tick();
             Raise(GameEventDef::GameUseStep);
             Raise(GameEventDef::GameClickSkip);
             EXPECT_EQ(calls(), (std::vector<std::string>{"enter 7 s1 -", "exit 7 s1", "enter 7 s2 -", "exit 7 s2",
                                                          "enter 7 g2 -"}));
             Raise(GameEventDef::GameUseStep);  // the dead step's trigger
             EXPECT_EQ(calls().size(), 5u);
             // Guide 2 still holds the lock, so the event that used to end s2 has changed neither
             // the screen nor the lock count.
             EXPECT_EQ(runner->m_LockGuide, 1);
             Raise(GameEventDef::GameInSwapAndCanTouch);
             EXPECT_EQ(calls().back(), "exit 7 g2");
             EXPECT_FALSE(runner->IsGuiding());
             EXPECT_EQ(runner->EnterGuideCount(), 0);
         }},
        {"AUTO places the dialog",
         [&] {
             // The highlight at 1,1 is more than one row away from the preferred dialog place 4,4,
             // so that place stays free and is used.
             StepRow plain = Row(1, "1,1");
             plain.textPosition = "AUTO";
             StepRow found = Row(1, {});
             // Highlights type 1 makes the text a list of item kinds to look up on the board. The
             // Jam placed at 4,4 becomes the highlight "4,4", which pushes the dialog to 2,4.
             // "left-auto" shows that the word also works in lower case and after a prefix.
             found.highlightsType = 1;
             found.highlights = "Jam";
             found.textPosition = "left-auto";
             StepRow none = Row(1, "x");
             Put(1, {plain, found, none});
             Place(4, 4, ItemType::Jam);
             Enter({1});
             runner->Tick();
             EXPECT_EQ(calls(), (std::vector<std::string>{"enter 7 1,1 4,4", "exit 7 1,1", "enter 7 4,4 2,4",
                                                          "exit 7 4,4", "enter 7 x -", "exit 7 x"}));
         }},
        {"pause refuses and resume arms again",
         [&] {
             Put(1, {Row(1, "g1", 1, useStep)});
             Enter({1});
             runner->Pause();
             runner->Tick();
             EXPECT_EQ(warnings.back(), "LevelGuideManager is Pause cannot Tick !!!");
             // The event is dropped rather than stored: after the resume it has to be raised again
             // before g1 appears.
             Raise(GameEventDef::GameUseStep);
             EXPECT_TRUE(calls().empty());
             runner->Resume();
             Raise(GameEventDef::GameUseStep);
             EXPECT_EQ(calls().front(), "enter 7 g1 -");
             // A step held back by the pause is shown on resume.
             Put(2, {Row(2, "a", 0, {}, 1, useStep), Row(2, "b", 1, inSwap)});
             runner->LoadGuideIds({2}).get();
             runner->EnterGameScene();
             runner->Tick();
             // A shown step is left to its own end trigger by a resume.
             runner->Pause();
             runner->Resume();
             EXPECT_EQ(calls().back(), "enter 7 a -");
             EXPECT_EQ(runner->m_LockGuide, 1);
             runner->Pause();
             // A pause blocks starts but not ends: step "a" still closes on its end trigger, while
             // "b" has to wait for the resume.
             Raise(GameEventDef::GameUseStep);
             Raise(GameEventDef::GameInSwapAndCanTouch);  // "b" is refused while paused
             EXPECT_EQ(calls().back(), "exit 7 a");
             runner->Resume();
             Raise(GameEventDef::GameInSwapAndCanTouch);
             EXPECT_EQ(calls().back(), "exit 7 b");
         }},
        {"back-to-back guides raise neither notification; the count stays at 0",
         [&] {
             Put(1, {Row(1, "g1", 0, {}, 1, useStep)});
             Put(2, {Row(2, "g2", 0, {}, 1, inSwap)});
             Enter({1, 2});
             runner->Tick();
             EXPECT_EQ(entered, 1);
             // g1 ends and g2 starts within this raise, so guiding is never seen as over and both
             // counters stay as they were.
             Raise(GameEventDef::GameUseStep);
             EXPECT_EQ(calls().back(), "enter 7 g2 -");
             EXPECT_EQ(entered, 1);
             EXPECT_EQ(ended, 0);
             EXPECT_EQ(runner->EnterGuideCount(), 1);
             Raise(GameEventDef::GameInSwapAndCanTouch);
             EXPECT_EQ(ended, 1);
             EXPECT_EQ(runner->EnterGuideCount(), 0);
             EXPECT_FALSE(LevelGuideManager::Instance().IsGuiding());
             // Leaving the scene with no guide on screen must not report the end a second time.
             runner->ExitGameScene();
             EXPECT_EQ(ended, 1);
             EXPECT_EQ(runner->EnterGuideCount(), 0);
         }},
        {"a damaged guide file is named and skipped",
         [&] {
             Put(1, {Row(1, "g1")});
             // Three bytes cannot be read as a guide. Id 4 has no file stored for it either, so of
             // the four ids 1 and 3 remain.
             files[LevelGuideFile::GuideFileName(2)] = {1, 2, 3};
             Put(3, {Row(3, "g3")});
             Enter({1, 2, 3, 4});
             EXPECT_EQ(runner->m_guideConfigs.size(), 2u);
             // A failed ASSERT returns from this lambda alone, which keeps back() off an empty
             // list and still lets the table loop go on.
             ASSERT_FALSE(errors.empty());
             EXPECT_NE(errors.back().find("LevelGuide2.bytes"), std::string::npos);
         }},
    };
    // Each case gets a fresh runner and is closed by leaving the scene, so a guide still on screen
    // does not carry over. The trace puts the case name into any failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.run();
        runner->ExitGameScene();
    }
}

// A level that goes while its guides are still being read (a level that
// cannot start, a quick exit) takes its runner with it: the reading under
// way is waited for, and one that starts later writes into nothing.
TEST_F(LevelGuideRunnerTest, ARunnerGoingWhileItsReadingsRunIsWaitedForOrLeftAlone) {
    // Row i binds guide 100 + i to level i, giving ids 101 to 500, so the catalog takes some time
    // to read.
    std::vector<guide_testing::CatalogRow> rows;
    for (int32_t i = 1; i <= 400; ++i) rows.push_back({i, 100 + i, 0, std::to_string(i)});
    files[LevelGuideFile::CatalogFileName("")] = CatalogFile(rows);
    Put(101, {Row(101, "g101")});
    // How far the two readings have come when the runner goes differs from run to run, so the
    // sequence is repeated.
    for (int i = 0; i < 20; ++i) {
        NewRunner();
        std::future<void> catalog = runner->LoadLevelGuideCatalog("");
        std::future<void> guides = runner->LoadGuideIds({101});
        // The runner is destroyed while both futures are still held. Each must then become ready
        // without an error; a promise dropped unfulfilled would make get() throw.
        runner.reset();
        EXPECT_NO_THROW(catalog.get());
        EXPECT_NO_THROW(guides.get());
    }
    // The loop ends with an empty `runner`, so the fixture is given a live one again.
    NewRunner();
}

TEST_F(LevelGuideRunnerTest, TheSceneFaceRunsThroughTheRunner) {
    // The end event is not raised in this test, so the step is still on screen when the scene is
    // left, and its exit must come from ExitGameScene.
    Put(1, {Row(1, "g1", 0, {}, 1, std::to_string(GameEventDef::GameUseStep))});
    runner->LoadGuideIds({1}).get();
    LevelGuideManager& face = LevelGuideManager::Instance();
    face.EnterGameScene();
    face.Tick();
    EXPECT_TRUE(face.IsGuiding());
    EXPECT_EQ(entered, 1);
    face.ExitGameScene();
    EXPECT_FALSE(face.IsGuiding());
    EXPECT_EQ(calls().back(), "exit 7 g1");
    EXPECT_EQ(ended, 1);
}

}  // namespace level_guide_runner_test
}  // namespace
}  // namespace Core
