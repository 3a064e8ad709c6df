/*
 * Tests the adapters' routing, the pooling and binding of buildings, the unlock gate and the taps
 * of the port, cottage and house. A test puts states into the recording host, streams objects into
 * an adapter and then taps them or raises events. Results are read from the recorded events, the
 * host's journal, the captured log and the event bus's observer count. The function data in braces
 * is function type, kind and function id, so {2, 2, 7} is port number 7.
 */
#include "home/features/func_data_adapter_base.h"

#include <gtest/gtest.h>

#include "engine/log_console.h"
#include "engine/skeleton_animation.h"
#include "engine/testing/engine_fixture.h"
#include "home/features/cottage.h"
#include "home/features/feature_utils_bindings.h"
#include "home/features/field.h"
#include "home/features/monopoly_house.h"
#include "home/features/monopoly_single_thing.h"
#include "home/features/port.h"
#include "home/features/subsystem_utils.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "home/features/testing/recording_feature_host.h"
#include "runtime/core/event_manager.h"
#include "services/lua/binding/lua_binding.h"

namespace home {
namespace {
namespace func_data_adapter_base_test {

using testing::EventRecorder;
using testing::RecordingFeatureHost;
using testing::TestInstanceObject;

class FeatureFramework : public engine::testing::EngineTest {
protected:
    // Declared before the adapters, so it exists when they are built and is destroyed after them.
    RecordingFeatureHost host;
    ExtendManagerFuncDataAdapter extend;
    HousesManagerFuncDataAdapter houses;
    SpecialManagerFuncDataAdapter special;
};

TEST_F(FeatureFramework, BindsByTypeAndKindOnly) {
    TestInstanceObject thing({5, 12, 3});
    // Kind 12 exists under Extend but not under Houses, so the same kind and id with function type
    // 1 binds nothing.
    TestInstanceObject wrongType({1, 12, 3});
    thing.StreamIn(extend);
    wrongType.StreamIn(houses);  // Houses has kinds 1 and 2 only
    auto* things = static_cast<MonopolySingleThingManager*>(extend.GetManager(ExtendBuildType::MonopolySingleThing));
    ASSERT_NE(things->GetBuild(thing.Data().data.funcInstanceId), nullptr);
    // GetBuild is asked with the packed instance id and GetBuildByFuncId with the plain function
    // id, 3; both have to lead to the same building.
    EXPECT_EQ(things->GetBuild(thing.Data().data.funcInstanceId)->FunctionId(), 3);
    EXPECT_EQ(houses.GetManager(12), nullptr);
    EXPECT_EQ(things->GetBuildByFuncId(3), things->GetBuild(thing.Data().data.funcInstanceId));
    // 273 is the value of the three filter flags combined; the houses adapter keeps the base
    // class's None.
    EXPECT_EQ(extend.FuncFilterMask(), static_cast<FuncFilterType>(273));
    EXPECT_EQ(houses.FuncFilterMask(), FuncFilterType::None);
}

// Streaming out and in again reuses the pooled object with the new binding's
// values, and allocates no further building.
TEST_F(FeatureFramework, ARestreamReusesThePooledObjectWithAFreshId) {
    TestInstanceObject port({2, 2, 7});
    auto* ports = static_cast<PortManager*>(special.GetManager(SpecialBuildType::Port));
    port.StreamIn(special);
    BaseFuncBuild* first = ports->GetFuncBuild(port.Data().data.funcInstanceId);
    ASSERT_NE(first, nullptr);
    // Unbinding moves the building to the idle pool and clears its link to the object, so bound
    // goes to 0 and idle to 1.
    port.StreamOut();
    EXPECT_EQ(ports->BoundCount(), 0u);
    EXPECT_EQ(ports->IdleCount(), 1u);
    EXPECT_EQ(first->InstanceObject(), nullptr);
    // The new function id gives the object a different packed id, so the lookup below shows that
    // the pooled building was filed under the new one.
    port.SetFunc({2, 2, 9});
    port.StreamIn(special);
    BaseFuncBuild* second = ports->GetFuncBuild(port.Data().data.funcInstanceId);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->FunctionId(), 9);
    EXPECT_EQ(ports->IdleCount(), 0u);
    // One unlock and one rod observer per binding, none left behind by the first.
    port.StreamOut();
    Core::Event::EventManager::Instance()->update();  // drops the unregistered observers
    // Counted after an update, as an unregistered observer stays in the count until then. Without
    // it, leftovers of the earlier binding would hide in the base value and the difference of 2
    // would prove nothing.
    const size_t before = Core::Event::EventManager::Instance()->ObserverCount();
    port.StreamIn(special);
    Core::Event::EventManager::Instance()->update();
    EXPECT_EQ(Core::Event::EventManager::Instance()->ObserverCount(), before + 2);
}

// A second object under a bound id gets nothing and cannot unbind the first.
TEST_F(FeatureFramework, OnlyTheBoundObjectUnbindsItsBuilding) {
    engine::ScopedLogCapture logs;
    TestInstanceObject a({5, 1, 4}), b({5, 1, 4});
    a.StreamIn(extend);
    b.StreamIn(extend);
    EXPECT_TRUE(logs.Contains("second object carries the bound function instance id"));
    IBaseFuncBuildManager* lands = extend.GetManager(ExtendBuildType::ExtendLand);
    const uint64_t id = a.Data().data.funcInstanceId;
    // b shares the id but was never bound, so its leaving must not take away the building of a.
    // The manager therefore has to compare the object and not just the id.
    b.StreamOut();
    ASSERT_NE(lands->GetFuncBuild(id), nullptr);
    EXPECT_EQ(lands->GetFuncBuild(id)->InstanceObject(), &a);
    a.StreamOut();
    EXPECT_EQ(lands->GetFuncBuild(id), nullptr);
}

TEST_F(FeatureFramework, DestroyLeavesNoManagerBindingOrPool) {
    TestInstanceObject port({2, 2, 7});
    port.StreamIn(special);
    auto* ports = static_cast<PortManager*>(special.GetManager(SpecialBuildType::Port));
    BaseFuncBuild* build = ports->GetFuncBuild(port.Data().data.funcInstanceId);
    // Frees the managers, so ports must not be used after this line.
    special.Destroy();
    EXPECT_TRUE(special.Destroyed());
    EXPECT_EQ(special.GetManager(SpecialBuildType::Port), nullptr);
    (void)build;
    // ManagerOf finds an empty list, so the object is dropped without a binding, and Update has
    // nothing to step.
    port.StreamIn(special);  // an unusable adapter ignores everything
    special.Update();
}

// The unlock gate, own and friend's home, for every state.
TEST_F(FeatureFramework, TheUnlockGateActsByStateAndHome) {
    struct Case {
        bool friendAccess;
        int32_t state;
        std::vector<uint32_t> events;
        int32_t stateAfter;
        bool tapLogged;
    };
    // The columns are friend's home, state before the tap, events raised, state after it, and
    // whether the building's own OnClick ran. State 7 is outside the enum and behaves like Unlock.
    // In a friend's home no row raises an event or changes a state.
    const std::vector<Case> cases = {
        {false, 0, {FeatureEvent::OpenFuncBuildUnlockView}, 0, false},
        {false, 1, {FeatureEvent::ShowUnlockAccelerateBtn}, 1, false},
        {false, 2, {}, 3, true},
        {false, 3, {}, 3, true},
        {false, 7, {}, 7, true},
        {true, 0, {}, 0, false},
        {true, 1, {}, 1, false},
        {true, 2, {}, 2, false},
        {true, 3, {}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.friendAccess) + "/" + std::to_string(c.state));
        host.friendAccess = c.friendAccess;
        TestInstanceObject cottage({1, 1, 5});
        const uint64_t id = cottage.Data().data.funcInstanceId;
        // The gate asks the host for the own or the friend's data according to friendAccess, so
        // the state has to go into the matching set.
        auto& data = c.friendAccess ? host.friends : host.own;
        data.states[id] = c.state;
        cottage.StreamIn(houses);
        engine::ScopedLogCapture logs;
        EventRecorder events({FeatureEvent::OpenFuncBuildUnlockView, FeatureEvent::ShowUnlockAccelerateBtn});
        // The recorder, the log capture and this clear come after StreamIn, so that whatever
        // binding does is not counted as an effect of the tap.
        host.journal.clear();
        houses.OnClick(cottage);
        EXPECT_EQ(events.events, c.events);
        EXPECT_EQ(data.states[id], c.stateAfter);
        // This line is logged by the building's OnClick and holds type 1, kind 1 and number 5, so
        // it tells whether the tap passed the gate.
        EXPECT_EQ(logs.Contains("点击了1,1,第5个"), c.tapLogged);
        // Confirming writes state 3 between the begin and end of action 704 and plays the sound
        // afterwards. It is the one case in the table that leaves a journal.
        if (c.state == 2 && !c.friendAccess)
            EXPECT_EQ(host.journal, (std::vector<std::string>{"begin 704", "state 3", "end 704", "sound 100011"}));
        else
            EXPECT_TRUE(host.journal.empty());
        cottage.StreamOut();
    }
}

TEST_F(FeatureFramework, ConfirmUnlockActsInUnlockConfirmOnly) {
    TestInstanceObject cottage({1, 1, 5});
    const uint64_t id = cottage.Data().data.funcInstanceId;
    cottage.StreamIn(houses);
    // ConfirmUnlock is called on the building itself, past the tap gate, so the check of the state
    // has to be its own.
    BaseFuncBuild* b = houses.GetManager(HousesBuildType::Cottage)->GetFuncBuild(id);
    // State 2 is left out, as it is the one in which confirming does act.
    for (int32_t s : {0, 1, 3}) {
        host.own.states[id] = s;
        host.journal.clear();
        b->ConfirmUnlock();
        EXPECT_TRUE(host.journal.empty());
        EXPECT_EQ(host.own.states[id], s);
    }
}

// The progress display follows the state at binding and at every 12801.
TEST_F(FeatureFramework, UnlockProgressFollowsTheState) {
    TestInstanceObject cottage({1, 1, 5});
    const uint64_t id = cottage.Data().data.funcInstanceId;
    // Set before StreamIn, because binding reads the state at once and shows the progress for
    // Unlocking.
    host.own.states[id] = 1;
    EventRecorder events({FeatureEvent::ShowExtendProgress, FeatureEvent::HideExtendProgress});
    cottage.StreamIn(houses);
    // Changing the stored state raises nothing by itself; the event on the next line makes the
    // building look again and hide the progress.
    host.own.states[id] = 2;
    Core::Event::EventManager::Instance()->DispatchEvent(FeatureEvent::UpdateUnlockProgress);
    cottage.StreamOut();
    Core::Event::EventManager::Instance()->DispatchEvent(FeatureEvent::UpdateUnlockProgress);  // unbound: no observer
    EXPECT_EQ(events.events, (std::vector<uint32_t>{FeatureEvent::ShowExtendProgress, FeatureEvent::HideExtendProgress}));
    ASSERT_EQ(events.data[0].size(), 3u);
    // The first value is the function id and the third the kind of progress, by which a listener
    // can tell an unlock from other progress.
    EXPECT_EQ(std::any_cast<int32_t>(events.data[0][0]), 5);
    EXPECT_EQ(std::any_cast<int32_t>(events.data[0][2]), kProgressFuncBuildUnlock);
}

// The unlocked buildings' own taps: the port opens fishing in the own home
// only, the cottage's screen opens in both, the house always enters its room.
TEST_F(FeatureFramework, TheBuildingsOwnTaps) {
    struct Case {
        const char* name;
        FuncDataAdapterBase* adapter;
        FuncUnpackData func;
        bool friendAccess;
        std::vector<uint32_t> events;
    };
    const std::vector<Case> cases = {
        {"port, own", &special, {2, 2, 1}, false, {Port::kOpenFishingHudView}},
        {"port, friend", &special, {2, 2, 1}, true, {}},
        {"cottage, own", &houses, {1, 1, 1}, false, {Cottage::kOnClickCottageView}},
        {"cottage, friend", &houses, {1, 1, 1}, true, {Cottage::kOnClickCottageView}},
        {"house", &houses, {1, 2, 8}, false, {MonopolyHouseManager::kMPEnterRoom}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.friendAccess = c.friendAccess;
        TestInstanceObject o(c.func);
        (c.friendAccess ? host.friends : host.own).states[o.Data().data.funcInstanceId] = 3;
        o.StreamIn(*c.adapter);
        EventRecorder events({Port::kOpenFishingHudView, Cottage::kOnClickCottageView, MonopolyHouseManager::kMPEnterRoom});
        c.adapter->OnClick(o);
        EXPECT_EQ(events.events, c.events);
        // True for the house row alone: the port also has kind 2, but its function type is 2. The
        // room event has to carry the house's function id, 8.
        if (c.func.funcType == 2 && c.func.type == 1) {
            EXPECT_EQ(std::any_cast<int32_t>(events.data[0][0]), 8);
        }
        o.StreamOut();
    }
    // A house tap with nothing bound still enters the room.
    TestInstanceObject unbound({1, 2, 9});
    EventRecorder events({MonopolyHouseManager::kMPEnterRoom});
    houses.OnClick(unbound);
    EXPECT_EQ(events.events.size(), 1u);
}

// The rod shows under the placeholder, animated on layer 2, and follows
// every rod change; a re-streamed port observes the change once.
TEST_F(FeatureFramework, ThePortShowsTheCurrentRod) {
    engine::GameObject* go = engine::GameObject::Create("Port");
    engine::GameObject* ph = engine::GameObject::Create(Port::Placeholder);
    ph->transform()->SetParent(go->transform());
    // The object id is packed from the port's config id, so the object is a port by its object
    // data as well as by its function data.
    TestInstanceObject port({2, 2, 1}, Utility::PackConfigObjectIdToObjectId(SubsystemUtils::PortConfigObjectId));
    auto* bus = Core::Event::EventManager::Instance();
    port.StreamIn(special);
    bus->update();  // the counts leave out observers taken back
    const size_t streamed = bus->ObserverCount();
    EXPECT_EQ(Port::PortInstance, &port);
    // The host files placed ports by function id, here 1, and the entry goes back to null when the
    // port is streamed out.
    EXPECT_EQ(host.own.placed[1], &port);
    port.Load(go);
    // A single child means that one rod was created under the placeholder; its "line" part must be
    // active and on layer 2.
    ASSERT_EQ(ph->transform()->childCount(), 1);
    engine::GameObject* line = ph->transform()->GetChild(0)->Find("line")->gameObject();
    EXPECT_TRUE(line->activeSelf());
    EXPECT_EQ(line->layer(), 2);
    // The scripts reach the rod's animations through the bound port only.
    EXPECT_EQ(SubsystemUtils::GetFishingRodAnimations(),
              (std::vector<engine::SkeletonAnimation*>{line->GetComponent<engine::SkeletonAnimation>()}));
    Lua::Env env;
    InstallFeatureUtilsBindings(env);
    // Returns two values: whether a port is bound, and the number of rod animations, or -1 when
    // the script receives nil instead of a list.
    const char* rods = "local U = CS.SubsystemUtils local a = U.GetFishingRodAnimations() "
                       "return U.PortInstance ~= nil, a and #a or -1";
    EXPECT_TRUE(env.DoString(rods).at(0).AsBool());
    EXPECT_EQ(env.DoString(rods).at(1).AsInteger(), 1);
    // Streams out while the GameObject stays loaded. The static port pointer and the rod list must
    // be empty all the same, since both depend on the binding.
    port.StreamOut();
    bus->update();
    const size_t withoutPort = bus->ObserverCount();
    EXPECT_LT(withoutPort, streamed);  // the rod observer went with the binding
    EXPECT_EQ(Port::PortInstance, nullptr);
    EXPECT_TRUE(SubsystemUtils::GetFishingRodAnimations().empty());
    EXPECT_FALSE(env.DoString(rods).at(0).AsBool());
    EXPECT_EQ(env.DoString(rods).at(1).AsInteger(), -1);
    EXPECT_EQ(host.own.placed[1], nullptr);
    port.StreamIn(special);
    bus->update();
    EXPECT_EQ(bus->ObserverCount(), streamed);  // bound again: one rod observer, as the first time
    port.Load(go);
    host.fishing.rod = "Rods/rod2";
    // Reset after the reload, so the count covers the rod change alone. A second observer left
    // from the first binding would make it 2.
    host.instantiated = 0;
    Core::Event::EventManager::Instance()->DispatchEvent(Port::kChangeFishingRod);
    EXPECT_EQ(host.instantiated, 1);
    // Still one child: the old rod was removed from the placeholder before or as the new one took
    // its place.
    ASSERT_EQ(ph->transform()->childCount(), 1);
    EXPECT_EQ(ph->transform()->GetChild(0)->gameObject()->name(), "Rods/rod2");
    port.StreamOut();
    bus->update();
    // Back to the count without a port, so the second binding leaves no observer behind either.
    EXPECT_EQ(bus->ObserverCount(), withoutPort);
    port.Unload();
    engine::Object::DestroyImmediate(go);
}

}  // namespace func_data_adapter_base_test
}  // namespace
}  // namespace home
