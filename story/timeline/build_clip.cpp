/*
 * Turns the building clips of a stored timeline into typed objects and, when a step starts, hands
 * the animation module a property type and an action pointer. Loading goes through the registered
 * factories, which fill the shared template fields first and then add what belongs to one kind. In
 * playback the effect, fade and area steps differ in the property and action they pass, and the
 * fade also hides furniture beforehand.
 */
#include "story/timeline/build_clip.h"

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/attachments/playable_render_attachment.h"
#include "story/timeline/animation_world.h"
#include "story/timeline/timeline_reader_fields.h"
#include "tables/fid_math.h"

namespace story {

namespace {

// The transition's object reads its parameter as an action; the fade
// directions share its values (appear plays, disappear destroys).
const storyworld::ActionType kBuildClipActions[] = {storyworld::ActionType::Play, storyworld::ActionType::Destroy,
                                                    storyworld::ActionType::Stop};

// Clip needs a template_ derived from AnimationBehavior. Fields that belong to one kind keep their
// defaults here, so the caller reads them afterwards.
template <class Clip>
std::shared_ptr<Clip> BuildClipRead(const nlohmann::json& c) {
    auto clip = std::make_shared<Clip>();
    ReadAnimationBehavior(TimelineReaderObject(c, "template", false), clip->template_);
    return clip;
}

}  // namespace

// The value is an index into the table, so the table's order has to match the enum values: 1
// yields the address of Destroy. The table has static storage, so the pointer outlives the call.
// Values outside 0 to 2 give null.
const void* AnimationActionParam(int32_t value) {
    return value >= 0 && value < 3 ? &kBuildClipActions[value] : nullptr;
}

void BuildEffectBehaviour::OnClipStart(engine::Playable&, const engine::FrameData&) {
    EnterModule(FnPropertyType::Style, AnimationActionParam(static_cast<int32_t>(storyworld::ActionType::Play)));
}

void BuildEffectStopBehaviour::OnClipStart(engine::Playable&, const engine::FrameData&) {
    EnterModule(FnPropertyType::Style, AnimationActionParam(static_cast<int32_t>(storyworld::ActionType::Destroy)));
}

// The node's furniture is switched off before the transition is entered. With node 0, no world or
// nothing on the node, the hiding is skipped and the transition still starts.
void BlackMaskFadeBehaviour::OnClipStart(engine::Playable&, const engine::FrameData&) {
    const int32_t node = tables::fid::NodeOf(TargetId);
    IAnimationWorld* world = AnimationWorld::Get();
    if (node > 0 && world)
        if (storyworld::Attachment* shown = world->GetFssAttachment(tables::fid::AreaOf(TargetId), node))
            shown->gameObject()->SetActive(false);
    EnterModule(FnPropertyType::Style, AnimationActionParam(static_cast<int32_t>(fadeType)));
}

void HideBlackMaskAreaBehaviour::OnClipStart(engine::Playable&, const engine::FrameData&) {
    EnterModule(FnPropertyType::AreaState, AnimationActionParam(static_cast<int32_t>(FadeType::FadeType_Disappear)));
}

void ReadAnimationBehavior(const nlohmann::json& t, AnimationBehavior& b) {
    b.AnimationName = TimelineReaderString(t, "AnimationName");
    b.AnimationFolder = TimelineReaderString(t, "AnimationFolder");
    b.AssetPathId = TimelineReaderInt64(t, "AssetPathId", 0);
    b.IsForbiddenRefreshDuration = TimelineReaderBool(t, "IsForbiddenRefreshDuration", false);
    b.animationSectionInfo = TimelineReaderString(t, "animationSectionInfo");
    b.TargetId = TimelineReaderInt64(t, "TargetId", 0);
    // Unlike the other flags, a missing IsCut counts as true, so a clip must store false to play
    // without switching the furniture.
    b.IsCut = TimelineReaderBool(t, "IsCut", true);
    b.IsCreateCover = TimelineReaderBool(t, "IsCreateCover", false);
    b.IsDestroyCoverWhenSkip = TimelineReaderBool(t, "IsDestroyCoverWhenSkip", false);
    b.IsDestroyCover = TimelineReaderBool(t, "IsDestroyCover", false);
    const int32_t opp = TimelineReaderInt(t, "Opp", 0);
    // Checked before the cast so that no value outside the enum gets in: 2 loads, 3 makes the read
    // fail.
    if (opp < 0 || opp > 2) TimelineReaderFail("Opp " + std::to_string(opp) + " is no furniture destroy operation");
    b.Opp = static_cast<FurnitureDestroyOpp>(opp);
    b.ClipEndFrameTime = TimelineReaderNumber(t, "ClipEndFrameTime", false, 0);
    b.RevertWhenCancel = TimelineReaderBool(t, "RevertWhenCancel", false);
}

void RegisterBuildClipKinds(TimelineReaderKinds& k) {
    k.tracks["BuildTrack"] = [] { return std::make_shared<BuildTrack>(); };
    k.tracks["BuildEffectTrack"] = [] { return std::make_shared<BuildEffectTrack>(); };
    k.tracks["BlackMaskFadeTrack"] = [] { return std::make_shared<BlackMaskFadeTrack>(); };
    k.tracks["HideBlackMaskAreaTrack"] = [] { return std::make_shared<HideBlackMaskAreaTrack>(); };
    k.clips["BuildClip"] = [](const nlohmann::json& c, int) {
        auto clip = BuildClipRead<BuildClip>(c);
        // EnableRecord belongs to BuildBehaviour alone, so the shared reader cannot fill it. A
        // missing key means the step is recorded.
        clip->template_.EnableRecord = TimelineReaderBool(TimelineReaderObject(c, "template", false), "EnableRecord", true);
        return clip;
    };
    k.clips["BuildEffectClip"] = [](const nlohmann::json& c, int) { return BuildClipRead<BuildEffectClip>(c); };
    k.clips["BuildEffectStopClip"] = [](const nlohmann::json& c, int) { return BuildClipRead<BuildEffectStopClip>(c); };
    k.clips["BlackMaskFadeClip"] = [](const nlohmann::json& c, int) {
        auto clip = BuildClipRead<BlackMaskFadeClip>(c);
        const int32_t fade = TimelineReaderInt(TimelineReaderObject(c, "template", false), "fadeType", 0);
        // The action table would still answer a 2, with Stop, so playback would not notice a bad
        // direction; the range has to be enforced while loading.
        if (fade < 0 || fade > 1) TimelineReaderFail("fadeType " + std::to_string(fade) + " is no fade direction");
        clip->template_.fadeType = static_cast<FadeType>(fade);
        return clip;
    };
    k.clips["HideBlackMaskAreaClip"] = [](const nlohmann::json& c, int) { return BuildClipRead<HideBlackMaskAreaClip>(c); };
}

}  // namespace story
