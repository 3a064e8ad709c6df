/*
 * Sets up a level whose guide files, presenter and guide records all live in memory, so a test can
 * run the real runner and read back what it did. A test stores step rows with Put, fills cells
 * with Place, calls Enter and raises events, then looks at the presenter's calls, the record sets
 * and the warnings. The runner and the asset callbacks are reached through globals, so TearDown
 * has to detach them before the fixture's members go.
 */
#pragma once
// Test support for the in-level guide: an in-memory asset loader, a presenter
// and a record keeper that write what they are told, and a board snapshot.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "match3/guide/guide_control_group.h"
#include "match3/guide/level/level_guide_file.h"
#include "match3/guide/testing/level_guide_files.h"
#include "match3/guide/level/level_guide_runner.h"
#include "match3/scene/level_asset_loader.h"
#include "match3/view/testing/view_fixture.h"
#include "runtime/core/event_manager.h"

namespace Core::guide_testing {

// What the presenter was asked, one line per call: "enter <guide type> <highlights> <text position>" or "exit ...".
class RecordingPresenter final : public IGuideControlGroup {
public:
    void enterGuide(int32_t type, const GuideText& highlights, const GuideText&, const GuideText& textPosition,
                    int32_t, int32_t, bool force, int32_t, const GuideText&, float, int32_t, int32_t) override {
        // An unset text is written as a dash: type 3 without highlights, at position top and
        // forced, gives "enter 3 - top force".
        calls.push_back("enter " + std::to_string(type) + " " + highlights.value_or("-") + " " +
                        textPosition.value_or("-") + (force ? " force" : ""));
    }
    void exitGuide(int32_t type, const GuideText& highlights, const GuideText&, const GuideText&, int32_t, int32_t,
                   bool, int32_t, const GuideText&, int32_t) override {
        calls.push_back("exit " + std::to_string(type) + " " + highlights.value_or("-"));
    }
    std::vector<std::string> calls;
};

class RecordingLuaGuides final : public ILuaLevelGuideManager {
public:
    bool Contains(const std::string& key) const override { return extras.count(key) != 0; }
    void Set(const std::string& key) override { extras.insert(key); }
    // Nothing to do, because Set has already put the key into extras. The sets also absorb
    // duplicates, so a key saved twice appears once.
    void SaveGuideExtrasRecord() override {}
    void SaveGuideExtrasRecordOnce(const std::string& key) override { extras.insert(key); }
    void SaveActivityGuideRecord(const std::string& kind) override { activities.insert(kind); }
    bool IsActivityGuideRecorded(const std::string& kind) override { return activities.count(kind) != 0; }
    std::vector<int32_t> GetActivityOpenedIds() override { return {}; }
    std::set<std::string> extras, activities;
};

// A view-side level (9 x 12) with its snapshot cells, the assets and a fresh runner.
class LevelGuideTest : public view_testing::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        GameLogic::Instance = logic.get();
        // The bounds are inclusive: rows 0 to 8 and columns 0 to 11 match the 9 by 12 cells made
        // next.
        logic->setMatchRect(0, 8, 0, 11);
        viewLogic->cells.assign(9, std::vector<CellData>(12));
        for (int32_t r = 0; r < 9; ++r)
            for (int32_t c = 0; c < 12; ++c) {
                CellData& cell = viewLogic->cells[r][c];
                cell.row = r;
                cell.col = c;
                cell.isUsed = true;
            }
        // Creates an empty count map; Place dereferences this optional and needs it to hold a
        // value.
        viewLogic->itemCounts.emplace();
        // The callbacks look into files when called, so guides stored after SetUp are found. They
        // capture this, which is why TearDown installs an empty loader.
        LevelAssetLoader::Install({[this](const std::string& p) { return files.count(p) != 0; }, nullptr, nullptr,
                                   [this](const std::string& p) -> std::optional<std::vector<uint8_t>> {
                                       auto it = files.find(p);
                                       if (it == files.end()) return std::nullopt;
                                       return it->second;
                                   }});
        Match3LogBridge::SetLogWarning([this](std::string_view m) { warnings.emplace_back(m); });
        presenter = std::make_shared<RecordingPresenter>();
        lua = std::make_shared<RecordingLuaGuides>();
        // Comes last because it hands the presenter and the record keeper to the runner.
        NewRunner();
    }
    void TearDown() override {
        // The manager is given plain pointers to the runner and the record keeper, so both are
        // taken back before the runner is destroyed.
        LevelGuideManager::Instance().SetRunner(nullptr);
        LevelGuideManager::Instance().luaLevelGuideManager = nullptr;
        runner.reset();
        LevelAssetLoader::Install({});
        Match3LogBridge::SetLogWarning(nullptr);
        ViewTest::TearDown();
    }
    // Replaces the runner but keeps the presenter, the record keeper and the files, so a test can
    // check what a second runner does with records left by the first. Recorded calls also carry on
    // from before.
    void NewRunner() {
        LevelGuideManager::Instance().SetRunner(nullptr);
        // The old runner is destroyed before the new one is made, so the two never exist together.
        runner.reset();
        runner = std::make_unique<LevelGuideRunner>();
        // Both collaborators are in place before InitSingleton runs.
        runner->m_controlGroup = presenter;
        runner->luaLevelGuideManager = lua;
        runner->InitSingleton();
        LevelGuideManager::Instance().SetRunner(runner.get());
        LevelGuideManager::Instance().luaLevelGuideManager = lua.get();
    }
    void Put(int32_t guideId, const std::vector<StepRow>& rows) {
        files[LevelGuideFile::GuideFileName(guideId)] = GuideFile(rows);
    }
    // Loads the guides into the runner and enters the level (no catalog).
    void Enter(const std::vector<int32_t>& ids) {
        // The load's result is collected before the level is entered, so the files must be stored
        // with Put beforehand.
        runner->LoadGuideIds(ids).get();
        runner->EnterGameScene();
    }
    CellData& Cell(int32_t r, int32_t c) { return viewLogic->cells[r][c]; }
    void Place(int32_t r, int32_t c, ItemType t, int32_t level = 0) {
        // Adds to what the cell already holds, so two calls stack two items. The count goes by
        // type alone, whatever the level.
        Cell(r, c).itemDatas.push_back({t, level});
        (*viewLogic->itemCounts)[t] += 1;
    }
    static void Raise(uint32_t id) { Core::Event::EventManager::Instance()->DispatchEvent(id); }

    std::map<std::string, std::vector<uint8_t>> files;
    std::shared_ptr<RecordingPresenter> presenter;
    std::shared_ptr<RecordingLuaGuides> lua;
    std::unique_ptr<LevelGuideRunner> runner;
    std::vector<std::string> warnings;
};

}  // namespace Core::guide_testing
