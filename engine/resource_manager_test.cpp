/*
 * Checks request order, handle sharing, failure messages, catalog reading and the frame loop's
 * subscriptions. EchoProvider stands at the far end of the manager: it logs what it is given and
 * either answers inside Provide or keeps the handle for the test to complete. That makes a load
 * finish at a chosen line, without threads or waiting.
 */
#include "engine/resource_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/frame_driver.h"
#include "engine/player_loop.h"

namespace engine {
namespace {
namespace resource_manager_test {

// Completes each request with its internal id, or holds it until Finish.
class EchoProvider final : public IResourceProvider {
public:
    explicit EchoProvider(std::string id, bool hold = false) : id_(std::move(id)), hold_(hold) {}
    const std::string& ProviderId() const override { return id_; }
    // An id containing "bad" fails: "bad-bundle" does, "bundle" does not. The text "broken" is
    // passed on success too, where succeeded() tells the outcomes apart.
    void Provide(const ProvideHandlePtr& handle) override {
        order.push_back(handle->internalId);
        if (hold_)
            held.push_back(handle);
        else
            handle->Complete(handle->internalId, handle->internalId.find("bad") == std::string::npos, "broken");
    }
    void Release(const ResourceLocationPtr& location, const std::any&) override { released.push_back(location->InternalId); }
    std::vector<std::string> order, released;
    std::vector<ProvideHandlePtr> held;

private:
    std::string id_;
    bool hold_;
};

// Builds a location that belongs to no locator; ProvideResource takes it directly, so these tests
// need no catalog.
ResourceLocationPtr Location(const std::string& id, const std::string& provider, std::vector<ResourceLocationPtr> deps = {}) {
    auto l = std::make_shared<ResourceLocation>();
    l->PrimaryKey = l->InternalId = id;
    l->ProviderId = provider;
    l->Dependencies = std::move(deps);
    return l;
}

class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rm_.Reset();
        echo_ = std::make_shared<EchoProvider>("echo");
        held_ = std::make_shared<EchoProvider>("held", true);
        rm_.AddProvider(echo_);
        rm_.AddProvider(held_);
    }
    // The fixture's own manager rather than Instance(), so handles and counts of one test do not
    // reach the next.
    ResourceManager rm_;
    std::shared_ptr<EchoProvider> echo_, held_;
};

TEST_F(ResourceManagerTest, DependenciesComeFirstAndHandlesAreSharedAndCounted) {
    auto bundle = Location("bundle", "held");
    auto asset = Location("asset", "echo", {bundle});
    // The first request also requests the bundle, whose provider holds it, and parks the asset on
    // it. The second finds the filed handle and adds a count to the asset alone.
    auto h1 = rm_.ProvideResource(asset);
    auto h2 = rm_.ProvideResource(asset);
    EXPECT_EQ(h1, h2);
    EXPECT_EQ(h1->refCount(), 2);
    // The asset waits for its held bundle.
    EXPECT_EQ(held_->order, (std::vector<std::string>{"bundle"}));
    EXPECT_TRUE(echo_->order.empty());
    EXPECT_FALSE(h1->isDone);

    ASSERT_EQ(held_->held.size(), 1u);
    // Completing the bundle runs the callback parked on it, which hands the asset to echo_, which
    // answers at once. h1 is therefore finished when this call returns.
    EXPECT_TRUE(held_->held[0]->Complete(std::string("B"), true, {}));
    EXPECT_FALSE(held_->held[0]->Complete(std::string("again"), false, "late"));  // once only
    EXPECT_EQ(std::any_cast<std::string>(held_->held[0]->result()), "B");
    ASSERT_TRUE(h1->succeeded());
    EXPECT_EQ(std::any_cast<std::string>(h1->result()), "asset");
    EXPECT_EQ(std::any_cast<std::string>(h1->DependencyResults().at(0)), "B");

    // The count goes from 2 to 1, so nothing is given back yet. The next release reaches 0,
    // returns the asset and then releases the bundle, whose single count came from the shared
    // asset handle.
    rm_.Release(h1);
    EXPECT_TRUE(echo_->released.empty());
    rm_.Release(h2);
    EXPECT_EQ(echo_->released, (std::vector<std::string>{"asset"}));
    EXPECT_EQ(held_->released, (std::vector<std::string>{"bundle"}));
    EXPECT_EQ(rm_.ActiveCount(), 0u);
}

TEST_F(ResourceManagerTest, FailuresNameTheLocation) {
    // The bundle fails inside ProvideResource, so the asset's handle comes back already failed.
    // The order log below shows that the asset itself was not passed to its provider.
    auto failedDep = rm_.ProvideResource(Location("asset", "echo", {Location("bad-bundle", "echo")}));
    ASSERT_TRUE(failedDep->isDone);
    EXPECT_FALSE(failedDep->succeeded());
    EXPECT_NE(failedDep->error().find("Dependency bad-bundle of asset failed: broken"), std::string::npos);
    EXPECT_EQ(echo_->order, (std::vector<std::string>{"bad-bundle"}));

    auto unknown = rm_.ProvideResource(Location("x", "nobody"));
    EXPECT_FALSE(unknown->succeeded());
    EXPECT_NE(unknown->error().find("No provider nobody for location x"), std::string::npos);

    // An empty string means success, so the run goes on to the second initialiser, whose text
    // becomes the error.
    rm_.AddInitializer([] { return std::string(); });
    rm_.AddInitializer([] { return std::string("catalog missing"); });
    auto init = rm_.InitializeAsync();
    EXPECT_FALSE(init->succeeded());
    EXPECT_EQ(init->error(), "catalog missing");
}

TEST(ResourceLocatorCatalog, ReadsLocationsAndRefusesBrokenOnes) {
    const std::string good = R"({"locatorId":"home","locations":[
        {"key":"a","internalId":"{root}/a.bundle","provider":"AbProvider"},
        {"key":"a.txt","internalId":"Assets/a.txt","provider":"AbAssetProvider","dependencies":["a"]}]})";
    std::string error;
    // "{root}" has 6 characters, so substr(6) leaves "/a.bundle" and the id becomes
    // "/data/a.bundle". The other internal id has no such start and stays as it is.
    auto locator = ResourceLocator::FromCatalog(std::span(reinterpret_cast<const uint8_t*>(good.data()), good.size()),
                                                error, [](const std::string& id) {
                                                    return id.starts_with("{root}") ? "/data" + id.substr(6) : id;
                                                });
    ASSERT_TRUE(locator) << error;
    EXPECT_EQ(locator->LocatorId(), "home");
    const auto* txt = locator->Locate("a.txt");
    ASSERT_TRUE(txt && txt->size() == 1);
    ASSERT_EQ(txt->front()->Dependencies.size(), 1u);
    EXPECT_EQ(txt->front()->Dependencies[0]->InternalId, "/data/a.bundle");

    // Pairs a catalog with a fragment its error must contain. The last row shows that a location
    // naming itself is reported as an unknown dependency.
    const std::pair<const char*, const char*> bad[] = {
        {"[1]", "no JSON object"},
        {R"({"locatorId":"x"})", "\"locations\""},
        {R"({"locatorId":"x","locations":[{"key":"a","internalId":3,"provider":"p"}]})", "location 0"},
        {R"({"locatorId":"x","locations":[{"key":"a","internalId":"i","provider":"p","dependencies":["zz"]}]})",
         "unknown dependency zz"},
        {R"({"locatorId":"x","locations":[{"key":"a","internalId":"i","provider":"p","dependencies":["a"]}]})",
         "unknown dependency a"},
    };
    for (const auto& [text, why] : bad) {
        std::string e;
        EXPECT_FALSE(ResourceLocator::FromCatalog(std::span(reinterpret_cast<const uint8_t*>(text), strlen(text)), e))
            << text;
        EXPECT_NE(e.find(why), std::string::npos) << e;
    }
}

TEST(PlayerLoop, SystemsRunAtTheirPointOfEachFrameUntilDropped) {
    FrameDriver::Reset();
    std::vector<std::string> calls;
    auto early = PlayerLoop::Add(PlayerLoop::Point::EarlyUpdate, [&] { calls.push_back("early"); });
    // Declared before the assignment because the callback captures it by reference and resets it
    // while running.
    PlayerLoop::Subscription late;
    late = PlayerLoop::Add(PlayerLoop::Point::PostLateUpdate, [&] {
        calls.push_back("late");
        late.Reset();  // a system may drop itself
    });
    // The first frame logs "early" and "late"; the second logs just "early", since the late system
    // dropped itself.
    FrameDriver::RunFrames(2, 0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "late", "early"}));
    early.Reset();
    // With both subscriptions gone a third frame adds nothing, so the log stays at three entries.
    FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(calls.size(), 3u);
    FrameDriver::Reset();
}

}  // namespace resource_manager_test
}  // namespace
}  // namespace engine
