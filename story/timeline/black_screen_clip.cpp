/*
 * Starts the story world's screen transitions from cut-scene clips. The reader functions check the
 * stored JSON and convert it into a clip's template; the graph's copy of that template then calls
 * Run or End when its clip starts. Each behaviour sets its flag before the call, and the flag
 * lives in the graph's copy, so a seek back does not start it again while a newly built graph can.
 */
#include "story/timeline/black_screen_clip.h"

#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "runtime/logging/zb_debug.h"
#include "story/tasks/task_timeline_module.h"
#include "story/timeline/timeline_reader_fields.h"
#include "storyworld/transitions/home_black_screen_animation.h"

namespace story {

namespace {

storyworld::BlackScreenAnimationData BlackScreenClipData(storyworld::BlackScreenType type) {
    storyworld::BlackScreenAnimationData data;
    data.type = type;
    return data;
}

// Leaves v3 as it was when the scene has no such object; both callers ignore the result and so
// keep their old point.
bool BlackScreenClipTargetPos(engine::Vector3& v3) {
    engine::GameObject* point = engine::GameObject::Find("BlackScreenPoint");
    if (point == nullptr) return false;
    v3 = point->transform()->position();
    return true;
}

// The range is checked before the cast, since the cast itself would let other numbers through: a
// stored 4 ends the read with "type 4 is no black screen".
storyworld::BlackScreenType BlackScreenClipType(const nlohmann::json& t) {
    const int32_t type = TimelineReaderInt(t, "type", 0);
    if (type != 0 && type != 1) TimelineReaderFail("type " + std::to_string(type) + " is no black screen");
    return static_cast<storyworld::BlackScreenType>(type);
}

// The two behaviours share no base that holds these fields, so the reader is a template over the
// field names.
template <class Behaviour>
void BlackScreenClipRead(const nlohmann::json& t, Behaviour& b) {
    b.CircleBorder = TimelineReaderFloat(t, "CircleBorder", 2.5f);
    b.type = BlackScreenClipType(t);
    b.BlackColor = ReadTimelineColor(t, "BlackColor", {0, 0, 0, 0});
    b.v3 = ReadTimelineVector3(t, "v3", {0.5f, 0.5f, 0});
}

}  // namespace

// A skip returns before the flag is set, so the same instance can still close the screen at a
// later start.
void BlackScreenStartBehaviour::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData&) {
    const TaskTimelineModule* tasks = TaskTimelineModule::Existing();
    if ((tasks && tasks->NeedSkipEvent) || !engine::Application::isPlaying() || _played) return;
    _played = true;
    storyworld::HomeBlackScreenAnimation::Run(BlackScreenClipData(type), v3, static_cast<float>(playable.duration),
                                              BlackColor, CircleBorder);
}

void BlackScreenStartBehaviour::SetTargetPosClick() { BlackScreenClipTargetPos(v3); }

// Unlike the start, this does not look at the skip flag, and it needs a playable with a director.
void BlackScreenEndBehaviour::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData&) {
    if (!engine::Application::isPlaying() || _hasRun || playable.director == nullptr) return;
    _hasRun = true;
    storyworld::HomeBlackScreenAnimation::End(BlackScreenClipData(type), v3, static_cast<float>(playable.duration),
                                              BlackColor, CircleBorder);
}

void BlackScreenEndBehaviour::SetTargetPosClick() { BlackScreenClipTargetPos(v3); }

void BlackScreenTextBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (!engine::Application::isPlaying() || _hasRun) return;
    // Set before the call, so a refused caption is logged once and not at each restart.
    _hasRun = true;
    try {
        storyworld::HomeBlackScreenTextAnimation::Run(type, textID, TextFontColor);
    } catch (const std::out_of_range&) {
        // Nothing may leave a graph evaluation: the caption is skipped.
        ZBDebug::LogError("BlackScreenTextClip " + _clipName + ": caption type " +
                          std::to_string(static_cast<int32_t>(type)) + " is no caption");
    }
}

// The fallback stands in for a missing key as a whole, not for single components: {"r": 1} gives
// 1, 0, 0, 0, which has alpha 0.
engine::Color ReadTimelineColor(const nlohmann::json& obj, const char* key, engine::Color fallback) {
    if (!obj.contains(key)) return fallback;
    const nlohmann::json& c = TimelineReaderObject(obj, key, true);
    return {TimelineReaderFloat(c, "r", 0), TimelineReaderFloat(c, "g", 0), TimelineReaderFloat(c, "b", 0),
            TimelineReaderFloat(c, "a", 0)};
}

// Works like the colour: {"x": 3} gives 3, 0, 0 even when the fallback is 0.5, 0.5, 0.
engine::Vector3 ReadTimelineVector3(const nlohmann::json& obj, const char* key, engine::Vector3 fallback) {
    if (!obj.contains(key)) return fallback;
    const nlohmann::json& v = TimelineReaderObject(obj, key, true);
    return {TimelineReaderFloat(v, "x", 0), TimelineReaderFloat(v, "y", 0), TimelineReaderFloat(v, "z", 0)};
}

void RegisterBlackScreenClipKinds(TimelineReaderKinds& kinds) {
    kinds.tracks["BlackScreenTrack"] = [] { return std::make_shared<BlackScreenTrack>(); };
    kinds.tracks["BlackScreenTextTrack"] = [] { return std::make_shared<BlackScreenTextTrack>(); };
    kinds.clips["BlackScreenStartClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<BlackScreenStartClip>();
        BlackScreenClipRead(TimelineReaderObject(c, "template", false), clip->template_);
        return clip;
    };
    kinds.clips["BlackScreenEndClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<BlackScreenEndClip>();
        BlackScreenClipRead(TimelineReaderObject(c, "template", false), clip->template_);
        return clip;
    };
    kinds.clips["BlackScreenTextClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<BlackScreenTextClip>();
        const nlohmann::json& t = TimelineReaderObject(c, "template", false);
        clip->template_.TextFontColor = ReadTimelineColor(t, "TextFontColor", {});
        // Kept as stored: a type outside the captions is logged when the clip plays.
        clip->template_.type = static_cast<storyworld::BlackScreenTextType>(TimelineReaderInt(t, "type", 0));
        clip->template_.textID = TimelineReaderInt(t, "textID", 0);
        const std::string name = TimelineReaderString(c, "displayName");
        // A stream prints a start of 3 as 3, where std::to_string on a double would give 3.000000.
        std::ostringstream where;
        where << "\"" << name << "\" at " << TimelineReaderNumber(c, "start", true) << " s";
        clip->template_._clipName = where.str();
        return clip;
    };
}

}  // namespace story
