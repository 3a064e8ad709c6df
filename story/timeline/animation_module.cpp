/*
 * Turns a clip's target id into a transition and a property patch on one furniture node. On entry
 * the sign of the target picks the path: negative patches the node at once, zero plays an
 * animation tied to no furniture, and positive plays it on the node, queuing the new furniture if
 * it is not there yet. On a cancel OnExitClip patches the node back. Behaviours that reach the
 * transition path are held in _kept and released one stop later than their own cut-scene's.
 */
#include "story/timeline/animation_module.h"

#include "content/requests/asset_request_pack.h"
#include "engine/game_object.h"
#include "runtime/logging/debug.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/furniture/furniture_world.h"
#include "storyworld/scene/custom_global_data.h"
#include "storyworld/transitions/slice_translator.h"
#include "story/timeline/animation_clip.h"
#include "story/timeline/animation_world.h"
#include "story/timeline/timeline_analyzer.h"
#include "tables/fid_math.h"

namespace story {

namespace {

void AnimationModulePatch(storyworld::IFurnitureWorld& data, int32_t area, int32_t node, storyworld::FnPropertyType type,
                          int64_t value) {
    storyworld::FnPatch patch;
    patch.Area = area;
    patch.FnIndex = node;
    patch.Type = type;
    patch.NewValue = value;
    data.ChangeFnProperty(patch, true, false);
}

}  // namespace

engine::Object* AnimationModuleAssetGetter::GetAsset(const std::string& path) {
    engine::AssetRequestPtr request =
        _assetRequestPack && _assetRequestPack->ContainsKey(path) ? _assetRequestPack->Get(path, false) : nullptr;
    if (request && request->succeeded()) return request->asset();
    Debug::LogError("AnimationModule - 加载" + path + "失败");
    return nullptr;
}

void AnimationModule::OnEnterClip(AnimationBehavior* behaviour, storyworld::FnPropertyType fnPropertyType, const void* param,
                                  bool isSwitchToTargetState, storyworld::FurnitureDestroyOpp opp) {
    using storyworld::FnPropertyType;
    if (!behaviour) return;
    IAnimationWorld* world = AnimationWorld::Get();
    const int64_t t = behaviour->TargetId;
    // A negative target changes the node without any animation, so it needs neither a section nor
    // a pack. For -t equal to F, the node gets F, or 0 when F carries no value part.
    if (t < 0) {
        if (!behaviour->CheckFid(-t, "target")) return;
        storyworld::IFurnitureWorld* data = world ? world->SceneData() : nullptr;
        if (!data) return;
        const int64_t fid = -t;
        AnimationModulePatch(*data, tables::fid::AreaOf(fid), tables::fid::NodeOf(fid), FnPropertyType::Style,
                             tables::fid::ValueOf(fid) != 0 ? fid : 0);
        return;
    }
    if (t > 0 && !behaviour->CheckFid(t, "target")) return;
    const std::string& key = behaviour->AnimationName;
    // Returning here, or at any check before the patch below, leaves the node's furniture
    // unchanged.
    if (key.empty() || !world) return;
    // The behaviour outlives its graph while the translator may still name it.
    if (auto self = behaviour->weak_from_this().lock()) _kept.push_back(std::move(self));

    AssetBundleMgr::AssetRequestPack* pack = TimelineAnalyzer::GetRequestPack(behaviour->GetTimelineInstanceId());
    // The getter is shared by all clips, so it is pointed at this cut-scene's pack on each entry,
    // before the section's instantiation asks it for assets.
    s_AnimationModuleAssetGetter.Setup(pack);
    if (!pack || !pack->ContainsKey(key)) return;
    engine::AssetRequestPtr request = pack->Get(key, false);
    if (!request || !request->succeeded()) return;
    if (!world->HasSectionInfoData(key)) return;
    // Until the translator receives this object it belongs to this method, so each early return
    // below has to destroy it.
    engine::GameObject* transition = world->InstantiateSectionPrefab(key, &s_AnimationModuleAssetGetter);
    if (!transition) {
        Debug::LogError("AnimationModuleAssetGetter - " + key + "实例化失败");
        return;
    }
    storyworld::SliceTranslator* translator = world->Translator();
    storyworld::IFurnitureWorld* data = world->SceneData();
    if (!translator || !data) {
        engine::Object::Destroy(transition);
        return;
    }
    if (t == 0) {
        translator->Translate(nullptr, nullptr, transition, param, isSwitchToTargetState, opp, behaviour);
        return;
    }
    int32_t node = tables::fid::NodeOf(t), area = tables::fid::AreaOf(t);
    storyworld::Attachment* source = node != 0 ? world->GetFssAttachment(area, node) : nullptr;
    // True when the node must change: the clip switches to its target and the node shows something
    // else or nothing.
    if (isSwitchToTargetState && (!source || source->Fid != t)) {
        int64_t value = 0;
        bool wait = true;
        // A target with a value part takes its area and node from the scene's record. Without one
        // the node is to be emptied, so value stays 0; if nothing stands there either, no patch is
        // needed and the transition plays directly.
        if (tables::fid::ValueOf(t) != 0) {
            std::optional<storyworld::FidStruct> record = data->GetFidStruct(t);
            if (!record) {
                engine::Object::Destroy(transition);
                return;
            }
            area = record->AreaId;
            node = record->FNodeId;
            value = t;
        } else if (!source) {
            wait = false;
        }
        if (wait) {
            // The waiting group is requested before the patch, so it exists by the time the node's
            // property changes.
            translator->GetWaitTransitionGroup(t, transition, param, true, opp, behaviour, source);
            AnimationModulePatch(*data, area, node, fnPropertyType, value);
            if (opp != storyworld::FurnitureDestroyOpp::StartTransition && source)
                if (storyworld::OldFurnitureData* old = world->OldFurniture()) old->Add(source, t, behaviour);
            return;
        }
    }
    // Reached when the clip does not switch, the target already stands on the node, or an empty
    // node is to stay empty. Only in the second case, or a non-switching clip on its own target,
    // do source and target coincide.
    storyworld::Attachment* target = source && source->Fid == t ? source : nullptr;
    translator->Translate(source, target, transition, param, isSwitchToTargetState, opp, behaviour);
}

void AnimationModule::OnExitClip(AnimationBehavior* behaviour, storyworld::FnPropertyType fnPropertyType,
                                 TimelineStopReason reason) {
    if (!behaviour || reason != TimelineStopReason::Cancel || behaviour->IsThreeInOneBuild()) return;
    int64_t id = behaviour->AssetPathId;
    // Not marked to go back to its own id: the node goes back to its first style.
    if (id % 1000 != 100 && !behaviour->RevertWhenCancel) id = id - id % 1000 + 100;
    IAnimationWorld* world = AnimationWorld::Get();
    storyworld::IFurnitureWorld* data = world ? world->SceneData() : nullptr;
    if (!data || !tables::fid::IsFid(id)) return;
    std::optional<storyworld::FidStruct> record = data->GetFidStruct(id);
    if (!record) return;
    AnimationModulePatch(*data, record->AreaId, record->FNodeId, fnPropertyType, id);
}

void AnimationModule::OnStop() {
    // One cut-scene's grace: transitions started by the last one may still run.
    _previous = std::move(_kept);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the next
    // cut-scene fills it.
    _kept.clear();
}

}  // namespace story
