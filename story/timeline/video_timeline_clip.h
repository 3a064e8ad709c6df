#pragma once
// Video clips of a cut-scene. The plain clip plays its video full screen over
// the hidden world, with an optional skip button that moves the cut-scene to
// one frame before the clip's end; the video-camera clip shows the video's
// first frame, freezes the cut-scene and waits for a tap on its button. The
// video runs on its own player; the clip's length decides how long it shows.
// While a video clip plays the music is paused and the cut-scene's own skip
// button stays hidden. The video and the player's template are keys of the
// cut-scene's pack; the template carries the video player (and, for the
// video-camera clips, the "Mask" and "Go" children of its overlay). The skip
// button is the "TimelineSkipView" view's, loaded by handle for the clip.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/timeline.h"
#include "story/timeline/addressable_clip.h"

namespace Core::Manager {
class ICancel;
}
class WXCGPlayerController;
namespace AssetBundleMgr {
class AssetRequestHandle;
}
namespace engine {
class Button;
class Camera;
class GameObject;
class VideoPlayer;
}  // namespace engine

namespace story {

struct TimelineReaderKinds;

// The music the video clips pause and resume; the audio manager's by default.
struct VideoTimelineMusic {
    static inline std::function<void()> Pause;
    static inline std::function<void()> Resume;
};

// What the plain and the video-camera behaviours share.
struct VideoTimelineBehaviourBase : engine::PlayableBehaviour {
    // The UI layer the player shows on.
    static constexpr uint32_t VideoUILayer = 35;
    // The pack key of the player's template; none: no player.
    std::string videoPlayerPrefab;
    std::string VideoClipName;
    int32_t _timeLineInstanceId = 0;
    bool _hasRun = false;
    // Weak: a scene teardown may take the objects first.
    engine::ObjectRef<engine::GameObject> _playerObject;
    engine::VideoPlayer* _videoPlayer = nullptr;
    engine::Camera* mainCamera = nullptr;
    engine::Camera* uiCameraCache = nullptr;
    int32_t mainCameraCullingMask = 0;
    std::shared_ptr<Core::Manager::ICancel> _timer;

    ~VideoTimelineBehaviourBase() override;
    void SetTimelineInstanceId(int32_t id) { _timeLineInstanceId = id; }

protected:
    // Steps 1 to 6 of a start: music, the skip-button hiding, the player (the
    // platform's with platformPlayer) and the video; false when the clip shows nothing.
    bool StartPlayer(bool platformPlayer = false);
    // The template's "Mask" and "Go", hidden, the button of "Go" calling onClick;
    // false (warned) when the template lacks either.
    bool FindOverlay(engine::GameObject*& mask, engine::GameObject*& go, std::function<void()> onClick);
    // Stops the music pause and takes the player down.
    void StopPlayer();
};

struct VideoTimelineBehaviour : VideoTimelineBehaviourBase {
    bool showSkipBtn = true;
    double skipTime = 0;
    engine::ObjectRef<engine::GameObject> cgSkipCanvas;
    AssetBundleMgr::AssetRequestHandle* _assetRequestHandle = nullptr;
    ~VideoTimelineBehaviour() override;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
    void OnBehaviourPause(engine::Playable& playable, const engine::FrameData& info) override;
    // The skip button's press: one frame before the clip's end.
    void OnSkipClick();
    // The skip view's button under a "CGSkipCanvas"; null without one.
    static engine::Button* SkipButtonOf(engine::GameObject* cgSkipCanvas);

private:
    void ShowSkipButton(engine::PlayableDirector* director);
    void ReleaseSkipView();
};

struct VideoCameraTimelineBehaviour : VideoTimelineBehaviourBase {
    engine::GameObject* btnGoCache = nullptr;
    engine::GameObject* maskGoCache = nullptr;
    bool hasClickedBtn = false;
    bool _waiting = false;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
    void ProcessFrame(engine::Playable& playable, const engine::FrameData& info) override;
    void OnBehaviourPause(engine::Playable& playable, const engine::FrameData& info) override;
    // The tap on the overlay's button.
    void OnClickGo();
};

// The video-camera clip's work on the mini-game platform's player: the same
// steps, with the platform player's position (above 0, not yet paused) as the
// first-frame test. Its own stored clip kind makes it; the video-camera clip
// makes the engine-player behaviour.
struct WXVideoCameraTimelineBehaviour : VideoTimelineBehaviourBase {
    WXCGPlayerController* _wxCGPlayer = nullptr;
    engine::GameObject* btnGoCache = nullptr;
    engine::GameObject* maskGoCache = nullptr;
    bool hasClickedBtn = false;
    bool _autoPaused = false;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
    void ProcessFrame(engine::Playable& playable, const engine::FrameData& info) override;
    void OnBehaviourPause(engine::Playable& playable, const engine::FrameData& info) override;
    void OnClickGo();
};

class VideoTimelineClip : public AddressableClip {
public:
    std::string videoPlayerPrefab;
    // The platform player's template.
    std::string wxVideoPlayerPrefab;
    std::string VideoClipName;
    bool showSkipBtn = true;
    double skipTime = 0;
    int32_t clipCaps() const override { return ClipCaps::Blending; }
    bool CheckIsEmptyClip() const { return VideoClipName.empty(); }
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override;
};

class VideoCameraTimelineClip : public VideoTimelineClip {
public:
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
};

// The video-camera clip on the mini-game platform's player, from its template.
class WXVideoCameraTimelineClip : public VideoTimelineClip {
public:
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
    Framework::Tasks::Task<void> CollectAssetsAsync(std::vector<std::string>& keys) override;
};

class VideoTrack : public AddressableTrack {
public:
    // Every video clip's skip time is its own end on the track.
    void AssignSkipTimes();
};

// "VideoTrack", "VideoTimelineClip", "VideoCameraTimelineClip" and
// "WXVideoCameraTimelineClip"; also the component kinds the player templates
// and the skip view carry ("VideoPlayer", "Button", "CanvasGroup").
void RegisterVideoTimelineClipKinds(TimelineReaderKinds& kinds);
// The component kinds alone, for content opened before any cut-scene is read.
void RegisterVideoComponentKinds();

}  // namespace story
