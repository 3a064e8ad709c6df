/*
 * Drives the colour manager purely through events on a bus owned by the fixture, with a small
 * share table in a test folder. Two observers write each colour event into sent, so the tests
 * compare which announcements came, for which colour and in what order. The sums behind them are
 * read through ColorPercent where silence alone would prove too little.
 */
#include "storyworld/furniture/furniture_color_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/log_console.h"
#include "runtime/core/game_event_def.h"
#include "storyworld/testing/config_tables.h"

namespace storyworld {
namespace {

using Core::Event::GameEvent;
using Core::Event::GameEventDef;

class FurnitureColor : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogConsole::SetEcho(false);
        // Colour 2 reaches 100 with two furniture, colour 3 needs three and can go beyond with 24.
        // Fid 11 comes twice to pin down which row counts.
        testing::PutTable(folder, "FurnitureID_AreaColorAllTable", tables::AreaColorMap::kTableName,
                          R"({"FurnitureID": 11, "AreaColorContribution": 60, "ColorID": 2},
                             {"FurnitureID": 12, "AreaColorContribution": 40, "ColorID": 2},
                             {"FurnitureID": 21, "AreaColorContribution": 1, "ColorID": 3},
                             {"FurnitureID": 22, "AreaColorContribution": 78, "ColorID": 3},
                             {"FurnitureID": 23, "AreaColorContribution": 21, "ColorID": 3},
                             {"FurnitureID": 24, "AreaColorContribution": 70, "ColorID": 3},
                             {"FurnitureID": 11, "AreaColorContribution": 99, "ColorID": 9})");
        for (uint32_t id : {GameEventDef::FurnitureColorEnter, GameEventDef::FurnitureColorExit})
            bus.RegisterObserver(id, [this, id](GameEvent& e) { sent.push_back({id, std::any_cast<int32_t>(e.Data().at(0))}); });
    }
    void Enter(int64_t fid) { bus.DispatchEvent(GameEventDef::FurnitureEnter, fid); }
    void Exit(int64_t fid) { bus.DispatchEvent(GameEventDef::FurnitureExit, fid); }
    bool Inquire(int64_t fid) {
        auto e = bus.InquireEvent(GameEventDef::InquireFurniture, fid);
        // Data holds the fid first and the answer second. A size of exactly 2 also means that one
        // observer answered, not two.
        return e->Data().size() == 2 && std::any_cast<bool>(e->Data()[1]);
    }

    tables::testing::TableFolder folder;
    Core::Event::EventManager bus;
    std::vector<std::pair<uint32_t, int32_t>> sent;
};

constexpr uint32_t kEnter = GameEventDef::FurnitureColorEnter;
constexpr uint32_t kExit = GameEventDef::FurnitureColorExit;

TEST_F(FurnitureColor, SixtyPlusFortyCompletesOnceAndExitsOnce) {
    FurnitureColorManager m(folder.manager, &bus);
    m.Init();
    Enter(11);
    EXPECT_TRUE(sent.empty());
    Enter(12);
    // 100 - 60 = 40 sends the exit; the next step from 40 to 0 starts below 100 and stays silent.
    Exit(11);
    Exit(12);
    // The repeated fid 11 keeps its first row, colour 2.
    EXPECT_EQ(sent, (std::vector<std::pair<uint32_t, int32_t>>{{kEnter, 2}, {kExit, 2}}));
    EXPECT_TRUE(Inquire(12));
    EXPECT_FALSE(Inquire(99));
    // Fid 99 has no row, so neither event touches a sum.
    Enter(99);
    Exit(99);
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(FurnitureColor, ExactHundredAndOverHundredCrossOnce) {
    FurnitureColorManager m(folder.manager, &bus);
    m.Init();
    for (int64_t f : {21, 22, 23}) Enter(f);  // 1 + 78 + 21
    EXPECT_EQ(sent, (std::vector<std::pair<uint32_t, int32_t>>{{kEnter, 3}}));
    Enter(24);  // 170: still whole, no second announcement
    // 170 - 1 = 169, still whole.
    Exit(21);
    EXPECT_EQ(sent.size(), 1u);
    // 169 - 70 = 99 sends the exit, then 99 - 78 = 21 adds nothing.
    Exit(24);  // 99
    Exit(22);
    EXPECT_EQ(sent, (std::vector<std::pair<uint32_t, int32_t>>{{kEnter, 3}, {kExit, 3}}));
}

TEST_F(FurnitureColor, ClearThenInitReregistersAndKeepsSums) {
    FurnitureColorManager m(folder.manager, &bus);
    m.Init();
    m.Init();  // no second set of observers
    Enter(11);
    EXPECT_EQ(m.ColorPercent(2), 60);
    m.Clear();
    Enter(12);  // not listening
    EXPECT_EQ(m.ColorPercent(2), 60);
    EXPECT_TRUE(sent.empty());
    m.Init();
    // The unheard entry was never counted, so this gives 60 + 40 = 100 and not 140.
    Enter(12);
    EXPECT_EQ(m.ColorPercent(2), 100);
    EXPECT_EQ(sent, (std::vector<std::pair<uint32_t, int32_t>>{{kEnter, 2}}));
}

TEST_F(FurnitureColor, MissingTableLeavesNoColours) {
    tables::testing::TableFolder empty;
    FurnitureColorManager m(empty.manager, &bus);
    m.Init();
    Enter(11);
    // The observer still answers without a table, and the answer is false.
    EXPECT_FALSE(Inquire(11));
    EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace storyworld
