/*
 * Sends prop requests to a holder backed by an asset pack and a prop table built in the fixture,
 * and checks which bone each prop hangs on, its alpha and when it is let go. The model has a left
 * and a right hand bone but no spare one, so a request for the spare bone has nowhere to go.
 * Tweens move only when a test steps them, which separates props removed within a call from those
 * that wait for a fade. Several tests also compare the pack's counts before and after, so that a
 * reference not given back shows up.
 */
#include "story/npc/npc_hand_object.h"

#include <gtest/gtest.h>

#include "content/requests/asset_request_pack.h"
#include "content/requests/testing/requests_fixture.h"
#include "engine/animator.h"
#include "engine/component_registry.h"
#include "engine/renderer.h"
#include "engine/tween.h"
#include "storyworld/testing/config_tables.h"

namespace story {
namespace {

using AssetBundleMgr::AssetRequestPack;
using nlohmann::json;

// A prop kind with a closing animation: it finishes when told.
class ClosingProp : public HandObjectBase {
public:
    void showStart() override { ++starts; }
    // Keeps the callback without running it, so a test can look at the time between the hide
    // request and the end of the closing.
    void showEndHandle(std::function<void()> finish) override { pending = std::move(finish); }
    int starts = 0;
    std::function<void()> pending;
};

// The order matches table ids 11 to 15: the scripted test uses id - 11 as the index.
constexpr const char* kPlainKinds[] = {"HandObjectSaozhou", "HandObjectSprayPaint", "HandObjectPhone", "HandObjectSashuihu",
                                       "HandObjectScissors"};

class NpcHandObjectTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        RegisterNpcComponentKinds();
        // Kinds registered by an earlier test may still be there, so each is added only when
        // absent.
        if (!engine::ComponentRegistry::Has("MeshRenderer"))
            engine::ComponentRegistry::Register<engine::MeshRenderer>("MeshRenderer");
        if (!engine::ComponentRegistry::Has("ClosingProp")) engine::ComponentRegistry::Register<ClosingProp>("ClosingProp");
        // The props differ in what they carry: Broom has a renderer, Book a renderer and a script,
        // Plain a script alone and Bare neither. This covers the fade, the script and the case
        // with nothing to fade.
        std::vector<std::pair<std::string, json>> props = {
            {"Props/Broom", json{{"name", "Broom"}, {"components", {"MeshRenderer"}}}},
            {"Props/Book", json{{"name", "Book"}, {"components", {"MeshRenderer", "ClosingProp"}}}},
            {"Props/Plain", json{{"name", "Plain"}, {"components", {"HandObjectBase"}}}},
            {"Props/Bare", json{{"name", "Bare"}}},
        };
        // The prop kinds with no closing of their own.
        for (const char* kind : kPlainKinds)
            props.push_back({std::string("Props/") + kind, json{{"name", kind}, {"components", {"MeshRenderer", kind}}}});
        package.AddTemplates("props", props);
        Open();
        // HandType 0 is the left hand, 1 the right, 2 the root and 3 the spare bone. Prop 5 names
        // a template that was not added above, so its load fails, and prop 6 is the broom on the
        // bone this model lacks.
        storyworld::testing::PutTable(folder, "HandObjectConfigTable", tables::HandObjectIndex::kTableName,
                                      R"({"HandObjectID": 1, "HandObjectName": "Props/Broom", "HandType": 1, "FadeInTime": 0.3, "FadeOutTime": 0.5},
                                         {"HandObjectID": 2, "HandObjectName": "Props/Book", "HandType": 0},
                                         {"HandObjectID": 3, "HandObjectName": "Props/Plain", "HandType": 2},
                                         {"HandObjectID": 4, "HandObjectName": "Props/Bare", "HandType": 1, "FadeOutTime": 1.0},
                                         {"HandObjectID": 5, "HandObjectName": "Props/Missing", "HandType": 1},
                                         {"HandObjectID": 6, "HandObjectName": "Props/Broom", "HandType": 3},
                                         {"HandObjectID": 11, "HandObjectName": "Props/HandObjectSaozhou", "HandType": 1},
                                         {"HandObjectID": 12, "HandObjectName": "Props/HandObjectSprayPaint", "HandType": 1},
                                         {"HandObjectID": 13, "HandObjectName": "Props/HandObjectPhone", "HandType": 1},
                                         {"HandObjectID": 14, "HandObjectName": "Props/HandObjectSashuihu", "HandType": 1},
                                         {"HandObjectID": 15, "HandObjectName": "Props/HandObjectScissors", "HandType": 1})");
        ASSERT_TRUE(rows.InitHandObjectIdMap());
        character = engine::GameObject::Create("Npc");
        auto* body = engine::GameObject::Create("Body");
        body->transform()->SetParent(character->transform(), false);
        for (const char* bone : {"Dummy001", "Dummy002"}) {
            auto* b = engine::GameObject::Create(bone);
            b->transform()->SetParent(body->transform(), false);
            // A scale other than 1, so the reset to 1 on attaching can be seen.
            b->transform()->SetLocalScale({2, 2, 2});
        }
        // Props/Missing is asked for on purpose, so that the pack holds a request without a usable
        // asset.
        std::vector<std::string> keys{"Props/Broom", "Props/Book", "Props/Plain", "Props/Bare", "Props/Missing"};
        for (const char* kind : kPlainKinds) keys.push_back(std::string("Props/") + kind);
        pack = AssetRequestPack::Load(keys);
        hands = std::make_unique<NpcHandObject>(character->transform(), &rows);
    }
    void TearDown() override {
        // The holder goes first, as its props still hold references to requests from the pack.
        hands.reset();
        AssetRequestPack::Release(pack);
        RequestsTest::TearDown();
    }
    // Returns the holder's own answer, which is true for a known action even if no prop was made,
    // so tests also look at what is held.
    bool Do(int32_t id, HandObjectActionType action, bool immediately = false) {
        return hands->SetupHandObject4Cache({2, id, static_cast<int32_t>(action), immediately}, pack);
    }
    // Needs a prop with a renderer on the object itself, so it cannot be used on the plain or bare
    // prop as built.
    static float Alpha(engine::GameObject* go) {
        return go->GetComponent<engine::Renderer>()->material()->GetFloat(ModelAnimationFunction::AlphaValue);
    }
    // Steps of 0.05 seconds until the asked time is covered: 0.4 takes about eight steps, enough
    // for the broom's 0.3 second fade in.
    void Fades(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) engine::Tweening::Update(0.05f);
    }

    tables::testing::TableFolder folder;
    // Built from the folder's manager, so it must stay declared after folder; the holder keeps a
    // pointer to it and is declared later still.
    tables::HandObjectIndex rows{folder.manager};
    engine::GameObject* character = nullptr;
    AssetRequestPack* pack = nullptr;
    std::unique_ptr<NpcHandObject> hands;
};

TEST_F(NpcHandObjectTest, APropGoesToItsBoneAndASecondFadeInKeepsOneInstance) {
    ASSERT_TRUE(Do(1, HandObjectActionType::FadeIn));
    engine::GameObject* broom = hands->HeldObject(1);
    ASSERT_NE(broom, nullptr);
    EXPECT_EQ(broom->transform()->parent(), hands->HomeNpcGetBoneByType(1));
    EXPECT_EQ(hands->HomeNpcGetBoneByType(1)->gameObject()->name(), "Dummy002");
    EXPECT_EQ(hands->HomeNpcGetBoneByType(1)->localScale(), engine::Vector3(1, 1, 1));
    // The alpha is 0 before any tween step, as the fade sets its start value within the call.
    EXPECT_FLOAT_EQ(Alpha(broom), 0);
    Fades(0.4f);
    EXPECT_FLOAT_EQ(Alpha(broom), 1);
    // Switched off from outside, to show that a second fade in wakes the same instance and starts
    // its alpha from 0 again.
    broom->SetActive(false);
    ASSERT_TRUE(Do(1, HandObjectActionType::FadeIn));
    EXPECT_EQ(hands->HeldObject(1), broom);
    EXPECT_TRUE(broom->activeSelf());
    EXPECT_FLOAT_EQ(Alpha(broom), 0);
    EXPECT_EQ(hands->LiveInstances(), 1);
    // The spare bone is missing from this model: nothing is made.
    ASSERT_TRUE(Do(6, HandObjectActionType::FadeIn));
    EXPECT_EQ(hands->LiveInstances(), 1);
}

TEST_F(NpcHandObjectTest, FadeOutThenFadeInShowsTwoUntilTheFadeEnds) {
    // Immediate, so the first broom is fully visible and has no fade in still running.
    ASSERT_TRUE(Do(1, HandObjectActionType::FadeIn, true));
    engine::GameObject* first = hands->HeldObject(1);
    ASSERT_TRUE(Do(1, HandObjectActionType::FadeOut));
    // The id is free at once although the old instance is still in the scene.
    EXPECT_FALSE(hands->Contains(1));
    ASSERT_TRUE(Do(1, HandObjectActionType::FadeIn));
    EXPECT_NE(hands->HeldObject(1), first);
    EXPECT_EQ(hands->LiveInstances(), 2);
    EXPECT_FALSE(first->destroyRequested());
    // Longer than the broom's fade out of 0.5 seconds. The new broom's fade in ends as well, but
    // that one stays held.
    Fades(0.6f);
    EXPECT_EQ(hands->LiveInstances(), 1);
    EXPECT_TRUE(first->destroyRequested());
}

TEST_F(NpcHandObjectTest, ImmediateFadeOutsAndPropsWithoutARendererGoWithinTheCall) {
    // Both rows have a fade out time, 0.5 and 1.0 seconds, yet no tween is stepped here: the props
    // must go within the call.
    for (int32_t id : {1, 4}) {
        ASSERT_TRUE(Do(id, HandObjectActionType::FadeIn, id == 1));
        engine::GameObject* prop = hands->HeldObject(id);
        ASSERT_NE(prop, nullptr) << id;
        // The broom goes at once because it was told to; the bare prop has nothing to fade.
        ASSERT_TRUE(Do(id, HandObjectActionType::FadeOut, id == 1));
        EXPECT_TRUE(prop->destroyRequested()) << id;
        EXPECT_EQ(hands->LiveInstances(), 0) << id;
    }
}

TEST_F(NpcHandObjectTest, ScriptedPropsShowAndCloseThemselves) {
    ASSERT_TRUE(Do(2, HandObjectActionType::ScriptShow));
    auto* book = static_cast<ClosingProp*>(hands->HomeNpcGetHandObject(2));
    ASSERT_NE(book, nullptr);
    // The script shows the prop in place of the fade, so showStart ran exactly once.
    EXPECT_EQ(book->starts, 1);
    EXPECT_EQ(book->gameObject()->transform()->parent()->gameObject()->name(), "Dummy001");
    ASSERT_TRUE(Do(2, HandObjectActionType::ScriptHide));
    EXPECT_EQ(hands->HomeNpcGetHandObject(2), nullptr);
    // No longer held, but alive until its closing reports the end.
    EXPECT_EQ(hands->LiveInstances(), 1);
    // Stops the test here if no callback was stored, since calling an empty std::function throws.
    ASSERT_TRUE(book->pending);
    book->pending();
    EXPECT_EQ(hands->LiveInstances(), 0);

    // A kind with no closing of its own is gone as soon as it is put away.
    ASSERT_TRUE(Do(3, HandObjectActionType::ScriptShow));
    engine::GameObject* plain = hands->HeldObject(3);
    // HandType 2 hangs the prop on the character's own transform and not on a bone.
    EXPECT_EQ(plain->transform()->parent(), character->transform());
    ASSERT_TRUE(Do(3, HandObjectActionType::ScriptHide));
    EXPECT_FALSE(hands->Contains(3));
    EXPECT_TRUE(plain->destroyRequested());
    EXPECT_EQ(hands->LiveInstances(), 0);
    // None of these kinds may hold on to the callback: each prop must be gone before ScriptHide
    // returns.
    for (int32_t id = 11; id <= 15; ++id) {
        SCOPED_TRACE(kPlainKinds[id - 11]);
        ASSERT_TRUE(Do(id, HandObjectActionType::ScriptShow));
        engine::GameObject* prop = hands->HeldObject(id);
        ASSERT_NE(prop, nullptr);
        // The component is found through its base type, which is how the holder reaches a prop's
        // script.
        ASSERT_NE(prop->GetComponent<HandObjectBase>(), nullptr);
        ASSERT_TRUE(Do(id, HandObjectActionType::ScriptHide));
        EXPECT_TRUE(prop->destroyRequested());
        EXPECT_EQ(hands->LiveInstances(), 0);
    }
}

TEST_F(NpcHandObjectTest, BadRequestsChangeNothingAndGiveThePackBack) {
    // Both counts are noted before the failed load, so that a use taken and not returned would
    // show as a difference.
    const int before = pack->UseCount("Props/Missing");
    const int refs = pack->Get("Props/Missing", false)->refCount();
    // True although nothing is made: the action is known and the failure goes to the log.
    ASSERT_TRUE(Do(5, HandObjectActionType::FadeIn));
    EXPECT_TRUE(log_.Contains("address加载HomeHandObject资源Props/Missing时出错！path="));
    EXPECT_EQ(pack->UseCount("Props/Missing"), before);
    EXPECT_EQ(pack->Get("Props/Missing", false)->refCount(), refs);
    EXPECT_FALSE(hands->Contains(5));
    // Action 0 is a fade in. Without a pack it logs the reason and makes nothing, so prop 1 is
    // still not held further down.
    EXPECT_TRUE(hands->SetupHandObject4Cache({2, 1, 0, false}, nullptr));
    EXPECT_TRUE(log_.Contains("assetRequestPack == null"));
    // 2 is the gap in the action numbers, 5 and -1 lie outside them. The log must name both the
    // action and the prop.
    for (int32_t action : {2, 5, -1}) {
        EXPECT_FALSE(hands->SetupHandObject4Cache({2, 1, action, false}, pack));
        EXPECT_TRUE(log_.Contains("action " + std::to_string(action) + " of prop 1"));
    }
    // Unknown props and props not held.
    EXPECT_TRUE(Do(99, HandObjectActionType::FadeIn));
    EXPECT_TRUE(Do(1, HandObjectActionType::FadeOut));
    EXPECT_EQ(hands->LiveInstances(), 0);
    EXPECT_EQ(pack->UseCount("Props/Broom"), 0);
}

TEST_F(NpcHandObjectTest, HideAndShowTouchOnlyTheHands) {
    const int refs = pack->Get("Props/Broom", false)->refCount();
    ASSERT_TRUE(Do(1, HandObjectActionType::FadeIn, true));
    // A held prop accounts for exactly one reference more.
    EXPECT_EQ(pack->Get("Props/Broom", false)->refCount(), refs + 1);
    ASSERT_TRUE(Do(3, HandObjectActionType::FadeIn, true));
    // The plain prop comes without a renderer, so it is given one at full alpha. It hangs on the
    // root, outside both hands, and must keep that alpha through Hide.
    hands->HeldObject(3)->AddComponent<engine::MeshRenderer>()->material()->SetFloat(ModelAnimationFunction::AlphaValue, 1);
    hands->Hide();
    EXPECT_FLOAT_EQ(Alpha(hands->HeldObject(1)), 0);
    EXPECT_FLOAT_EQ(Alpha(hands->HeldObject(3)), 1);
    hands->Show();
    EXPECT_FLOAT_EQ(Alpha(hands->HeldObject(1)), 1);
    // Nothing is stepped after this, so the props are gone within the call.
    hands->ClearHandObjectHandle();
    EXPECT_EQ(hands->LiveInstances(), 0);
    // The held reference went back with the prop.
    EXPECT_EQ(pack->Get("Props/Broom", false)->refCount(), refs);
}

TEST_F(NpcHandObjectTest, PropScriptsRunEffectsAndLowerCaseTriggers) {
    // This prop has no renderer, so its fade is over at once and the prop is still held with its
    // script.
    ASSERT_TRUE(Do(3, HandObjectActionType::FadeIn, true));
    HandObjectBase* prop = hands->HomeNpcGetHandObject(3);
    auto* effect = engine::GameObject::Create("Spark");
    effect->SetActive(false);
    prop->effect = effect;
    prop->callFunction("effectStart");
    EXPECT_TRUE(effect->activeSelf());
    prop->callFunction("effect2Start");  // no second effect: skipped
    prop->callFunction("effectEnd");
    EXPECT_FALSE(effect->activeSelf());
    auto* animator = prop->gameObject()->AddComponent<engine::Animator>();
    prop->triggerAction("Open");
    prop->triggerAction("");
    // The empty name added no trigger, and "Open" arrived in lower case.
    EXPECT_EQ(animator->triggers(), std::vector<std::string>{"open"});
}

}  // namespace
}  // namespace story
