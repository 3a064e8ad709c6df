/*
 * Plays story-character clips against a fixture that records the commands a character receives as
 * text lines, then compares the whole log, so that both the commands and their order are pinned
 * down. A clip carries its settings in its data; Start turns it into a playable whose behaviour
 * acts on the character, and Adopt has to come first, because without a story world a clip does
 * nothing. Preparatory calls can log too, so the log is cleared before the part under test. The
 * plain TEST suites need no live character: they check durations, stored fields and editor
 * lookups, feeding in worlds built from lambdas where outside answers are needed.
 */
#include "story/timeline/npc_timeline_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/log_console.h"
#include "story/tasks/task_timeline_module.h"
#include "story/timeline/testing/npc_clip_fixture.h"
#include "story/timeline/timeline_asset_reader.h"
#include "storyworld/world/npc_anim_group.h"
#include "storyworld/testing/config_tables.h"
#include "tables/table_test_support.h"

namespace story {
namespace {

using testing::NpcClipTest;

class NpcTimelineClipTest : public NpcClipTest {
protected:
    // These three hooks are static, so they outlive a test and are shared by all clips. The
    // balloon test fills them with lambdas that capture its locals by reference; left in place,
    // they would refer to dead variables when a later test started a clip.
    void TearDown() override {
        NpcTimelineClipData::BalloonDraw = nullptr;
        NpcTimelineClipData::BalloonText = nullptr;
        NpcTimelineClipData::InForcedBlackMaskGuide = nullptr;
        NpcClipTest::TearDown();
    }
    // Builds a clip for one character with the remaining fields at their defaults, so a case
    // states just the settings it is about. A null setter is allowed and leaves the clip with
    // nothing but its character.
    static std::shared_ptr<NPCTimelineClip> Clip(int32_t npc, const std::function<void(NpcTimelineClipData&)>& set) {
        auto clip = std::make_shared<NPCTimelineClip>();
        clip->data.npcName = npc;
        if (set) set(clip->data);
        return clip;
    }
};

TEST_F(NpcTimelineClipTest, CommandBlocks) {
    Adopt({1});
    struct Case {
        const char* name;
        std::function<void(NpcTimelineClipData&)> set;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"both bits, forced idle and a walk: stop, place, turn, idle, then walk",
         [](NpcTimelineClipData& d) {
             // The two stops are logged at different places: the first at the old spot (0, 0), the
             // second at (2, 3), so the placement falls between them. The walk ends in "idle"
             // because forceIdle has taken the character out of the action that the loop below
             // starts before the clip.
             d.npcSetStateType = NPCSetStateType::Position | NPCSetStateType::Rotation;
             d.initialPosition = {2, 3};
             d.initialRotation = 90;
             d.forceIdle = true;
             d.npcMoveType = NPCMoveType::MoveTo;
             d.targetPosition = {5, 6};
             d.nPCWalkingType = 2;
         },
         {"1 ForceStop at (0, 0)", "1 ForceStop at (2, 3)", "1 setRotation 90", "1 moveTo (5, 6) type 2, idle"}},
        {"placed without forced idle keeps its animation",
         [](NpcTimelineClipData& d) {
             // The one stop is logged at (0, 0) although the clip places the character at (1, 0),
             // so stopping comes before placing. Nothing ends the running action here, hence
             // "busy" at the walk.
             d.npcSetStateType = NPCSetStateType::Position;
             d.initialPosition = {1, 0};
             d.npcMoveType = NPCMoveType::MoveTo;
             d.targetPosition = {4, 0};
         },
         {"1 ForceStop at (0, 0)", "1 moveTo (4, 0) type 0, busy"}},
        {"a direct removal with a walk walks and stays",
         [](NpcTimelineClipData& d) {
             // There is no placement, so no stop is logged either. The missing NpcDirectDestroy
             // line is the point: a walk takes precedence over a direct removal.
             d.npcMoveType = NPCMoveType::MoveTo;
             d.targetPosition = {1, 1};
             d.destroyAfterMove = NPCDestroyAfterMove::DirectDestroy;
         },
         {"1 moveTo (1, 1) type 0, busy"}},
        {"a removal after the walk with a turn after it turns and stays",
         [](NpcTimelineClipData& d) {
             // A walk can be followed by one thing. With both a turn and a removal requested the
             // turn wins, so the command is moveToThenRotateTo and no removal appears.
             d.npcMoveType = NPCMoveType::MoveTo;
             d.targetPosition = {1, 1};
             d.destroyAfterMove = NPCDestroyAfterMove::Destroy;
             d.npcRotateTypeAfterMove = NPCRotateType::RotateTo;
             d.targetRotationAfterMove = 45;
         },
         {"1 moveToThenRotateTo (1, 1) 45 type 0, busy"}},
        {"a removal after the walk",
         [](NpcTimelineClipData& d) {
             // With no turn after the walk the removal is attached to the walk itself, as one
             // command carrying the destination, and not sent as a second command.
             d.npcMoveType = NPCMoveType::MoveTo;
             d.targetPosition = {7, 1};
             d.destroyAfterMove = NPCDestroyAfterMove::Destroy;
             d.npcRotateType = NPCRotateType::RotateTo;  // no turn on the spot beside a walk
         },
         {"1 moveToThenDestroy (7, 1) type 0, busy"}},
        {"a turn on the spot, then a direct removal",
         [](NpcTimelineClipData& d) {
             // Without a walk the direct removal does run. It has to come after the turn, since a
             // removed character could no longer be turned.
             d.npcRotateType = NPCRotateType::RotateTo;
             d.targetRotation = 180;
             d.destroyAfterMove = NPCDestroyAfterMove::DirectDestroy;
         },
         {"1 SpotTurn 180", "1 NpcDirectDestroy"}},
        {"an action without its animation group is not triggered",
         [](NpcTimelineClipData& d) { d.eAniSeatInfo = 5; },
         {}},
        {"an action with its animation group",
         [](NpcTimelineClipData& d) {
             // The case above sets the same action 5 and logs nothing; what makes it run here is
             // the applied group, given by the load setting together with the group number.
             // Applying the group leaves no line of its own in the log.
             d.eLoadAnim = LoadAnim::LoadAnims;
             d.MAGroupID = 20;
             d.eAniSeatInfo = 5;
         },
         {"1 triggerAction 5"}},
    };
    for (const Case& c : cases) {
        // The walk of the case before ends (and runs what follows it) before this one is logged.
        Npc(1)->ForceStop();
        // The expected stops read (0, 0), so the character must start from the origin whatever
        // place the previous case left it in.
        Npc(1)->set_position({0, 0, 0});
        // The clearing follows the stop above because stops are recorded as well; done earlier, it
        // would leave an extra line in front of the expected ones.
        log.clear();
        // Puts the animator into an action, so that a walk started without forced idle reports
        // "busy". Without this step the forced-idle case could not be told from the others.
        Npc(1)->npcAnimator.animator->Play("OnceActionTree", 0);
        Start(*Clip(1, c.set));
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(NpcTimelineClipTest, AHiddenCharacterShowsAtOnceAndAStartedInstanceNeverRepeats) {
    Adopt({1});
    // Hiding is itself a fade, so the log is cleared afterwards and the first line the clip
    // produces is the character's reappearance.
    Npc(1)->HideNpc(0);
    log.clear();
    auto clip = Clip(1, [](NpcTimelineClipData& d) {
        d.npcRotateType = NPCRotateType::RotateTo;
        d.targetRotation = 30;
    });
    // The returned playable is kept because the repeat rule belongs to the started instance:
    // playing this same one again must add nothing, while a new Start of the same clip must act
    // again.
    engine::Playable& p = Start(*clip);
    EXPECT_EQ(log, (std::vector<std::string>{"1 fade 0 appear", "1 SpotTurn 30"}));
    EXPECT_EQ(Npc(1)->nowNpcState, NpcController::NowNpcState::Show);
    // Scrubbing back over the clip starts the same behaviour again.
    p.Play();
    p.Play();
    EXPECT_EQ(log.size(), 2u);
    // Another playing of the cut-scene is another instance.
    Start(*clip);
    // One line more, not two: the character is already shown, so the second instance logs its turn
    // without a fade.
    EXPECT_EQ(log.size(), 3u);
    // While the task line skips the cut-scene a clip does nothing and may still run later.
    TaskTimelineModule::Get().NeedSkipEvent = true;
    // Started while skipping, this instance does nothing and must not count as already started.
    // Were it marked as used, the Play after the flag is lowered would be ignored and the log
    // would stay at 3.
    engine::Playable& skipped = Start(*clip);
    EXPECT_EQ(log.size(), 3u);
    // The flag sits on a shared module object, not on the fixture, so it has to be lowered again
    // here or clips in later tests would be skipped as well.
    TaskTimelineModule::Get().NeedSkipEvent = false;
    skipped.Play();
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(NpcTimelineClipTest, TheDepthRefreshLetsGoOfARemovedCharacter) {
    Adopt({1});
    auto clip = Clip(1, [](NpcTimelineClipData& d) { d.isUpdateDisplayOrder = true; });
    engine::Playable& p = Start(*clip);
    // The cached character record is read from the playable's behaviour, which is the instance
    // that was started, and not from the clip's own data.
    auto& behaviour = static_cast<NpcTimelineClipData&>(*p.behaviour);
    ASSERT_EQ(behaviour.npcInfo, manager->GetNpcInfo(1));
    // A frame with the character still present keeps the cached record. This shows that the null
    // expected further down comes from the removal and not from simply processing a frame.
    p.behaviour->ProcessFrame(p, {});
    EXPECT_EQ(behaviour.npcInfo, manager->GetNpcInfo(1));
    manager->RemoveNpc(1, true);
    // If the record were still registered, the last check would prove nothing, so the test stops
    // here in that case.
    ASSERT_FALSE(manager->ExistNpc(1));
    p.behaviour->ProcessFrame(p, {});
    EXPECT_EQ(behaviour.npcInfo, nullptr) << "the removed record is not touched again";
}

TEST_F(NpcTimelineClipTest, MissingRecordsAreWarnedAndNothingRunsWithoutTheWorld) {
    // Character 3 is not adopted anywhere in this test. The same clip therefore serves both the
    // start without a world and the start in a world that lacks its character.
    auto clip = Clip(3, [](NpcTimelineClipData& d) { d.npcRotateType = NPCRotateType::RotateTo; });
    {
        engine::ScopedLogCapture logs;
        Start(*clip);
        EXPECT_FALSE(logs.Contains("NPCInfo")) << "no story world: silent";
    }
    Adopt({1});
    {
        // A new capture in its own scope holds just the messages of this start, so the silent
        // start above and the warned one here cannot be confused.
        engine::ScopedLogCapture logs;
        Start(*clip);
        EXPECT_TRUE(logs.Contains("NPCInfo = null ,NPCName = 3"));
    }
    NpcInfo* info = manager->GetNpcInfo(1);
    // The object is taken off the record but remembered, which gives a record that exists without
    // anything to act on: a different failure from a missing record, with a different message.
    engine::GameObject* go = info->gameObject;
    info->gameObject = nullptr;
    {
        engine::ScopedLogCapture logs;
        Start(*Clip(1, [](NpcTimelineClipData& d) { d.npcRotateType = NPCRotateType::RotateTo; }));
        EXPECT_TRUE(logs.Contains("NPC1OBJ实例不存在"));
    }
    // The record stays registered with the manager after this test is done with it, so its object
    // is put back before the test ends.
    info->gameObject = go;
    // The three clips started above each ask for a turn, so an empty log shows that in none of
    // them a command got through.
    EXPECT_TRUE(log.empty());
}

TEST_F(NpcTimelineClipTest, PreCollectionNamesModelAndGroupsAndTheClipCreatesFromItsPack) {
    Adopt({});
    std::vector<std::string> keys;
    // The keys come out in a fixed order. The base group is collected although the clip names just
    // group 20, because the model needs it whichever group the clip applies.
    Clip(1, [](NpcTimelineClipData& d) { d.MAGroupID = 20; })->CollectAssetsAsync(keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"NPC1", "Anim/NPC1_idle", "Anim/NPC1_wave"})) << "model, base group, own group";
    keys.clear();
    // This is a new clip object for the same character, yet it adds nothing. What has been
    // requested is therefore remembered outside the clip, which keeps several clips of one
    // character from asking for the same assets twice.
    Clip(1, nullptr)->CollectAssetsAsync(keys);
    EXPECT_TRUE(keys.empty()) << "already requested";
    {
        engine::ScopedLogCapture logs;
        // A character that cannot be resolved is reported and adds no key, so the request list
        // never holds an entry for it.
        Clip(3, nullptr)->CollectAssetsAsync(keys);
        EXPECT_TRUE(logs.Contains("Timeline Collect asset Npc Error:3 in NPCTimelineClip"));
        EXPECT_TRUE(keys.empty());
    }
    Clip(2, nullptr)->CollectAssetsAsync(keys);
    // An assertion that ends the test, because the pack made below is built from exactly these
    // keys.
    ASSERT_EQ(keys, (std::vector<std::string>{"NPC2"}));

    // The pack is filed under instance 7. The clip below is given the same number, and that is how
    // its start finds the assets to create character 2 from; nobody has adopted that character.
    PackFor(7, keys);
    auto clip = Clip(2, [](NpcTimelineClipData& d) {
        d.npcSetStateType = NPCSetStateType::Position;
        d.initialPosition = {3, -2};
    });
    clip->SetTimelineInstanceId(nullptr, 7);
    Start(*clip);
    // Fatal on failure, since the lines below use the controller. Creation and placement happen
    // within the one start: the new character already stands at (3, -2).
    ASSERT_TRUE(manager->ExistNpc(2)) << "made from the cut-scene's pack";
    EXPECT_FLOAT_EQ(Npc(2)->position().x, 3);
    EXPECT_FLOAT_EQ(Npc(2)->position().y, -2);
}

TEST_F(NpcTimelineClipTest, Balloons) {
    Adopt({1});
    // The text is derived from the id, so a shown balloon reveals which id was chosen even where
    // balloonTextId stays 0.
    NpcTimelineClipData::BalloonText = [](int32_t id) { return "text " + std::to_string(id); };
    std::vector<int32_t> drawnFrom;
    int32_t pick = 0;
    // Replaces the random choice. It notes how many entries it was asked to choose among and
    // returns a preset index, counted from 0.
    NpcTimelineClipData::BalloonDraw = [&](int32_t n) {
        drawnFrom.push_back(n);
        return pick;
    };
    bool blackMask = false;
    NpcTimelineClipData::InForcedBlackMaskGuide = [&] { return blackMask; };
    struct Case {
        const char* name;
        NPCBalloonType type;
        std::vector<int32_t> texts, shocks;
        int32_t pick;
        bool blackMask;
        std::string shown;  // empty: none
        int32_t textId;
        std::vector<int32_t> drawn;
    };
    // With texts {1, 2, 3} and pick 2 the draw is asked for one of 3, index 2 gives id 3, and
    // "text 3" is shown. The shock case draws one of 2 from {8, 9}; index 1 gives "text 9", while
    // balloonTextId stays 0 because it is set for text balloons alone. A shock needs both lists:
    // with no texts its own {7} is not even drawn from. A single entry still goes through the
    // draw.
    const Case cases[] = {
        {"shock with no text list", NPCBalloonType::Shock, {}, {7}, 0, false, "", 0, {}},
        {"one text always", NPCBalloonType::Text, {501}, {}, 0, false, "text 501", 501, {1}},
        {"the draw picks among texts", NPCBalloonType::Text, {1, 2, 3}, {}, 2, false, "text 3", 3, {3}},
        {"shock draws from its own list", NPCBalloonType::Shock, {1}, {8, 9}, 1, false, "text 9", 0, {2}},
        {"shock with an empty own list", NPCBalloonType::Shock, {1}, {}, 0, false, "", 0, {}},
        {"a sprite balloon shows nothing", NPCBalloonType::Sprite, {1}, {}, 0, false, "", 0, {}},
        {"a black-mask guide step hides balloons", NPCBalloonType::Text, {1}, {}, 0, true, "", 0, {}},
    };
    for (const Case& c : cases) {
        balloons.clear();
        drawnFrom.clear();
        pick = c.pick;
        // The guide hook captured this variable by reference, so assigning it here changes the
        // answer the next start receives.
        blackMask = c.blackMask;
        auto clip = Clip(1, [&](NpcTimelineClipData& d) {
            d.npcBalloonType = c.type;
            d.balloonTextList = c.texts;
            d.shockballoonTextList = c.shocks;
            d.balloonDuration = 2.5f;
            d.balloonShowLeft = true;
        });
        engine::Playable& p = Start(*clip);
        EXPECT_EQ(drawnFrom, c.drawn) << c.name;
        // Checked before the branch below, so the cases that show nothing also prove that the id
        // was left at 0.
        EXPECT_EQ(static_cast<NpcTimelineClipData&>(*p.behaviour).balloonTextId, c.textId) << c.name;
        if (c.shown.empty()) {
            EXPECT_TRUE(balloons.empty()) << c.name;
            continue;
        }
        // Fatal on failure, because the lines below index the first balloon.
        ASSERT_EQ(balloons.size(), 1u) << c.name;
        EXPECT_EQ(balloons[0].npc, 1);
        EXPECT_EQ(balloons[0].text, c.shown) << c.name;
        EXPECT_FLOAT_EQ(balloons[0].duration, 2.5f);
        EXPECT_TRUE(balloons[0].showLeft);
        EXPECT_EQ(balloons[0].shock, c.type == NPCBalloonType::Shock) << c.name;
    }
}

TEST(NpcClipDurations, WalksSpeedsAndOverrides) {
    using Speeds = tsl::ordered_map<std::string, std::vector<NPC::Tools::MoveSpeed>>;
    // Builds one row of a speed list; the first argument is the walking type it applies to, the
    // second the speed.
    auto speedRow = [](int32_t type, float speed) {
        NPC::Tools::MoveSpeed s;
        s.set_wlakSpeed(type);
        s.set_Speed(speed);
        return s;
    };
    // Character 1 walks type 1 at 2; character 2 has no list; character 3's type 1 is 0.
    Speeds dic;
    // Type 1 is listed twice on purpose. The first match counts: 4 units at speed 2 take 2 s,
    // whereas the second row's 9 would give about 0.44 s.
    dic["A"] = {speedRow(0, 5), speedRow(1, 2), speedRow(1, 9)};
    dic["C"] = {speedRow(1, 0)};
    const std::map<int32_t, std::string> names{{1, "A"}, {2, "B"}, {3, "C"}};
    bool pathFound = true;
    NpcClipDurationWorld world;
    // The route has a middle point so that its length is summed over segments. From (0, 0) to (4,
    // 0) it passes (2, 0), making 2 + 2 = 4. An empty optional stands for no route.
    world.findPath = [&](engine::Vector2 a, engine::Vector2 b, int32_t) -> std::optional<std::vector<engine::Vector2>> {
        if (!pathFound) return std::nullopt;
        return std::vector<engine::Vector2>{a, {(a.x + b.x) / 2, a.y}, b};
    };
    // Uses the real speed lookup on the small lists above, so the fallback to speed 1 and its
    // warning are covered together with the durations.
    world.speed = [&](int32_t npc, int32_t type) { return NewNpcTrack::GetNeedNewAnimationSpeed(names.at(npc), dic, type); };

    struct Case {
        const char* name;
        int32_t npc;
        bool path;
        std::function<void(NpcTimelineClipData&)> set;
        double expected;  // the walking clip's duration
    };
    // The walk covers 4 units. At speed 2 it lasts 2 s, and at the fallback speed 1 it lasts 4 s.
    // A balloon replaces the walking time instead of adding to it, so 1.5 is expected and not 3.5.
    // Without a route the clip keeps the 7 s it has from 3 to 10.
    const Case cases[] = {
        {"walk only", 1, true, nullptr, 2.0},
        {"walk and a turn after", 1, true, [](NpcTimelineClipData& d) { d.npcRotateTypeAfterMove = NPCRotateType::RotateTo; },
         2.0 + NewNpcTrack::kTurnAfterMoveSeconds},
        {"walk and a balloon", 1, true,
         [](NpcTimelineClipData& d) {
             d.npcBalloonType = NPCBalloonType::Text;
             d.balloonDuration = 1.5f;
         },
         1.5},
        {"no path keeps the previous duration", 1, false, nullptr, 7.0},
        {"no speed list walks at 1", 2, true, nullptr, 4.0},
        {"a zero speed walks at 1", 3, true, nullptr, 4.0},
    };
    for (const Case& c : cases) {
        // The update rewrites the clips' times, so each case gets its own track; a shared one
        // would carry the previous result into the no-path case.
        NewNpcTrack track;
        auto start = std::make_shared<NPCTimelineClip>();
        start->data.npcName = c.npc;
        start->data.npcSetStateType = NPCSetStateType::Position;
        // A walk clip stores just its destination. Where it sets off comes from the clip before
        // it, here the placement at the origin, and that gives the distance of 4.
        start->data.initialPosition = {0, 0};
        auto walk = std::make_shared<NPCTimelineClip>();
        walk->data.npcName = c.npc;
        walk->data.npcMoveType = NPCMoveType::MoveTo;
        walk->data.targetPosition = {4, 0};
        walk->data.nPCWalkingType = 1;
        if (c.set) c.set(walk->data);
        track.clips = {{0, 3, "start", start}, {3, 10, "walk", walk}};
        pathFound = c.path;
        engine::ScopedLogCapture logs;
        track.updateClipDuration(world);
        EXPECT_NEAR(track.clips[1].duration(), c.expected, 1e-4) << c.name;
        // The placing clip began with 3 s, so 0.5 shows that it was given a length too, also in
        // the case where the walk keeps its own.
        EXPECT_NEAR(track.clips[0].duration(), 0.5, 1e-6) << c.name << ": a clip that only places";
        // The warning is expected for characters 2 and 3, whose speed is missing or 0, and must
        // stay away for character 1, including the case without a route.
        EXPECT_EQ(logs.Contains("__配表没用当前速度值"), c.npc != 1) << c.name;
    }

    // The rules for clips without a walk, each over the ones before it.
    NewNpcTrack track;
    // Unlike Clip above, this helper calls the setter without testing it, so it must be given one.
    auto make = [](const std::function<void(NpcTimelineClipData&)>& set) {
        auto c = std::make_shared<NPCTimelineClip>();
        c->data.npcName = 1;
        set(c->data);
        return c;
    };
    track.clips = {
        {0, 9, "turn", make([](NpcTimelineClipData& d) { d.npcRotateType = NPCRotateType::RotateTo; })},
        {0, 9, "removal", make([](NpcTimelineClipData& d) { d.destroyAfterMove = NPCDestroyAfterMove::DirectDestroy; })},
        {0, 9, "action", make([](NpcTimelineClipData& d) {
             // The action's duration is taken from the stored ClipLength, so 0.8 is expected
             // further down.
             d.eAniSeatInfo = 3;
             d.ClipLength = 0.8f;
         })},
        {0, 9, "turn with a balloon", make([](NpcTimelineClipData& d) {
             // Here the turn decides: 1.2 s, not the balloon's 3 s. For a walk it is the other way
             // round, as the case with a 1.5 s balloon shows.
             d.npcRotateType = NPCRotateType::RotateTo;
             d.npcBalloonType = NPCBalloonType::Shock;
             d.balloonDuration = 3;
         })},
    };
    track.updateClipDuration(world);
    const double expected[] = {1.2, 0.1, 0.8, 1.2};
    for (size_t i = 0; i < track.clips.size(); ++i)
        EXPECT_NEAR(track.clips[i].duration(), expected[i], 1e-6) << track.clips[i].displayName;
}

TEST(NpcClipReader, StoredFieldsAndRefusedEnumerations) {
    // Set-state 3 is both bits together (1 + 2), so one number has to switch on placing and
    // turning. Action 37 is the highest value accepted. WalkingScale and ClipLength are left out
    // so that the checks below see their defaults.
    const auto tl = TimelineAssetReader::Read(R"({"name": "n", "tracks": [{"type": "NewNpcTrack", "name": "Npcs", "clips": [
        {"type": "NPCTimelineClip", "start": 0, "end": 2, "data": {"npcName": 4, "npcSetStateType": 3,
         "initialPosition": {"x": 1.5, "y": -2}, "npcMoveType": 1, "targetPosition": {"x": 3, "y": 4},
         "destroyAfterMove": 1, "balloonTextList": [11, 12], "npcBalloonType": 1, "eAniSeatInfo": 37}}]}]})");
    // Points into the timeline that tl owns, so tl has to stay alive as long as the track and the
    // clip are used.
    const auto* track = dynamic_cast<const NewNpcTrack*>(tl->rootTracks.at(0).get());
    ASSERT_NE(track, nullptr);
    const auto* clip = dynamic_cast<const NPCTimelineClip*>(track->clips.at(0).asset.get());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->npcName(), 4);
    EXPECT_TRUE(clip->data.isInitPosition() && clip->data.isInitRotation());
    EXPECT_FLOAT_EQ(clip->data.initialPosition.y, -2);
    EXPECT_TRUE(clip->data.isDestroyAfterMove());
    EXPECT_EQ(clip->data.balloonTextList, (std::vector<int32_t>{11, 12}));
    EXPECT_FLOAT_EQ(clip->data.WalkingScale, 1);
    EXPECT_FLOAT_EQ(clip->data.ClipLength, 0.2f);
    EXPECT_FALSE(clip->CheckIsEmptyClip());

    // Each entry is outside its field's range, some by a single step: 4 is beyond the two
    // set-state bits, and 38 follows directly on the accepted 37. Each is tried alone, so a
    // refusal can come from no other field.
    for (const char* bad : {R"("npcMoveType": 2)", R"("npcSetStateType": 4)", R"("destroyAfterMove": -1)",
                            R"("eAniSeatInfo": 38)", R"("npcBalloonType": 4)"}) {
        std::string error;
        const std::string text = std::string(R"({"name": "n", "tracks": [{"type": "NewNpcTrack", "name": "Npcs", "clips": [
            {"type": "NPCTimelineClip", "start": 0, "end": 2, "data": {)") + bad + "}}]}]}";
        EXPECT_EQ(TimelineAssetReader::TryRead(text, error), nullptr) << bad;
        // The message has to name the track and the clip's index; in a large timeline a bare
        // refusal would not tell which clip to correct.
        EXPECT_NE(error.find("track \"Npcs\" clip 0"), std::string::npos) << error;
    }
}


// The slot each action plays, by value: the hand and loop variants that have
// no slot of their own, and any value outside 1..37, play none.
TEST(NpcClipEditorAids, EachActionMapsToItsAnimationSlot) {
    // The position in the list is the action's value, so entries must stay in order. There are 39
    // of them, for 0 to 38: the first and the last lie outside the valid range and expect no slot.
    const char* const expected[] = {
        "enull", "Once", "Start", "End", "enull", "enull", "Loop_Act1", "Loop_Act2", "Loop_Act3",
        "Righthand_Once", "Righthand_Start", "Righthand_End", "enull", "enull", "enull", "enull", "Righthand_Loop_Act",
        "enull", "Lefthand_Start", "Lefthand_End", "enull", "enull", "enull", "enull", "Lefthand_Loop_Act",
        "enull", "Loop_Act4", "Loop_Act5", "LoopStart", "LoopEnd", "LoopLoop_Act1", "LoopLoop_Act2",
        "Righthand_LoopStart", "Righthand_LoopLoopEnd", "Righthand_LoopLoop_Act",
        "Lefthand_LoopStart", "Lefthand_LoopLoopEnd", "Lefthand_LoopLoop_Act", "enull"};
    for (int32_t action = 0; action < 39; ++action)
        EXPECT_EQ(AniSeatInfoName(NpcTimelineClipData::GetAniSeatInfo(action)), expected[action]) << action;
    EXPECT_EQ(NpcTimelineClipData::GetAniSeatInfo(-1), AniSeatInfo::enull);
}

// The action's length is the loaded length of the group's clip in its slot,
// the last match winning; immediate actions last 0.2 s without a load.
TEST(NpcClipEditorAids, TheActionLengthComesFromTheGroupsClipInItsSlot) {
    tables::testing::TableFolder folder;
    storyworld::testing::PutTable(folder, "NPCAnimGroupTable", "AnimationLoad/NPC2.bin",
                                  R"({"ID": 1, "Name": "Anim/idle", "GroupID": 1, "SlotInfo": "Idle"},
                                     {"ID": 2, "Name": "Anim/wave", "GroupID": 3, "SlotInfo": "Once"},
                                     {"ID": 3, "Name": "Anim/keep", "GroupID": 3, "SlotInfo": "Loop"},
                                     {"ID": 4, "Name": "Anim/bow", "GroupID": 3, "SlotInfo": "Once"})");
    storyworld::NpcAnimGroup table(
        tables::KeptTable<AnimationLoad::NPCAnimGroupTable>::Open(folder.manager, "AnimationLoad/NPC2.bin"));
    // Keeps the names of the latest request. Cases that never reach the loader leave it alone, so
    // the check after the loop sees what the last load asked for.
    std::vector<std::string> asked;
    bool loads = true;
    NpcClipEditorWorld world;
    world.animationTable = [&](int32_t npc) { return npc == 2 ? &table : nullptr; };
    // Answers at once, inside the call, so the results can be checked right afterwards. The
    // lengths are handed over even when the load is reported as failed, which shows that the flag
    // decides and not the presence of data.
    world.loadClips = [&](const std::vector<std::string>& names, auto done) {
        asked = names;
        done(loads, {{"Anim/wave", 1.5f}, {"Anim/keep", 3.0f}, {"Anim/bow", 2.5f}});
    };
    struct Case {
        const char* name;
        int32_t npc, group;
        ModuleActionPar action;
        bool loads;
        float length;
        bool calledBack;
    };
    // Group 3 holds two Once clips, wave with 1.5 and bow with 2.5, so 2.5 is kept; keep's 3.0
    // belongs to another slot. The callback tells that a load succeeded, not that a length was
    // found: with no clip in the Start slot it still runs, while the length stays 9.
    const Case cases[] = {
        {"the last Once of the group", 2, 3, ModuleActionPar::Once, true, 2.5f, true},
        {"an immediate action", 2, 3, ModuleActionPar::End_immed, true, 0.2f, false},
        {"no group", 2, 0, ModuleActionPar::Once, true, 9.0f, false},
        {"no animation table", 5, 3, ModuleActionPar::Once, true, 9.0f, false},
        {"a failed load", 2, 3, ModuleActionPar::Once, false, 9.0f, false},
        {"no clip in the slot", 2, 3, ModuleActionPar::Start, true, 9.0f, true},
    };
    for (const Case& c : cases) {
        NpcTimelineClipData data;
        data.npcName = c.npc;
        data.MAGroupID = c.group;
        data.eAniSeatInfo = static_cast<int32_t>(c.action);
        // No clip in the table lasts 9 s, so finding this value afterwards means the length was
        // not touched.
        data.ClipLength = 9.0f;
        loads = c.loads;
        bool calledBack = false;
        engine::ScopedLogCapture log;
        data.GetNeedAnimationClip4Editor(world, [&] { calledBack = true; });
        EXPECT_FLOAT_EQ(data.ClipLength, c.length) << c.name;
        EXPECT_EQ(calledBack, c.calledBack) << c.name;
        EXPECT_EQ(log.Contains("Anim/bow：Once: 2.5"), c.length == 2.5f) << c.name;
    }
    // The whole group is requested, including keep from another slot, since slots are compared
    // after loading. The idle clip of group 1 is not asked for.
    EXPECT_EQ(asked, (std::vector<std::string>{"Anim/wave", "Anim/keep", "Anim/bow"}));
    // The row an asset name stands for, none for a name the table lacks.
    const auto* bow = NpcTimelineClipData::GetAnimationInfo4Editor(table, "Anim/bow");
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->ID(), 4);
    EXPECT_EQ(NpcTimelineClipData::GetAnimationInfo4Editor(table, "Anim/jump"), nullptr);
}


// The dropdowns: the characters once from their table; the groups of the
// character's animation table by first row, after ("null", -1), rebuilt by
// LoadAnimations only for a clip that applies a group.
TEST(NpcClipEditorAids, TheDropdownsListTheCharactersAndTheAnimationGroups) {
    tables::testing::TableFolder folder;
    storyworld::testing::PutTable(folder, "NPCAnimGroupTable", "AnimationLoad/NPC2.bin",
                                  R"({"ID": 1, "Name": "Anim/idle", "GroupID": 1, "GroupIDName": "base"},
                                     {"ID": 2, "Name": "Anim/wave", "GroupID": 3, "GroupIDName": "greet"},
                                     {"ID": 3, "Name": "Anim/bow", "GroupID": 3, "GroupIDName": "greet again"},
                                     {"ID": 4, "Name": "Anim/sit", "GroupID": 2, "GroupIDName": "rest"})");
    storyworld::NpcAnimGroup table(
        tables::KeptTable<AnimationLoad::NPCAnimGroupTable>::Open(folder.manager, "AnimationLoad/NPC2.bin"));
    int rowsAsked = 0;
    bool hasTable = true;
    NpcClipEditorWorld world;
    // Counts how often the character table is read, which is the one way to see whether the second
    // request was served from the list already built.
    world.npcRows = [&] {
        ++rowsAsked;
        return NpcClipDropdown{{"NPC1", 1}, {"NPC2", 2}};
    };
    world.animationTable = [&](int32_t npc) { return npc == 2 && hasTable ? &table : nullptr; };
    NpcTimelineClipData data;
    data.npcName = 2;
    EXPECT_EQ(data.NpcNameList(world), (NpcClipDropdown{{"NPC1", 1}, {"NPC2", 2}}));
    data.NpcNameList(world);
    EXPECT_EQ(rowsAsked, 1) << "built once";
    // The order follows the rows, not the numbers: group 3 comes before 2 because its first row
    // does. Its later name, "greet again", is dropped, as a group is listed once under the name
    // met first.
    const NpcClipDropdown groups{{"null", -1}, {"base", 1}, {"greet", 3}, {"rest", 2}};
    EXPECT_EQ(data.AnimationGroupList(world), groups);
    // Taking the table away makes a rebuild visible: a rebuilt list shrinks to its "null" entry,
    // while an untouched one still holds the four groups.
    hasTable = false;
    data.LoadAnimations(world);
    EXPECT_EQ(data.MAList, groups) << "a clip that applies no group keeps its list";
    data.eLoadAnim = LoadAnim::LoadAnims;
    data.LoadAnimations(world);
    EXPECT_EQ(data.MAList, (NpcClipDropdown{{"null", -1}})) << "rebuilt, without a table";
}

// The copy buttons take the live character's place and facing into the
// clip, the preview buttons put the clip's onto it; neither does anything
// for a character that is not loaded; LoadNpc brings one in.
TEST_F(NpcTimelineClipTest, CopyPreviewAndLoadReachTheLiveCharacter) {
    Adopt({1});
    NpcController* npc = Npc(1);
    ASSERT_NE(npc, nullptr);
    npc->set_position({4, -2, 0});
    // The angle is set as -90 and expected as 270 below, so copying yields the equivalent positive
    // angle.
    npc->set_rotation(engine::Quaternion::Euler(0, -90, 0));
    NpcTimelineClipData data;
    data.npcName = 1;
    for (NpcClipLiveValue v : {NpcClipLiveValue::InitialPosition, NpcClipLiveValue::TargetPosition, NpcClipLiveValue::InitialRotation,
                               NpcClipLiveValue::TargetRotation, NpcClipLiveValue::TargetRotationAfterMove})
        EXPECT_TRUE(data.CopyFromNpc(v));
    EXPECT_EQ(data.initialPosition, engine::Vector2(4, -2));
    EXPECT_EQ(data.targetPosition, engine::Vector2(4, -2));
    for (float r : {data.initialRotation, data.targetRotation, data.targetRotationAfterMove}) EXPECT_NEAR(r, 270.0f, 1e-3f);

    struct Case {
        NpcClipLiveValue value;
        const char* expected;  // the recorded command; empty for a move
        engine::Vector2 position;
    };
    // The five values all differ from each other and from the character's current state, so a
    // preview that took the wrong field would be noticed.
    data.initialPosition = {1, 2};
    data.targetPosition = {7, 8};
    data.initialRotation = 10;
    data.targetRotation = 20;
    data.targetRotationAfterMove = 30;
    // The order matters: moves leave no log line and are seen by position alone, and the three
    // rotation cases expect (7, 8) because the second case left the character there.
    const Case cases[] = {
        {NpcClipLiveValue::InitialPosition, "", {1, 2}},
        {NpcClipLiveValue::TargetPosition, "", {7, 8}},
        {NpcClipLiveValue::InitialRotation, "1 setRotation 10", {7, 8}},
        {NpcClipLiveValue::TargetRotation, "1 setRotation 20", {7, 8}},
        {NpcClipLiveValue::TargetRotationAfterMove, "1 setRotation 30", {7, 8}},
    };
    for (const Case& c : cases) {
        log.clear();
        EXPECT_TRUE(data.PreviewOnNpc(c.value));
        EXPECT_EQ(engine::Vector2(npc->position().x, npc->position().y), c.position) << static_cast<int>(c.value);
        EXPECT_EQ(log, *c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{});
    }

    NpcTimelineClipData absent;
    // Character 2 has not been adopted, so both directions must report false, and the stored (9,
    // 9) must survive the failed copy.
    absent.npcName = 2;
    absent.initialPosition = {9, 9};
    EXPECT_FALSE(absent.CopyFromNpc(NpcClipLiveValue::InitialPosition));
    EXPECT_FALSE(absent.PreviewOnNpc(NpcClipLiveValue::InitialRotation));
    EXPECT_EQ(absent.initialPosition, engine::Vector2(9, 9));
    absent.LoadNpc();
    // The character need not be there when LoadNpc returns, so the manager and the frame are
    // advanced until it exists. The limit of 40 rounds turns a load that never finishes into a
    // failed check instead of an endless loop.
    for (int i = 0; i < 40 && !manager->ExistNpc(2); ++i) {
        manager->Update();
        Frame();
    }
    EXPECT_TRUE(manager->ExistNpc(2));
}

// The whole value is compared, not one bit, so a further capability on the clip would fail this as
// well.
TEST(NpcClipEditorAids, TheClipBlendsOnly) { EXPECT_EQ(NPCTimelineClip().clipCaps(), ClipCaps::Blending); }

}  // namespace
}  // namespace story
