// The flow registry and the flow runner: which steps run for each kind of
// update, the order of queued requests, and that every run ends once.

#include <gtest/gtest.h>

#include "startup/flow/testing/flow_fixture.h"

namespace {
namespace update_flow_runner_test {

using flow_testing::FlowTest;

// Rebuilds the manager's list from the registry first, so steps that another test had set do not
// count. The names come back in running order, because Flows() is already sorted.
std::vector<std::string> Admitted(UpdateTime kind, bool abMode, ResourceCheckResult state) {
    auto& m = UpdateManager::GetInstance();
    m.UpdateFlowsHotFix();
    std::vector<std::string> names;
    for (const FlowType* t : m.Flows())
        if (t->attribute->Check(kind, abMode, state)) names.push_back(t->name);
    return names;
}

// The table fixes both the admitted steps and their order for the listed combinations. ApkUpdate
// gives the same list as ResourceUpdate, UpdateConfig stops after the version steps, and with
// bundle mode off nothing is admitted.
TEST(FlowRegistry, ListsPerKindOfUpdate) {
    using R = ResourceCheckResult;
    using V = std::vector<std::string>;
    struct Case {
        UpdateTime kind;
        bool abMode;
        R state;
        V names;
    } cases[] = {
        {UpdateTime::UpdateConfig, true, R::ResourceUpdate, V{"GetAppVersion", "CheckAppVersion", "UpdateResourcesVersion"}},
        {UpdateTime::UpdatePatches, true, R::ResourceUpdate,
         V{"ResourceCheckSum", "CheckAppVersion", "UpdateResourcesVersion", "DownLoadCSPatch", "DownloadPatches",
           "NextVersionUpdate", "CheckUselessResources"}},
        {UpdateTime::UpdatePatches, true, R::ApkUpdate,
         V{"ResourceCheckSum", "CheckAppVersion", "UpdateResourcesVersion", "DownLoadCSPatch", "DownloadPatches",
           "NextVersionUpdate", "CheckUselessResources"}},
        // ResourceFull skips DownloadPatches alone.
        {UpdateTime::UpdatePatches, true, R::ResourceFull,
         V{"ResourceCheckSum", "CheckAppVersion", "UpdateResourcesVersion", "DownLoadCSPatch", "NextVersionUpdate",
           "CheckUselessResources"}},
        {UpdateTime::UpdateNextVersionRes, true, R::ResourceUpdate,
         V{"CheckAppVersion", "UpdateResourcesVersion", "DownLoadCSPatch", "NextVersionUpdate", "CheckUselessResources"}},
        {UpdateTime::UpdatePatches, false, R::ResourceUpdate, V{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Admitted(c.kind, c.abMode, c.state), c.names)
            << static_cast<int>(c.kind) << "/" << c.abMode << "/" << static_cast<int>(c.state);
    // The two steps without an attribute are registered but never run.
    for (const FlowType* t : UpdateManager::GetInstance().Flows())
        EXPECT_TRUE(t->name != "UpdateDLCDepList" && t->name != "CheckAndRepair");
    // The manager is shared by all tests, so the list built here is thrown away again.
    UpdateManager::ResetForTests();
}

TEST(FlowRegistry, AttributeCheckAndComparison) {
    // The kind mask 2 admits UpdatePatches and refuses UpdateConfig. The state mask 1 admits
    // ApkUpdate and refuses ResourceFull. The false between them ties the step to bundle mode.
    const HotUpdateAttribute a(UpdateFlow::DownloadPatches, 2, false, 1);
    EXPECT_TRUE(a.Check(UpdateTime::UpdatePatches, true, ResourceCheckResult::ApkUpdate));
    EXPECT_FALSE(a.Check(UpdateTime::UpdateConfig, true, ResourceCheckResult::ApkUpdate));
    EXPECT_FALSE(a.Check(UpdateTime::UpdatePatches, true, ResourceCheckResult::ResourceFull));
    // With mask 7 and true as the third argument, even UpdateNextVersionRes with bundle mode off
    // is admitted. The state mask is left to its default, which lets ResourceFull through.
    const HotUpdateAttribute free(UpdateFlow::GetAppVersion, 7, true);
    EXPECT_TRUE(free.Check(UpdateTime::UpdateNextVersionRes, false, ResourceCheckResult::ResourceFull));
    const FlowType x{"x", a, nullptr}, y{"y", free, nullptr}, none{"n", std::nullopt, nullptr};
    // The places decide: DownloadPatches comes after GetAppVersion, hence 1, and -1 the other way
    // round.
    EXPECT_EQ(FlowType::Comparison(x, y), 1);
    EXPECT_EQ(FlowType::Comparison(y, x), -1);
    // A missing attribute compares as equal to everything, although x and y differ from each
    // other. That is no usable sort order, which is why SetFlows drops such types before it sorts.
    EXPECT_EQ(FlowType::Comparison(x, none), 0);
}

// A step whose outcome the test chooses; it can also change the resource
// state or never end.
class ScriptedFlow : public HotUpdateFlow {
public:
    // Shared by all instances, since the runner creates the steps itself and the test has no other
    // hold on them. When it is null nothing is recorded.
    static inline std::vector<std::string>* ran = nullptr;
    std::string name;
    bool fail = false, complete = false, hang = false, throws = false;
    std::optional<ResourceCheckResult> setState;

protected:
    // The name is recorded before the first suspension, so even a step that hangs or throws
    // appears in the list.
    Framework::Tasks::Routine DoFlow() override {
        if (ran) ran->push_back(name);
        // Suspends once, so that the outcome is set only after the routine has been resumed.
        co_yield nullptr;
        // A throwing step never reaches the flags below. The exception has to become an error on
        // the way to the runner, as the "Do flow S5 failed!" case expects.
        if (throws) throw std::runtime_error("step threw");
        while (hang) co_yield nullptr;
        if (setState) gm->m_resourceState = *setState;
        isError = fail;
        isComplete = complete;
    }
};

class RunnerTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // Must follow the base setup and be undone in TearDown, because ran_ goes away with the
        // fixture while the static pointer stays.
        ScriptedFlow::ran = &ran_;
    }
    void TearDown() override {
        ScriptedFlow::ran = nullptr;
        FlowTest::TearDown();
    }
    // Registers steps made by make(i) at the places given.
    void Steps(std::vector<std::pair<UpdateFlow, int32_t>> places, std::function<void(ScriptedFlow&)> tune = nullptr) {
        // The manager may still point into the old types_ here. No run may be going on, and
        // SetFlows below replaces those pointers.
        types_.clear();
        types_.reserve(places.size());
        for (auto [place, mask] : places) {
            // The name is built from the number of the place: GetAppVersion gives S1,
            // DownLoadCSPatch S5 and NextVersionUpdate S7.
            const std::string name = "S" + std::to_string(static_cast<int>(place));
            HotUpdateAttribute attribute(place, 7, false, mask);
            // The lambda copies name and tune, since it is called later, during a run. Each call
            // makes a new step, so no flags carry over from an earlier run.
            types_.push_back({name, attribute, [name, tune] {
                                  auto f = std::make_shared<ScriptedFlow>();
                                  f->name = name;
                                  if (tune) tune(*f);
                                  return f;
                              }});
        }
        // Pointers are taken only now that types_ has stopped growing, because growth could move
        // its elements.
        std::vector<const FlowType*> flows;
        for (auto& t : types_) flows.push_back(&t);
        manager().SetFlows(flows);
    }
    // Both answers are counted instead of flagged, so a run that answers twice is noticed.
    struct Outcome {
        int completes = 0, failures = 0;
        std::string failure;
    };
    // The callbacks keep a reference to o, so the outcome must live until the run has answered.
    void Queue(Outcome& o, UpdateTime kind = UpdateTime::UpdatePatches) {
        UpdateManager::CheckAndUpdate(
            kind, listener_, nullptr, nullptr, [&o] { ++o.completes; },
            [&o](const std::string& e) {
                ++o.failures;
                o.failure = e;
            },
            UpdateOperation::None);
    }
    std::vector<FlowType> types_;
    std::vector<std::string> ran_;
};

// Each case runs the same three steps with a different tuning. When S5 fails, S7 never runs. When
// S1 reports completion, the other two are skipped but the run counts as a success.
TEST_F(RunnerTest, OutcomesOfARun) {
    struct Case {
        const char* what;
        std::function<void(ScriptedFlow&)> tune;
        std::vector<std::string> ran;
        int completes, failures;
        std::string failure;
    } cases[] = {
        {"all succeed", nullptr, {"S1", "S5", "S7"}, 1, 0, ""},
        {"a failure ends the run",
         [](ScriptedFlow& f) { f.fail = f.name == "S5"; },
         {"S1", "S5"},
         0,
         1,
         "Do flow S5 failed!"},
        {"completion ends the run early",
         [](ScriptedFlow& f) { f.complete = f.name == "S1"; },
         {"S1"},
         1,
         0,
         ""},
        {"a step that throws fails the run",
         [](ScriptedFlow& f) { f.throws = f.name == "S5"; },
         {"S1", "S5"},
         0,
         1,
         "Do flow S5 failed!"},
    };
    for (const auto& c : cases) {
        ran_.clear();
        listener_->events.clear();
        // The places are given as 7, 1, 5 on purpose: the run order S1, S5, S7 then shows that the
        // manager sorts them.
        Steps({{UpdateFlow::NextVersionUpdate, 3}, {UpdateFlow::GetAppVersion, 3}, {UpdateFlow::DownLoadCSPatch, 3}},
              c.tune);
        Outcome o;
        Queue(o);
        // The answer comes while the run is still marked as going on, so both conditions are
        // awaited. Otherwise the next case could swap the steps under a live run.
        ASSERT_TRUE(RunUntil([&] { return o.completes + o.failures > 0 && !manager().IsFlowRunning(); })) << c.what;
        EXPECT_EQ(ran_, c.ran) << c.what;
        EXPECT_EQ(o.completes, c.completes) << c.what;
        EXPECT_EQ(o.failures, c.failures) << c.what;
        EXPECT_EQ(o.failure, c.failure) << c.what;
        EXPECT_EQ(listener_->Saw("UpdateComplete"), c.completes == 1) << c.what;
    }
}

TEST_F(RunnerTest, LaterStepsSeeTheStateEarlierStepsLeft) {
    // The first step leaves ResourceFull, so the step admitting only
    // ResourceUpdate is skipped and the one after it still runs.
    manager().m_resourceState = ResourceCheckResult::ResourceUpdate;
    // Mask 3 admits ResourceFull and mask 1 does not. Once S3 has changed the state, the
    // DownloadPatches step is refused and S7 still runs.
    Steps({{UpdateFlow::UpdateResourcesVersion, 3}, {UpdateFlow::DownloadPatches, 1}, {UpdateFlow::NextVersionUpdate, 3}},
          [](ScriptedFlow& f) {
              if (f.name == "S3") f.setState = ResourceCheckResult::ResourceFull;
          });
    Outcome o;
    Queue(o);
    ASSERT_TRUE(RunUntil([&] { return o.completes == 1; }));
    EXPECT_EQ(ran_, (std::vector<std::string>{"S3", "S7"}));
}

TEST_F(RunnerTest, QueueIsConsumedInOrderOneRunAtATime) {
    Steps({{UpdateFlow::GetAppVersion, 3}});
    Outcome outcomes[3];
    auto &a = outcomes[0], &b = outcomes[1], &c = outcomes[2];
    std::vector<char> order;
    for (int i = 0; i < 3; ++i) {
        // The pointer and the tag are copied into the callbacks, because these loop variables are
        // gone when the run happens.
        Outcome* o = &outcomes[i];
        const char tag = static_cast<char>('a' + i);
        UpdateManager::CheckAndUpdate(
            UpdateTime::UpdateConfig, std::make_shared<flow_testing::RecordingListener>(),
            [&order, tag] { order.push_back(tag); }, nullptr, [o] { ++o->completes; }, nullptr,
            UpdateOperation::None);
    }
    // No frame has passed yet, so all three requests are still waiting.
    EXPECT_EQ(UpdateManager::QueuedUpdates(), 3u);
    // Waiting for the last request is enough: with one run at a time in queue order, a and b must
    // be done before c completes.
    ASSERT_TRUE(RunUntil([&] { return c.completes == 1; }));
    EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'c'}));
    EXPECT_EQ(a.completes + b.completes, 2);
    EXPECT_EQ(UpdateManager::QueuedUpdates(), 0u);
}

TEST_F(RunnerTest, AStoppedRunStillAnswersOnceAndStopsItsStep) {
    Steps({{UpdateFlow::GetAppVersion, 3}}, [](ScriptedFlow& f) { f.hang = true; });
    Outcome o;
    Queue(o);
    // A few frames let the runner take the request and bring the step into its endless wait.
    for (int i = 0; i < 5; ++i) Frame();
    ASSERT_TRUE(manager().IsFlowRunning());
    // Stopping destroys the CheckUpdate routine. The guard's destructor then stops the step and
    // gives the failure answer, all before this call returns.
    runner().StopAllCoroutines();
    EXPECT_EQ(o.failures, 1);
    EXPECT_EQ(o.failure, "CheckUpdate stopped");
    EXPECT_FALSE(manager().IsFlowRunning());
    // Zero means that the step's own routine is gone too, not just the one of the run.
    EXPECT_EQ(runner().Count(), 0u);
    // Further frames must not bring a second answer.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(o.failures + o.completes, 1);
}

TEST_F(RunnerTest, BundleModeOffRunsNothingAndCompletes) {
    UpdateOptions options = manager().options();
    options.isAbMode = false;
    // The options are changed in a copy and handed back through Init. CheckUpdate reads isAbMode
    // before each step, so the steps are refused, the loop runs out and the run completes.
    ASSERT_TRUE(manager().Init(options));
    Outcome o;
    Queue(o);
    ASSERT_TRUE(RunUntil([&] { return o.completes == 1; }));
    EXPECT_TRUE(ran_.empty());
}

}  // namespace update_flow_runner_test
}  // namespace
