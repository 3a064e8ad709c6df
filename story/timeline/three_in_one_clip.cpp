/*
 * Runs the style choice inside a cut-scene and the steps that depend on its result.
 * ThreeInOneBehaviour pauses the timeline manager and opens the view; the view's callback enters
 * OnFinish, which jumps the director past the clip and either restores the old furniture or hides
 * the new one. A restore polls through main-thread posts, and FinishAfterRestore then hands the
 * style to the sub-slots and resumes play. The building steps share no state with that behaviour:
 * they compare their index with CurSelectIdx in the world's ThreeInOneData. Callbacks hold weak
 * pointers, as the view, the task queue and the event bus may outlive a playable.
 */
#include "story/timeline/three_in_one_clip.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/json_read.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "runtime/logging/debug.h"
#include "services/gm/gm_behaviour.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/attachments/playable_render_attachment.h"
#include "storyworld/furniture/furniture_highlights.h"
#include "storyworld/furniture/furniture_selected_data_manager.h"
#include "storyworld/furniture/furniture_world.h"
#include "storyworld/furniture_choice/three_in_one_data.h"
#include "story/tasks/task_manager.h"
#include "story/timeline/animation_world.h"
#include "story/timeline/build_clip.h"
#include "story/timeline/timeline_manager.h"
#include "story/timeline/timeline_reader_fields.h"
#include "tables/fid_math.h"

namespace story {

namespace {

constexpr int32_t kThreeInOneGuideTask = 10101003;
// Raised to bring back the furniture object of _fId; the observer is set up in FinishAfterRestore.
constexpr uint32_t kThreeInOneSkipEvent = 1002;

// The default clock is steady, so a change of the system time neither stretches nor cuts the
// restore wait. The deadline and the checks against it must both use this function.
double ThreeInOneNow() {
    if (ThreeInOneBehaviour::RestoreClock) return ThreeInOneBehaviour::RestoreClock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Logs and returns false, leaving the caller to skip the bad id; clip and what name the place in
// the message.
bool ThreeInOneCheckFid(int64_t fid, const char* clip, const char* what) {
    if (tables::fid::IsFid(fid)) return true;
    Debug::LogError(std::string(clip) + ": " + what + " " + std::to_string(fid) + " is no furniture id");
    return false;
}

bool ThreeInOneTaskOpen() {
    // Asks first whether the manager exists, so that this query does not create one.
    if (!Global::Singleton::IsCreateInstance<TaskManager>()) return false;
    auto tasks = Global::Singleton::GetInstance<TaskManager>();
    return tasks->HasTask(TaskState::Current, kThreeInOneGuideTask) ||
           tasks->HasTask(TaskState::InProgress, kThreeInOneGuideTask);
}

void ThreeInOneSetActive(int64_t fid, bool active) {
    IAnimationWorld* world = AnimationWorld::Get();
    // A fid of 0 means the node holds no furniture.
    if (!world || fid == 0) return;
    if (storyworld::Attachment* a = world->GetFssAttachmentById(fid)) a->gameObject()->SetActive(active);
}

// Shared by the three building step kinds. The range 0 to 7 matches the eight values of
// ThreeInOneIndexType, to which the index is later cast. The lines after the check rely on
// TimelineReaderFail not returning.
template <class Clip>
std::shared_ptr<Clip> ThreeInOneReadStep(const nlohmann::json& c) {
    auto clip = std::make_shared<Clip>();
    const nlohmann::json& t = TimelineReaderObject(c, "template", false);
    ReadAnimationBehavior(t, clip->template_);
    const int32_t index = TimelineReaderInt(t, "index", 0);
    if (index < 0 || index > 7) TimelineReaderFail("index " + std::to_string(index) + " is no style index (0 to 7)");
    clip->template_.index = index;
    return clip;
}

}  // namespace

// Without a world or its choice data nothing counts as selected, so the building steps stay idle.
bool ThreeInOneIndexSelected(int32_t index) {
    IAnimationWorld* world = AnimationWorld::Get();
    storyworld::ThreeInOneData* data = world ? world->ThreeInOne() : nullptr;
    return data && data->CurSelectIdx == index;
}

void ThreeInOneBehaviour::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData&) {
    if (!engine::Application::isPlaying() || _played) return;
    // Set before the id check, so the choice opens at most once per playable and a bad fNId is
    // logged once, even if the clip starts again.
    _played = true;
    if (fNId == 0 || !ThreeInOneCheckFid(fNId, "ThreeInOneClip", "fNId")) return;
    _director = playable.director;
    _duration = playable.duration;
    TimelineManager& manager = TimelineManager::Get();
    // In this mode the choice is skipped: the clip's whole length is added to the current time, so
    // a 3 s clip entered at 5 s continues from 8 s, and the manager keeps playing.
    if (GmBehaviour::Instance().isThreeInOne()) {
        if (_director) _director->time += _duration;
        manager.IsPlaying(true);
        return;
    }
    // The hold must come before the view is opened. If the view finished at once, a later hold
    // would undo the resume in FinishAfterRestore and the cut-scene would stay stopped.
    manager.IsPlaying(false);
    const bool taskOpen = ThreeInOneTaskOpen();
    _area = tables::fid::AreaOf(fNId);
    _node = tables::fid::NodeOf(fNId);
    IAnimationWorld* world = AnimationWorld::Get();
    storyworld::IFurnitureWorld* data = world ? world->SceneData() : nullptr;
    // Remembers the furniture in place before the player chooses; OnFinish restores this one. It
    // must be read before the view opens, and 0 means there is nothing to wait for.
    _fId = data ? data->GetFnProperty(_area, _node, FnPropertyType::Style) : 0;
    // Weak, so an open view does not keep the behaviour alive and a late finish finds nothing to
    // call.
    std::weak_ptr<ThreeInOneBehaviour> self = weak_from_this();
    storyworld::ThreeInOneManager::Instance().Open4ThreeInOneView(
        fNId, taskOpen ? -1 : 0, false, storyworld::ThreeInOneSource::Task,
        [self](storyworld::ThreeInOneFinishReason reason) {
            if (auto b = self.lock()) b->OnFinish(reason);
        },
        0, -1, false, 1, -1, false);
}

void ThreeInOneBehaviour::OnFinish(storyworld::ThreeInOneFinishReason reason) {
    // A torn-down cut-scene has nothing left to go on with.
    if (_destroyed) return;
    // The graph may have gone while the view was open, so the jump is made only if it is still
    // valid.
    if (_director && _director->IsGraphValid()) _director->time += _duration;
    if (storyworld::IFurnitureHighlights::Installed) storyworld::IFurnitureHighlights::Installed->CloseFurnitureTwinkle();
    IAnimationWorld* world = AnimationWorld::Get();
    TimelineManager& manager = TimelineManager::Get();
    // In a branch room, leaving the view without confirming ends the whole cut-scene. The hold is
    // lifted before the cancel, and neither the restore nor the sub-slots are handled.
    if (reason != storyworld::ThreeInOneFinishReason::Confirm && world && world->IsBranchRoom()) {
        manager.IsPlaying(true);
        manager.Cancel();
        return;
    }
    storyworld::IFurnitureWorld* data = world ? world->SceneData() : nullptr;
    storyworld::ThreeInOneData* choice = world ? world->ThreeInOne() : nullptr;
    if (IsRestore) {
        if (choice) choice->ChangeToOldFurniture(_area, _node, _fId);
        // The node may have been empty before the choice, or there may be no scene data; then
        // there is no object to wait for and play goes on directly.
        if (_fId != 0 && data) {
            // Bounded: furniture that never comes back would hold the cut-scene for good.
            WaitForRestore(ThreeInOneNow() + RestoreTimeoutSeconds);
            return;
        }
    } else {
        // From here _fId is the newly chosen furniture, not the old one. Its object is hidden now,
        // and the skip event can show it again later.
        _fId = data ? data->GetFnProperty(_area, _node, FnPropertyType::Style) : 0;
        ThreeInOneSetActive(_fId, false);
    }
    FinishAfterRestore();
}

// One pass of the restore wait. The fids are compared without their last two digits, so ones
// ending in 0200 and 0201 match while 0300 does not. The deadline is a fixed point in time passed
// on unchanged, so repeated passes do not extend it.
void ThreeInOneBehaviour::WaitForRestore(double deadline) {
    if (_destroyed) return;
    IAnimationWorld* world = AnimationWorld::Get();
    storyworld::Attachment* shown = world ? world->GetFssAttachmentById(_fId) : nullptr;
    // Same furniture and style, any state: the scene has applied the patch.
    if (shown && shown->Fid / 100 == _fId / 100) return FinishAfterRestore();
    // Tested after the lookup, so furniture that appears on the last pass still counts as
    // restored. A timeout is logged and the cut-scene continues.
    if (ThreeInOneNow() >= deadline) {
        Debug::LogError("ThreeInOneClip: the old furniture " + std::to_string(_fId) +
                        " did not come back in time; the cut-scene goes on");
        return FinishAfterRestore();
    }
    std::weak_ptr<ThreeInOneBehaviour> self = weak_from_this();
    // Posts the next pass instead of looping here, which would block the main thread for as long
    // as the furniture is missing.
    Framework::Tasks::MainThreadContext::Instance().Post([self, deadline] {
        if (auto b = self.lock()) b->WaitForRestore(deadline);
    });
}

// Common end of both paths, with or without a restore. It needs no particular service to be
// present: missing data skips the sub-slots but not the resume.
void ThreeInOneBehaviour::FinishAfterRestore() {
    IAnimationWorld* world = AnimationWorld::Get();
    storyworld::IFurnitureWorld* data = world ? world->SceneData() : nullptr;
    storyworld::ThreeInOneData* choice = world ? world->ThreeInOne() : nullptr;
    storyworld::FurnitureSelectedDataManager* selection = choice ? choice->context.selection : nullptr;
    if (subFnId && selection && data)
        if (storyworld::FurnitureSelectedDataOperator* op = selection->GetOperator(_area)) {
            // Takes the style from the selection cache and not from the scene, because after a
            // restore the scene shows the old furniture again.
            const int64_t cached = op->GetSelectedCacheFid(_node);
            if (std::optional<storyworld::FidStruct> record = data->GetFidStruct(cached)) {
                // Dropping the last two digits leaves the style: an FValueId of 300 gives 3.
                const int32_t style = record->FValueId / 100;
                for (int64_t sub : *subFnId) {
                    if (!ThreeInOneCheckFid(sub, "ThreeInOneClip", "subFnId")) continue;
                    const storyworld::FidStruct s = storyworld::IsometricSceneUtility::ParseFidToStruct(sub);
                    // Keeps the sub-slot's own world, area, type and node and replaces only the
                    // style, with 0 as the last part. An invalid sub id was logged and skipped
                    // above without stopping the others.
                    const int64_t fid =
                        storyworld::IsometricSceneUtility::CreateFid(s.WorldId, s.AreaId, s.Type, s.FNodeId, style, 0);
                    selection->Select(fid, data->GetFidStruct(fid), false, false);
                }
            }
        }
    // Outside the conditions above, so the hold from OnBehaviourPlay is lifted even when there are
    // no sub-slots.
    TimelineManager::Get().IsPlaying(true);
    Core::Event::EventManager* events = Core::Event::EventManager::Instance();
    // Drops an earlier observer first, so that one behaviour has at most one registered; an
    // _observerId of 0 means none.
    if (_observerId != 0) events->UnRegisterObserver(_observerId);
    std::weak_ptr<ThreeInOneBehaviour> self = weak_from_this();
    _observerId = events->RegisterObserver(kThreeInOneSkipEvent, [self](Core::Event::GameEvent&) {
        auto b = self.lock();
        if (!b || b->_observerId == 0) return;
        IAnimationWorld* w = AnimationWorld::Get();
        storyworld::Attachment* a = w ? w->GetFssAttachmentById(b->_fId) : nullptr;
        // The object may not exist yet; the observer then stays registered and tries again at the
        // next event.
        if (!a) return;
        a->gameObject()->SetActive(true);
        Core::Event::EventManager::Instance()->UnRegisterObserver(b->_observerId);
        b->_observerId = 0;
    });
}

// The flag is needed besides the weak pointers: if something still owns the behaviour after its
// playable is destroyed, a late view callback or posted pass would otherwise go on and resume the
// manager.
void ThreeInOneBehaviour::OnPlayableDestroy(engine::Playable&) {
    _destroyed = true;
    if (_observerId != 0) Core::Event::EventManager::Instance()->UnRegisterObserver(_observerId);
    _observerId = 0;
}

// Index 0 is the main node and 1 onwards are the sub-slots, matching TargetValueLength. With two
// sub-slots, 2 picks subFnId[1], while 3 or a negative index falls back to fNId.
void ThreeInOneClip::SetIndex(int32_t index) {
    if (index > 0 && template_.subFnId && static_cast<size_t>(index - 1) < template_.subFnId->size())
        _targetValue = (*template_.subFnId)[static_cast<size_t>(index - 1)];
    else
        _targetValue = template_.fNId;
}

// Appends the icons of the offered styles so they can be loaded before the view opens. It does its
// work at once and returns a finished task; an invalid id or a missing group adds nothing.
Framework::Tasks::Task<void> ThreeInOneClip::CollectAssetsAsync(std::vector<std::string>& keys) {
    IAnimationWorld* world = AnimationWorld::Get();
    storyworld::ThreeInOneData* choice = world ? world->ThreeInOne() : nullptr;
    if (!choice || !tables::fid::IsFid(template_.fNId)) return {};
    storyworld::ThreeInOneData::GroupRows rows;
    std::vector<storyworld::Int3> selectList;
    if (!choice->GetFnGroupInfoAndSelectList(template_.fNId, true, rows, selectList)) return {};
    for (const storyworld::Int3& e : selectList) {
        // In a select entry, z is the position in rows and x goes to StyleIcon; an entry pointing
        // outside rows is skipped.
        if (e.z < 0 || static_cast<size_t>(e.z) >= rows.size()) continue;
        std::string icon = storyworld::ThreeInOneData::StyleIcon(rows[static_cast<size_t>(e.z)], e.x);
        if (!icon.empty()) keys.push_back(std::move(icon));
    }
    return {};
}

std::shared_ptr<engine::Playable> ThreeInOneClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    // Each playable gets its own copy, so _played and the saved node belong to one run and the
    // clip's template stays unchanged. Ownership by shared_ptr is also what makes weak_from_this
    // work.
    return graph.Create(std::make_shared<ThreeInOneBehaviour>(template_));
}

void ThreeInOneBuildBehaviour::OnClipStart(engine::Playable&, const engine::FrameData&) {
    if (!ThreeInOneIndexSelected(index)) return;
    CreateCover();
    EnterModule(FnPropertyType::Style, nullptr);
}

// Skips the base class's pause handling for variants that are not selected, since their start did
// nothing either. The selection is read anew here, not remembered from the start.
void ThreeInOneBuildBehaviour::OnBehaviourPause(engine::Playable& playable, const engine::FrameData& info) {
    if (ThreeInOneIndexSelected(index)) AnimationBehavior::OnBehaviourPause(playable, info);
}

void ThreeInOneBuildEffectBehaviour::OnClipStart(engine::Playable&, const engine::FrameData&) {
    // Differs from the stop step below only in the action passed on.
    if (ThreeInOneIndexSelected(index))
        EnterModule(FnPropertyType::Style, AnimationActionParam(static_cast<int32_t>(storyworld::ActionType::Play)));
}

void ThreeInOneBuildEffectStopBehaviour::OnClipStart(engine::Playable&, const engine::FrameData&) {
    // The choice's effect is stopped, where the plain stop step destroys it.
    if (ThreeInOneIndexSelected(index))
        EnterModule(FnPropertyType::Style, AnimationActionParam(static_cast<int32_t>(storyworld::ActionType::Stop)));
}

// Reads the node's current style from the scene, applies it to the linked fetters furniture,
// stores the selection and, if asked, empties the node.
void ThreeInOneSetCurSelect2FnFIDClipBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    IAnimationWorld* world = AnimationWorld::Get();
    if (fNId < 1 || !world) return;
    if (!ThreeInOneCheckFid(fNId, "ThreeInOneSetCurSelect2FnFIDClip", "fNId")) return;
    storyworld::IFurnitureWorld* data = world->SceneData();
    storyworld::ThreeInOneData* choice = world->ThreeInOne();
    if (!data) return;
    const int32_t area = tables::fid::AreaOf(fNId), node = tables::fid::NodeOf(fNId);
    const int64_t current = data->GetFnProperty(area, node, FnPropertyType::Style);
    // The style is the pair of digits above the last two: a fid ending in 0300 gives 3. A style of
    // 0 means there is nothing to select, so the earlier selection is left as it was.
    const int32_t style = static_cast<int32_t>(current / 100 % 100);
    if (style == 0) {
        Debug::LogErrorFormat("获取当前节点{0},{1}=>fid:{2},index:{3}", {area, node, current, 0});
        return;
    }
    if (fettersFnId > 0 && choice && choice->context.selection) {
        // fettersFnId is a base id to which the style is added: with style 3, a base ending in
        // 0000 becomes 0300. The default of -1 turns this off.
        const int64_t fetters = fettersFnId + static_cast<int64_t>(style) * 100;
        if (ThreeInOneCheckFid(fetters, "ThreeInOneSetCurSelect2FnFIDClip", "fettersFnId")) {
            choice->context.selection->Apply(fetters);
            Debug::LogFormat("fettersFnId ={0} ", {fetters});
        }
    }
    // Styles count from 2 and selection indexes from 0, so style 2 selects index 0 and style 3
    // index 1.
    if (choice) choice->SetThreeInOneData(current, style - 2);
    Debug::LogFormat("获取当前节点{0},{1}=>fid:{2},index:{3}", {area, node, current, style});
    // Emptying the node comes last, as the style is read from that same property; done earlier, it
    // would read as 0.
    if (needHideCurSlotFur) {
        storyworld::FnPatch patch;
        patch.Area = area;
        patch.FnIndex = node;
        patch.Type = FnPropertyType::Style;
        patch.NewValue = 0;
        data->ChangeFnProperty(patch, true, false);
    }
}

// Maps the type part of the fid to the property it changes, with -1 for a type that has none.
int32_t ThreeInOneRecordClip::TargetFnPropertyType() const {
    switch (tables::fid::TypeOf(template_.fid)) {
        case 1: return static_cast<int32_t>(FnPropertyType::Style);
        case 2: return static_cast<int32_t>(FnPropertyType::State);
        case 3: return static_cast<int32_t>(FnPropertyType::AreaState);
        default: return -1;
    }
}

// Adds the track and clip factories by the kind names used in the timeline data. Each call of a
// factory makes a new object, so clips do not share templates.
void RegisterThreeInOneClipKinds(TimelineReaderKinds& k) {
    k.tracks["ThreeInOneTrack"] = [] { return std::make_shared<ThreeInOneTrack>(); };
    k.tracks["ThreeInOneBuildEffectTrack"] = [] { return std::make_shared<ThreeInOneBuildEffectTrack>(); };
    k.clips["ThreeInOneClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<ThreeInOneClip>();
        const nlohmann::json& t = TimelineReaderObject(c, "template", false);
        clip->template_.fNId = TimelineReaderInt64(t, "fNId", 0);
        clip->template_.IsRestore = TimelineReaderBool(t, "IsRestore", true);
        // An absent list leaves subFnId unset. An empty one is stored, but either way
        // TargetValueLength is 1.
        if (const nlohmann::json* subs = TimelineReaderField(t, "subFnId", nlohmann::json::value_t::array, "an array", false)) {
            std::vector<int64_t> list;
            for (const auto& s : *subs) {
                // The integer test comes first, so a value such as 1.5 is refused rather than cut
                // to 1.
                const auto id = s.is_number_integer() ? engine::JsonNumber<int64_t>(s) : std::nullopt;
                if (!id) TimelineReaderFail("field \"subFnId\" must hold whole numbers, not " + engine::JsonValueText(s));
                list.push_back(*id);
            }
            clip->template_.subFnId = std::move(list);
        }
        // The same target SetIndex(0) would choose, so the clip has a valid target before SetIndex
        // is called.
        clip->_targetValue = clip->template_.fNId;
        return clip;
    };
    k.clips["ThreeInOneBuildClip"] = [](const nlohmann::json& c, int) { return ThreeInOneReadStep<ThreeInOneBuildClip>(c); };
    k.clips["ThreeInOneBuildEffectClip"] = [](const nlohmann::json& c, int) {
        return ThreeInOneReadStep<ThreeInOneBuildEffectClip>(c);
    };
    k.clips["ThreeInOneBuildEffectStopClip"] = [](const nlohmann::json& c, int) {
        return ThreeInOneReadStep<ThreeInOneBuildEffectStopClip>(c);
    };
    k.clips["ThreeInOneSetCurSelect2FnFIDClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<ThreeInOneSetCurSelect2FnFIDClip>();
        const nlohmann::json& t = TimelineReaderObject(c, "template", false);
        clip->template_.fNId = TimelineReaderInt64(t, "fNId", 0);
        clip->template_.fettersFnId = TimelineReaderInt64(t, "fettersFnId", -1);
        clip->template_.needHideCurSlotFur = TimelineReaderBool(t, "needHideCurSlotFur", false);
        return clip;
    };
    k.clips["ThreeInOneRecordClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<ThreeInOneRecordClip>();
        clip->template_.fid = TimelineReaderInt64(TimelineReaderObject(c, "template", false), "fid", 0);
        return clip;
    };
}

}  // namespace story
