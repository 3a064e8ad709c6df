// A sample level with producers and drop rules played through the frame
// loop by scripted drags: the same seed and touches give the same message
// trace, frame by frame.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "match3/bus/message_structs.h"
#include "match3/level/level_data.h"
#include "match3/level/level_test_fixture.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/states/screen_touch_logic.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/states/game_mode.h"
#include "match3/testing/board_fixture.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace scripted_level_test {

// What one played level leaves behind for comparison. created counts the creation messages seen by
// the view, while produced sums the totals of the producer groups.
struct RunResult {
    std::vector<std::string> trace;
    int32_t movesUsed = 0;
    int32_t created = 0;
    int32_t produced = 0;
    std::vector<std::string> board;
    int64_t seed = 0;
};

// The record belongs to the caller and must outlive the logic that borrows it.
std::unique_ptr<LevelData> SampleLevel(const std::string& name, int32_t seed) {
    const std::string json = level_fixture::ReadText(level_fixture::SourceDir() + "/assets/levels/" + name + ".json");
    auto record = LevelData::Load(level_fixture::Bytes(json, true), name);
    record->seed = seed;
    return record;
}

// Frames the view would take: logic time, then every message type; item
// creations and sounds with their payload.
void TakeFrames(GameLogic& logic, RunResult& out) {
    // Lives across the callbacks and collects one frame's text until that frame closes.
    std::ostringstream line;
    testing::DrainChannel(
        testing::LogicToView(logic),
        [&](const FrameMessage& frame, const MessageLocation& loc, MessagePoolObjectHandle& h) {
            // An empty line means this is the frame's first message, so the time is written once,
            // in front.
            if (line.tellp() == 0) line << frame.ProduceFrame() << ':';
            line << ' ' << h.MessageType().id();
            CreateItemViewStruct create;
            PlaySoundEffectViewStruct sound;
            // Get succeeds only for the matching type, so other messages leave just their type id
            // in the trace.
            if (h.Get(loc, create)) {
                line << "{" << create.hashCode << "," << static_cast<int>(create.itemType) << "," << create.row << ","
                     << create.col << "}";
                ++out.created;
            } else if (h.Get(loc, sound)) {
                line << "{" << sound.audioId << "}";
            }
        },
        [&](const FrameMessage&) {
            out.trace.push_back(line.str());
            // Emptying the text brings tellp back to 0, which makes the next frame write its time
            // again.
            line.str("");
            line.clear();
        });
}

// Plays one level from start to end on the calling thread, so the order of messages does not
// depend on thread timing.
RunResult Play(const std::string& levelName, int32_t seed, int moves) {
    testing::RulesHitTables tables;
    GameLogic::isThreadLogic = false;
    auto record = SampleLevel(levelName, seed);
    GameLogicInitData data;
    data.levelData = record.get();
    RunResult out;
    {
        GameLogic logic(data);
        logic.gameMode->toolState->resetToolLogic();  // the host has shown the level
        bool idle = false;
        logic.gameEvents.InSwapAndCanTouch += [&] { idle = true; };
        // Runs once more than there are moves: with 6 moves, passes 0 to 5 each end in a drag and
        // pass 6 only lets the board settle.
        for (int move = 0; move <= moves; ++move) {
            idle = false;
            // The limit keeps a board that never comes to rest from hanging the test. Frames are
            // taken after each update, so the trace follows the engine step by step.
            for (int frame = 0; frame < 20000 && !idle && !logic.GameIsEnd(); ++frame) {
                logic.UpdateFrame();
                TakeFrames(logic, out);
            }
            // Without idle the level has ended or the limit was hit, and no further drag is made.
            if (!idle || move == moves) break;
            // The best-ranked move of the list, dragged from its cell toward its target.
            if (!testing::DragBestTip(logic)) break;
        }
        // The results are copied out before destroy, while the board and the counters still exist.
        out.movesUsed = logic.gameMode->stepMode.useStepNum;
        out.board = testing::BoardRows(logic);
        out.seed = logic.randomizer.seed();
        for (const auto& group : logic.groupProduceContext) out.produced += group.totalProduceNum;
        logic.destroy();
    }
    // The static state is put back after the logic is gone, so the next Play starts as this one
    // did.
    GameLogic::Instance = nullptr;
    GameLogic::isThreadLogic = true;
    return out;
}

TEST(ScriptedLevel, SameSeedAndTouchesGiveTheSameMessageTrace) {
    const RunResult first = Play("level_3", 3003, 6);
    // Setting this environment variable prints the first run, which helps to see why a trace
    // changed.
    if (std::getenv("SCRIPTED_DUMP")) {
        for (const auto& l : first.trace) std::printf("%s\n", l.c_str());
        for (const auto& l : first.board) std::printf("%s\n", l.c_str());
        std::printf("moves %d produced %d created %d\n", first.movesUsed, first.produced, first.created);
    }
    const RunResult second = Play("level_3", 3003, 6);
    EXPECT_EQ(first.movesUsed, 6);
    // More than 18 items in 6 moves, so on average over three for each move.
    EXPECT_GT(first.produced, 6 * 3);  // the producers refilled every move
    EXPECT_GT(first.trace.size(), 50u);
    // The lengths must agree first because the loop reads both traces by the same index. Stopping
    // at the first unequal frame shows where the runs part.
    ASSERT_EQ(first.trace.size(), second.trace.size());
    for (size_t i = 0; i < first.trace.size(); ++i) ASSERT_EQ(first.trace[i], second.trace[i]) << "frame " << i;
    EXPECT_EQ(first.board, second.board);
    EXPECT_EQ(first.seed, second.seed);
    // Another seed plays out differently.
    const RunResult other = Play("level_3", 4242, 6);
    EXPECT_NE(other.trace, first.trace);
}

// A second level checks that equal traces do not depend on producers or drop rules.
TEST(ScriptedLevel, ALevelWithoutRulesPlaysToo) {
    const RunResult first = Play("level_1", 1001, 4);
    const RunResult second = Play("level_1", 1001, 4);
    EXPECT_EQ(first.movesUsed, 4);
    EXPECT_EQ(first.trace, second.trace);
}

}  // namespace scripted_level_test
}  // namespace
}  // namespace Core
