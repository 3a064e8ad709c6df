#include "runtime/core/singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/event_manager.h"
#include "runtime/core/exception.h"
#include "runtime/core/event_update_env.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton_class.h"
#include "runtime/core/time_manager.h"
#include "runtime/core/timer_update_env.h"
#include "runtime/core/tool_singleton.h"

namespace {
namespace singleton_test {

using namespace Global;

std::vector<std::string> g_trace;

// A service that records its lifecycle in g_trace.
template <class Self>
struct Traced : SingletonInstanceBase {
    bool init = false;
    void Init() override {
        ++inits;
        init = true;
        OnInit();
    }
    void OnDestroy() override { g_trace.push_back(Self::Name() + ".destroy"); }
    bool IsInitialized() const override { return init; }
    void Update() override {
        g_trace.push_back(Self::Name());
        OnUpdate();
    }
    virtual void OnInit() {}
    virtual void OnUpdate() {}
    static inline int inits = 0;
};

#define TRACED(N) \
    struct N : Traced<N> { static std::string Name() { return #N; }

TRACED(A) };
TRACED(B) };
TRACED(C) };
TRACED(Spawner) void OnUpdate() override { Singleton::GetInstance<C>(); } };
TRACED(Remover) void OnUpdate() override { Singleton::RemoveInstance<B>(); } };
TRACED(Thrower) void OnUpdate() override { throw std::runtime_error("update failed"); } };

struct FailingInit : SingletonInstanceBase {
    static inline int attempts = 0;
    void Init() override {
        if (++attempts == 1) throw std::runtime_error("init failed");
    }
    void OnDestroy() override {}
    bool IsInitialized() const override { return true; }
};

struct NoDefaultCtor : SingletonInstanceBase {
    explicit NoDefaultCtor(int) {}
    void Init() override {}
    void OnDestroy() override {}
    bool IsInitialized() const override { return true; }
};

struct NotAService {};

// Stand-ins for the start-up services of other subsystems, requesting what
// theirs request inside Init.
TRACED(EngineThreadDetect) };
TRACED(AbDlcManager) };
TRACED(AssetsUpdateEnv) void OnInit() override { Singleton::GetInstance<AbDlcManager>(); } };
TRACED(GameEnvironment)
    void OnInit() override {
        Singleton::GetInstance<EngineThreadDetect>();
        Singleton::GetInstance<TimerUpdateEnv>();
        Singleton::GetInstance<EventUpdateEnv>();
        Singleton::GetInstance<AssetsUpdateEnv>();
        Singleton::GetInstance<MainThreadTaskManager>();
    }
};
TRACED(LuaRequested) };

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Singleton::ResetForTests();
        Singleton::SetHost(&host);
        g_trace.clear();
    }
    void TearDown() override {
        Singleton::ResetForTests();
        Singleton::SetHost(nullptr);
    }
    std::vector<std::string> LiveNames() {
        std::vector<std::string> out;
        for (TypeId t : Singleton::LiveTypes()) {
            std::string_view n = t.Name();
            out.emplace_back(n.substr(n.rfind('.') + 1));
        }
        return out;
    }
    HeadlessSingletonHost host;
};

TEST_F(SingletonTest, StartUpOrderFollowsInitRequests) {
    Singleton::GetInstance<GameEnvironment>();
    Singleton::GetInstance<LuaRequested>();
    // Markers in the real drivers: a timer, a queued event, a queued action.
    Core::Manager::TimeManager::Instance()->updater([] { g_trace.push_back("timer driver"); });
    auto bus = Core::Event::EventManager::Instance();
    bus->RegisterObserver(4000, [](Core::Event::GameEvent&) { g_trace.push_back("event driver"); });
    bus->AddEvent([] {
        auto e = std::make_shared<Core::Event::GameEvent>();
        e->ID(4000);
        return e;
    }());
    Singleton::GetInstance<MainThreadTaskManager>()->RunOnMainThread([] { g_trace.push_back("main-thread queue"); });

    Singleton::Update();
    EXPECT_EQ(LiveNames(), (std::vector<std::string>{"EngineThreadDetect", "TimerUpdateEnv", "EventUpdateEnv",
                                                     "AbDlcManager", "AssetsUpdateEnv", "MainThreadTaskManager",
                                                     "GameEnvironment", "LuaRequested"}));
    EXPECT_EQ(g_trace, (std::vector<std::string>{"EngineThreadDetect", "timer driver", "event driver", "AbDlcManager",
                                                 "AssetsUpdateEnv", "main-thread queue", "GameEnvironment",
                                                 "LuaRequested"}));
}

TEST_F(SingletonTest, SameFrameRequestsShareThePendingInstanceUpdatedFromNextStep) {
    auto a1 = Singleton::GetInstance<A>();
    auto a2 = Singleton::GetInstance<A>();
    EXPECT_EQ(a1, a2);
    EXPECT_TRUE(a1->IsInitialized());
    EXPECT_TRUE(Singleton::IsCreateInstance<A>());
    EXPECT_TRUE(g_trace.empty());
    Singleton::Update();
    Singleton::Update();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"A", "A"}));
}

TEST_F(SingletonTest, ServiceRequestedInUpdateIsFirstUpdatedNextFrame) {
    Singleton::GetInstance<Spawner>();
    Singleton::Update();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"Spawner"}));
    EXPECT_EQ(Singleton::PendingTypes().size(), 1u);
    Singleton::Update();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"Spawner", "Spawner", "C"}));
}

TEST_F(SingletonTest, RemoveLeavesPendingAloneAndRecreatesAfterRemoval) {
    auto b = Singleton::GetInstance<B>();
    Singleton::RemoveInstance<B>();  // still pending: nothing happens
    Singleton::Update();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"B"}));

    int initsBefore = B::inits;
    Singleton::RemoveInstance<B>();
    EXPECT_FALSE(Singleton::IsCreateInstance<B>());
    auto b2 = Singleton::GetInstance<B>();
    EXPECT_NE(b, b2);
    EXPECT_EQ(B::inits, initsBefore + 1);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"B", "B.destroy"}));
}

TEST_F(SingletonTest, NextPromotionTakesTheMostRecentlyRemovedPlace) {
    Singleton::GetInstance<A>();
    Singleton::GetInstance<B>();
    Singleton::GetInstance<C>();
    Singleton::Update();
    Singleton::RemoveInstance<A>();
    Singleton::RemoveInstance<B>();
    Singleton::GetInstance<Spawner>();  // takes B's place
    Singleton::GetInstance<LuaRequested>();  // then A's
    Singleton::Update();
    EXPECT_EQ(LiveNames(), (std::vector<std::string>{"LuaRequested", "Spawner", "C"}));
}

TEST_F(SingletonTest, RemovingDuringTheStepSkipsTheRemovedService) {
    Singleton::GetInstance<Remover>();
    Singleton::GetInstance<B>();
    Singleton::Update();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"Remover", "B.destroy"}));
}

TEST_F(SingletonTest, ThrowingUpdateEndsTheStepAndTheNextFrameStartsOver) {
    Singleton::GetInstance<A>();
    Singleton::GetInstance<Thrower>();
    Singleton::GetInstance<B>();
    EXPECT_THROW(Singleton::Update(), std::runtime_error);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"A", "Thrower"}));
    g_trace.clear();
    EXPECT_THROW(Singleton::Update(), std::runtime_error);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"A", "Thrower"}));
}

TEST_F(SingletonTest, FailuresOfCreation) {
    EXPECT_THROW(Singleton::GetInstance<FailingInit>(), std::runtime_error);
    EXPECT_FALSE(Singleton::IsCreateInstance<FailingInit>());
    EXPECT_NE(Singleton::GetInstance<FailingInit>(), nullptr);  // tried again with a new instance
    EXPECT_EQ(FailingInit::attempts, 2);

    EXPECT_THROW(Singleton::GetInstance<NoDefaultCtor>(), MissingMethodException);
}

TEST_F(SingletonTest, NonServiceTypeGivesNullAndNoContainer) {
    EXPECT_EQ(Singleton::GetInstance(TypeId::Of<NotAService>()), nullptr);
    EXPECT_FALSE(Singleton::IsCreateInstance(TypeId::Of<NotAService>()));
    EXPECT_EQ(Singleton::GetContainer(), nullptr);
    EXPECT_TRUE(host.Objects().empty());
}

TEST_F(SingletonTest, ContainerIsCreatedPersistentOrTakenFromTheScene) {
    Singleton::GetInstance<A>();
    ASSERT_EQ(host.Objects().size(), 1u);
    auto* obj = static_cast<HeadlessSingletonHost::Object*>(Singleton::GetContainer().get());
    EXPECT_EQ(obj->name, "Singleton");
    EXPECT_TRUE(obj->hasRegistry);
    EXPECT_TRUE(obj->persistent);

    Singleton::ResetForTests();
    HeadlessSingletonHost scene;
    auto existing = scene.AddObject("Singleton");
    Singleton::SetHost(&scene);
    Singleton::GetInstance<A>();
    EXPECT_EQ(Singleton::GetContainer().get(), existing.get());
    EXPECT_EQ(scene.Objects().size(), 1u);
    EXPECT_FALSE(existing->hasRegistry);  // nothing added to it
    Singleton::SetHost(&host);
}

TEST_F(SingletonTest, EditModeLeavesTheContainerNotPersistent) {
    host.playing = false;
    Singleton::GetInstance<A>();
    EXPECT_FALSE(static_cast<HeadlessSingletonHost::Object*>(Singleton::GetContainer().get())->persistent);
}

TEST_F(SingletonTest, QuitDeliversApplicationQuitBeforeAnyOnDestroy) {
    Singleton::GetInstance<A>();
    Singleton::Update();
    bool released = false;
    Singleton::SetLuaBundleRelease([&] {
        g_trace.push_back("release bundles");
        released = true;
    });
    auto bus = Core::Event::EventManager::Instance();
    uint32_t obs = bus->RegisterObserver(Core::Event::GameEventDef::ApplicationQuit,
                                         [](Core::Event::GameEvent&) { g_trace.push_back("quit observer"); });
    g_trace.clear();
    Singleton::OnApplicationQuit();
    Singleton::OnDestroy();
    bus->UnRegisterObserver(obs);
    EXPECT_TRUE(released);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"quit observer", "release bundles", "A.destroy"}));
}

TEST_F(SingletonTest, AfterDestructionServicesRemainButAreNotUpdated) {
    auto a = Singleton::GetInstance<A>();
    Singleton::Update();
    Singleton::OnDestroy();
    EXPECT_TRUE(Singleton::IsDestroyed());
    EXPECT_EQ(Singleton::GetContainer(), nullptr);
    EXPECT_TRUE(host.Objects().empty());
    EXPECT_FALSE(Singleton::IsCreateInstance<A>());
    EXPECT_EQ(Singleton::GetInstance<A>(), a);

    auto b = Singleton::GetInstance<B>();  // created, never promoted, no new container
    EXPECT_TRUE(b->IsInitialized());
    EXPECT_TRUE(host.Objects().empty());
    g_trace.clear();
    Singleton::Update();
    EXPECT_TRUE(g_trace.empty());

    Singleton::Awake();  // a new registry component wakes
    EXPECT_FALSE(Singleton::IsDestroyed());
}

TEST_F(SingletonTest, TypeObjectsAreFoundByName) {
    TypeId t = TypeId::Of<MainThreadTaskManager>();
    EXPECT_EQ(t.Name(), "Global.MainThreadTaskManager");
    EXPECT_EQ(TypeId::Find("Global.MainThreadTaskManager"), t);
    EXPECT_FALSE(TypeId::Find("Global.NoSuchType").IsValid());
    EXPECT_TRUE(t.IsService());
    EXPECT_FALSE(TypeId::Of<NotAService>().IsService());
    EXPECT_EQ(Singleton::GetInstance(TypeId::Find("Global.MainThreadTaskManager")),
              Singleton::GetInstance<MainThreadTaskManager>());
}

// Worker threads look the queue up while the main thread creates and
// promotes further services.
TEST(SingletonThreaded, WorkersReachTheQueueWhileTheMainThreadPromotes) {
    Singleton::ResetForTests();
    HeadlessSingletonHost host;
    Singleton::SetHost(&host);
    auto queue = Singleton::GetInstance<MainThreadTaskManager>();
    Singleton::Update();
    std::atomic<int> ran{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&] {
            int sent = 0;
            while (!stop.load() || sent < 100) {
                auto q = Singleton::GetInstance<MainThreadTaskManager>();
                EXPECT_EQ(q, queue);
                q->RunOnMainThread([&] { ran.fetch_add(1); });
                ++sent;
                if (sent >= 100 && stop.load()) break;
            }
        });
    }
    for (int f = 0; f < 200; ++f) {
        if (f % 50 == 0) {
            Singleton::GetInstance<A>();
            Singleton::GetInstance<B>();
            Singleton::RemoveInstance<A>();
        }
        Singleton::Update();
    }
    stop.store(true);
    for (auto& t : workers) t.join();
    Singleton::Update();
    EXPECT_GE(ran.load(), 400);
    EXPECT_EQ(queue->Count(), 0u);
    Singleton::ResetForTests();
    Singleton::SetHost(nullptr);
}

// Lazy singletons

struct Lazy : SingletonClass<Lazy> {
    Lazy* seenInHook = nullptr;
    int hookRuns = 0;
    void InitSingleton() override {
        ++hookRuns;
        seenInHook = Instance();
    }
};

struct CoreLazy : Core::Singleton<CoreLazy> {
    int value = 7;
};

struct ToolObject {
    static inline int made = 0;
    ToolObject() { ++made; }
};

TEST(LazySingleton, InstanceInsideTheHookIsTheObjectBeingInitialised) {
    EXPECT_EQ(Lazy::GetInstanceWithoutInit(), nullptr);
    Lazy* l = Lazy::Instance();
    EXPECT_EQ(l->seenInHook, l);
    EXPECT_EQ(Lazy::Instance(), l);
    EXPECT_EQ(l->hookRuns, 1);
    EXPECT_EQ(CoreLazy::Instance()->value, 7);
    EXPECT_EQ(CoreLazy::GetInstanceWithoutInit(), CoreLazy::Instance());
}

TEST(LazySingletonThreaded, ToolSingletonMakesOneObjectForConcurrentFirstReads) {
    std::vector<std::thread> threads;
    std::vector<ToolObject*> seen(8);
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = Code::Tool::Singleton<ToolObject>::Instance(); });
    for (auto& t : threads) t.join();
    for (auto* s : seen) EXPECT_EQ(s, seen[0]);
    EXPECT_EQ(ToolObject::made, 1);

    Code::Tool::Singleton<ToolObject>::DestroyInstance();
    ToolObject* fresh = Code::Tool::Singleton<ToolObject>::Instance();
    EXPECT_NE(fresh, seen[0]);
    EXPECT_EQ(ToolObject::made, 2);
}

}  // namespace singleton_test
}  // namespace
