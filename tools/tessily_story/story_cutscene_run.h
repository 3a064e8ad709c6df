#pragma once
// `tessily_story cutscene NAME`: plays a sample cut-scene of
// assets/story/cutscenes/ on the cut-scene player at 30 frames per second of
// virtual time over the sample story world (its characters from
// NPCData/NpcConfig.bin, its task line loaded from the data folder), one JSON
// line per step: prepared, the characters shown and hidden, the skip button,
// holds, sub-timelines, the finish marker's camera question and the stops;
// the characters' commands, balloons and props (tools/story_cutscene_npcs.h).

#include <string>

// 0 when the cut-scene played to its end; the reason on stderr otherwise.
int RunStoryCutscene(const std::string& assets, const std::string& data, const std::string& name);
