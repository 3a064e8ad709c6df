#pragma once

#include <functional>

namespace story {
class TaskManager;
}

// Gives every task manager the registry starts this host's services: the
// area texts, the cut-scene player, the one-click build's download and the
// int-array data, and offers the task manager to Lua and the story world.
void InstallStoryTaskHooks(std::function<void()> startDownload);

// The save database of this host: each stored archive is a file at its path,
// read back whole.
void InstallStoryArchiveFiles();
