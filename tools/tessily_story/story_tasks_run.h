#pragma once
// `tessily_story tasks`: the task manager booted over the sample task line
// and driven by assets/story/Lua/StoryDriver.lua, one JSON line per step; a
// task's dialog cut-scene prints its lines as the dialog run does.

#include <string>

// 0 when the driver ran to its end; the reason on stderr otherwise.
int RunStoryTasks(const std::string& assets, const std::string& data, int budget);
