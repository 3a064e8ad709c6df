#include "story/timeline/video_timeline_clip.h"

#include <nlohmann/json.hpp>

#include "content/requests/asset_request_pack.h"
#include "data/storage/archive.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/event_system.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween_shortcuts.h"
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
    TimelineManager* m = TimelineManager::Existing();
    if (m == nullptr || !m->timelineSkip || !m->timelineSkip->IsSowing) return;
    m->timelineSkip->HideTimelineSkipUi();
}

}  // namespace

VideoSkipButton::~VideoSkipButton() = default;

// A graph dropped without the clip's stop still takes its objects down: their
// buttons call back into the behaviour.
VideoTimelineBehaviourBase::~VideoTimelineBehaviourBase() {
    if (_timer) _timer->cancel();
    if (_playerObject) engine::Object::DestroyImmediate(_playerObject.get());
}

VideoTimelineBehaviour::~VideoTimelineBehaviour() {
    if (cgSkipCanvas) engine::Object::DestroyImmediate(cgSkipCanvas.get());
}

bool VideoTimelineBehaviourBase::StartPlayer(bool platformPlayer) {
    if (videoPlayerPrefab.empty() || VideoClipName.empty()) return false;
    VideoTimelinePauseMusic();
    if (!engine::Application::isPlaying() || _hasRun) return false;
    _timer = Core::Manager::TimeManager::Instance()->updater(VideoTimelineHideCutsceneSkip);
    _hasRun = true;
    std::shared_ptr<const engine::VideoClip> video;
    AssetBundleMgr::AssetRequestPack* pack = TimelineAnalyzer::GetRequestPack(_timeLineInstanceId);
    engine::AssetRequestPtr request = pack ? pack->Get(VideoClipName, false) : nullptr;
    if (request && request->succeeded()) video = engine::VideoClip::FromAsset(request->asset(), VideoClipName);
    if (!video) {
        ZBDebug::LogWarning("VideoTimelineClip: no video \"" + VideoClipName + "\" in the cut-scene's assets");
        return false;
    }
    _playerObject = engine::GameObject::Create(videoPlayerPrefab);
    // Shown on the UI's video layer, when the interface is up.
    if (Global::Singleton::IsCreateInstance<UIManager>())
        if (engine::Transform* layer = Global::Singleton::GetInstance<UIManager>()->GetLayer(VideoUILayer))
            _playerObject->transform()->SetParent(layer, false);
    mainCamera = engine::Camera::main();
    if (mainCamera) mainCameraCullingMask = mainCamera->cullingMask;
    if (platformPlayer) {
        auto* wx = _playerObject->AddComponent<WXCGPlayerController>();
        // A cut-scene's video is no opening video: neither auto-play nor its analytics.
        wx->autoPlay = false;
        wx->useDataCollection = false;
        wx->videoURL = VideoClipName;
        return true;
    }
    _videoPlayer = _playerObject->AddComponent<engine::VideoPlayer>();
    _videoPlayer->clip = std::move(video);
    // Playback errors are not the cut-scene's concern.
    _videoPlayer->errorReceived = [](engine::VideoPlayer*, const std::string&) {};
    _videoPlayer->audioOutputMode = storage::UserInfoArchive::isBGMClose ? engine::VideoPlayer::AudioOutputMode::None
                                                                         : engine::VideoPlayer::AudioOutputMode::Direct;
    return true;
}

void VideoTimelineBehaviourBase::StopPlayer() {
    VideoTimelineResumeMusic();
    if (_timer) _timer->cancel();
    _timer.reset();
    if (!_playerObject) return;
    engine::Object::DestroyImmediate(_playerObject.get());
    _playerObject = {};
    _videoPlayer = nullptr;
    if (mainCamera) mainCamera->cullingMask = mainCameraCullingMask;
}

void VideoTimelineBehaviour::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData&) {
    if (!StartPlayer()) return;
    if (mainCamera) mainCamera->cullingMask = 0;
    _playerObject->transform()->SetAsFirstSibling();
    _videoPlayer->Play();
    if (!showSkipBtn) return;
    engine::PlayableDirector* director = playable.director;
    cgSkipCanvas = engine::GameObject::Create("CGSkipCanvas");
    engine::Object::DontDestroyOnLoad(cgSkipCanvas.get());
    // Its own screen-filling canvas, laid out at the game's reference size and tappable.
    cgSkipCanvas->AddComponent<engine::Canvas>();
    auto* scaler = cgSkipCanvas->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1334, 750};
    scaler->matchWidthOrHeight = 1;
    cgSkipCanvas->AddComponent<engine::GraphicRaycaster>();
    auto* button = cgSkipCanvas->AddComponent<VideoSkipButton>();
    const double to = skipTime;
    button->onClick = [director, to] {
        TimelineManager* m = TimelineManager::Existing();
        if (director != nullptr && m != nullptr && m->Director() == director)
            director->time = to - Global::FrameClock::Current().deltaTime();
    };
}

void VideoTimelineBehaviour::OnBehaviourPause(engine::Playable&, const engine::FrameData&) {
    const bool created = static_cast<bool>(_playerObject);
    StopPlayer();
    if (created && cgSkipCanvas) {
        engine::Object::DestroyImmediate(cgSkipCanvas.get());
        cgSkipCanvas = {};
    }
}

void VideoTimelineBehaviour::OnSkipClick() {
    if (cgSkipCanvas)
        if (auto* button = cgSkipCanvas->GetComponent<VideoSkipButton>()) button->Click();
}

void VideoTimelineBehaviourBase::MakeOverlay(engine::GameObject*& mask, engine::GameObject*& go,
                                             std::function<void()> onClick) {
    mask = engine::GameObject::Create("Mask");
    mask->transform()->SetParent(_playerObject->transform(), false);
    go = engine::GameObject::Create("Go");
    go->transform()->SetParent(_playerObject->transform(), false);
    mask->SetActive(false);
    go->SetActive(false);
    go->AddComponent<VideoSkipButton>()->onClick = std::move(onClick);
}

void VideoCameraTimelineBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (!StartPlayer()) return;
    _playerObject->transform()->SetAsLastSibling();
    MakeOverlay(maskGoCache, btnGoCache, [this] { OnClickGo(); });
    _videoPlayer->Play();
}

void VideoCameraTimelineBehaviour::ProcessFrame(engine::Playable&, const engine::FrameData&) {
    if (hasClickedBtn || _waiting || _videoPlayer == nullptr || _videoPlayer->frame() < 1) return;
    _waiting = true;
    maskGoCache->SetActive(true);
    btnGoCache->SetActive(true);
    if (mainCamera) mainCamera->cullingMask = 0;
    _videoPlayer->Pause();
    if (TimelineManager* m = TimelineManager::Existing()) m->IsPlaying(false);
}

void VideoCameraTimelineBehaviour::OnClickGo() {
    if (!_waiting || hasClickedBtn || _videoPlayer == nullptr) return;
    engine::DOScale(maskGoCache->transform(), {1.3f, 1.3f, 1.3f}, 1.0f);
    btnGoCache->SetActive(false);
    hasClickedBtn = true;
    _videoPlayer->Play();
    if (TimelineManager* m = TimelineManager::Existing()) m->IsPlaying(true);
}

void VideoCameraTimelineBehaviour::OnBehaviourPause(engine::Playable&, const engine::FrameData&) {
    maskGoCache = btnGoCache = nullptr;
    StopPlayer();
}

void WXVideoCameraTimelineBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (!StartPlayer(true)) return;
    _wxCGPlayer = _playerObject->GetComponent<WXCGPlayerController>();
    _playerObject->transform()->SetAsLastSibling();
    MakeOverlay(maskGoCache, btnGoCache, [this] { OnClickGo(); });
    _wxCGPlayer->CGPlay();
}

void WXVideoCameraTimelineBehaviour::ProcessFrame(engine::Playable&, const engine::FrameData&) {
    if (hasClickedBtn || _autoPaused || _wxCGPlayer == nullptr || !(_wxCGPlayer->playPosition > 0)) return;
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

Framework::Tasks::Task<void> VideoTimelineClip::CollectAssetsAsync(std::vector<std::string>& keys) {
    if (!VideoClipName.empty()) keys.push_back(VideoClipName);
    return {};
}

void VideoTrack::AssignSkipTimes() {
    for (auto& clip : clips)
        if (auto* video = dynamic_cast<VideoTimelineClip*>(clip.asset.get())) video->skipTime = clip.end;
}

void RegisterVideoTimelineClipKinds(TimelineReaderKinds& kinds) {
    kinds.tracks["VideoTrack"] = [] { return std::make_shared<VideoTrack>(); };
    auto read = [](auto clip, const nlohmann::json& c) {
        clip->videoPlayerPrefab = TimelineReaderString(c, "videoPlayerPrefab");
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
}

}  // namespace story
