#pragma once
// The board-game room's pieces: its squares, buildings and single things.

#include "home/features/base_func_build_manager.h"

namespace home {

class MonopolyGird : public BaseFuncBuild {};
class MonopolyBuild : public BaseFuncBuild {};
class MonopolySingleThing : public BaseFuncBuild {};

class MonopolyGridManager final : public BaseFuncBuildManager<MonopolyGird> {};
class MonopolyBuildManager final : public BaseFuncBuildManager<MonopolyBuild> {};
class MonopolySingleThingManager final : public BaseFuncBuildManager<MonopolySingleThing> {};

}  // namespace home
