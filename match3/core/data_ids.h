#pragma once
// Level-data ids: the values of the layer grids and of producer and goal
// records. Only the members the core names are listed; tables cover the rest
// by number.

#include <cstdint>

namespace Core {

// Where an id comes from.
enum class DataIdSource : int32_t { Init = 1, UpDownProduce = 2 };

namespace ItemDataId {
constexpr int32_t None = 0;
constexpr int32_t RandColor = 1;
constexpr int32_t Color1 = 2;
constexpr int32_t Color6 = 7;
constexpr int32_t Row = 8;
constexpr int32_t Column = 9;
constexpr int32_t Four = 10;
constexpr int32_t Bomb = 11;
constexpr int32_t Five = 12;
constexpr int32_t Cherry = 18;
constexpr int32_t ColorA = 24;
constexpr int32_t ColorF = 29;
constexpr int32_t Jam = 32;
constexpr int32_t Butterfly = 33;
constexpr int32_t IceBullet1 = 78;
constexpr int32_t Firefly = 95;
constexpr int32_t CherryRandom = 96;
constexpr int32_t MachineTool = 316;
constexpr int32_t Max = 402;
}  // namespace ItemDataId

namespace StackDataId {
constexpr int32_t None = 0;
constexpr int32_t Jelly1 = 1;
constexpr int32_t Cage1 = 5;
constexpr int32_t IceBall1 = 8;
constexpr int32_t IceBall2 = 9;
constexpr int32_t Jelly5 = 10;
constexpr int32_t Jelly6 = 11;
constexpr int32_t Firefly = 12;  // a marker: the plain piece of the cell carries a firefly
constexpr int32_t FishTank1 = 13;
constexpr int32_t BetterPot = 20;
constexpr int32_t IronChain = 21;
constexpr int32_t MysteryBag1 = 22;
constexpr int32_t Max = 26;
}  // namespace StackDataId

namespace CanCageStackDataId {
constexpr int32_t None = 0;
constexpr int32_t BetterPot = 1;
constexpr int32_t MysteryBag1 = 2;
constexpr int32_t Max = 4;
}  // namespace CanCageStackDataId

namespace MapDataId {
constexpr int32_t Delete = -1;
constexpr int32_t Normal = 1;
}  // namespace MapDataId

namespace BorderItemDataId {
constexpr int32_t Wall = 1;
constexpr int32_t RopeWall1 = 2;
constexpr int32_t RopeWall3 = 4;
constexpr int32_t Spikes = 5;
constexpr int32_t Max = 5;
}  // namespace BorderItemDataId

namespace ProduceItemDataId {
constexpr int32_t RandColor = 1;
constexpr int32_t Color1 = 2;
constexpr int32_t Color6 = 7;
constexpr int32_t Row = 8;
constexpr int32_t Column = 9;
constexpr int32_t Four = 10;
constexpr int32_t Bomb = 11;
constexpr int32_t Five = 12;
constexpr int32_t Line = 13;
constexpr int32_t ColorA = 17;
constexpr int32_t ColorF = 22;
constexpr int32_t Butterfly = 23;
constexpr int32_t Max = 108;
}  // namespace ProduceItemDataId

namespace TargetDataId {
constexpr int32_t Color1 = 1;
constexpr int32_t MachineTool = 98;
constexpr int32_t Max = 115;
}  // namespace TargetDataId

}  // namespace Core
