/*
 * Runs real loads of small text assets from a test bundle, advancing frames by hand, and checks
 * what the asset object reports afterwards. The cases cover who is told and how often, completions
 * that arrive stale or failed, and an object destroyed during its load. Counters in the test
 * object and listener tell a dropped completion from a delivered one.
 */
#include "home/world_data/asset_object.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "content/requests/testing/requests_fixture.h"

namespace home {
namespace {
namespace asset_object_test {

class TextObject final : public AssetObject {
public:
    int finished = 0;
    std::string text;

protected:
    bool OnLoadAssetFinishInternal(engine::AssetRequest& r) override {
        // Counted before the type check, so the number shows how many completions reached the
        // hook, accepted or not.
        ++finished;
        const auto* a = dynamic_cast<const engine::Asset*>(r.asset());
        if (a == nullptr) return false;
        text = a->text();
        return true;
    }
};

struct Listener final : IStreamObjListener {
    int told = 0;
    bool valid = true;
    std::function<void()> onReady;
    void OnStreamReady() override {
        ++told;
        if (onReady) onReady();
    }
    bool Valid() const override { return valid; }
};

class AssetObjectTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        package.AddBundle("b", {{"Assets/A.bytes", "first"}, {"Assets/B.bytes", "second"}});
        Open();
    }
};

TEST_F(AssetObjectTest, ListenersAreToldOnceWhenTheLoadIsReady) {
    TextObject o;
    Listener waiting, invalid, throwing, again, late;
    invalid.valid = false;
    throwing.onReady = [] { throw std::runtime_error("listener broke"); };
    // The object is already Ready during this call, so registering goes straight to telling;
    // without the guard there it would recurse without end.
    again.onReady = [&] { o.RegisterListener(&again); };
    Listener nil;
    EXPECT_FALSE(o.RegisterListener(&nil));  // Nil: refused, not kept
    ASSERT_TRUE(o.LoadAsset("Assets/A.bytes", "text"));
    EXPECT_EQ(o.ObjState(), StreamObjState::Loading);
    // The throwing listener is queued first, so the ones after it prove that the loop goes on.
    for (Listener* l : {&throwing, &waiting, &invalid, &again}) EXPECT_TRUE(o.RegisterListener(l));
    ASSERT_TRUE(FramesUntil([&] { return o.ObjState() != StreamObjState::Loading; }));
    EXPECT_EQ(o.ObjState(), StreamObjState::Ready);
    EXPECT_EQ(o.text, "first");
    EXPECT_EQ(throwing.told, 1);
    EXPECT_EQ(waiting.told, 1);  // told although one before it threw
    EXPECT_EQ(invalid.told, 0);
    EXPECT_EQ(again.told, 1);  // its registration from inside the call does not call it again
    EXPECT_EQ(nil.told, 0);
    // Registering on a Ready object tells the listener inside the call, with no frame in between.
    EXPECT_TRUE(o.RegisterListener(&late));
    EXPECT_EQ(late.told, 1);
    Frame();
    EXPECT_EQ(waiting.told, 1);
}

TEST_F(AssetObjectTest, StaleAndFailedCompletionsChangeNothing) {
    struct Case {
        const char* what;
        std::function<void(TextObject&)> between;  // after the first load starts
        StreamObjState want;
        std::string text;
        // Zero when no completion got as far as the subclass, which includes a load that failed in
        // the loader.
        int finished;
    };
    const Case cases[] = {
        {"released before completion", [](TextObject& o) { o.ReleaseAssetHandle(); }, StreamObjState::Nil, "", 0},
        {"a second load replaces the first",
         [](TextObject& o) { ASSERT_TRUE(o.LoadAsset("Assets/B.bytes", "text")); }, StreamObjState::Ready, "second", 1},
        {"a missing asset", [](TextObject& o) {
             // Releasing first leaves the missing asset as the one load that could still finish.
             // The result of LoadAsset is not checked, because the case is about the final state.
             o.ReleaseAssetHandle();
             o.LoadAsset("Assets/Missing.bytes", "text");
         },
         StreamObjState::Nil, "", 0},
    };
    for (const Case& c : cases) {
        TextObject o;
        Listener l;
        ASSERT_TRUE(o.LoadAsset("Assets/A.bytes", "text"));
        c.between(o);
        // The result is ignored because it differs by case: a released object refuses the
        // listener, a loading one queues it.
        o.RegisterListener(&l);
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(o.ObjState(), c.want) << c.what;
        EXPECT_EQ(o.text, c.text) << c.what;
        EXPECT_EQ(o.finished, c.finished) << c.what;
        // Has to come before the next check, which registers again and so tells the listener of a
        // Ready object a second time.
        EXPECT_EQ(l.told, c.want == StreamObjState::Ready ? 1 : 0) << c.what;
        EXPECT_FALSE(o.RegisterListener(&l) && c.want == StreamObjState::Nil) << c.what;
    }
}

TEST_F(AssetObjectTest, DestroyedWhileLoadingIsNotCalledBack) {
    // Kept behind a pointer so that it can be destroyed while its load is under way.
    auto o = std::make_unique<TextObject>();
    ASSERT_TRUE(o->LoadAsset("Assets/A.bytes", "text"));
    o.reset();
    for (int i = 0; i < 3; ++i) Frame();  // must not touch the freed object
    SUCCEED();
}

}  // namespace asset_object_test
}  // namespace
}  // namespace home
