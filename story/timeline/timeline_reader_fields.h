#pragma once
// What a clip kind's reader uses to take its fields from the stored JSON:
// every reader throws TimelineAssetError naming the field, so one bad field
// refuses the asset with the track and clip around it.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "story/timeline/timeline_asset_reader.h"

namespace story {

// The kinds by their stored "type".
struct TimelineReaderKinds {
    std::map<std::string, TimelineAssetReader::ClipFactory, std::less<>> clips;
    std::map<std::string, TimelineAssetReader::TrackFactory, std::less<>> tracks;
};

// Every clip family of the story's cut-scenes adds its kinds here
// (story_timeline_kinds.cpp), once, when the reader is first used.
void RegisterStoryTimelineKinds(TimelineReaderKinds& kinds);

[[noreturn]] void TimelineReaderFail(const std::string& msg);
// Null when absent and not required; a present field of another type throws.
const nlohmann::json* TimelineReaderField(const nlohmann::json& obj, const char* key, nlohmann::json::value_t type,
                                          const char* typeName, bool required);
double TimelineReaderNumber(const nlohmann::json& obj, const char* key, bool required, double fallback = 0);
float TimelineReaderFloat(const nlohmann::json& obj, const char* key, float fallback);
int32_t TimelineReaderInt(const nlohmann::json& obj, const char* key, int32_t fallback);
int64_t TimelineReaderInt64(const nlohmann::json& obj, const char* key, int64_t fallback);
bool TimelineReaderBool(const nlohmann::json& obj, const char* key, bool fallback);
std::string TimelineReaderString(const nlohmann::json& obj, const char* key);
// An empty object when absent and not required.
const nlohmann::json& TimelineReaderObject(const nlohmann::json& obj, const char* key, bool required);
std::vector<int32_t> TimelineReaderIntList(const nlohmann::json& obj, const char* key);
std::vector<std::string> TimelineReaderStringList(const nlohmann::json& obj, const char* key);

}  // namespace story
