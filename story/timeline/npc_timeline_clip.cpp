/*
 * Runs one command block for a story character when its cut-scene clip first plays, and gives
 * designers the tools that fill and time such clips. CreatePlayable copies the clip's data into a
 * behaviour; OnBehaviourPlay starts RunCommands there once, and ShowBalloon ends the block.
 * ProcessFrame afterwards only refreshes the display order. Character records belong to the
 * manager, so code looks them up again by id instead of trusting a kept pointer. In the editor,
 * updateClipDuration gathers positions from the track's clips, lets CalcPath time the walks, then
 * applies fixed lengths on top. NpcClipRead builds clips from their stored form.
 */
#include "story/timeline/npc_timeline_clip.h"

#include <cmath>
#include <exception>

#include "engine/application.h"
#include "engine/random.h"
#include "match3/guide/home/guide_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/debug.h"
#include "story/npc/npc_assets_tool.h"
#include "story/npc/npc_controller_manager.h"
#include "story/tasks/task_timeline_module.h"
#include "story/timeline/timeline_analyzer.h"
#include "story/timeline/timeline_reader_fields.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/navigation/building_grid_algorithm.h"
#include "storyworld/world/npc_anim_group.h"
#include "ui/localisation/language_manager.h"

namespace story {

namespace {

// Null both when no manager exists and when the current one is already disposed, so callers have
// one test to make before touching characters.
NpcControllerManager* NpcClipManager() {
    NpcControllerManager* m = NpcControllerManager::Current();
    return m && !m->isDisposed ? m : nullptr;
}

void NpcClipUpdateOrder(NpcInfo* info) {
    if (info && info->coverLogic) info->coverLogic->UpdateSortingOrder(true);
}

}  // namespace

// The skip test comes before _hasRun is set: a clip passed over while events are being skipped is
// not used up, and a later play call can still run it.
void NpcTimelineClipData::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (const TaskTimelineModule* tasks = TaskTimelineModule::Existing(); tasks && tasks->NeedSkipEvent) return;
    if (!engine::Application::isPlaying() || _hasRun) return;
    // Set before the commands run, so a block that gives up early, for example because the
    // character is missing, is not tried again on the next play call.
    _hasRun = true;
    RunCommands();
}

void NpcTimelineClipData::ProcessFrame(engine::Playable&, const engine::FrameData&) {
    // npcInfo is null until RunCommands finds the character. Once the lookup below yields null it
    // stays null, and later frames stop here.
    if (!isUpdateDisplayOrder || !npcInfo) return;
    // The character may have been removed since its clip started: its old record is gone.
    NpcControllerManager* manager = NpcClipManager();
    npcInfo = manager ? manager->GetNpcInfo(npcName) : nullptr;
    NpcClipUpdateOrder(npcInfo);
}

// Carries out the clip's commands in a fixed order: caches, record, show, place, walk or turn,
// action, display order, removal, balloon. Any missing piece up to the controller ends the block
// before the character is touched.
void NpcTimelineClipData::RunCommands() {
    NpcControllerManager* manager = NpcClipManager();
    if (!manager) return;
    // The request pack is found by the timeline instance id, which CreatePlayable must have handed
    // over before the first play.
    AssetBundleMgr::AssetRequestPack* pack = TimelineAnalyzer::GetRequestPack(_timeLineInstanceId);
    // The base animation group is set up only if the character's own cache setup succeeded and its
    // animation table exists.
    if (manager->SetupNpcCache(npcName, pack, 0, 0, 0))
        if (storyworld::NpcAnimGroup* anim = manager->NpcAnimationTable(npcName))
            manager->SetupNpcAnimGroupCache(npcName, anim->BaseAnimGroupId(), pack);
    // The clip's chosen group comes on top of the base group and does not depend on the setup
    // above having succeeded.
    if (eLoadAnim == LoadAnim::LoadAnims) manager->SetupNpcAnimGroupCache(npcName, MAGroupID, pack);

    // Looked up after the cache setup, not before, so a record which that setup creates is found
    // here.
    npcInfo = manager->GetNpcInfo(npcName);
    if (!npcInfo) {
        Debug::LogWarning("NPCInfo = null ,NPCName = " + std::to_string(npcName));
        return;
    }
    // A record can exist without its scene object or controller; everything below dereferences the
    // controller, so both are required.
    if (!npcInfo->gameObject || !npcInfo->NpcController) {
        Debug::LogWarning("NPC" + std::to_string(npcName) + "OBJ实例不存在");
        return;
    }
    NpcController& npc = *npcInfo->NpcController;
    if (npc.nowNpcState == NpcController::NowNpcState::Hide) npc.ShowNpc(0);
    // Placement precedes the walk and turn orders below, so that a walk issued by the same clip
    // starts from the placed spot. Position and rotation are separate flags: a value of 3 applies
    // both, 1 only the position.
    if (isInitPosition()) {
        npc.ForceStop();
        npc.set_position({initialPosition.x, initialPosition.y, 0});
    }
    if (isInitRotation()) {
        npc.ForceStop();
        npc.setRotation(initialRotation);
    }
    // forceIdle counts only together with a placement; on a clip that sets neither position nor
    // rotation it does nothing.
    if ((isInitPosition() || isInitRotation()) && forceIdle) npc.StopAnimator();
    if (npcMoveType == NPCMoveType::MoveTo) {
        // The follow-ups exclude each other and the turn is tested first: a clip with both a turn
        // after the move and Destroy walks and turns, but is not removed. DirectDestroy on a
        // moving clip ends up as a plain walk.
        if (npcRotateTypeAfterMove != NPCRotateType::None)
            npc.moveToThenRotateTo(targetPosition, targetRotationAfterMove, nPCWalkingType);
        else if (destroyAfterMove == NPCDestroyAfterMove::Destroy)
            npc.moveToThenDestroy(targetPosition, nPCWalkingType);
        else
            npc.moveTo(targetPosition, nPCWalkingType, nullptr);
    } else if (npcRotateType != NPCRotateType::None) {
        // Reached only without a move, so npcRotateType has no effect on a walking clip; its turn
        // comes from npcRotateTypeAfterMove.
        npc.SpotTurn(targetRotation, nullptr);
    }
    // An action needs its animation group, so eAniSeatInfo is ignored unless the clip also loads
    // one.
    if (eAniSeatInfo != 0 && eLoadAnim == LoadAnim::LoadAnims) npc.triggerAction(eAniSeatInfo);
    if (isUpdateDisplayOrder) NpcClipUpdateOrder(npcInfo);
    // Kept after all other orders because the character may be gone afterwards; npc and npcInfo
    // must not be used past this line.
    if (npcMoveType == NPCMoveType::None && destroyAfterMove == NPCDestroyAfterMove::DirectDestroy) npc.NpcDirectDestroy();
    ShowBalloon();
}

// Picks a text id, turns it into text and makes the character say it. It relies on npcName alone,
// not on npcInfo, because RunCommands may just have removed the character.
void NpcTimelineClipData::ShowBalloon() {
    if (npcBalloonType == NPCBalloonType::None || balloonTextList.empty()) return;
    // The hook, when set, replaces the guide manager's answer completely. Without it, the manager
    // is asked only if it already exists, so showing a balloon does not create one.
    if (InForcedBlackMaskGuide ? InForcedBlackMaskGuide()
                               : Global::Singleton::IsCreateInstance<Core::GuideManager>() &&
                                     Global::Singleton::GetInstance<Core::GuideManager>()->InForcedBlackMaskGuide())
        return;
    // Needs a non-empty list: the fallback to index 0 would otherwise read past the end. Both
    // callers check their list first.
    auto draw = [](const std::vector<int32_t>& list) {
        const int32_t n = static_cast<int32_t>(list.size());
        int32_t i = BalloonDraw ? BalloonDraw(n) : engine::Random::Range(0, n);
        if (i < 0 || i >= n) i = 0;  // a draw outside the list takes its first id
        return list[static_cast<size_t>(i)];
    };
    int32_t id = 0;
    if (npcBalloonType == NPCBalloonType::Text) {
        id = draw(balloonTextList);
        // Only a Text balloon records the id it drew; a Shock balloon leaves balloonTextId as it
        // was.
        balloonTextId = id;
    } else if (npcBalloonType == NPCBalloonType::Shock) {
        if (shockballoonTextList.empty()) return;
        id = draw(shockballoonTextList);
    } else {
        // Sprite balloons end here and show nothing.
        return;
    }
    // Stays empty when there is neither a hook nor a language manager; talk is still called then,
    // with an empty text.
    std::string text;
    if (BalloonText)
        text = BalloonText(id);
    else if (Global::Singleton::IsCreateInstance<Localisation::LanguageManager>())
        text = Global::Singleton::GetInstance<Localisation::LanguageManager>()->getBalloonText(id);
    // The removal above may have taken the record away.
    NpcControllerManager* manager = NpcClipManager();
    NpcInfo* info = manager ? manager->GetNpcInfo(npcName) : nullptr;
    if (!info || !info->NpcController) return;
    info->NpcController->talk(text, balloonDuration, balloonShowLeft, balloonOffset, false,
                              npcBalloonType == NPCBalloonType::Shock);
}

bool NPCTimelineClip::CheckIsEmptyClip() const {
    // Id 0 means no character, which makes the clip empty whatever else is set.
    if (data.npcName == 0) return true;
    return data.eLoadAnim == LoadAnim::None && data.npcBalloonType == NPCBalloonType::None &&
           data.npcSetStateType == NPCSetStateType::None && data.npcMoveType == NPCMoveType::None &&
           data.npcRotateTypeAfterMove == NPCRotateType::None && data.npcRotateType == NPCRotateType::None;
}

std::shared_ptr<engine::Playable> NPCTimelineClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    // The behaviour gets its own copy of the data, so _hasRun and npcInfo change per playable and
    // the clip's stored data stays ready for the next one.
    auto b = std::make_shared<NpcTimelineClipData>(data);
    b->SetTimelineInstanceId(_timelineInstanceID);
    return graph.Create(std::move(b));
}

// Does its work before returning. A standard exception is not thrown at the caller but handed back
// inside the returned task.
Framework::Tasks::Task<void> NPCTimelineClip::CollectAssetsAsync(std::vector<std::string>& keys) {
    NpcControllerManager* manager = NpcClipManager();
    if (!manager || !manager->HasNpcTable()) return {};
    try {
        const NpcCollectResult r = manager->CollectRequestNpcLocation(data.npcName, keys);
        // Results other than Success and Failed pass without a message. Even after a failure the
        // clip's own group below is still collected.
        if (r == NpcCollectResult::Success) {
            const storyworld::NpcAnimGroup* anim = manager->NpcAnimationTable(data.npcName);
            // Without an animation table the base group is asked for as -1.
            manager->CollectRequestNpcAnimGroupLocation(data.npcName, anim ? anim->BaseAnimGroupId() : -1, keys);
        } else if (r == NpcCollectResult::Failed) {
            Debug::LogErrorFormat("Timeline Collect asset Npc Error:{0} in NPCTimelineClip", {data.npcName});
        }
        if (data.MAGroupID != 0) manager->CollectRequestNpcAnimGroupLocation(data.npcName, data.MAGroupID, keys);
    } catch (const std::exception&) {
        Framework::Tasks::TaskCompletionSource<void> failed;
        failed.TrySetException(std::current_exception());
        return failed.Task();
    }
    return {};
}

// Returns a reference to a member that is cleared and refilled on each call, so a caller must copy
// the list if it needs it beyond the next call.
const std::vector<ClipAsset>& NPCTimelineClip::GetClipAssets(const ClipData&) {
    _clipAssets.clear();
    auto add = [this](const std::vector<std::string>& paths) {
        for (const std::string& p : paths) _clipAssets.push_back({data.npcName, p, p, {}});
    };
    add(NpcAssetsTool::GetNpcAssets(data.npcName));
    add(NpcAssetsTool::GetNpcBaseAnimationAssets(data.npcName));
    if (data.MAGroupID != 0) add(NpcAssetsTool::GetNpcAnimationGroupAssets(data.npcName, data.MAGroupID));
    return _clipAssets;
}

// --- designer durations ------------------------------------------------------

AniSeatInfo NpcTimelineClipData::GetAniSeatInfo(int32_t action) {
    using A = ModuleActionPar;
    using S = AniSeatInfo;
    // Actions not listed, the immediate ones among them, fall to enull.
    switch (static_cast<A>(action)) {
        case A::Once: return S::Once;
        case A::Start: return S::Start;
        case A::End: return S::End;
        case A::Loop_act1: return S::Loop_Act1;
        case A::Loop_act2: return S::Loop_Act2;
        case A::Loop_act3: return S::Loop_Act3;
        case A::Loop_act4: return S::Loop_Act4;
        case A::Loop_act5: return S::Loop_Act5;
        case A::Righthand_once: return S::Righthand_Once;
        case A::Righthand_start: return S::Righthand_Start;
        case A::Righthand_end: return S::Righthand_End;
        case A::Righthand_loop_act: return S::Righthand_Loop_Act;
        case A::Lefthand_start: return S::Lefthand_Start;
        case A::Lefthand_end: return S::Lefthand_End;
        case A::Lefthand_loop_act: return S::Lefthand_Loop_Act;
        case A::LoopStart: return S::LoopStart;
        case A::LoopEnd: return S::LoopEnd;
        case A::LoopLoop_act1: return S::LoopLoop_Act1;
        case A::LoopLoop_act2: return S::LoopLoop_Act2;
        case A::Righthand_loopstart: return S::Righthand_LoopStart;
        case A::Righthand_looploopend: return S::Righthand_LoopLoopEnd;
        case A::Righthand_looploop_act: return S::Righthand_LoopLoop_Act;
        case A::Lefthand_loopstart: return S::Lefthand_LoopStart;
        case A::Lefthand_looploopend: return S::Lefthand_LoopLoopEnd;
        case A::Lefthand_looploop_act: return S::Lefthand_LoopLoop_Act;
        default: return S::enull;
    }
}

// Works in two steps: collects the asset names of the group's rows, then, when the loader answers,
// matches each loaded clip back to its row and compares that row's slot with the action's.
void NpcTimelineClipData::GetNeedAnimationClip4Editor(const NpcClipEditorWorld& world, std::function<void()> onComplete) {
    const AniSeatInfo seat = GetAniSeatInfo(eAniSeatInfo);
    using A = ModuleActionPar;
    const auto action = static_cast<A>(eAniSeatInfo);
    if (action == A::Loop_immed || action == A::End_immed || action == A::Righthand_loopend_immed) {
        ClipLength = 0.2f;
        return;
    }
    storyworld::NpcAnimGroup* table = MAGroupID > 0 && world.animationTable ? world.animationTable(npcName) : nullptr;
    if (table == nullptr || !world.loadClips) return;
    // The group's rows are contiguous: first 10 and count 3 cover rows 10, 11 and 12. A negative
    // first leaves the name list empty.
    const auto [first, count] = table->GetAnimGroupRange(MAGroupID);
    std::vector<std::string> names;
    for (int32_t i = first; first >= 0 && i < first + count; ++i)
        if (const auto* row = table->GetAnimGroup4Index(i); row != nullptr && row->Name() != nullptr) names.push_back(row->Name()->str());
    const std::string slot(AniSeatInfoName(seat));
    // The designer waits on the load: this behaviour stays until the loader answers.
    world.loadClips(names, [this, table, first = first, count = count, slot, onComplete](bool ok, const NpcClipEditorWorld::LoadedClips& clips) {
        // A failed load keeps the old ClipLength and does not call onComplete; a load without any
        // matching slot does call it.
        if (!ok) return;
        // Clips are taken in load order and each match overwrites the last: two matches of 1.0 and
        // 2.5 seconds leave 2.5.
        for (const auto& [asset, length] : clips)
            for (int32_t i = first; i < first + count; ++i) {
                const auto* row = table->GetAnimGroup4Index(i);
                if (row == nullptr || row->Name() == nullptr || row->Name()->string_view() != asset) continue;
                if (row->SlotInfo() != nullptr && row->SlotInfo()->string_view() == slot) {
                    ClipLength = length;
                    Debug::Log(asset + "：" + slot + ": " + std::to_string(length) +
                               " 策划需求：一个组有多个动画，每个都获取一次 但就不记，就只认最后一个，就是玩儿");
                }
                // Ends the search at the first row naming this asset, whether or not its slot
                // matched.
                break;
            }
        if (onComplete) onComplete();
    });
}

const storyworld::NpcAnimGroup::Row* NpcTimelineClipData::GetAnimationInfo4Editor(const storyworld::NpcAnimGroup& table,
                                                                                   std::string_view assetName) {
    for (int32_t i = 0; i < table.Length(); ++i)
        if (const auto* row = table.GetAnimGroup4Index(i); row != nullptr && row->Name() != nullptr && row->Name()->string_view() == assetName)
            return row;
    return nullptr;
}

const NpcClipDropdown& NpcTimelineClipData::NpcNameList(const NpcClipEditorWorld& world) {
    // Emptiness marks the list as not built yet, so a table that returned no rows is asked again
    // on the next call.
    if (_npcNameList.empty() && world.npcRows) _npcNameList = world.npcRows();
    return _npcNameList;
}

const NpcClipDropdown& NpcTimelineClipData::AnimationGroupList(const NpcClipEditorWorld& world) {
    // A built list holds at least the "null" entry, so this builds once. After a change of npcName
    // the old character's groups remain until LoadAnimations rebuilds them.
    if (MAList.empty()) BuildAnimationGroupList(world);
    return MAList;
}

void NpcTimelineClipData::LoadAnimations(const NpcClipEditorWorld& world) {
    if (eLoadAnim == LoadAnim::LoadAnims) BuildAnimationGroupList(world);
}

// Keeps the first row of each group: rows with groups 5, 5, 7 give "null", 5, 7. A row with group
// -1 counts as listed already, since "null" holds that id.
void NpcTimelineClipData::BuildAnimationGroupList(const NpcClipEditorWorld& world) {
    MAList.clear();
    MAList.emplace_back("null", -1);
    storyworld::NpcAnimGroup* table = world.animationTable ? world.animationTable(npcName) : nullptr;
    if (table == nullptr) return;
    for (int32_t i = 0; i < table->Length(); ++i) {
        const auto* row = table->GetAnimGroup4Index(i);
        if (row == nullptr) continue;
        const int32_t group = row->GroupID();
        bool listed = false;
        for (const auto& [label, id] : MAList) listed = listed || id == group;
        if (!listed) MAList.emplace_back(row->GroupIDName() ? row->GroupIDName()->str() : std::string(), group);
    }
}

void NpcTimelineClipData::LoadNpc() const {
    if (NpcControllerManager* manager = NpcClipManager()) manager->EnsureNpcAsync(npcName, 0, nullptr);
}

namespace {

// The controller of a character that is fully present (record, scene object and controller),
// otherwise null.
NpcController* NpcClipLiveNpc(int32_t npcId) {
    NpcControllerManager* manager = NpcClipManager();
    NpcInfo* info = manager ? manager->GetNpcInfo(npcId) : nullptr;
    return info && info->gameObject && info->NpcController ? info->NpcController.get() : nullptr;
}

}  // namespace

bool NpcTimelineClipData::CopyFromNpc(NpcClipLiveValue value) {
    NpcController* npc = NpcClipLiveNpc(npcName);
    if (!npc) return false;
    const engine::Vector3 p = npc->position();
    // fmod keeps the sign of its input, so negative angles are shifted up by a full turn: 450
    // becomes 90, and -90 becomes 270.
    float facing = std::fmod(npc->rotation().eulerAngles().y, 360.0f);
    if (facing < 0) facing += 360.0f;
    switch (value) {
        case NpcClipLiveValue::InitialPosition: initialPosition = {p.x, p.y}; break;
        case NpcClipLiveValue::TargetPosition: targetPosition = {p.x, p.y}; break;
        case NpcClipLiveValue::InitialRotation: initialRotation = facing; break;
        case NpcClipLiveValue::TargetRotation: targetRotation = facing; break;
        case NpcClipLiveValue::TargetRotationAfterMove: targetRotationAfterMove = facing; break;
    }
    return true;
}

bool NpcTimelineClipData::PreviewOnNpc(NpcClipLiveValue value) const {
    NpcController* npc = NpcClipLiveNpc(npcName);
    if (!npc) return false;
    switch (value) {
        // The clip stores only x and y; previewing writes z as 0, as RunCommands does when it
        // places the character.
        case NpcClipLiveValue::InitialPosition: npc->set_position({initialPosition.x, initialPosition.y, 0}); break;
        case NpcClipLiveValue::TargetPosition: npc->set_position({targetPosition.x, targetPosition.y, 0}); break;
        // Through the character's own turn, which keeps its standing tilt.
        case NpcClipLiveValue::InitialRotation: npc->setRotation(initialRotation); break;
        case NpcClipLiveValue::TargetRotation: npc->setRotation(targetRotation); break;
        case NpcClipLiveValue::TargetRotationAfterMove: npc->setRotation(targetRotationAfterMove); break;
    }
    return true;
}

float NewNpcTrack::GetNeedNewAnimationSpeed(const std::string& npcName,
                                            const tsl::ordered_map<std::string, std::vector<NPC::Tools::MoveSpeed>>& moveSpeedDic,
                                            int32_t walkingType) {
    auto it = moveSpeedDic.find(npcName);
    if (it == moveSpeedDic.end()) {
        Debug::Log("name" + std::to_string(walkingType) + "__配表没用当前速度值" + npcName + "__请策划检查！！！");
        return 1;
    }
    for (const NPC::Tools::MoveSpeed& s : it->second) {
        // The first entry of this walking type decides: if its speed is unusable the result is 1,
        // and later entries of the same type are not tried.
        if (s.wlakSpeed() != walkingType) continue;
        const float speed = s.Speed();
        // A walk time is divided by it: no speed is no number to divide by.
        if (!(speed > 0) || !std::isfinite(speed)) {
            Debug::Log("name" + std::to_string(walkingType) + "__配表没用当前速度值" + npcName + "__请策划检查！！！");
            return 1;
        }
        return speed;
    }
    return 1;
}

// points and clips are parallel: clips[i] owns points[i], and the walk timed for it starts at
// points[i - 1]. The first entry has no predecessor and is not timed here.
void NewNpcTrack::CalcPath(const std::vector<engine::Vector2>& points, const std::vector<engine::TimelineClip*>& clips,
                           const NpcClipDurationWorld& world) {
    // The length of one grid step along x. Multiplied by the speed it gives the distance covered
    // per second: with a unit of 0.5 and speed 2, legs of 3 and 4 take 7 seconds.
    const float unit = storyworld::BuildingGridAlgorithm::getOriginXY(1, 0).magnitude();
    for (size_t i = 1; i < points.size() && i < clips.size(); ++i) {
        auto* npc = dynamic_cast<NPCTimelineClip*>(clips[i]->asset.get());
        if (!npc || !npc->data.isMove()) continue;
        const auto path = world.findPath ? world.findPath(points[i - 1], points[i], npc->data.npcName) : std::nullopt;
        // Without a path the clip keeps the end it had.
        if (!path) continue;
        float speed = world.speed ? world.speed(npc->data.npcName, npc->data.nPCWalkingType) : 1.0f;
        // Checked here too because the speed comes from a replaceable function; zero, negative,
        // NaN or infinite values fall back to 1.
        if (!(speed > 0) || !std::isfinite(speed)) speed = 1;
        const float per = unit * speed;
        if (!(per > 0)) continue;
        float time = 0;
        for (size_t k = 1; k < path->size(); ++k) {
            const engine::Vector2 d = (*path)[k] - (*path)[k - 1];
            time += storyworld::BuildingGridAlgorithm::getOriginXY(d.x, d.y).magnitude() / per;
        }
        if (npc->data.isRotateAfterMove()) time += kTurnAfterMoveSeconds;
        // A clip that owns two points can be written twice, and the later leg, from its initial
        // position to its target, overwrites the earlier one.
        clips[i]->end = clips[i]->start + time;
    }
}

// Builds one chain of points through the clips in stored order. Clip A placed at P0 and walking to
// P1, then clip B walking to P2, give points P0, P1, P2 with owners A, A, B: A is timed from P0 to
// P1, B from P1 to P2.
void NewNpcTrack::updateClipDuration(const NpcClipDurationWorld& world) {
    std::vector<engine::Vector2> points;
    std::vector<engine::TimelineClip*> owners;
    for (engine::TimelineClip& c : clips) {
        auto* npc = dynamic_cast<NPCTimelineClip*>(c.asset.get());
        if (!npc) continue;
        // The initial position must be pushed before the target, since CalcPath walks from each
        // point to the next.
        if (npc->data.isInitPosition()) {
            points.push_back(npc->data.initialPosition);
            owners.push_back(&c);
        }
        if (npc->data.isMove()) {
            points.push_back(npc->data.targetPosition);
            owners.push_back(&c);
        }
    }
    CalcPath(points, owners, world);
    for (engine::TimelineClip& c : clips) {
        auto* npc = dynamic_cast<NPCTimelineClip*>(c.asset.get());
        if (!npc) continue;
        const NpcTimelineClipData& d = npc->data;
        auto set = [&c](double seconds) { c.end = c.start + seconds; };
        // The rules run in order and the last that applies wins, also over the walk time from
        // CalcPath. A standing clip with a 3 second balloon gets 0.5, then 3; with a spot turn as
        // well it ends at 1.2. A clip with only an action finally takes ClipLength, even over the
        // 0.1 of a direct removal.
        if (!d.isMove() && !d.isAction() && d.npcRotateType == NPCRotateType::None) set(0.5);
        if (d.npcBalloonType != NPCBalloonType::None) set(d.balloonDuration);
        if (!d.isMove() && d.npcRotateType != NPCRotateType::None) set(1.2);
        if (d.isDirectDestroy()) set(0.1);
        if (d.isOnlyAction()) set(d.GetCurClipLenght());
    }
}

// --- stored form -------------------------------------------------------------

namespace {

engine::Vector2 NpcClipVector(const nlohmann::json& obj, const char* key) {
    const nlohmann::json& v = TimelineReaderObject(obj, key, false);
    return {TimelineReaderFloat(v, "x", 0), TimelineReaderFloat(v, "y", 0)};
}

// An enumeration's stored number, refused outside [0, last].
template <class E>
E NpcClipEnum(const nlohmann::json& obj, const char* key, int32_t last) {
    // Checked before the cast, so a number outside the enumeration is reported with its field
    // name. With last 3, values 0 to 3 pass and 4 is refused.
    const int32_t v = TimelineReaderInt(obj, key, 0);
    if (v < 0 || v > last) TimelineReaderFail(std::string("field \"") + key + "\" is out of range");
    return static_cast<E>(v);
}

// Fills a new clip from its stored object. The upper bounds given to NpcClipEnum must grow along
// with the enumerations, or clips storing a new value will be refused.
std::shared_ptr<engine::PlayableAsset> NpcClipRead(const nlohmann::json& c, int) {
    auto clip = std::make_shared<NPCTimelineClip>();
    clip->BalloonText = TimelineReaderInt(c, "BalloonText", 0);
    clip->BalloonType = NpcClipEnum<NPCBalloonType>(c, "BalloonType", 3);
    const nlohmann::json& t = TimelineReaderObject(c, "data", false);
    NpcTimelineClipData& d = clip->data;
    d.npcName = TimelineReaderInt(t, "npcName", 0);
    d.eLoadAnim = NpcClipEnum<LoadAnim>(t, "eLoadAnim", 1);
    d.MAGroupID = TimelineReaderInt(t, "MAGroupID", 0);
    d.eAniSeatInfo = NpcClipEnum<int32_t>(t, "eAniSeatInfo", 37);
    d.nPCWalkingType = NpcClipEnum<int32_t>(t, "nPCWalkingType", 7);
    d.WalkingScale = TimelineReaderFloat(t, "WalkingScale", 1);
    d.npcBalloonType = NpcClipEnum<NPCBalloonType>(t, "npcBalloonType", 3);
    d.balloonDuration = TimelineReaderFloat(t, "balloonDuration", 0);
    d.balloonShowLeft = TimelineReaderBool(t, "balloonShowLeft", false);
    d.balloonOffset = NpcClipVector(t, "balloonOffset");
    d.balloonTextId = TimelineReaderInt(t, "balloonTextId", 0);
    d.balloonTextList = TimelineReaderIntList(t, "balloonTextList");
    d.shockballoonTextList = TimelineReaderIntList(t, "shockballoonTextList");
    // The bound 3 is both flags together, Position 1 plus Rotation 2.
    d.npcSetStateType = NpcClipEnum<int32_t>(t, "npcSetStateType", 3);
    d.initialPosition = NpcClipVector(t, "initialPosition");
    d.initialRotation = TimelineReaderFloat(t, "initialRotation", 0);
    d.forceIdle = TimelineReaderBool(t, "forceIdle", false);
    d.npcMoveType = NpcClipEnum<NPCMoveType>(t, "npcMoveType", 1);
    d.targetPosition = NpcClipVector(t, "targetPosition");
    d.walkingType = NpcClipEnum<NPCMerinWalkingType>(t, "walkingType", 2);
    d.npcRotateTypeAfterMove = NpcClipEnum<NPCRotateType>(t, "npcRotateTypeAfterMove", 1);
    d.targetRotationAfterMove = TimelineReaderFloat(t, "targetRotationAfterMove", 0);
    d.destroyAfterMove = NpcClipEnum<NPCDestroyAfterMove>(t, "destroyAfterMove", 2);
    d.npcRotateType = NpcClipEnum<NPCRotateType>(t, "npcRotateType", 1);
    d.targetRotation = TimelineReaderFloat(t, "targetRotation", 0);
    d.isUpdateDisplayOrder = TimelineReaderBool(t, "isUpdateDisplayOrder", false);
    d.ClipLength = TimelineReaderFloat(t, "ClipLength", 0.2f);
    return clip;
}

}  // namespace

// Ties the stored kind names to their builders; the keys must match the names used in stored
// timelines exactly. A track needs only an empty object, while a clip is read field by field.
void RegisterNpcTimelineClipKinds(TimelineReaderKinds& kinds) {
    kinds.tracks["NewNpcTrack"] = [] { return std::make_shared<NewNpcTrack>(); };
    kinds.clips["NPCTimelineClip"] = NpcClipRead;
}

}  // namespace story
