// The clip slots of a character's controller: clips of its animation groups
// loaded from a pack into the animator's slots, released once they fill none.

#include <gtest/gtest.h>

#include "content/requests/asset_request_pack.h"
#include "content/requests/testing/requests_fixture.h"
#include "engine/animator.h"
#include "engine/log_console.h"
#include "runtime/motion/turn_call_back.h"
#include "services/lua/binding/lua_binding.h"
#include "story/npc/npc_controller.h"
#include "story/npc/npc_controller_lua.h"
#include "storyworld/world/npc_anim_group.h"
#include "storyworld/testing/config_tables.h"

namespace story {
namespace {

using AssetBundleMgr::AssetRequestPack;

// Puts the controller of character 2 on an animator with three slots, next to a table of clip
// groups and a pack to load from. The single replace call takes a row's ID and the other a
// GroupID: 3 means Anim/bow alone in the first case, Anim/bow and Anim/keep together in the
// second. Reference counts are compared with a baseline read inside the test, as the pack holds
// references of its own.
class NpcClipSlotsTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        package.AddBundle("clips", std::vector<std::tuple<std::string, std::string, std::string>>{
                                       {"Anim/idle", "anim", "i"},
                                       {"Anim/wave", "anim", "w"},
                                       {"Anim/bow", "anim", "b"},
                                       {"Anim/keep", "anim", "k"},
                                       {"Anim/note", "text", "not a clip"}});
        Open();
        // A row without a State counts as 0, so its clip stays loaded only while it fills a slot.
        // Row 5 names an asset that the bundle lacks and row 6 a slot that the animator lacks.
        // Rows 4 and 7 name the same kept clip for different slots, which lets a test move it from
        // Loop to Once.
        storyworld::testing::PutTable(folder, "NPCAnimGroupTable", "AnimationLoad/NPC2.bin",
                                      R"({"ID": 1, "Name": "Anim/idle", "GroupID": 1, "SlotInfo": "Idle", "State": 1},
                                         {"ID": 2, "Name": "Anim/wave", "GroupID": 2, "SlotInfo": "Once"},
                                         {"ID": 3, "Name": "Anim/bow", "GroupID": 3, "SlotInfo": "Once"},
                                         {"ID": 4, "Name": "Anim/keep", "GroupID": 3, "SlotInfo": "Loop", "State": 1},
                                         {"ID": 5, "Name": "Anim/missing", "GroupID": 4, "SlotInfo": "Once"},
                                         {"ID": 6, "Name": "Anim/wave", "GroupID": 4, "SlotInfo": "NoSuchSlot"},
                                         {"ID": 7, "Name": "Anim/keep", "GroupID": 5, "SlotInfo": "Once", "State": 1})");
        groups = std::make_unique<storyworld::NpcAnimGroup>(
            tables::KeptTable<AnimationLoad::NPCAnimGroupTable>::Open(folder.manager, "AnimationLoad/NPC2.bin"));
        go = engine::GameObject::Create("Npc2");
        anim = go->AddComponent<engine::Animator>();
        anim->AddState("Idle", 1.0f, 0, true);
        for (const char* slot : {"Idle", "Once", "Loop"}) anim->AddSlot(slot);
        NpcWorldServices world;
        // The lambda reads the groups member when it is called, so the groups have to outlive the
        // controller. Any id but 2 gets null, a character without groups.
        world.animGroupOf = [this](int32_t id) { return id == 2 ? groups.get() : nullptr; };
        npc = std::make_unique<NpcController>(NpcController::NowNpcState::Show, world);
        npc->init(2, go->transform());
        // Anim/missing gets an entry in the pack although no bundle holds it, so its counts can be
        // read like the others.
        pack = AssetRequestPack::Load(
            std::vector<std::string>{"Anim/idle", "Anim/wave", "Anim/bow", "Anim/keep", "Anim/missing", "Anim/note"});
    }
    // The controller goes first: it gives its clip references back while the pack still exists,
    // and its lookup points at the groups. In a test that has disposed the controller itself this
    // is a second Dispose, which must do no harm.
    void TearDown() override {
        npc->Dispose();
        npc.reset();
        AssetRequestPack::Release(pack);
        groups.reset();
        RequestsTest::TearDown();
    }
    // The entry is dereferenced unchecked, so the key must be one that SetUp requested from the
    // pack.
    int Refs(const std::string& key) { return pack->Get(key, false)->refCount(); }
    // Finds a slot by the name of its source clip. An empty result is a slot without an override,
    // "?" a name the animator has no slot for.
    std::string Slot(const char* name) const {
        for (const auto& s : anim->slots())
            if (s.clipName == name) return s.overrideClip;
        return "?";
    }
    bool Loaded(const std::string& name) const { return npc->LoadedAnimationClips().count(name) != 0; }

    tables::testing::TableFolder folder;
    std::unique_ptr<storyworld::NpcAnimGroup> groups;
    engine::GameObject* go = nullptr;
    engine::Animator* anim = nullptr;
    std::unique_ptr<NpcController> npc;
    AssetRequestPack* pack = nullptr;
};

// Follows the Once slot through wave, bow, keep, bow and wave again. Losing the slot only sets a
// clip's index to -1; its reference is given back later, by ReleaseNpcAnim, and only if its state
// is not 1.
TEST_F(NpcClipSlotsTest, ASecondClipIntoASlotFreesTheFirstOnRelease) {
    const int waveRefs = Refs("Anim/wave"), bowRefs = Refs("Anim/bow");
    npc->SingleReplaceAnimationClip4Cache(2, pack);
    EXPECT_EQ(Refs("Anim/wave"), waveRefs + 1);
    EXPECT_NE(Slot("Once"), "");
    const std::string wave = Slot("Once");
    // Outside the base group the slot's trigger comes two frames later.
    EXPECT_FALSE(anim->IsTriggerSet("Once"));
    npc->Update(0.03f);
    EXPECT_FALSE(anim->IsTriggerSet("Once"));
    npc->Update(0.03f);
    EXPECT_TRUE(anim->IsTriggerSet("Once"));

    // The same clip again changes nothing.
    npc->SingleReplaceAnimationClip4Cache(2, pack);
    // Still one above the baseline: a repeated request for the clip already in the slot must not
    // take a second reference, or one release would leave it loaded.
    EXPECT_EQ(Refs("Anim/wave"), waveRefs + 1);

    // Group 3 fills two slots at once: bow pushes wave out of Once, and keep goes into Loop.
    npc->ReplaceAnimationClip4Cache(3, pack);
    EXPECT_NE(Slot("Once"), wave);
    EXPECT_NE(Slot("Loop"), "");
    // Wave is out of its slot but still in the loaded clips, so at() finds it. With index -1 and
    // state 0 its IsValid is false, which marks it for the release below.
    EXPECT_EQ(npc->LoadedAnimationClips().at("Anim/wave")->SlotIndex(), -1);
    npc->ReleaseNpcAnim();
    EXPECT_FALSE(Loaded("Anim/wave"));
    EXPECT_EQ(Refs("Anim/wave"), waveRefs);
    EXPECT_TRUE(Loaded("Anim/bow"));
    EXPECT_EQ(Refs("Anim/bow"), bowRefs + 1);

    // A kept clip (state 1) moved out of its slot survives the release.
    npc->SingleReplaceAnimationClip4Cache(7, pack);
    // Keep was in Loop from group 3; the handle has one slot index, which now names Once.
    EXPECT_EQ(npc->LoadedAnimationClips().at("Anim/keep")->SlotIndex(), npc->clipOverrides.GetOverrideClipIndex("Once"));
    npc->SingleReplaceAnimationClip4Cache(3, pack);
    EXPECT_EQ(npc->LoadedAnimationClips().at("Anim/keep")->SlotIndex(), -1);
    // Wave takes Once back, leaving both bow and keep without a slot before the release. Bow has
    // state 0 and goes, keep has state 1 and stays.
    npc->ReplaceAnimationClip4Cache(2, pack);
    npc->ReleaseNpcAnim();
    EXPECT_TRUE(Loaded("Anim/keep"));
    EXPECT_FALSE(Loaded("Anim/bow"));
    EXPECT_EQ(Refs("Anim/bow"), bowRefs);

    const auto& clips = npc->getCurNPCAnimClip();
    // One entry for each animator slot, in the order the slots were added, with null for a slot
    // that holds no clip.
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0], nullptr);  // Idle never filled
}

// Row 1 belongs to group 1, the base group. Filling its slot clears a trigger that was already set
// and puts MoveState back from 2 to 0.
TEST_F(NpcClipSlotsTest, TheBaseGroupsFirstAnimationResetsTheAnimator) {
    anim->SetTrigger("Once");
    anim->SetFloat("MoveState", 2);
    npc->SingleReplaceAnimationClip4Cache(1, pack);
    EXPECT_FALSE(anim->IsTriggerSet("Once"));
    EXPECT_FLOAT_EQ(anim->GetFloat("MoveState"), 0);
    EXPECT_NE(Slot("Idle"), "");
    npc->Update(0.03f);
    npc->Update(0.03f);
    // Two updates are the delay after which a clip of another group sets its slot's trigger; a
    // base group clip sets none even then.
    EXPECT_FALSE(anim->IsTriggerSet("Idle"));
}

TEST_F(NpcClipSlotsTest, FailedLoadsAndUnknownSlotsLeaveTheSlotsAndThePack) {
    npc->SingleReplaceAnimationClip4Cache(2, pack);
    const std::string wave = Slot("Once");
    const int missingRefs = Refs("Anim/missing"), missingUses = pack->UseCount("Anim/missing");
    // Read after wave was loaded into Once, so it already includes the controller's own reference.
    // Row 6 names wave too, and an unchanged count shows that its unknown slot stopped it before
    // loading.
    const int waveRefs = Refs("Anim/wave");
    npc->ReplaceAnimationClip4Cache(4, pack);
    EXPECT_TRUE(log_.Contains("NpcController - SetupAnimClip LoadAssetCache Anim/missing failed, NPC ID: 2, Slot: Once, State: 0"));
    // The failed row was meant for Once; the clip already there has to stay in place.
    EXPECT_EQ(Slot("Once"), wave);
    EXPECT_EQ(Refs("Anim/missing"), missingRefs);
    EXPECT_EQ(pack->UseCount("Anim/missing"), missingUses);
    // The row naming no slot loads nothing.
    EXPECT_EQ(Refs("Anim/wave"), waveRefs);
    // A loaded asset that is no clip fills the slot with nothing.
    EXPECT_TRUE(npc->SetupAnimClip("Anim/note", "Loop", 0, pack));
    // SetupAnimClip returned true because the asset loaded; the result does not promise that a
    // clip is in the slot.
    EXPECT_EQ(npc->clipOverrides.GetOverrideClip("Loop"), nullptr);
    // Unknown rows, characters without groups and no pack do nothing.
    npc->SingleReplaceAnimationClip4Cache(99, pack);
    EXPECT_FALSE(npc->SetupAnimClip("Anim/absent", "Once", 0, nullptr));
    EXPECT_TRUE(log_.Contains("LoadAssetCache Anim/absent failed"));
    // Without a pack a clip loads at once.
    EXPECT_TRUE(npc->SetupAnimClip("Anim/bow", "Once", 0, nullptr));
}

// Unlike ReleaseNpcAnim, Dispose also gives back clips that fill a slot and those kept by state 1,
// here Anim/keep.
TEST_F(NpcClipSlotsTest, DisposeGivesEveryClipBack) {
    const int idle = Refs("Anim/idle"), bow = Refs("Anim/bow"), keep = Refs("Anim/keep");
    npc->SingleReplaceAnimationClip4Cache(1, pack);
    npc->ReplaceAnimationClip4Cache(3, pack);
    npc->Dispose();
    EXPECT_EQ(Refs("Anim/idle"), idle);
    EXPECT_EQ(Refs("Anim/bow"), bow);
    EXPECT_EQ(Refs("Anim/keep"), keep);
    EXPECT_TRUE(npc->LoadedAnimationClips().empty());
}

TEST(AnimationClipOverridesTest, NamesFilledAfterAnEarlyLookupAreFoundAndIndexesStayInRange) {
    AnimationClipOverrides o(2);
    // The miss must not be remembered: the names are added through pairs() afterwards, without a
    // call that tells the object to look again.
    EXPECT_EQ(o.GetOverrideClipIndex("Idle"), -1);  // looked up while empty
    engine::Asset clip("c", "anim", {});
    o.pairs().emplace_back("Idle", nullptr);
    o.pairs().emplace_back("Once", nullptr);
    EXPECT_EQ(o.GetOverrideClipIndex("Once"), 1);
    o.SetOverrideClip("Once", &clip);
    EXPECT_EQ(o.GetOverrideClip("Once"), &clip);
    EXPECT_EQ(o.pairs()[1].first, "Once");  // the slot keeps its source clip
    // An unknown name adds no entry, and with two entries the indexes -1 and 2 lie just outside
    // the range 0 to 1. These calls are ignored, so Count() is still 2 at the end.
    o.Set("Nope", &clip);
    o.SetOverrideClip("Nope", &clip);
    o.SetOverrideClip(-1, &clip);
    o.SetOverrideClip(2, &clip);
    const int32_t first = 0, past = 2;
    EXPECT_EQ(o.GetOverrideClip(first), nullptr);
    EXPECT_EQ(o.GetOverrideClip(past), nullptr);
    EXPECT_EQ(o.GetOverrideClip("Nope"), nullptr);
    EXPECT_EQ(o.Count(), 2);
}

TEST(AnimationClipOverridesTest, ANameHeldByTwoSlotsIsLoggedAndTheFirstWins) {
    std::vector<std::string> warnings;
    const int sink = engine::LogConsole::AddSink([&](engine::LogType t, std::string_view m) {
        if (t == engine::LogType::Warning) warnings.emplace_back(m);
    });
    AnimationClipOverrides o(3);
    engine::Asset clip("c", "anim", {});
    o.Fill({{"Walk", nullptr}, {"Idle", nullptr}, {"Walk", nullptr}});
    // The sink refers to the local warnings vector, so it is removed before ASSERT_EQ, which can
    // leave the test early.
    engine::LogConsole::RemoveSink(sink);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"Walk\""), std::string::npos);
    // Walk sits at 0 and 2. The name leads to 0 for reading and writing, so the slot at 2 can be
    // reached by index only and stays empty.
    EXPECT_EQ(o.GetOverrideClipIndex("Walk"), 0);
    o.SetOverrideClip("Walk", &clip);
    const int32_t first = 0, last = 2;
    EXPECT_EQ(o.GetOverrideClip(first), &clip);
    EXPECT_EQ(o.GetOverrideClip(last), nullptr);
}

// The controller's Lua face beyond walking and acting (npc_controller_lua_test):
// its clip slots, parts, look and placement, each reached once from a script.
TEST_F(NpcClipSlotsTest, ScriptsFillTheSlotsAndReachTheControllersParts) {
    auto* turn = go->AddComponent<TurnCallBack>();
    Lua::Env lua;
    InstallNpcControllerBindings(lua);
    // Lua gets plain pointers while the fixture keeps ownership. The environment is a local of the
    // test, so it is gone before TearDown destroys the controller.
    lua.Global().Set(std::string("npc"), npc.get());
    lua.Global().Set(std::string("pack"), pack);
    lua.Global().Set(std::string("turn"), turn);
    lua.Global().Set(std::string("model"), go->transform());
    // check collects mismatches instead of stopping, so one run reports them all. The z written as
    // 5 is expected back as -1, so a script cannot choose it. The rotation has length 1 (0.36 +
    // 0.64), so normalising would not change it.
    lua.DoString(R"(
        Fails = {}
        function check(what, got, want)
            if got ~= want then Fails[#Fails + 1] = what .. ": " .. tostring(got) .. " not " .. tostring(want) end
        end
        npc:init(2, model)
        check("init", npc.NPCID, 2)
        npc:SingleReplaceAnimationClip4Cache(2, pack)
        npc:ReplaceAnimationClip4Cache(3, pack)
        npc:PlayAnimaClip("Anim/wave", "Once")
        npc.position = {1, 2, 5}
        local p = npc.position
        check("position", p[1] == 1 and p[2] == 2 and p[3] == -1, true)
        npc.rotation = {0, 0.6, 0, 0.8}
        local q = npc.rotation
        check("rotation", math.abs(q[2] - 0.6) < 1e-6 and math.abs(q[4] - 0.8) < 1e-6, true)
        npc.npcMoveType = 3
        check("npcMoveType", npc.npcMoveType, 3)
        npc.NowNpcState = 1
        check("NowNpcState", npc.NowNpcState, 1)
        check("root", npc.root == model, true)
        check("npcTalk", npc.npcTalk ~= nil, true)
        npc.npcTalk = npc.npcTalk
        check("npcAnimator", npc.npcAnimator ~= nil, true)
        check("_NpcActionManager", npc._NpcActionManager ~= nil, true)
        check("npcHandObject", npc.npcHandObject ~= nil, true)
        check("getHandObject of a prop not held", npc:getHandObject(9), nil)
        check("getBoneByType of the root", npc:getBoneByType(2) ~= nil, true)
        npc.turnCallBack = turn
        check("turnCallBack", npc.turnCallBack == turn, true)
        npc.materialModifier = nil
        check("materialModifier", npc.materialModifier, nil)
        check("animOver", npc.animOver ~= nil, true)
        npc.npcHandObject = nil
        check("npcHandObject dropped", npc.npcHandObject, nil)
    )", "controller");
    EXPECT_EQ(lua.DoString("return table.concat(Fails, '; ')", "fails")[0].AsString(), "");
    EXPECT_EQ(npc->turnCallBack, turn);
    EXPECT_TRUE(Loaded("Anim/wave")) << "PlayAnimaClip loads the clip it names";
    // Group 3 had put bow into Once; PlayAnimaClip, called without a pack, put wave back there.
    EXPECT_EQ(npc->LoadedAnimationClips().at("Anim/wave")->SlotIndex(), npc->clipOverrides.GetOverrideClipIndex("Once"));
    EXPECT_NE(Slot("Loop"), "") << "the group's clips went into their slots";
}

}  // namespace
}  // namespace story
