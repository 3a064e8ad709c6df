#pragma once
// The scripts' entry to the board-game room: its squares, building groups
// and single things, the waits until a board part is loaded (each resumed
// once per frame, with no time limit), and the bridge "MonopolyBridge" that
// hears of single-thing taps. Leaving the room or disposing the manager
// ends every pending wait without a call back. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/vector.h"
#include "home/features/monopoly_single_thing.h"
#include "services/lua/binding/lua_env.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace home {

class ExtendManagerFuncDataAdapter;

class IMonopolyBridge {
public:
    virtual ~IMonopolyBridge() = default;
    virtual void SingleThingClicked(int32_t id) = 0;
};

class MonopolyManager {
public:
    static constexpr int32_t kBuildCount = 5;
    static constexpr int32_t kFundBoxId = 1, kCatchCashId = 2;

    static MonopolyManager& Instance();

    void SetBridge(std::shared_ptr<IMonopolyBridge> bridge) { _monopolyBridge = std::move(bridge); }
    // Binds the scripts' global "MonopolyBridge"; false (logged) when there is none.
    bool BindBridge(const Lua::Env& env);
    // The room scene's Extend adapter and the transform of its scene; none
    // (leaving the room) ends every wait.
    void SetRoom(ExtendManagerFuncDataAdapter* room, engine::Transform* root = nullptr);
    engine::Transform* GetRoot() const { return _room != nullptr ? _root : nullptr; }

    const MonopolyGridManager::Squares* GetGrids(int32_t roomId) const;
    const MonopolyBuildManager::Group* GetBuildRoom(int32_t group) const;
    static int32_t GetBuildCount(int32_t /*group*/) { return kBuildCount; }
    MonopolySingleThing* GetFundBox() const;
    MonopolySingleThing* GetCatchCash() const;
    void SingleThingClicked(int32_t id);

    // The call back gets the room's root and its square map.
    void QuestGrids(int32_t roomId,
                    std::function<void(engine::Transform* root, const MonopolyGridManager::Squares&)> done);
    void QuestBuildRoom(int32_t group, std::function<void()> done);
    void QuestFundBox(std::function<void()> done);
    void QuestCatchCash(std::function<void()> done);

    // A world position seen by the main camera, as a point local to a
    // user-interface rectangle and as a point on its plane; zero without a
    // main camera or rectangle.
    static engine::Vector2 ScreenPointToLocalPointInRectangle(const engine::RectTransform* rect, engine::Vector3 world);
    static engine::Vector3 ScreenPointToWorldPointInRectangle(const engine::RectTransform* rect, engine::Vector3 world);

    // One step of every pending wait (the frame's scheduler calls it).
    void Update();
    // Ends every wait without a call back and forgets the room and the bridge.
    void Dispose();
    size_t PendingWaits() const { return _waits.size(); }

private:
    MonopolyGridManager* Grids() const;
    MonopolyBuildManager* Builds() const;
    MonopolySingleThingManager* Things() const;
    void QuestThing(int32_t id, std::function<void()> done);

    ExtendManagerFuncDataAdapter* _room = nullptr;
    engine::Transform* _root = nullptr;
    std::shared_ptr<IMonopolyBridge> _monopolyBridge;
    // A wait answers true once it is done (it called back or gave up).
    std::vector<std::function<bool()>> _waits;
};

}  // namespace home
