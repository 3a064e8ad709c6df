#pragma once
// `tessily_story cutscene NAME`: plays a sample cut-scene of
// assets/story/cutscenes/ on the cut-scene player at 30 frames per second of
// virtual time, one JSON line per step.

#include <string>

// 0 when the cut-scene played to its end; the reason on stderr otherwise.
int RunStoryCutscene(const std::string& assets, const std::string& data, const std::string& name);
