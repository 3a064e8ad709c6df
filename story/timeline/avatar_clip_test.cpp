// Avatar clips on the real cut-scene player: the order of the change and
// return events over a real event bus, and a stop handler that outlives its
// graph only while its own stop is under way; the avatar's assets come from
// the loaded world's character table.

#include "story/timeline/avatar_clip.h"

#include <gtest/gtest.h>

#include <any>

#include "runtime/core/event_manager.h"
#include "story/npc/npc_controller_manager.h"
#include "story/timeline/testing/cutscene_fixture.h"
#include "story/timeline/timeline_asset_reader.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/testing/task_area_tables.h"
#include "tables/table_test_support.h"

namespace story {
namespace {
namespace avatar_clip_test {

using namespace story::testing;
using Core::Event::EventManager;
using Core::Event::GameEvent;
using Core::Event::GameEventDef;

class AvatarClipTest : public CutsceneTest {
protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        EventManager::Instance(&bus);
        bus.RegisterObserver(GameEventDef::AvatarChange, [this](GameEvent& e) {
            EXPECT_EQ(e.Data().size(), 4u);
            events.push_back("change " + std::to_string(std::any_cast<int32_t>(e.Data().at(0))) + " " + Stage());
        });
        bus.RegisterObserver(GameEventDef::AvatarChangeReturn, [this](GameEvent& e) {
            events.push_back("return " + std::to_string(std::any_cast<int32_t>(e.Data().at(0))) + " " + Stage());
        });
    }
    void TearDown() override {
        CutsceneTest::TearDown();
        EventManager::Instance(nullptr);
    }
    // Whether the cut-scene's own stop callback (the first handler) has run.
    std::string Stage() const { return stops > stopsBefore ? "stopped" : "playing"; }
    std::shared_ptr<engine::TimelineAsset> Avatar(bool recorded, bool back) {
        return TimelineAssetReader::Read(R"({"name": "dress", "duration": 3, "tracks": [{"type": "AvatarTrack", "clips": [
            {"type": "AvatarClip", "start": 0.5, "end": 1.5, "template": {"avatarId": 42, "isRecordChange": )" +
                                         std::string(recorded ? "true" : "false") + R"(, "returnAvatar": )" +
                                         (back ? "true" : "false") + "}}]}]}");
    }
    void Play(const std::shared_ptr<engine::TimelineAsset>& tl) {
        stopsBefore = stops;
        Player().Play(tl, nullptr, [this](engine::PlayableDirector*, bool, TimelineStopReason) { ++stops; });
    }
    void PlayToEnd(const std::shared_ptr<engine::TimelineAsset>& tl, bool scrub) {
        Play(tl);
        for (int i = 0; i < 30; ++i) Tick(0.05f);
        if (scrub) Player().Director()->time = 0;
        for (int i = 0; i < 120 && Player().Director()->IsGraphValid(); ++i) Tick(0.05f);
    }
    EventManager bus;
    std::vector<std::string> events;
    int stops = 0;
    int stopsBefore = 0;
};

TEST_F(AvatarClipTest, ChangeAndReturnComeInTheirOrder) {
    struct Case {
        bool recorded, back, scrub;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {false, true, false, {"change 42 playing", "return 42 stopped"}},
        // Started twice: the change twice, its return once.
        {false, true, true, {"change 42 playing", "change 42 playing", "return 42 stopped"}},
        {false, false, false, {"change 42 playing"}},
        // Recorded: raised again as the graph goes, after the stop.
        {true, true, false, {"change 42 playing", "change 42 stopped"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.recorded << c.back << c.scrub);
        events.clear();
        PlayToEnd(Avatar(c.recorded, c.back), c.scrub);
        EXPECT_EQ(events, c.want);
        EXPECT_EQ(Player().OnStopEvent.size(), 0u);
    }
}

TEST_F(AvatarClipTest, AGraphTornDownBeforeItsStopLeavesNoHandlerThatRuns) {
    Play(Avatar(false, true));
    for (int i = 0; i < 20; ++i) Tick(0.05f);
    ASSERT_EQ(events, std::vector<std::string>{"change 42 playing"});
    // Rebuilt while playing: the first graph's behaviour is gone.
    Player().Director()->RebuildGraph();
    Player().Director()->time = 2;
    Player().Skip();
    EXPECT_EQ(events, std::vector<std::string>{"change 42 playing"});

    // A skip tears the graph down inside the stop: the return still comes, once.
    events.clear();
    Play(Avatar(false, true));
    for (int i = 0; i < 20; ++i) Tick(0.05f);
    Player().Skip();
    Player().Skip();
    EXPECT_EQ(events, (std::vector<std::string>{"change 42 playing", "return 42 stopped"}));
    EXPECT_EQ(stops, 2);
}

TEST_F(AvatarClipTest, TheLoadedWorldsCharacterTableNamesTheAvatarsAssets) {
    tables::testing::TableFolder folder;
    storyworld::testing::PutTable(folder, "NpcConfigTable", storyworld::TableBatchNpcData::NpcConfigLocation,
                                  R"({"NpcID": 1, "NpcName": "npc1", "AddressableName": "NPC1"})");
    storyworld::testing::PutTable(
        folder, "AvatarConfigTable", storyworld::TableBatchNpcData::AvatarConfigLocation,
        R"({"AvatarID": 42, "NPC": 1, "AddressableName": "NPC1_Summer", "AvatarEffectName": "Sparkle"})");
    storyworld::TableBatchNpcData table{folder.manager};
    table.SetTaskNpcWorldId(1, false);
    ASSERT_TRUE(storyworld::testing::LoadBatch({&table}));
    auto clip = std::make_shared<AvatarClip>();
    clip->template_.avatarId = 42;
    auto keysNow = [&clip] {
        std::vector<std::string> keys;
        (void)clip->CollectAssetsAsync(keys);
        return keys;
    };
    EXPECT_TRUE(keysNow().empty());  // no world loaded
    {
        storyworld::NpcWorldSetup setup;
        setup.npcTable = &table;
        NpcControllerManager world(setup);
        world.MakeCurrent();  // as a loaded world's manager is
        EXPECT_EQ(keysNow(), (std::vector<std::string>{"Sparkle", "NPC1_Summer"}));
        world.Dispose();
    }
    EXPECT_TRUE(keysNow().empty());  // the world is gone, so is its table
    table.Dispose();
}

}  // namespace avatar_clip_test
}  // namespace
}  // namespace story
