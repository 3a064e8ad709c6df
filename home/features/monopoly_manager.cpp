/*
 * Gives the scripts access to the board-game room and lets them wait until parts of its board are
 * loaded. SetRoom supplies the room's adapter, and each lookup fetches the manager it needs from
 * there, answering null outside a room. The Quest methods queue a closure that Update runs once
 * per step until it answers true. Single-thing taps go the other way, through the bridge to the
 * scripts. Room, waits and bridge live in one shared instance, so they last until they are
 * replaced or Dispose clears them.
 */
#include "home/features/monopoly_manager.h"

#include <exception>
#include <optional>
#include <string>

#include "engine/camera.h"
#include "engine/ui_graphics.h"
#include "home/features/farming_utils.h"
#include "home/features/func_data_adapter_base.h"
#include "home/render/instance_object.h"
#include "runtime/logging/zb_debug.h"
#include "services/lua/binding/lua_binding.h"

namespace home {

// Created on first use and kept until the program ends, so the same object serves one room visit
// after another.
MonopolyManager& MonopolyManager::Instance() {
    static MonopolyManager manager;
    return manager;
}

namespace {
class LuaMonopolyBridge final : public IMonopolyBridge {
public:
    explicit LuaMonopolyBridge(Lua::LuaTable table) : _table(std::move(table)) {}
    // A script error is caught and logged here, so it does not reach the code that reported the
    // tap.
    void SingleThingClicked(int32_t id) override {
        try {
            _table.CallMethod<void>("SingleThingClicked", static_cast<int64_t>(id));
        } catch (const std::exception& e) {
            ZBDebug::LogError(std::string("MonopolyBridge.SingleThingClicked: ") + e.what());
        }
    }

private:
    Lua::LuaTable _table;
};
}  // namespace

// On failure the bridge bound earlier, if there is one, stays in place; on success the new one
// replaces it.
bool MonopolyManager::BindBridge(const Lua::Env& env) {
    const auto table = env.Global().TryGet<Lua::LuaTable>(std::string("MonopolyBridge"));
    if (!table || !table->IsValid()) {
        ZBDebug::LogError("MonopolyManager: the scripts published no MonopolyBridge");
        return false;
    }
    _monopolyBridge = std::make_shared<LuaMonopolyBridge>(*table);
    return true;
}

// Setting the same room again updates the root but keeps the waits. With a null room the root is
// dropped, whatever was passed.
void MonopolyManager::SetRoom(ExtendManagerFuncDataAdapter* room, engine::Transform* root) {
    _root = room != nullptr ? root : nullptr;
    if (room == _room) return;
    _waits.clear();  // the board they wait for is gone
    _room = room;
}

namespace {
// Keeps x and y of the screen point and drops its depth. The empty optional lets callers tell a
// missing camera from a point at 0, 0.
std::optional<engine::Vector2> MainCameraScreenPoint(engine::Vector3 world) {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return std::nullopt;
    const engine::Vector3 s = camera->WorldToScreenPoint(world);
    return engine::Vector2{s.x, s.y};
}
}  // namespace

// Two steps: the main camera turns the world position into a screen point, then FarmingUtils turns
// that into the rectangle's local space. A zero result can also be a real position, so it does not
// prove failure.
engine::Vector2 MonopolyManager::ScreenPointToLocalPointInRectangle(const engine::RectTransform* rect, engine::Vector3 world) {
    const auto screen = MainCameraScreenPoint(world);
    return screen ? FarmingUtils::ScreenPointToLocalPointInRectangle(rect, *screen) : engine::Vector2{};
}

engine::Vector3 MonopolyManager::ScreenPointToWorldPointInRectangle(const engine::RectTransform* rect, engine::Vector3 world) {
    const auto screen = MainCameraScreenPoint(world);
    return screen ? FarmingUtils::ScreenPointToWorldPointInRectangle(rect, *screen) : engine::Vector3{};
}

// The cast is unchecked, so the enumerator must be the one under which the room keeps this manager
// type. A null manager stays null through the cast. The same holds for the two lookups below.
MonopolyGridManager* MonopolyManager::Grids() const {
    return _room != nullptr ? static_cast<MonopolyGridManager*>(_room->GetManager(ExtendBuildType::MonopolyGird)) : nullptr;
}
MonopolyBuildManager* MonopolyManager::Builds() const {
    return _room != nullptr ? static_cast<MonopolyBuildManager*>(_room->GetManager(ExtendBuildType::MonopolyBuild)) : nullptr;
}
MonopolySingleThingManager* MonopolyManager::Things() const {
    return _room != nullptr ? static_cast<MonopolySingleThingManager*>(_room->GetManager(ExtendBuildType::MonopolySingleThing))
                            : nullptr;
}

const MonopolyGridManager::Squares* MonopolyManager::GetGrids(int32_t roomId) const {
    MonopolyGridManager* g = Grids();
    return g != nullptr ? g->GetGridByRoomId(roomId) : nullptr;
}
const MonopolyBuildManager::Group* MonopolyManager::GetBuildRoom(int32_t group) const {
    MonopolyBuildManager* b = Builds();
    return b != nullptr ? b->GetBuildRoom(group) : nullptr;
}
MonopolySingleThing* MonopolyManager::GetFundBox() const {
    MonopolySingleThingManager* t = Things();
    return t != nullptr ? t->GetThing(kFundBoxId) : nullptr;
}
MonopolySingleThing* MonopolyManager::GetCatchCash() const {
    MonopolySingleThingManager* t = Things();
    return t != nullptr ? t->GetThing(kCatchCashId) : nullptr;
}

// Without a bridge the tap is logged and dropped; it is not kept for a bridge bound later.
void MonopolyManager::SingleThingClicked(int32_t id) {
    if (_monopolyBridge == nullptr) {
        ZBDebug::LogError("MonopolyBridge missing: single thing " + std::to_string(id));
        return;
    }
    _monopolyBridge->SingleThingClicked(id);
}

// Outside a room nothing is queued and the call back never comes. Even if the squares are ready,
// it comes from a later Update and not from inside this call.
void MonopolyManager::QuestGrids(int32_t roomId,
                                 std::function<void(engine::Transform* root, const MonopolyGridManager::Squares&)> done) {
    if (Grids() == nullptr) return;
    _waits.push_back([this, roomId, done = std::move(done)] {
        // Looked up again at each step instead of captured, because the room can change between
        // frames. Answering true without a call back is how a wait gives up.
        MonopolyGridManager* g = Grids();
        if (g == nullptr) return true;
        if (!g->IsAllGridPrepared(roomId)) return false;
        // The map is dereferenced without a null check, which relies on the prepared test just
        // above.
        done(GetRoot(), *g->GetGridByRoomId(roomId));
        return true;
    });
}

void MonopolyManager::QuestBuildRoom(int32_t group, std::function<void()> done) {
    if (Builds() == nullptr) return;
    _waits.push_back([this, group, done = std::move(done)] {
        MonopolyBuildManager* b = Builds();
        if (b == nullptr) return true;
        const MonopolyBuildManager::Group* g = b->GetBuildRoom(group);
        // The size must match exactly: with a count of 5, a group of 4 keeps waiting.
        if (g == nullptr || static_cast<int32_t>(g->size()) != GetBuildCount(group)) return false;
        // One build without a loaded instance is enough to put the wait off; the next step checks
        // the whole group again.
        for (const auto& [slot, build] : *g)
            if (build->InstanceObject() == nullptr || build->InstanceObject()->Instance() == nullptr) return false;
        done();
        return true;
    });
}

// A thing that is not on the board yet counts as not loaded, so an id that never appears waits
// until the room is left.
void MonopolyManager::QuestThing(int32_t id, std::function<void()> done) {
    if (Things() == nullptr) return;
    _waits.push_back([this, id, done = std::move(done)] {
        MonopolySingleThingManager* t = Things();
        if (t == nullptr) return true;
        MonopolySingleThing* thing = t->GetThing(id);
        if (thing == nullptr || thing->InstanceObject() == nullptr || thing->InstanceObject()->Instance() == nullptr)
            return false;
        done();
        return true;
    });
}

void MonopolyManager::QuestFundBox(std::function<void()> done) { QuestThing(kFundBoxId, std::move(done)); }
void MonopolyManager::QuestCatchCash(std::function<void()> done) { QuestThing(kCatchCashId, std::move(done)); }

void MonopolyManager::Update() {
    // Waits started by a call back run from the next frame on.
    std::vector<std::function<bool()>> running;
    // The swap leaves _waits empty while the steps run. A call back can then queue new waits or
    // have them cleared without disturbing the list being walked.
    running.swap(_waits);
    std::vector<std::function<bool()>> kept;
    for (size_t i = 0; i < running.size(); ++i) {
        // Starts as true so that a wait that throws is dropped rather than tried again in each
        // frame.
        bool finished = true;
        try {
            finished = running[i]();
        } catch (const std::exception& e) {
            ZBDebug::LogError(std::string("MonopolyManager wait: ") + e.what());  // an error ends it
        }
        if (!finished) kept.push_back(std::move(running[i]));
        // Checked after each wait, since any of them may call SetRoom with null or Dispose. The
        // waits not yet run are dropped with the local list.
        if (_room == nullptr) {  // a call back left the room: nothing may resume
            kept.clear();
            _waits.clear();
            return;
        }
    }
    // Older waits stay ahead of new ones: if A and C go on while B finishes and queues D, the next
    // step runs A, C, D.
    for (auto& w : _waits) kept.push_back(std::move(w));
    _waits = std::move(kept);
}

// May be called from a wait's call back: Update then finds no room and stops. The instance itself
// lives on and needs a new room and bridge before further use.
void MonopolyManager::Dispose() {
    _waits.clear();
    _room = nullptr;
    _root = nullptr;
    _monopolyBridge.reset();
}

}  // namespace home
