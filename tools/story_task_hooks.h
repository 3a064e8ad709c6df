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

// The home sign's texts from this host's localisation: UI texts by id, left
// unshaped (the sign shapes a right-to-left name once, after the player's
// name is filled in), and the Arabic shaping of a line.
void InstallStoryTextHooks();
