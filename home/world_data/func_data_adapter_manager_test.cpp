/*
 * Checks the adapter manager's routing, replacement and error handling by comparing journals. Each
 * test registers recording adapters that append their name and the call to one shared vector,
 * fires events at the manager, and compares the vector with the exact expected sequence. That
 * makes the order of dispatch part of what is tested, as well as which adapters were reached.
 */
#include "home/world_data/func_data_adapter_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/log_console.h"
#include "home/render/instance_object.h"

namespace home {
namespace {
namespace func_data_adapter_manager_test {

// Writes every call it gets into a shared journal.
struct Recording final : IFuncDataAdapter {
    Recording(std::vector<std::string>* journal, std::string name, int32_t type, FuncFilterType mask)
        : journal(journal), name(std::move(name)), type(type), mask(mask) {}
    std::vector<std::string>* journal;
    std::string name;
    int32_t type;
    FuncFilterType mask;
    bool takesClicks = false;
    bool throws = false;
    // Writes the entry before throwing, so the journal shows that a broken adapter was reached
    // even though its call failed.
    void Note(const std::string& what) {
        journal->push_back(name + "." + what);
        if (throws) throw std::runtime_error(name + " broke");
    }
    int32_t FuncType() const override { return type; }
    FuncFilterType FuncFilterMask() const override { return mask; }
    void OnActivated(InstanceObject&) override { Note("Activated"); }
    void OnUnactivated(InstanceObject&) override { Note("Unactivated"); }
    // Update and Destroy bypass Note and therefore do not throw, even when throws is set.
    void Update() override { journal->push_back(name + ".Update"); }
    void Destroy() override { journal->push_back(name + ".Destroy"); }
    void OnClick(InstanceObject&) override { Note("Click"); }
    bool OnCustomClick(float3) override {
        Note("CustomClick");
        return takesClicks;
    }
    void OnEnterRoom(int32_t room) override { Note("Enter" + std::to_string(room)); }
    void OnExitRoom(int32_t room) override { Note("Exit" + std::to_string(room)); }
};

InstanceObjData ObjectOfType(int32_t type) {
    InstanceObjData o;
    o.data.funcInstanceId = Utility::PackFuncId({type, 1, 7});
    return o;
}
// A streamed object over that record (no template behind it).
InstanceObject& StreamedOfType(int32_t type) {
    // Indexed by type, so a type must lie in 0 to 7. The objects live for the whole run, and a
    // second call with the same type refreshes and returns the same object.
    static InstanceObject objects[8];
    objects[type].RefreshInsObjData(ObjectOfType(type));
    return objects[type];
}

constexpr auto kClick = FuncFilterType::SupportCustomClick, kEnter = FuncFilterType::SupportEnterRoom,
               kExit = FuncFilterType::SupportExitRoom;
// A scoped enum has no built-in bitwise or, so the tests need this to combine masks.
FuncFilterType operator|(FuncFilterType a, FuncFilterType b) {
    return static_cast<FuncFilterType>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

TEST(FuncDataAdapterManager, RoutesByFunctionTypeAndMask) {
    std::vector<std::string> j;
    auto houses = std::make_shared<Recording>(&j, "houses", 1, kEnter | kExit);
    auto special = std::make_shared<Recording>(&j, "special", 2, kClick);
    auto production = std::make_shared<Recording>(&j, "production", 4, FuncFilterType::All);
    auto extend = std::make_shared<Recording>(&j, "extend", 5, FuncFilterType::None);
    FuncDataAdapterManager::SetAdapterMaker([&] { return std::vector<FuncDataAdapterPtr>{houses, special, production, extend}; });
    FuncDataAdapterManager m;
    m.Init();
    // The maker is static and its lambda refers to this test's locals, so it is cleared before
    // they go out of scope. Init has already copied the adapters into the manager.
    FuncDataAdapterManager::SetAdapterMaker(nullptr);
    EXPECT_EQ(FuncDataAdapterManager::FuncTypeOf(ObjectOfType(4)), 4);

    m.OnActivated(StreamedOfType(1));
    m.OnUnactivated(StreamedOfType(5));
    m.OnClick(StreamedOfType(2));
    m.OnClick(StreamedOfType(3));  // no adapter: ignored
    m.OnEnterRoom(8);
    m.OnExitRoom(8);
    EXPECT_FALSE(m.OnCustomClick({1, 2, 3}));  // each custom-click adapter asked once
    production->takesClicks = true;
    special->takesClicks = true;
    EXPECT_TRUE(m.OnCustomClick({1, 2, 3}));  // the first that takes it ends the offer
    m.Update();
    // The first click yields two entries, special and production, since both decline. The second
    // yields only special, which takes it before production is asked. The extend adapter has an
    // empty mask, yet still gets its object event and Update, because neither depends on the mask.
    EXPECT_EQ(j, (std::vector<std::string>{"houses.Activated", "extend.Unactivated", "special.Click", "houses.Enter8",
                                           "production.Enter8", "houses.Exit8", "production.Exit8", "special.CustomClick",
                                           "production.CustomClick", "special.CustomClick", "houses.Update",
                                           "special.Update", "production.Update", "extend.Update"}));
    j.clear();
    m.Dispose();
    // Destroy follows registration order, like Update.
    EXPECT_EQ(j, (std::vector<std::string>{"houses.Destroy", "special.Destroy", "production.Destroy", "extend.Destroy"}));
    j.clear();
    m.OnEnterRoom(9);  // nothing is dispatched to destroyed adapters
    EXPECT_FALSE(m.OnCustomClick({}));
    EXPECT_TRUE(j.empty());
}

TEST(FuncDataAdapterManager, ASecondAdapterOfATypeReplacesTheFirstEverywhere) {
    std::vector<std::string> j;
    FuncDataAdapterManager m;
    auto first = std::make_shared<Recording>(&j, "first", 1, FuncFilterType::All);
    auto other = std::make_shared<Recording>(&j, "other", 2, kEnter);
    auto second = std::make_shared<Recording>(&j, "second", 1, kEnter);
    m.RegisterFuncDataAdapter(first);
    m.RegisterFuncDataAdapter(other);
    m.RegisterFuncDataAdapter(second);
    EXPECT_EQ(m.GetFuncDataAdapter(1), second.get());
    m.OnEnterRoom(3);
    m.OnExitRoom(3);
    // The first adapter was the only one listed for exits and free clicks. The second supports
    // room enters alone, so after the replacement neither event finds a listener.
    EXPECT_FALSE(m.OnCustomClick({}));
    m.Update();  // the replacement keeps the first one's place
    // The two orders differ on purpose: the replacement was appended to the enter list behind
    // other, but took over the first adapter's slot in the type list that Update walks.
    EXPECT_EQ(j, (std::vector<std::string>{"other.Enter3", "second.Enter3", "second.Update", "other.Update"}));
    m.UnregisterFuncDataAdapter(second);
    EXPECT_EQ(m.GetFuncDataAdapter(1), nullptr);
    j.clear();
    m.OnEnterRoom(4);
    // The unregistered adapter has left the enter list as well as the type lookup, so only other
    // hears about room 4.
    EXPECT_EQ(j, (std::vector<std::string>{"other.Enter4"}));
}

TEST(FuncDataAdapterManager, AThrowingAdapterDoesNotStopTheDispatch) {
    std::vector<std::string> j;
    FuncDataAdapterManager m;
    auto broken = std::make_shared<Recording>(&j, "broken", 1, FuncFilterType::All);
    auto next = std::make_shared<Recording>(&j, "next", 2, FuncFilterType::All);
    broken->throws = true;
    next->takesClicks = true;
    m.RegisterFuncDataAdapter(broken);
    m.RegisterFuncDataAdapter(next);
    // Must exist before the events are fired, so that the errors they log can be searched below.
    engine::ScopedLogCapture log;
    m.OnEnterRoom(5);
    m.OnExitRoom(6);
    EXPECT_TRUE(m.OnCustomClick({1, 0, 0}));
    // The broken adapter is registered first, so each entry of next proves that the loop went on
    // after an exception.
    EXPECT_EQ(j, (std::vector<std::string>{"broken.Enter5", "next.Enter5", "broken.Exit6", "next.Exit6",
                                           "broken.CustomClick", "next.CustomClick"}));
    EXPECT_TRUE(log.Contains("OnEnterRoom 1 5:broken broke"));
    EXPECT_TRUE(log.Contains("OnExitRoom 1 6:broken broke"));
    // std::to_string prints floats with six decimals, which is why 1 appears as 1.000000.
    EXPECT_TRUE(log.Contains("OnCustomClick 1 (1.000000, 0.000000, 0.000000):broken broke"));
}

}  // namespace func_data_adapter_manager_test
}  // namespace
}  // namespace home
