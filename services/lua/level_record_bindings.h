#pragma once
// What the scripts reach of a level around the level scene itself: the
// saved attempt (CS.RecoveryLevelUtils: every operation, OperLog, operLogStr,
// saveTag), the registry of running events (CS.GameLogic.setIssue, getIssue,
// cleanLongTaskEvent) and the goal flights of the goal panel
// (CS.CollectTargetManager: initData with the panel, destroy, IsOnCollect,
// IsInited).

#include "services/lua/binding/lua_env.h"

void InstallLevelRecordBindings(Lua::Env& env);
