/*
 * Subscribes in Start to the events of the skeleton graphic on the same object and, until
 * OnDestroy, plays the clips of the matching entries at the world origin.
 */
#include "ui/effects/play_spine_audio.h"

#include "engine/audio.h"
#include "engine/ui_graphics.h"

void PlaySpineAudio::Start() {
    _skeleton = GetComponent<engine::SkeletonGraphic>();
    if (!_skeleton) return;
    engine::ObjectRef<PlaySpineAudio> self(this);
    _skeleton->AnimationState().Event.push_back([self](engine::SkeletonTrackEntry& entry, const engine::SkeletonEvent& e) {
        if (PlaySpineAudio* p = self.get()) p->HandleEvent(entry, e);
    });
    listening_ = true;
}

void PlaySpineAudio::OnDestroy() {
    // The listener holds only a weak reference; it goes quiet with the component.
    listening_ = false;
    _skeleton = nullptr;
}

void PlaySpineAudio::HandleEvent(engine::SkeletonTrackEntry&, const engine::SkeletonEvent& e) {
    // Direct calls before Start, after OnDestroy or without a skeleton play nothing.
    if (!listening_) return;
    for (const AniToAudio& a : aniToAudioList)
        if (a.ani == e.name) engine::AudioSource::PlayClipAtPoint(a.audioClip, {0, 0, 0});
}
