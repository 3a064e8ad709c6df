#pragma once

#include <functional>

namespace story {
class TaskManager;
}

// Gives every task manager the registry starts this host's services: the
// area texts, the cut-scene player, the one-click build's download and the
// int-array data, and offers the task manager to Lua and the story world.
void InstallStoryTaskHooks(std::function<void()> startDownload);
