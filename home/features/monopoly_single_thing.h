/*
 * Turns a function id into index keys by integer division and remainder, and declares the managers
 * that keep maps of pieces under those keys. The maps don't own the pieces they point to;
 * activation adds an entry, and unactivation or Destroy takes it out. A lookup by room, group or
 * function id answers null when nothing was filed there.
 */
#pragma once
// The board-game room's pieces and their indexes: squares by room and
// index, buildings by group and slot, single things by function id. A
// square tap raises its index; a single thing's tap goes to the scripts'
// bridge.

#include <cstdint>
#include <map>
#include <memory>

#include "home/features/base_func_build_manager.h"

namespace home {

class MonopolyGird : public BaseFuncBuild {
public:
    static constexpr uint32_t kMPGridClick = 30001;
    void OnClick() override;
};
using MonopolyGrid = MonopolyGird;

class MonopolyBuild : public BaseFuncBuild {};

class MonopolySingleThing : public BaseFuncBuild {
public:
    void OnClick() override;
    void SetVisible(bool visible);
};

class MonopolyGridManager final : public BaseFuncBuildManager<MonopolyGird> {
public:
    static constexpr int32_t MonopolyRoomStart = 10000;
    // IsAllGridPrepared asks for exactly this many squares, so an extra index would also make it
    // false.
    static constexpr size_t kBoardSquares = 40;
    using Squares = std::map<int32_t, MonopolyGird*>;

    // The last two digits are the square: 105 is square 5 of room 10001, and ids 0 to 99 share
    // room 10000.
    static int32_t GetRoomId(int32_t funcId) { return funcId / 100 + MonopolyRoomStart; }
    static int32_t GetGridIndex(int32_t funcId) { return funcId % 100; }

    void OnActivated(InstanceObject& object) override;
    void OnUnactivated(InstanceObject& object) override;
    void Destroy() override;
    const Squares* GetGridByRoomId(int32_t roomId) const;
    bool IsAllGridPrepared(int32_t roomId) const;

private:
    std::map<int32_t, Squares> gridRoom2IndexObj;
};

class MonopolyBuildManager final : public BaseFuncBuildManager<MonopolyBuild> {
public:
    using Group = std::map<int32_t, MonopolyBuild*>;
    // Groups count from 1: ids 0 to 9 are group 1, and 42 is group 5, slot 2.
    static int32_t GetGroup(int32_t funcId) { return funcId / 10 + 1; }
    static int32_t GetSlot(int32_t funcId) { return funcId % 10; }

    void OnActivated(InstanceObject& object) override;
    void OnUnactivated(InstanceObject& object) override;
    void Destroy() override;
    const Group* GetBuildRoom(int32_t group) const;

private:
    std::map<int32_t, Group> allBuilds;
};

class MonopolySingleThingManager final : public BaseFuncBuildManager<MonopolySingleThing> {
public:
    void OnActivated(InstanceObject& object) override;
    void OnUnactivated(InstanceObject& object) override;
    void Destroy() override;
    MonopolySingleThing* GetThing(int32_t funcId) const;

private:
    std::map<int32_t, MonopolySingleThing*> tings;
};

}  // namespace home
