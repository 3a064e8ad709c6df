/*
 * Turns stored video clips into timeline behaviours and runs a player object for each one that
 * starts. The registered readers build the clips, the clips name assets for the cut-scene's pack,
 * and CreatePlayable copies their settings into a fresh behaviour. OnBehaviourPlay goes through
 * StartPlayer, which finds the assets by timeline instance id; OnBehaviourPause goes through
 * StopPlayer, which ends the music pause and the hiding timer and gives the camera its culling
 * mask back. The camera variants also use ProcessFrame to freeze the timeline once and OnClickGo
 * to let it run on.
 */
#include "story/timeline/video_timeline_clip.h"

#include <nlohmann/json.hpp>

#include "content/requests/asset_request_handle.h"
#include "content/requests/asset_request_pack.h"
#include "data/storage/archive.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/component_registry.h"
#include "engine/event_system.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/transform.h"
#include "engine/tween_shortcuts.h"
#include "engine/ui_graphics.h"
#include "engine/video_player.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/singleton.h"
#include "runtime/core/time_manager.h"
#include "runtime/logging/zb_debug.h"
#include "services/audio/audio_manager.h"
#include "startup/video/cg_players.h"
#include "story/timeline/timeline_analyzer.h"
#include "story/timeline/timeline_manager.h"
#include "story/timeline/timeline_reader_fields.h"
#include "ui/framework/ui_manager.h"

namespace story {

namespace {

// Pause and Resume are tested separately, so a replacement has to set both: with Pause alone, its
// own music would stop here while the audio manager's is resumed at the end.
void VideoTimelinePauseMusic() {
    if (VideoTimelineMusic::Pause)
        VideoTimelineMusic::Pause();
    else
        AudioManager::Instance().pauseBGMusic();
}

void VideoTimelineResumeMusic() {
    if (VideoTimelineMusic::Resume)
        VideoTimelineMusic::Resume();
    else
        AudioManager::Instance().resumeBGMusicNew();
}

// The cut-scene's own skip button stays hidden while a video plays.
void VideoTimelineHideCutsceneSkip() {
    // Runs on every update of the timer, so it uses the manager only if one exists and hides only
    // a button that is showing. A button shown again in mid-video is caught by a later update.
    TimelineManager* m = TimelineManager::Existing();
    if (m == nullptr || !m->timelineSkip || !m->timelineSkip->IsSowing) return;
    m->timelineSkip->HideTimelineSkipUi();
}

}  // namespace

// A graph dropped without the clip's stop still takes its objects down: their
// buttons call back into the behaviour.
VideoTimelineBehaviourBase::~VideoTimelineBehaviourBase() {
    // The updater is cancelled first, otherwise it would go on hiding the cut-scene's skip button
    // with no video left.
    if (_timer) _timer->cancel();
    if (_playerObject) engine::Object::DestroyImmediate(_playerObject.get());
}

// Runs before the base destructor, so the skip canvas goes first and the player object after it.
// After a normal stop cgSkipCanvas is already cleared and the first step does nothing.
VideoTimelineBehaviour::~VideoTimelineBehaviour() {
    if (cgSkipCanvas) engine::Object::DestroyImmediate(cgSkipCanvas.get());
    ReleaseSkipView();
}

// The order matters. The music is paused before the later checks, so a clip whose assets are
// missing still pauses it, and StopPlayer resumes it. Callers must leave the player members alone
// on false: _playerObject is then empty and the cameras have not been fetched.
bool VideoTimelineBehaviourBase::StartPlayer(bool platformPlayer) {
    if (videoPlayerPrefab.empty() || VideoClipName.empty()) return false;
    VideoTimelinePauseMusic();
    // A behaviour starts its player at most once. Entering the clip again with the same behaviour
    // returns here, before a second timer or player object is made.
    if (!engine::Application::isPlaying() || _hasRun) return false;
    _timer = Core::Manager::TimeManager::Instance()->updater(VideoTimelineHideCutsceneSkip);
    _hasRun = true;
    AssetBundleMgr::AssetRequestPack* pack = TimelineAnalyzer::GetRequestPack(_timeLineInstanceId);
    // A missing pack, a failed request and an asset that is no game object all end as a null
    // template, so the single check below covers the three.
    engine::AssetRequestPtr templateRequest = pack ? pack->Get(videoPlayerPrefab, false) : nullptr;
    const auto* tmpl = templateRequest && templateRequest->succeeded()
                           ? dynamic_cast<const engine::GameObject*>(templateRequest->asset())
                           : nullptr;
    if (tmpl == nullptr) {
        ZBDebug::LogWarning("VideoTimelineClip: no player template \"" + videoPlayerPrefab + "\" in the cut-scene's assets");
        return false;
    }
    // Shown on the UI's video layer, when the interface is up.
    engine::Transform* layer = nullptr;
    // Without an existing UI manager the layer stays null and the player is created without a
    // parent; the UI camera below is then null too.
    std::shared_ptr<UIManager> ui = Global::Singleton::IsCreateInstance<UIManager>() ? Global::Singleton::GetInstance<UIManager>() : nullptr;
    if (ui) layer = ui->GetLayer(VideoUILayer);
    _playerObject = engine::Instantiate(tmpl, layer);
    // The component is looked for on the copy, not on the template, so a failure from here on has
    // an object to take down again.
    const bool hasPlayer = platformPlayer ? _playerObject->GetComponent<WXCGPlayerController>() != nullptr
                                          : _playerObject->GetComponent<engine::VideoPlayer>() != nullptr;
    std::shared_ptr<const engine::VideoClip> video;
    // The pack cannot be null here, because a null pack leaves the template null and has already
    // returned.
    engine::AssetRequestPtr request = pack->Get(VideoClipName, false);
    if (request && request->succeeded()) video = engine::VideoClip::FromAsset(request->asset(), VideoClipName);
    // The platform player needs no loaded video: it gets VideoClipName as its URL below. Only the
    // engine player fails when the pack has no such clip.
    if (!hasPlayer || (!platformPlayer && !video)) {
        ZBDebug::LogWarning(!hasPlayer ? "VideoTimelineClip: the template \"" + videoPlayerPrefab + "\" has no video player"
                                       : "VideoTimelineClip: no video \"" + VideoClipName + "\" in the cut-scene's assets");
        engine::Object::DestroyImmediate(_playerObject.get());
        // Clearing the reference marks the start as failed: StopPlayer then leaves the camera
        // alone, and the plain clip's OnBehaviourPause skips its skip-view cleanup.
        _playerObject = {};
        return false;
    }
    // The mask is saved before a behaviour sets it to 0, since StopPlayer writes this value back.
    // It is taken after the last failure exit, so a failed start never touches the camera.
    mainCamera = engine::Camera::main();
    if (mainCamera) mainCameraCullingMask = mainCamera->cullingMask;
    uiCameraCache = ui ? ui->GetUiCamera() : nullptr;
    if (platformPlayer) {
        auto* wx = _playerObject->GetComponent<WXCGPlayerController>();
        // A cut-scene's video is no opening video: neither auto-play nor its analytics.
        wx->autoPlay = false;
        wx->useDataCollection = false;
        wx->videoURL = VideoClipName;
        return true;
    }
    _videoPlayer = _playerObject->GetComponent<engine::VideoPlayer>();
    _videoPlayer->clip = std::move(video);
    // Playback errors are not the cut-scene's concern.
    _videoPlayer->errorReceived = [](engine::VideoPlayer*, const std::string&) {};
    // The setting is read once, at the start: with the background music closed the video plays
    // without sound.
    _videoPlayer->audioOutputMode = storage::UserInfoArchive::isBGMClose ? engine::VideoPlayer::AudioOutputMode::None
                                                                         : engine::VideoPlayer::AudioOutputMode::Direct;
    return true;
}

// Resuming the music and cancelling the timer come before the early return, because StartPlayer
// may have done both steps and then failed to create a player.
void VideoTimelineBehaviourBase::StopPlayer() {
    VideoTimelineResumeMusic();
    if (_timer) _timer->cancel();
    _timer.reset();
    if (!_playerObject) return;
    engine::Object::DestroyImmediate(_playerObject.get());
    _playerObject = {};
    // This pointed into the object just destroyed. Null also makes ProcessFrame and OnClickGo of
    // the engine-player variant return at once.
    _videoPlayer = nullptr;
    if (mainCamera) mainCamera->cullingMask = mainCameraCullingMask;
}

void VideoTimelineBehaviour::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData&) {
    if (!StartPlayer()) return;
    // A mask of 0 makes the main camera draw no layer, which hides the world while the UI camera
    // shows the video.
    if (mainCamera) mainCamera->cullingMask = 0;
    _videoPlayer->renderMode = engine::VideoPlayer::RenderMode::CameraNearPlane;
    _videoPlayer->targetCamera = uiCameraCache;
    // First among its siblings, so the layer's other children are drawn over the video.
    _playerObject->transform()->SetAsFirstSibling();
    _videoPlayer->Play();
    if (showSkipBtn) ShowSkipButton(playable.director);
}

// Called after the video has started, so each failure here costs only the button. The canvas is
// not parented to the player object, which is why OnBehaviourPause and the destructor have to
// remove it separately.
void VideoTimelineBehaviour::ShowSkipButton(engine::PlayableDirector* director) {
    _assetRequestHandle = AssetBundleMgr::AssetRequestHandle::Load("TimelineSkipView");
    const engine::AssetRequestPtr request = _assetRequestHandle ? _assetRequestHandle->Request() : nullptr;
    const auto* view = request && request->succeeded() ? dynamic_cast<const engine::GameObject*>(request->asset()) : nullptr;
    if (view == nullptr) {
        ZBDebug::LogWarning("VideoTimelineClip: no \"TimelineSkipView\"; the video plays without its skip button");
        ReleaseSkipView();
        return;
    }
    cgSkipCanvas = engine::GameObject::Create("CGSkipCanvas");
    engine::Object::DontDestroyOnLoad(cgSkipCanvas.get());
    // The view must stay the canvas's first child, because SkipButtonOf searches under child 0.
    engine::GameObject* skipView = engine::Instantiate(view, cgSkipCanvas->transform());
    // Its own screen-filling canvas, laid out at the game's reference size and tappable.
    cgSkipCanvas->AddComponent<engine::Canvas>()->renderMode = engine::Canvas::RenderMode::ScreenSpaceOverlay;
    auto* scaler = cgSkipCanvas->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1334, 750};
    // A match of 1 scales by height alone: a screen 1500 pixels high gives 1500 / 750 = 2,
    // whatever its width.
    scaler->matchWidthOrHeight = 1;
    scaler->referencePixelsPerUnit = 100;
    cgSkipCanvas->AddComponent<engine::GraphicRaycaster>();
    if (auto* group = skipView->GetComponent<engine::CanvasGroup>()) group->SetEnabled(false);
    engine::Button* button = SkipButtonOf(cgSkipCanvas.get());
    if (button == nullptr) {
        ZBDebug::LogWarning("VideoTimelineClip: \"TimelineSkipView\" has no SkipButton_group/SkipButton");
        return;
    }
    const double to = skipTime;
    // The listener captures values, not the behaviour. It touches the director only while the
    // timeline manager still uses that same one, so a tap after the cut-scene has changed does
    // nothing.
    button->onClick.AddListener([director, to] {
        TimelineManager* m = TimelineManager::Existing();
        // With a clip ending at 6 s and a frame of 1/30 s the time becomes about 5.967. The next
        // frame's advance then reaches the end, and the clip stops through the usual
        // OnBehaviourPause.
        if (director != nullptr && m != nullptr && m->Director() == director)
            director->time = to - Global::FrameClock::Current().deltaTime();
    });
}

// Returns null at each step that can fail: no canvas, no view under it, no such path, or no button
// on the object found.
engine::Button* VideoTimelineBehaviour::SkipButtonOf(engine::GameObject* canvas) {
    if (canvas == nullptr || canvas->transform()->childCount() == 0) return nullptr;
    engine::Transform* at = canvas->transform()->GetChild(0)->Find("SkipButton_group/SkipButton");
    return at ? at->gameObject()->GetComponent<engine::Button>() : nullptr;
}

void VideoTimelineBehaviour::ReleaseSkipView() {
    if (_assetRequestHandle) AssetBundleMgr::AssetRequestHandle::Release(_assetRequestHandle);
}

void VideoTimelineBehaviour::OnBehaviourPause(engine::Playable&, const engine::FrameData&) {
    // Read before StopPlayer, which clears _playerObject. Without a player no canvas or handle was
    // made, so there is nothing more to take down.
    const bool created = static_cast<bool>(_playerObject);
    StopPlayer();
    if (!created) return;
    if (cgSkipCanvas) {
        engine::Object::DestroyImmediate(cgSkipCanvas.get());
        cgSkipCanvas = {};
    }
    ReleaseSkipView();
}

// Invokes the button's own listener, so it has the same checks and effect as a tap, and does
// nothing when the button is absent.
void VideoTimelineBehaviour::OnSkipClick() {
    if (engine::Button* button = SkipButtonOf(cgSkipCanvas.get())) button->onClick.Invoke();
}

// Needs a created _playerObject. On failure both outputs become null, and ProcessFrame reads a
// null mask as "do not freeze", so callers can ignore the result.
bool VideoTimelineBehaviourBase::FindOverlay(engine::GameObject*& mask, engine::GameObject*& go,
                                             std::function<void()> onClick) {
    engine::Transform* maskAt = _playerObject->transform()->Find("Mask");
    engine::Transform* goAt = _playerObject->transform()->Find("Go");
    engine::Button* button = goAt ? goAt->gameObject()->GetComponent<engine::Button>() : nullptr;
    if (maskAt == nullptr || button == nullptr) {
        ZBDebug::LogWarning("VideoCameraTimelineClip: the template \"" + videoPlayerPrefab +
                            "\" lacks its \"Mask\" or its \"Go\" button; the video plays without waiting");
        mask = go = nullptr;
        return false;
    }
    mask = maskAt->gameObject();
    go = goAt->gameObject();
    // Both stay hidden until ProcessFrame freezes the picture, so the button cannot be tapped
    // before there is something to release.
    mask->SetActive(false);
    go->SetActive(false);
    button->onClick.AddListener(std::move(onClick));
    return true;
}

void VideoCameraTimelineBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (!StartPlayer()) return;
    _videoPlayer->renderMode = engine::VideoPlayer::RenderMode::CameraFarPlane;
    // With no target camera yet, the world stays visible while the video prepares. ProcessFrame
    // hands over the UI camera once there is a frame to show.
    _videoPlayer->targetCamera = nullptr;
    _playerObject->transform()->SetAsLastSibling();
    FindOverlay(maskGoCache, btnGoCache, [this] { OnClickGo(); });
    _videoPlayer->Play();
}

// Waits until the video reports frame 1 or later, then freezes exactly once: _waiting stays set
// afterwards, and the tap sets hasClickedBtn. Video and cut-scene are paused together so that they
// resume in step.
void VideoCameraTimelineBehaviour::ProcessFrame(engine::Playable&, const engine::FrameData&) {
    if (hasClickedBtn || _waiting || _videoPlayer == nullptr || maskGoCache == nullptr || _videoPlayer->frame() < 1)
        return;
    _waiting = true;
    maskGoCache->SetActive(true);
    btnGoCache->SetActive(true);
    if (mainCamera) mainCamera->cullingMask = 0;
    _videoPlayer->targetCamera = uiCameraCache;
    _videoPlayer->Pause();
    if (TimelineManager* m = TimelineManager::Existing()) m->IsPlaying(false);
}

void VideoCameraTimelineBehaviour::OnClickGo() {
    // Taps count only after the freeze, and only the first one does. A second tap would otherwise
    // start the mask's tween again.
    if (!_waiting || hasClickedBtn || _videoPlayer == nullptr) return;
    engine::DOScale(maskGoCache->transform(), {1.3f, 1.3f, 1.3f}, 1.0f);
    btnGoCache->SetActive(false);
    hasClickedBtn = true;
    _videoPlayer->Play();
    if (TimelineManager* m = TimelineManager::Existing()) m->IsPlaying(true);
}

void VideoCameraTimelineBehaviour::OnBehaviourPause(engine::Playable&, const engine::FrameData&) {
    // Both point to children of the player object, so they are dropped before StopPlayer destroys
    // it.
    maskGoCache = btnGoCache = nullptr;
    StopPlayer();
}

// Follows the engine-player variant but sets no render mode or target camera; _videoPlayer stays
// null here, and _wxCGPlayer takes its place in the checks.
void WXVideoCameraTimelineBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (!StartPlayer(true)) return;
    _wxCGPlayer = _playerObject->GetComponent<WXCGPlayerController>();
    _playerObject->transform()->SetAsLastSibling();
    FindOverlay(maskGoCache, btnGoCache, [this] { OnClickGo(); });
    _wxCGPlayer->CGPlay();
}

void WXVideoCameraTimelineBehaviour::ProcessFrame(engine::Playable&, const engine::FrameData&) {
    // Written as a negated comparison, so a position that is not a number also counts as not
    // started.
    if (hasClickedBtn || _autoPaused || _wxCGPlayer == nullptr || maskGoCache == nullptr ||
        !(_wxCGPlayer->playPosition > 0))
        return;
    _autoPaused = true;
    maskGoCache->SetActive(true);
    btnGoCache->SetActive(true);
    if (mainCamera) mainCamera->cullingMask = 0;
    _wxCGPlayer->Pause();
    if (TimelineManager* m = TimelineManager::Existing()) m->IsPlaying(false);
}

void WXVideoCameraTimelineBehaviour::OnClickGo() {
    if (!_autoPaused || hasClickedBtn || _wxCGPlayer == nullptr) return;
    engine::DOScale(maskGoCache->transform(), {1.3f, 1.3f, 1.3f}, 1.0f);
    btnGoCache->SetActive(false);
    hasClickedBtn = true;
    _wxCGPlayer->CGPlay();
    if (TimelineManager* m = TimelineManager::Existing()) m->IsPlaying(true);
}

void WXVideoCameraTimelineBehaviour::OnBehaviourPause(engine::Playable&, const engine::FrameData&) {
    maskGoCache = btnGoCache = nullptr;
    _wxCGPlayer = nullptr;
    StopPlayer();
}

std::shared_ptr<engine::Playable> VideoTimelineClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    // Each graph gets its own behaviour, so _hasRun starts false. The values are copied now: a
    // skipTime assigned to the clip later does not reach this behaviour.
    auto b = std::make_shared<VideoTimelineBehaviour>();
    b->_timeLineInstanceId = _timelineInstanceID;
    b->videoPlayerPrefab = videoPlayerPrefab;
    b->VideoClipName = VideoClipName;
    b->showSkipBtn = showSkipBtn;
    b->skipTime = skipTime;
    return graph.Create(std::move(b));
}

std::shared_ptr<engine::Playable> VideoCameraTimelineClip::CreatePlayable(engine::PlayableGraph& graph,
                                                                         engine::GameObject*) {
    auto b = std::make_shared<VideoCameraTimelineBehaviour>();
    b->_timeLineInstanceId = _timelineInstanceID;
    b->videoPlayerPrefab = videoPlayerPrefab;
    b->VideoClipName = VideoClipName;
    return graph.Create(std::move(b));
}

std::shared_ptr<engine::Playable> WXVideoCameraTimelineClip::CreatePlayable(engine::PlayableGraph& graph,
                                                                           engine::GameObject*) {
    auto b = std::make_shared<WXVideoCameraTimelineBehaviour>();
    b->_timeLineInstanceId = _timelineInstanceID;
    // The platform's template goes into the shared field, so StartPlayer needs no second lookup
    // path.
    b->videoPlayerPrefab = wxVideoPlayerPrefab;
    b->VideoClipName = VideoClipName;
    return graph.Create(std::move(b));
}

// The video and the player's template come with the cut-scene's pack.
Framework::Tasks::Task<void> VideoTimelineClip::CollectAssetsAsync(std::vector<std::string>& keys) {
    if (!VideoClipName.empty()) keys.push_back(VideoClipName);
    // A clip without a video asks for no template either, in line with StartPlayer, which gives up
    // when either name is empty.
    if (!VideoClipName.empty() && !videoPlayerPrefab.empty()) keys.push_back(videoPlayerPrefab);
    return {};
}

// Reports the template alone, since the platform player opens the video by its name and not from
// the pack.
Framework::Tasks::Task<void> WXVideoCameraTimelineClip::CollectAssetsAsync(std::vector<std::string>& keys) {
    if (!VideoClipName.empty() && !wxVideoPlayerPrefab.empty()) keys.push_back(wxVideoPlayerPrefab);
    return {};
}

void VideoTrack::AssignSkipTimes() {
    // The cast also matches both camera variants, as they derive from VideoTimelineClip. Other
    // assets on the track are passed over.
    for (auto& clip : clips)
        if (auto* video = dynamic_cast<VideoTimelineClip*>(clip.asset.get())) video->skipTime = clip.end;
}

void RegisterVideoComponentKinds() {
    // The typed null pointer only carries the component type into the lambda and is never
    // dereferenced. Kinds already registered are kept, so repeated calls are harmless.
    auto component = [](const char* kind, auto* typed) {
        using T = std::remove_pointer_t<decltype(typed)>;
        if (!engine::ComponentRegistry::Has(kind)) engine::ComponentRegistry::Register<T>(kind);
    };
    component("VideoPlayer", static_cast<engine::VideoPlayer*>(nullptr));
    component("WXCGPlayerController", static_cast<WXCGPlayerController*>(nullptr));
    component("Button", static_cast<engine::Button*>(nullptr));
    component("CanvasGroup", static_cast<engine::CanvasGroup*>(nullptr));
}

void RegisterVideoTimelineClipKinds(TimelineReaderKinds& kinds) {
    RegisterVideoComponentKinds();
    kinds.tracks["VideoTrack"] = [] { return std::make_shared<VideoTrack>(); };
    // One generic reader serves the three clip kinds, since their fields all live in
    // VideoTimelineClip. The kind lambdas copy it, because they outlive this function.
    auto read = [](auto clip, const nlohmann::json& c) {
        clip->videoPlayerPrefab = TimelineReaderString(c, "videoPlayerPrefab");
        clip->wxVideoPlayerPrefab = TimelineReaderString(c, "wxVideoPlayerPrefab");
        clip->VideoClipName = TimelineReaderString(c, "VideoClipName");
        clip->showSkipBtn = TimelineReaderBool(c, "showSkipBtn", true);
        // The track's rule: a video clip skips to its own end.
        clip->skipTime = TimelineReaderNumber(c, "end", true);
        return clip;
    };
    kinds.clips["VideoTimelineClip"] = [read](const nlohmann::json& c, int) {
        return read(std::make_shared<VideoTimelineClip>(), c);
    };
    kinds.clips["VideoCameraTimelineClip"] = [read](const nlohmann::json& c, int) {
        return read(std::make_shared<VideoCameraTimelineClip>(), c);
    };
    kinds.clips["WXVideoCameraTimelineClip"] = [read](const nlohmann::json& c, int) {
        return read(std::make_shared<WXVideoCameraTimelineClip>(), c);
    };
}

}  // namespace story
