/*
 * Applies three looks to story characters when a clip starts: an expression balloon, a fade with
 * dirt and water steps, and a swimming look set straight on materials. Registered factories turn
 * JSON into clips, a clip copies its template into a behaviour for the graph, and OnBehaviourPlay
 * reaches the character through the current NpcControllerManager. The balloon and the swimming
 * look need a character that is already loaded, while the fade requests the load and acts in its
 * callback.
 */
#include "story/timeline/fade_npc_clip.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "runtime/logging/debug.h"
#include "story/npc/npc_controller_manager.h"
#include "story/timeline/timeline_reader_fields.h"
#include "ui/effects/material_property_modifier.h"

namespace story {

namespace {

// Reads an enum stored as a number and accepts 0 to last, both included. The check precedes the
// cast because a cast also takes numbers that name no enumerator: with last 2, m_npcFadType 3 is
// refused as "m_npcFadType 3 is no such type".
template <class E>
E NpcEffectEnum(const nlohmann::json& obj, const char* key, E fallback, int32_t last) {
    const int32_t v = TimelineReaderInt(obj, key, static_cast<int32_t>(fallback));
    if (v < 0 || v > last) TimelineReaderFail(std::string(key) + " " + std::to_string(v) + " is no such type");
    return static_cast<E>(v);
}

// Null stands for no manager, no entry for the id, or an entry without a controller. The entry
// keeps ownership, so use the pointer at once and do not store it.
NpcController* NpcEffectLoaded(NpcControllerManager* manager, int32_t npcId) {
    NpcInfo* info = manager ? manager->GetNpcInfo(npcId) : nullptr;
    return info ? info->NpcController.get() : nullptr;
}

void NpcEffectEnsure(int32_t npcId) {
    if (NpcControllerManager* manager = NpcControllerManager::Current()) manager->EnsureNpcAsync(npcId, 0, nullptr);
}

}  // namespace

void ExpressionBalloonBehaviour::LoadNpc() const { NpcEffectEnsure(npcId); }

void FadeNpcBehaviour::LoadNpc() const { NpcEffectEnsure(NpcName); }

// The balloon time counts only when a balloon is shown: 0 is fine with isShowBalloon false, but
// with it true 0.000001 is below 0.00001 and makes the clip empty. A time of -1 is not near zero
// and passes.
bool ExpressionBalloonClip::CheckIsEmptyClip() const {
    return duration <= 0 || template_.npcId == 0 || template_.expressionName.empty() ||
           (template_.isShowBalloon && std::abs(template_.balloonDuration) < 0.00001f);
}

// The list is a member rebuilt on every call, so the returned reference lasts no longer than the
// clip. Without the clear, a second call would list the asset twice.
const std::vector<ClipAsset>& ExpressionBalloonClip::GetClipAssets(const ClipData&) {
    _assets.clear();
    if (!template_.expressionName.empty())
        _assets.push_back({0, template_.expressionName, "Assets/ArtAssetBuild/Bubble3D/" + template_.expressionName,
                           "TaskTimelineIllustration"});
    return _assets;
}

Framework::Tasks::Task<void> ExpressionBalloonClip::CollectAssetsAsync(std::vector<std::string>& keys) {
    if (!template_.expressionName.empty()) keys.push_back(template_.expressionName);
    return {};
}

void ExpressionBalloonBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (!engine::Application::isPlaying()) return;
    NpcControllerManager* manager = NpcControllerManager::Current();
    if (!manager) {
        Debug::LogError("npcControllerManager报空，请检查！！");
        return;
    }
    // No load is requested here: a character absent at this moment gets an error line and no
    // balloon, even if it arrives later in the clip.
    if (NpcController* npc = NpcEffectLoaded(manager, npcId))
        npc->expression(expressionName, balloonDuration, isShowBalloon, false);
    else
        Debug::LogError("NPC不在场 ：" + std::to_string(npcId));
}

void FadeNpcBehaviour::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData&) {
    if (!engine::Application::isPlaying() || hasRun) return;
    // Set before the manager lookup, so a start without a manager uses up the one run. The flag
    // belongs to the graph's copy, not to the clip's template.
    hasRun = true;
    NpcControllerManager* manager = NpcControllerManager::Current();
    if (!manager) return;
    // The NPC may come frames later: the step holds its own copy of what it needs.
    const double d = playable.duration;
    const int32_t id = NpcName;
    const auto fade = m_npcFadType;
    const auto dirt = npcDirtyType;
    const auto water = npcWaterType;
    const NpcWaterParamFields param = npcWaterParam;
    // The callback looks the manager up again, as the current one may have changed by then. The
    // fade gets the whole clip length, not what is left of it: for a clip from 0 to 2 it is 2 even
    // when the character arrives at 0.5.
    manager->EnsureNpcAsync(id, 0, [id, d, fade, dirt, water, param] {
        NpcController* npc = NpcEffectLoaded(NpcControllerManager::Current(), id);
        if (!npc) return;
        npc->SetFadeShaderEffect(d, fade);
        npc->SetDirtyShaderEffect(d, dirt);
        NpcWaterParam p(param.waterHeight, param.rotAgle);
        npc->SetWaterShaderEffect(water, &p);
    });
}

void NpcWaterBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (!engine::Application::isPlaying() || hasRun) return;
    hasRun = true;
    NpcControllerManager* manager = NpcControllerManager::Current();
    NpcInfo* info = manager ? manager->GetNpcInfo(NpcName) : nullptr;
    if (!info || !info->NpcController || !info->gameObject) return;
    for (const std::string& part : materials) {
        if (part.empty()) continue;
        engine::Transform* child = info->gameObject->transform()->Find(part);
        auto* skin = child ? child->gameObject()->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
        engine::Material* m = skin ? skin->material() : nullptr;
        // A part without a child, skinned renderer or material is passed over, and the remaining
        // parts still get the look.
        if (!m) continue;
        if (!parameter[0].empty()) m->SetInt(parameter[0], 1);
        if (!parameter[1].empty()) m->SetFloat(parameter[1], height);
        if (!parameter[2].empty()) m->SetFloat(parameter[2], rotAngle);
    }
}

void RegisterNpcEffectClipKinds(TimelineReaderKinds& kinds) {
    using C = NpcController;
    kinds.tracks["ExpressionBalloonTrack"] = [] { return std::make_shared<ExpressionBalloonTrack>(); };
    kinds.tracks["FadeNpcTrack"] = [] { return std::make_shared<FadeNpcTrack>(); };
    kinds.tracks["NpcWaterTrack"] = [] { return std::make_shared<NpcWaterTrack>(); };
    kinds.clips["ExpressionBalloonClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<ExpressionBalloonClip>();
        // CheckIsEmptyClip relies on this length: a clip from 0.5 to 1.5 gets 1, and equal times
        // give 0, which counts as empty.
        clip->duration = TimelineReaderNumber(c, "end", false) - TimelineReaderNumber(c, "start", false);
        const nlohmann::json& t = TimelineReaderObject(c, "template", false);
        clip->template_.npcId = TimelineReaderInt(t, "npcId", 0);
        clip->template_.expressionName = TimelineReaderString(t, "expressionName");
        clip->template_.balloonDuration = TimelineReaderFloat(t, "balloonDuration", 0);
        clip->template_.isShowBalloon = TimelineReaderBool(t, "isShowBalloon", false);
        return clip;
    };
    kinds.clips["FadeNpcClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<FadeNpcClip>();
        const nlohmann::json& t = TimelineReaderObject(c, "template", false);
        FadeNpcBehaviour& b = clip->template_;
        // A missing fade type means Appear, so the clip still fades, while missing dirt and water
        // types mean None.
        b.m_npcFadType = NpcEffectEnum(t, "m_npcFadType", C::NPCFadeType::Appear, 2);
        b.npcDirtyType = NpcEffectEnum(t, "npcDirtyType", C::NPCDirtyType::None, 2);
        b.npcWaterType = NpcEffectEnum(t, "npcWaterType", C::NPCWaterType::None, 2);
        const nlohmann::json& w = TimelineReaderObject(t, "npcWaterParam", false);
        b.npcWaterParam = {TimelineReaderFloat(w, "waterHeight", 0), TimelineReaderFloat(w, "rotAgle", 0)};
        b.NpcName = TimelineReaderInt(t, "NpcName", 0);
        return clip;
    };
    kinds.clips["NpcWaterClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<NpcWaterClip>();
        const nlohmann::json& t = TimelineReaderObject(c, "template", false);
        NpcWaterBehaviour& b = clip->template_;
        // These fallbacks repeat the member defaults in the header, so change both together.
        b.height = TimelineReaderFloat(t, "height", 0.9f);
        b.rotAngle = TimelineReaderFloat(t, "rotAngle", -30);
        b.NpcName = TimelineReaderInt(t, "NpcName", 0);
        if (t.contains("materials")) {
            const auto list = TimelineReaderStringList(t, "materials");
            // The array has a fixed size and std::copy does not check it, so the count is tested
            // first. Places matter: ["", "Torso"] turns the first part off and keeps the second.
            // Without the key the default names stay.
            if (list.size() != b.materials.size()) TimelineReaderFail("materials must name two parts");
            std::copy(list.begin(), list.end(), b.materials.begin());
        }
        if (t.contains("parameter")) {
            const auto list = TimelineReaderStringList(t, "parameter");
            if (list.size() != b.parameter.size()) TimelineReaderFail("parameter must name three parameters");
            std::copy(list.begin(), list.end(), b.parameter.begin());
        }
        return clip;
    };
}

}  // namespace story
