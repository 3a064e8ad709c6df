/*
 * Pins down the delivery rules of the event bus and the contents of the event id table. Each bus
 * test makes its own EventManager, so observer ids start at 1 and no observers carry over from one
 * test to the next. Callbacks write to local counters or logs, and the expectations compare these
 * with the exact order of calls. The logging switch is the exception: it is shared, and the test
 * that changes it sets it again.
 */
#include "runtime/core/event_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log_console.h"
#include "runtime/logging/zb_debug.h"

namespace {
namespace event_manager_test {

using namespace Core::Event;

std::shared_ptr<GameEvent> Event(uint32_t id) {
    auto e = std::make_shared<GameEvent>();
    e->ID(id);
    return e;
}

TEST(EventManager, ObserverIdsStartAtOneAndAreNeverReused) {
    EventManager bus;
    uint32_t a = bus.RegisterObserver(5, [](GameEvent&) {});
    uint32_t b = bus.RegisterObserver(5, [](GameEvent&) {});
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    bus.UnRegisterObserver(a);
    // Observer 1 is erased here and one is left, so the 3 below shows that ids come from a running
    // counter and not from the number of observers held.
    bus.update();
    EXPECT_EQ(bus.RegisterObserver(5, [](GameEvent&) {}), 3u);
}

TEST(EventManager, UnknownAndZeroIdsAreIgnored) {
    EventManager bus;
    int calls = 0;
    bus.RegisterObserver(5, [&](GameEvent&) { ++calls; });
    bus.UnRegisterObserver(0);
    bus.UnRegisterObserver(99);
    bus.update();
    // The real observer must survive both calls above and be called exactly once.
    EXPECT_TRUE(bus.DispatchEvent(5));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(bus.DispatchEvent(6));  // nobody listens
}

TEST(EventManager, ObserverUnregisteredDuringDeliveryIsSkipped) {
    EventManager bus;
    std::vector<std::string> log;
    // Captured by reference, since the first callback is registered before this id exists; it
    // holds 2 by the time the event is dispatched.
    uint32_t second = 0;
    bus.RegisterObserver(5, [&](GameEvent&) {
        log.push_back("first");
        bus.UnRegisterObserver(second);
    });
    second = bus.RegisterObserver(5, [&](GameEvent&) { log.push_back("second"); });
    bus.DispatchEvent(5);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_EQ(bus.ObserverCount(), 2u);  // still listed until the update
    bus.update();
    EXPECT_EQ(bus.ObserverCount(), 1u);
}

// An owner that unregisters mid-frame may be gone before the update: the
// events raised earlier and still queued reach only the observers that stay.
TEST(EventManager, AnObserverUnregisteredMidFrameHearsNothingMore) {
    EventManager bus;
    std::vector<std::string> log;
    const uint32_t leaving = bus.RegisterObserver(5, [&](GameEvent&) { log.push_back("leaving"); });
    bus.RegisterObserver(5, [&](GameEvent&) { log.push_back("staying"); });
    // Queued while both observers are registered: who hears an event is settled at delivery, not
    // when it is queued. The dispatch and the update then log "staying" once each.
    bus.AddEvent(Event(5));
    bus.UnRegisterObserver(leaving);
    EXPECT_TRUE(bus.DispatchEvent(5));
    bus.update();
    EXPECT_EQ(log, (std::vector<std::string>{"staying", "staying"}));
    EXPECT_EQ(bus.ObserverCount(), 1u);
}

TEST(EventManager, ObserverAddedDuringDeliveryHearsTheNextEvent) {
    EventManager bus;
    int late = 0;
    // Keeps the second delivery from registering yet another observer.
    bool added = false;
    bus.RegisterObserver(5, [&](GameEvent&) {
        if (!added) bus.RegisterObserver(5, [&](GameEvent&) { ++late; });
        added = true;
    });
    bus.DispatchEvent(5);
    EXPECT_EQ(late, 0);
    bus.DispatchEvent(5);
    EXPECT_EQ(late, 1);
}

TEST(EventManager, EventQueuedDuringUpdateWaitsForTheNextUpdate) {
    EventManager bus;
    std::vector<uint32_t> heard;
    bus.RegisterObserver(5, [&](GameEvent& e) {
        heard.push_back(e.ID());
        // This runs inside the first update, while event 5 is being delivered, so event 6 stays
        // queued until the second one.
        bus.AddEvent(Event(6));
    });
    bus.RegisterObserver(6, [&](GameEvent& e) { heard.push_back(e.ID()); });
    bus.AddEvent(Event(5));
    EXPECT_TRUE(heard.empty());
    bus.update();
    EXPECT_EQ(heard, (std::vector<uint32_t>{5}));
    bus.update();
    EXPECT_EQ(heard, (std::vector<uint32_t>{5, 6}));
}

TEST(EventManager, TheRaisedListenerHearsEveryDeliveredEventHeardOrNot) {
    EventManager bus;
    std::vector<std::string> order;
    bus.RegisterObserver(5, [&](GameEvent& e) { order.push_back("heard " + std::to_string(e.ID())); });
    bus.SetRaisedListener([&](uint32_t id) { order.push_back("raised " + std::to_string(id)); });
    EXPECT_TRUE(bus.DispatchEvent(5));
    EXPECT_FALSE(bus.DispatchEvent(9));  // no observer: raised all the same
    // Nobody observes id 7, so it adds just "raised 7" to the order, and not before the update.
    bus.AddEvent(Event(7));
    EXPECT_EQ(order, (std::vector<std::string>{"raised 5", "heard 5", "raised 9"}));  // queued: raised when delivered
    bus.update();
    // Removing the listener leaves the observers alone: the last dispatch adds "heard 5" without a
    // "raised 5" in front.
    bus.SetRaisedListener({});
    bus.DispatchEvent(5);
    EXPECT_EQ(order, (std::vector<std::string>{"raised 5", "heard 5", "raised 9", "raised 7", "heard 5"}));
}

TEST(EventManager, ThrowingObserverIsLoggedAndDeliveryGoesOn) {
    engine::ScopedLogCapture capture;
    EventManager bus;
    std::vector<std::string> log;
    uint32_t gone = bus.RegisterObserver(7, [&](GameEvent&) { log.push_back("gone"); });
    bus.RegisterObserver(5, [&](GameEvent&) {
        log.push_back("thrower");
        throw std::runtime_error("observer failed");
    });
    bus.RegisterObserver(5, [&](GameEvent&) { log.push_back("after"); });
    bus.RegisterObserver(6, [&](GameEvent&) { log.push_back("six"); });

    EXPECT_TRUE(bus.DispatchEvent(5));
    EXPECT_EQ(log, (std::vector<std::string>{"thrower", "after"}));
    EXPECT_TRUE(capture.Contains("observer failed"));

    // Queued: the events behind the throwing one still arrive, removals still happen.
    log.clear();
    // Removals come after the queued deliveries, so this observer would stay listed if the
    // exception from event 5 escaped from update.
    bus.UnRegisterObserver(gone);
    bus.AddEvent(Event(5));
    bus.AddEvent(Event(6));
    bus.update();
    EXPECT_EQ(log, (std::vector<std::string>{"thrower", "after", "six"}));
    // Four were registered and one has been removed.
    EXPECT_EQ(bus.ObserverCount(), 3u);
    // One error for each throw: the direct dispatch of event 5 and the queued one.
    EXPECT_EQ(capture.Count(engine::LogType::Error), 2u);
}

TEST(EventManager, HidingQueuedScreensCarriesTheCallStackWhileLogging) {
    EventManager bus;
    size_t items = 0;
    bus.RegisterObserver(GameEventDef::HideInQueueUIAndHUD, [&](GameEvent& e) { items = e.Data().size(); });
    bus.DispatchEvent(GameEventDef::HideInQueueUIAndHUD, 1, std::string("x"));
    // The two arguments plus the call stack appended behind them.
    EXPECT_EQ(items, 3u);
    ZBDebug::EnableLog = false;
    bus.DispatchEvent(GameEventDef::HideInQueueUIAndHUD, 1, std::string("x"));
    // Turned back on before the check, so that later tests find logging enabled even if the
    // expectation fails.
    ZBDebug::EnableLog = true;
    EXPECT_EQ(items, 2u);
}

TEST(EventManager, InquireEventReturnsTheObjectTheObserversFilled) {
    EventManager bus;
    GameEvent* received = nullptr;
    bus.RegisterObserver(GameEventDef::InquireFurniture, [&](GameEvent& e) {
        received = &e;
        e.AddData(42);
    });
    auto e = bus.InquireEvent(GameEventDef::InquireFurniture, std::string("question"));
    // Equal addresses show that observers write into the very event that is returned, not into a
    // copy; the 42 therefore follows the question at index 1.
    EXPECT_EQ(received, e.get());
    ASSERT_EQ(e->Data().size(), 2u);
    EXPECT_EQ(std::any_cast<std::string>(e->Data()[0]), "question");
    EXPECT_EQ(std::any_cast<int>(e->Data()[1]), 42);
}

TEST(GameEventDef, TableHoldsEveryIdOnce) {
    auto all = GameEventDef::All();
    EXPECT_EQ(all.size(), 200u);
    std::set<uint32_t> values;
    std::set<std::string_view> names;
    for (auto& e : all) {
        values.insert(e.value);
        names.insert(e.name);
    }
    // Sets drop duplicates, so 200 distinct values and 200 distinct names out of 200 entries mean
    // that none is repeated.
    EXPECT_EQ(values.size(), 200u);
    EXPECT_EQ(names.size(), 200u);
    // The counts above would not notice an id changed to another unused number, so a few ids from
    // across the range are checked by value.
    EXPECT_EQ(GameEventDef::ApplicationQuit, 7u);
    EXPECT_EQ(GameEventDef::UIExitGameScene, 1201u);
    EXPECT_EQ(GameEventDef::GameEvent, 3000u);
    EXPECT_EQ(GameEventDef::HideUnlockAccelerateBtn, 12803u);
    EXPECT_EQ(GameEventDef::MPCustomClick, 30002u);
    EXPECT_EQ(GameEventDef::SDK_Internal_Privace_Cancel, 100009u);
}

}  // namespace event_manager_test
}  // namespace
