/*
 * Drives AnimatorExtensions frame by frame on an animator with the states "Idle" and "Open", and
 * checks when the returned tasks complete and what gets logged. A task runs up to its first
 * suspension when it is called, so some are complete before a frame has passed. The last test is
 * about TurnCallBack, which passes state changes on to its listeners.
 */
#include "runtime/motion/animator_extensions.h"

#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "runtime/motion/testing/runtime_frames.h"
#include "runtime/motion/turn_call_back.h"

namespace {
namespace animator_extensions_test {

using Code::Utilities::Runtime::AnimatorExtensions;

class AnimatorWaitTest : public Core::testing::RuntimeFrameTest {
protected:
    void SetUp() override {
        RuntimeFrameTest::SetUp();
        obj = engine::GameObject::Create("Door");
        anim = obj->AddComponent<engine::Animator>();
        anim->AddState("Idle", 1.0f, 0, true);
        anim->AddState("Open", 0.5f);
        openHash = AnimatorExtensions::StringToHash("Open");
    }
    engine::GameObject* obj = nullptr;
    engine::Animator* anim = nullptr;
    int32_t openHash = 0;
};

TEST_F(AnimatorWaitTest, PlayAsyncWaitsForTheStateToRunOnce) {
    auto t = AnimatorExtensions::PlayAsync(anim, openHash);
    // Stays at -1 until the task completes. The loop gives up after 30 frames of 0.05 s, 1.5 s in
    // all, so a task that never ends fails the check below instead of hanging.
    double doneAt = -1;
    for (int i = 0; i < 30 && doneAt < 0; ++i) {
        Frame(0.05f);
        if (t.IsCompleted()) doneAt = engine::Time::realtimeSinceStartupAsDouble();
    }
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).shortNameHash, openHash);
    EXPECT_NEAR(doneAt, 0.5, 0.11);  // the state's length, give or take a frame
}

TEST_F(AnimatorWaitTest, InactiveAnimatorFinishesAfterTheShortDelay) {
    obj->SetActive(false);
    auto t = AnimatorExtensions::PlayAsync(anim, openHash);
    // One frame of 0.05 s is still inside the 0.1 s delay. Three more bring the total to 0.2 s,
    // and Wait then returns at its first check because the object is inactive.
    Frame(0.05f);
    EXPECT_FALSE(t.IsCompleted());
    Frames(3, 0.05f);
    EXPECT_TRUE(t.IsCompleted());  // about 0.1 s, not the state's 0.5 s
}

TEST_F(AnimatorWaitTest, UnknownStateLogsAndFinishes) {
    // Hashing "Close" records the name, so the error can show it although the animator has no such
    // state. The number 12345 used below has no recorded name and is shown as Unknown.
    auto t = AnimatorExtensions::Wait(anim, AnimatorExtensions::StringToHash("Close"));
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_TRUE(log_.Contains("AnimatorManager - 注意，无法找到相应的State在Animator：Door，StateName：Close"));
    auto u = AnimatorExtensions::Wait(anim, 12345);
    EXPECT_TRUE(log_.Contains("StateName：Unknown"));
    auto none = AnimatorExtensions::PlayAsync(nullptr, openHash);
    EXPECT_TRUE(none.IsCompleted());
    // Hash 0: the current state; a removed animator ends the wait.
    auto cur = AnimatorExtensions::Wait(anim);
    EXPECT_FALSE(cur.IsCompleted());
    engine::Object::DestroyImmediate(obj);
    // The waiting coroutine notices the removal only when a frame resumes it.
    Frame(0.05f);
    EXPECT_TRUE(cur.IsCompleted());
}

TEST_F(AnimatorWaitTest, TurnCallBackRelaysStateChanges) {
    auto* relay = obj->AddComponent<TurnCallBack>();
    std::vector<std::string> seen;
    relay->onZBOnStateEnter.Add([&](engine::Animator*, const engine::AnimatorStateInfo&, int layer,
                                    const std::string& info) { seen.push_back("enter " + std::to_string(layer) + info); });
    relay->onZBOnStateExit.Add([&](engine::Animator*, const engine::AnimatorStateInfo&, int, const std::string& info) {
        seen.push_back("exit " + info);
    });
    // Called through the interface, as an outside caller would. The listener joins layer 0 and
    // ":walk" into "enter 0:walk".
    Global::IOnStateEnterExitCallback* cb = relay;
    cb->zbOnStateEnter(*anim, anim->GetCurrentAnimatorStateInfo(0), 0, ":walk");
    cb->zbOnStateExit(*anim, anim->GetCurrentAnimatorStateInfo(0), 0, ":walk");
    EXPECT_EQ(seen, (std::vector<std::string>{"enter 0:walk", "exit :walk"}));
}

}  // namespace animator_extensions_test
}  // namespace
