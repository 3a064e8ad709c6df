/*
 * Reads timelines for two purposes. TimelineAssetTest collects NPC ids, while EditorTimeLimePause
 * gathers the end times of pausing dialog clips and ends play once the director reaches the
 * current one. PlayTimeLine has to fill the list first; setCurDialog then selects an entry,
 * UpdateScene watches it, and setCurDialogEnd arms the next pause. Where an optional hook is
 * installed, it replaces the test on the concrete track or clip type.
 */
#include "runtime/diagnostics/timeline_helpers.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/timeline_pause_point.h"
#include "runtime/logging/debug.h"

namespace Global {

namespace {

// The first NPC clip of each NPC track, in track order.
template <class F>
void EachFirstNpc(const engine::TimelineAsset* ts, F&& f) {
    if (!ts) return;
    const auto& isNpcTrack = TimelineAssetTest::isNpcTrack;
    const auto& npcOfClip = TimelineAssetTest::npcOfClip;
    for (const auto& track : ts->rootTracks) {
        if (!track) continue;
        // An installed hook decides alone; the type is only tested when there is none.
        if (isNpcTrack ? !isNpcTrack(*track) : !dynamic_cast<const NewNpcTrack*>(track.get())) continue;
        for (const engine::TimelineClip& clip : track->clips) {
            if (!clip.asset) continue;
            std::optional<int32_t> id;
            if (npcOfClip)
                id = npcOfClip(*clip.asset);
            else if (auto* npc = dynamic_cast<const NPCTimelineClip*>(clip.asset.get()))
                id = npc->data.npcName;
            // A clip without an id is passed over, and the first id found ends the track. A track
            // with clips for NPCs 7 and 9 reports only 7.
            if (id) {
                f(*id);
                break;
            }
        }
    }
}

}  // namespace

// Ids are joined in track order, each with a bar after it: tracks giving 7, 9 and 7 make "7|9|". A
// null director, or an asset that is no timeline, gives an empty text and false.
bool TimelineAssetTest::GetNpc(const engine::PlayableDirector* pd, std::string& npc) {
    npc.clear();
    std::set<int32_t> seen;
    if (pd) {
        EachFirstNpc(dynamic_cast<const engine::TimelineAsset*>(pd->playableAsset.get()), [&](int32_t id) {
            if (seen.insert(id).second) npc += std::to_string(id) + "|";
        });
    }
    return !npc.empty();
}

bool TimelineAssetTest::GetNpc(const engine::TimelineAsset* ts, std::vector<int32_t>& npc) {
    npc.clear();
    EachFirstNpc(ts, [&](int32_t id) {
        // The linear search keeps the ids in the order they were first seen, which a set would
        // not.
        if (std::find(npc.begin(), npc.end(), id) == npc.end()) npc.push_back(id);
    });
    return !npc.empty();
}

void EditorTimeLimePause::Init(engine::PlayableDirector* director) {
    playableDirector = director;
    // In manual mode the director's time moves only when it is advanced from outside.
    if (director) director->timeUpdateMode = engine::DirectorUpdateMode::Manual;
}

// Only sets the play flag; the argument is not used and the pause state stays as it is.
void EditorTimeLimePause::playDirector(engine::PlayableDirector*) {
    Debug::Log("__________________________play");
    isPlay = true;
}

void EditorTimeLimePause::StopDirector(engine::PlayableDirector* director) {
    Debug::Log("__________________________Stop");
    isPlay = false;
    // Reads the end times again from the asset and drops the current dialog, so the next run
    // starts from a new list.
    if (director) PlayTimeLine(director->playableAsset);
}

void EditorTimeLimePause::PlayTimeLine(const std::shared_ptr<engine::PlayableAsset>& asset) {
    // Cleared before the type is tested, so a null asset or one that is no timeline leaves no old
    // end times behind.
    endTime.clear();
    index = -1;
    auto* timeline = dynamic_cast<const engine::TimelineAsset*>(asset.get());
    if (!timeline) return;
    struct Pausing {
        const engine::TimelineClip* clip;
        engine::PlayableAsset* dialog;
    };
    const auto& dialogTrack = isDialogTrack;
    const auto& endPause = isEndPauseDialog;
    std::vector<Pausing> clips;
    for (const auto& track : timeline->outputs()) {
        Debug::Log(track->name);
        if (dialogTrack ? !dialogTrack(*track) : !dynamic_cast<const DialogTrack*>(track.get())) continue;
        for (const engine::TimelineClip& clip : track->clips) {
            if (!clip.asset) continue;
            bool pauses = false;
            if (endPause) {
                pauses = endPause(*clip.asset);
            } else if (auto* dialog = dynamic_cast<DialogClip*>(clip.asset.get())) {
                pauses = dialog->template_ && dialog->template_->isEndPause;
            }
            if (pauses) {
                clips.push_back({&clip, clip.asset.get()});
                // Armed only if some clip pauses. A timeline without one leaves the state as it
                // was.
                _pauseState = PauseState::EPSPlay;
            }
        }
    }
    // By end time; ends less than a second apart compare equal.
    std::stable_sort(clips.begin(), clips.end(), [](const Pausing& a, const Pausing& b) {
        return static_cast<int>(a.clip->end - b.clip->end) < 0;
    });
    for (const Pausing& p : clips) {
        endTime.push_back(static_cast<float>(p.clip->end));
        Debug::Log(p.clip->displayName);
        // The id is the clip's index in endTime, so it has to be given after sorting. With ends at
        // 8 and 3 the list is 3, 8, and the clip ending at 8 gets id 1. setCurDialog uses the same
        // number as an index.
        const int32_t id = static_cast<int32_t>(endTime.size()) - 1;
        if (setPausedId)
            setPausedId(*p.dialog, id);
        else if (auto* dialog = dynamic_cast<DialogClip*>(p.dialog))
            dialog->template_->_pausedId = id;
    }
}

void EditorTimeLimePause::setCurDialog(int32_t id) {
    // A negative id is ignored and the current dialog stays selected.
    if (id >= 0) index = id;
}

void EditorTimeLimePause::setCurDialogEnd(int32_t id) {
    if (id < 0) return;
    // Arms the pause again after UpdateScene has used it up, and selects no dialog until the next
    // setCurDialog.
    _pauseState = PauseState::EPSPlay;
    index = -1;
}

bool EditorTimeLimePause::TimeEqual(float currentTime, float timeBlock) {
    return engine::TimelinePausePoint::TimeEqual(currentTime, timeBlock);
}

void EditorTimeLimePause::UpdateScene() {
    // Works only while armed, so a pause that was already taken is not taken again on the next
    // call.
    if (!playableDirector || _pauseState != PauseState::EPSPlay) return;
    if (engine::TimelinePausePoint::Reached(playableDirector->time, index, endTime)) {
        isPlay = false;
        // Keeps the pause from firing repeatedly while the time stays at the same point. Only
        // setCurDialogEnd, or PlayTimeLine with a pausing clip, arms it again here.
        _pauseState = PauseState::EPSEnd;
    }
}

}  // namespace Global
