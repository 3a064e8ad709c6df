/*
 * Plays the opening video and the splash, and hands control on when they end. In the two
 * video-driven controllers Update watches for the end of playback, while the WX controller is told
 * of it by a call; a skip or an end then leads to a fade coroutine or to the scene steps, and from
 * there to the owner's callback. CgLoginController creates the player object, registers its own
 * Exit as the finish callback and tells its listeners true at the start and false at the end.
 * Coroutines hold an ObjectRef to their component and test it after a wait, because the component
 * may be destroyed meanwhile. Game services come in through the process-wide VideoHooks, where an
 * unset hook has a fallback.
 */
#include "startup/video/cg_players.h"

#include <mutex>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/resources.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "engine/tween_shortcuts.h"
#include "engine/ui_graphics.h"
#include "engine/video_player.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/prefs.h"
#include "runtime/platform/util.h"
#include "services/analytics/data_collect_manager.h"
#include "services/stopwatch/process_stream_watch_manager.h"

using Framework::Tasks::CoScheduler;
using Framework::Tasks::Routine;
using Framework::Tasks::WaitForSeconds;
using Record = DataCollectManager::Record;

namespace {

// Guards g_hooks, which Install and Current reach from any thread.
std::mutex g_hooksMutex;
VideoHooks g_hooks;

bool Mainland() { return Core::Util::IsMainlandChannel(); }
// An unset hook counts as music on, so the videos play with sound by default.
bool BgmClosed() {
    VideoHooks h = VideoHooks::Current();
    return h.isBgmClosed && h.isBgmClosed();
}

// Builds a flat record of strings; if a key is given twice, the later value wins.
Record Fields(std::initializer_list<std::pair<const char*, std::string>> kv) {
    Record r = Record::object();
    for (const auto& [k, v] : kv) r[k] = v;
    return r;
}

// Like the two helpers below, does nothing when there is no collector instance, so playback does
// not depend on analytics.
void Send(const std::string& name, const Record& r, bool needLevel = false) {
    if (auto* dc = DataCollectManager::Instance()) dc->SafeSendEvent(name, r, false, needLevel, std::nullopt);
}
void Tidy(const std::string& name, const Record& r, bool needLevel = false) {
    if (auto* dc = DataCollectManager::Instance()) dc->SendTidyEvent(name, r, false, needLevel);
}
void Device(const std::string& ftue) {
    if (auto* dc = DataCollectManager::Instance()) dc->SendFtueDeviceDataCollect(ftue);
}

// The once rule: true when the event is to go out now; the preference is set either way.
bool Once(const char* key) {
    // The read has to come before the write below, or the event would never go out on a mainland
    // channel. There a first call returns true and stores 1, and a second returns false; on other
    // channels both return true.
    const bool send = !Mainland() || Core::Prefs::GetInt(key, 0) != 1;
    Core::Prefs::SetInt(key, 1);
    return send;
}

// Reports the start in one of two forms: tidy events carry cgType, the others also write a log
// line. The "cg" event goes out on every call; only the "ftue" event is subject to Once.
void StartEvents(bool tidy, const std::string& cgType = {}, bool device = true) {
    if (tidy) {
        Tidy("cg", Fields({{"action", "start"}, {"cg_type", cgType}}));
    } else {
        Send("cg", Fields({{"action", "start"}}));
        ZBDebug::Log("cg action:start");
    }
    if (Once("ftue_CG_start")) {
        Record r = Fields({{"ftue_name", "ftue_CG_start"}});
        if (tidy) {
            Tidy("ftue", r, true);
        } else {
            Send("ftue", r, true);
            if (device) Device("ftue_CG_start");
            ZBDebug::Log("ftue ftue_name:ftue_CG_start");
        }
    }
}

void EndEvents(bool tidy, const std::string& cgType = {}) {
    if (tidy) {
        Tidy("cg", Fields({{"action", "end"}, {"cg_type", cgType}}));
    } else {
        Send("cg", Fields({{"action", "end"}}));
        ZBDebug::Log("cg action:end");
    }
    if (Once("ftue_CG_end")) {
        Record r = Fields({{"ftue_name", "ftue_CG_end"}});
        if (tidy) {
            Tidy("ftue", r, true);
            return;
        }
        // On a mainland channel a skip is sent under the same ftue_name, so ftue_result is what
        // tells "end" from "skip".
        if (Mainland()) r["ftue_result"] = "end";
        Send("ftue", r, true);
        Device("ftue_CG_end");
        ZBDebug::Log("ftue ftue_name:ftue_CG_end");
    }
}

// Does not go through Once, so the event goes out on each call. The device report is named
// ftue_CG_skip on every channel, even where the event itself is named ftue_CG_end.
void SkipEvents() {
    Record r = Mainland() ? Fields({{"ftue_name", "ftue_CG_end"}, {"ftue_result", "skip"}})
                          : Fields({{"ftue_name", "ftue_CG_skip"}});
    Send("ftue", r, true);
    Device("ftue_CG_skip");
    ZBDebug::Log("ftue ftue_name:ftue_CG_skip");
}

// Accepts null, so buttons and images left unassigned are simply passed over.
void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

// Replaces the whole set: a hook left empty in the argument becomes unset even if it was installed
// before.
void VideoHooks::Install(VideoHooks hooks) {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    g_hooks = std::move(hooks);
}

// Returns a copy, so callers run the hooks after the lock is released. A hook may therefore call
// Install or Current itself without deadlock.
VideoHooks VideoHooks::Current() {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    return g_hooks;
}

// --- CGPlayerController ---

void CGPlayerController::Start() {
    // The flag is static and outlives an instance. If the true left by an earlier OnDestroy were
    // not cleared, ExitEffect would stop after its first wait and finishAct would never run.
    isDestroy = false;
    Show(btnObj, false);
    Play();
}

// Reports the start before looking for the player, so the event goes out even if CGPlayer has no
// VideoPlayer.
void CGPlayerController::Play() {
    StartEvents(false);
    CGVideoPlayer = CGPlayer ? CGPlayer->GetComponent<engine::VideoPlayer>() : nullptr;
    if (CGVideoPlayer) {
        CGVideoPlayer->SetEnabled(false);
        CGVideoPlayer->Pause();
        CGVideoPlayer->SetEnabled(true);
    }
    Show(btnObj, false);
    skipBound_ = true;
    if (CGVideoPlayer) {
        // The music switch is read once, here; changing it during the video has no effect on the
        // sound.
        CGVideoPlayer->audioOutputMode =
            BgmClosed() ? engine::VideoPlayer::AudioOutputMode::None : engine::VideoPlayer::AudioOutputMode::AudioSource;
        CGVideoPlayer->Play();
    }
}

void CGPlayerController::PressSkip() {
    // A press counts only after Play has run and while the button is visible. Play leaves the
    // button hidden, so something like SetSkipBtnState(true) has to show it first.
    if (skipBound_ && btnObj && btnObj->activeSelf()) SkipCG();
}

void CGPlayerController::SetSkipBtnState(bool on) { Show(btnObj, on); }

void CGPlayerController::Update() {
    if (stopPlay || !CGVideoPlayer) return;
    // A frame of -1 means that no picture has been shown yet. Without this test a player still
    // preparing, which is not playing either, would be taken for finished.
    if (CGVideoPlayer->frame() == -1 || CGVideoPlayer->isPlaying()) return;
    EndEvents(false);
    // SkipCG tests the same flag, so a run ends either by skip or by playing out, with one set of
    // events and one ExitEffect.
    stopPlay = true;
    CoScheduler::Instance()->Async(ExitEffect());
}

void CGPlayerController::SkipCG() {
    if (stopPlay) return;
    SkipEvents();
    stopPlay = true;
    CoScheduler::Instance()->Async(ExitEffect());
}

// Fades the overlay in, stops the video behind it, calls the owner, then fades out. The fades last
// 0.3 s and the waits 0.35 s, so the overlay is opaque before the picture goes.
Routine CGPlayerController::ExitEffect() {
    engine::ObjectRef<CGPlayerController> self(this);
    if (_exitEffect) {
        _exitEffect->color.a = 0;
        Show(_exitEffect->gameObject(), true);
        engine::DOFade(_exitEffect, 1, 0.3f);
    }
    co_yield WaitForSeconds{0.35f};
    if (!self.get() || isDestroy) co_return;
    Show(btnObj, false);
    if (CGVideoPlayer) {
        CGVideoPlayer->Stop();
        CGVideoPlayer->SetEnabled(false);
    }
    // From here the camera clears only depth, so what other cameras have drawn beneath it can show
    // through.
    if (_camera) _camera->clearFlags = engine::CameraClearFlags::Depth;
    if (finishAct) finishAct();
    // finishAct may destroy this object, as CgLoginController::Exit does, so the reference is
    // tested again before any member is used.
    if (!self.get()) co_return;
    if (_exitEffect) engine::DOFade(_exitEffect, 0, 0.3f);
    co_yield WaitForSeconds{0.35f};
}

void CGPlayerController::OnDestroy() { isDestroy = true; }

// --- CGTimelineControl ---

void CGTimelineControl::Start() {
    // An assigned director is left as it is; only one found on this object is started here.
    if (!curDirector) {
        curDirector = GetComponent<engine::PlayableDirector>();
        if (curDirector) curDirector->Play();
    }
    VideoHooks hooks = VideoHooks::Current();
    if (textSkip) textSkip->text = hooks.getPreloadText ? hooks.getPreloadText(141, true) : "";
    Show(skipBtn, false);
    CoScheduler::Instance()->Async(ShowSkipLater());
    if (subtitle) subtitle->text.clear();
    StartEvents(true, cg_type);
}

Routine CGTimelineControl::ShowSkipLater() {
    engine::ObjectRef<CGTimelineControl> self(this);
    co_yield WaitForSeconds{timeTarget};
    // If the video ended or was skipped during the wait, the button stays hidden.
    if (self.get() && !isStop) Show(skipBtn, true);
}

void CGTimelineControl::Update() {
    if (isStop) return;
    if (videoPlayer && videoPlayer->frame() != -1 && !videoPlayer->isPlaying()) {
        // Set before QuitPlayVideo so that later updates return at once and the end is handled a
        // single time.
        isStop = true;
        QuitPlayVideo();
        return;
    }
    const float dt = engine::Time::deltaTime();
    if (playSpeed == 2) SpeedUpTimeLine(dt);
    if (subtitleOn_) {
        // At double speed a subtitle's time runs twice as fast to match the video: one requested
        // for 3 seconds disappears after about 1.5.
        showSubTitleTimeCount += playSpeed == 2 ? 2.0 * dt : dt;
        if (showSubTitleTimeCount > showsubtitleTime) {
            // Only this subtitle's display ends; later subtitles still show.
            subtitleOn_ = false;
            if (subtitle) {
                subtitle->text.clear();
                Show(subtitle->gameObject(), false);
            }
        }
    }
}

// Copies the video's own time to the director instead of adding up the elapsed time, so the two
// cannot drift apart.
void CGTimelineControl::SpeedUpTimeLine(float) {
    if (curDirector && videoPlayer) curDirector->time = videoPlayer->time();
}

// Toggles between speeds 1 and 2. The event is named after the new speed: "speed" on going to 2,
// "recovery" on going back to 1.
void CGTimelineControl::SpeedUpPlayVideo() {
    playSpeed = playSpeed == 1 ? 2 : 1;
    Tidy("cg", Fields({{"action", playSpeed == 2 ? "speed" : "recovery"}, {"cg_type", cg_type}}));
    if (videoPlayer) {
        videoPlayer->playbackSpeed = static_cast<float>(playSpeed);
        videoPlayer->Play();
    }
}

void CGTimelineControl::SceneSteps() {
    // The temporary scene is created before CGPlayScene is unloaded, so a scene is still there
    // once it is gone. The event comes last, when TempScene already exists for its listeners.
    engine::SceneManager::CreateScene("TempScene");
    if (const VideoHooks hooks = VideoHooks::Current(); hooks.unloadSceneAsync) {
        hooks.unloadSceneAsync("CGPlayScene");
    } else {
        engine::Scene cg = engine::SceneManager::GetSceneByName("CGPlayScene");
        if (cg.IsValid()) engine::SceneManager::UnloadScene(cg);
    }
    Core::Event::EventManager::Instance()->DispatchEvent(Core::Event::GameEventDef::CreatedTempScene);
}

// The video played to its end. Only one callback runs: skipCallBack if it is set, otherwise
// finishAct, so an owner that sets both hears of a normal end through skipCallBack.
void CGTimelineControl::QuitPlayVideo() {
    EndEvents(true, cg_type);
    SceneSteps();
    if (skipCallBack) skipCallBack();
    else if (finishAct) finishAct();
}

void CGTimelineControl::SkipVideo() {
    // Stops Update first, so a video that stops playing during the scene steps is not also
    // reported as a normal end.
    isStop = true;
    SceneSteps();
    Tidy("cg", Fields({{"action", "skip"}, {"cg_type", cg_type}}));
    Tidy("ftue", Fields({{"ftue_name", "ftue_CG_skip"}}));
    if (skipCallBack) skipCallBack();
}

void CGTimelineControl::PlayVideoClip(std::shared_ptr<const engine::VideoClip> clip) {
    if (!clip || !videoPlayer) return;
    videoPlayer->clip = std::move(clip);
    engine::ObjectRef<CGTimelineControl> self(this);
    // The handler stays with the player and may run after this component is gone, so it holds a
    // reference and not this. A playback error is treated as a skip, which lets the game go on
    // instead of waiting for a video that cannot play.
    videoPlayer->errorReceived = [self](engine::VideoPlayer*, const std::string& message) {
        ZBDebug::Log("Video Player Error:" + message);
        if (auto* c = self.get()) c->SkipVideo();
    };
    Show(videoPlayer->gameObject(), true);
}

// Shows the preload text of an id for time seconds of video. A new request replaces the subtitle
// on screen and restarts its count.
void CGTimelineControl::GetUILanguageID(int id, double time) {
    if (!isShowSubtitle || !subtitle) return;
    VideoHooks hooks = VideoHooks::Current();
    subtitle->text = hooks.getPreloadText ? hooks.getPreloadText(id, true) : "";
    Show(subtitle->gameObject(), true);
    showsubtitleTime = time;
    showSubTitleTimeCount = 0;
    subtitleOn_ = true;
}

// Clears the current subtitle and also turns the switch off, so later GetUILanguageID calls are
// ignored; nothing in this class turns it on again.
void CGTimelineControl::DisableSutitle() {
    if (subtitle) {
        subtitle->text.clear();
        Show(subtitle->gameObject(), false);
    }
    subtitleOn_ = false;
    isShowSubtitle = false;
}

// --- WXCGPlayerController ---

void WXCGPlayerController::Start() {
    isDestroy = false;
    Show(btnObj, false);
    if (autoPlay) CGPlay();
}

void WXCGPlayerController::SetSkipBtnState(bool on) { Show(btnObj, on); }

// Drawing the video is left to _playCallback; this class only reports the start and keeps the
// state.
void WXCGPlayerController::CGPlay() {
    if (useDataCollection) StartEvents(false);
    Show(btnObj, false);
    isPlaying = true;
    if (_playCallback) _playCallback();
}

void WXCGPlayerController::WXOnFullscreenVideoEnd() {
    if (useDataCollection) EndEvents(false);
    CoScheduler::Instance()->Async(ExitEffect());
}

void WXCGPlayerController::SkipCG() {
    if (useDataCollection) SkipEvents();
    CoScheduler::Instance()->Async(ExitEffect());
}

Routine WXCGPlayerController::ExitEffect() {
    engine::ObjectRef<WXCGPlayerController> self(this);
    if (_exitEffect) {
        _exitEffect->color.a = 0;
        Show(_exitEffect->gameObject(), true);
        engine::DOFade(_exitEffect, 1, 0.3f);
    }
    co_yield WaitForSeconds{0.35f};
    if (!self.get()) co_return;
    // Cleared before the isDestroy test, so a component that is still reachable does not go on
    // reporting that it is playing.
    isPlaying = false;
    if (isDestroy) co_return;
    Show(btnObj, false);
    if (_exitEffect) engine::DOFade(_exitEffect, 0, 0.3f);
    // The owner is called last, because it may destroy this object and nothing may touch a member
    // afterwards.
    if (finishAct) finishAct();
}

void WXCGPlayerController::OnDestroy() { isDestroy = true; }

// --- CgLoginController ---

void CgLoginController::Enter() {
    if (_enable) return;
    _enable = Core::Prefs::GetInt(PlayedKey, 0) == 0;
    if (!_enable) return;
    engine::GameObject* go = engine::Resources::Instantiate("CGPlayer");
    if (!go) return;
    go->SetName("CGPlayer");
    _cgGo = go;
    _cgAudioListener = go->GetComponentInChildren<engine::AudioListener>(true);
    // The object has to survive scene changes while the video plays; Exit destroys it explicitly.
    engine::Object::DontDestroyOnLoad(go);
    if (auto* cam = go->GetComponentInChildren<engine::Camera>(true)) {
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = engine::Color(0, 0, 0, 1);
    }
    _playerController = go->GetComponent<CGPlayerController>();
    // The player's finish leads through OnEnd to Exit, which marks the video as played and
    // destroys the object created here.
    if (auto* p = _playerController.get()) p->registerFinish([this] { OnEnd(); });
    if (Core::Util::IsMainlandChannel())
        if (auto* t = go->GetComponentInChildren<CGTimelineControl>(true)) t->DisableSutitle();
}

// Shares _enable and PlayedKey with Enter, so only one of the two variants can be active and
// having seen either counts for both. It looks up no audio listener, so SwitchAudioListen has
// nothing to disable here.
void CgLoginController::EnterWX() {
    if (_enable) return;
    _enable = Core::Prefs::GetInt(PlayedKey, 0) == 0;
    if (!_enable) return;
    engine::GameObject* go = engine::Resources::Instantiate("WXCGPlayer");
    if (!go) return;
    go->SetName("WXCGPlayer");
    _cgGo = go;
    engine::Object::DontDestroyOnLoad(go);
    if (auto* cam = go->GetComponentInChildren<engine::Camera>(true)) {
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        // The alpha is 0, where Enter uses an opaque black.
        cam->backgroundColor = engine::Color(0, 0, 0, 0);
    }
    _wxPlayerController = go->GetComponent<WXCGPlayerController>();
    if (auto* p = _wxPlayerController.get()) p->registerFinish([this] { OnEnd(); });
    if (Core::Util::IsMainlandChannel())
        if (auto* t = go->GetComponentInChildren<CGTimelineControl>(true)) t->DisableSutitle();
}

// A listener hears true at once and false from Exit. When no video is active it is neither called
// nor kept, so a caller that must proceed in that case has to check Enable().
void CgLoginController::RegisterAndExecute(std::function<void(bool)> callback) {
    if (!callback || !_enable) return;
    _cgStateListeners.push_back(callback);
    callback(true);
}

void CgLoginController::OnEnd() { Exit(); }

void CgLoginController::Exit() {
    if (!_enable) return;
    Core::Prefs::SetInt(PlayedKey, 1);
    // Cleared before the listeners run: if one of them calls Exit again it returns at once, and a
    // RegisterAndExecute made from a listener is ignored.
    _enable = false;
    // The list is moved to a local, so the loop does not walk a member that a callback could
    // change.
    auto listeners = std::move(_cgStateListeners);
    _cgStateListeners.clear();
    for (auto& l : listeners) l(false);
    // Destroyed only after the listeners have run, so they can still reach the player object.
    if (auto* go = _cgGo.get()) engine::Object::Destroy(go);
    _cgGo = nullptr;
    _playerController = nullptr;
    _wxPlayerController = nullptr;
    _cgAudioListener = nullptr;
}

void CgLoginController::SwitchAudioListen() {
    if (auto* l = _cgAudioListener.get()) l->SetEnabled(false);
}

// --- Splash ---

void SplashPlay::Awake() {
    auto* watch = ProcessStreamWatchManager::Instance();
    watch->BeginStreamWatch(1);
    watch->Watch(1, 1001);
}

// Recorded when the object is destroyed, not when HideLater merely deactivates it.
void SplashPlay::OnDestroy() { ProcessStreamWatchManager::Instance()->Watch(1, 1002); }

void SplashPlay::Start() { CoScheduler::Instance()->Async(HideLater()); }

Routine SplashPlay::HideLater() {
    engine::ObjectRef<SplashPlay> self(this);
    co_yield WaitForSeconds{DelayTime};
    if (self.get()) gameObject()->SetActive(false);
}

void SplashCGPlayer::Awake() {
    CGVideoPlayer = GetComponent<engine::VideoPlayer>();
    CGVideoAudio = GetComponent<engine::AudioSource>();
    if (!CGVideoPlayer) return;
    CGVideoPlayer->SetEnabled(false);
    CGVideoPlayer->Pause();
    if (CGVideoAudio) CGVideoAudio->Stop();
    CGVideoPlayer->SetEnabled(true);
    engine::ObjectRef<SplashCGPlayer> self(this);
    // The sound starts when the player reports that it has started, so it does not run ahead of
    // the picture. The music switch is read at that moment.
    CGVideoPlayer->started = [self](engine::VideoPlayer*) {
        auto* s = self.get();
        if (s && s->CGVideoAudio && !BgmClosed()) s->CGVideoAudio->Play();
    };
    CGVideoPlayer->targetCameraAlpha = 1;
    CGVideoPlayer->Play();
}

void SplashCGPlayer::Update() {
    if (stopPlay || !CGVideoPlayer) return;
    if (CGVideoPlayer->frame() == -1 || CGVideoPlayer->isPlaying()) return;
    // Set before the coroutine starts, since Update keeps running during the fade and would
    // otherwise start another one each frame.
    stopPlay = true;
    CoScheduler::Instance()->Async(FadeAndLoad());
}

Routine SplashCGPlayer::FadeAndLoad() {
    engine::ObjectRef<SplashCGPlayer> self(this);
    // The camera's alpha falls to 0 over one second.
    for (float t = 0; t < 1.0f;) {
        co_yield nullptr;
        if (!self.get()) co_return;
        t += engine::Time::deltaTime();
        // With steps of 0.4 s the alpha goes to about 0.6, then 0.2; the third step brings t to
        // 1.2 and the alpha to exactly 0, never below.
        CGVideoPlayer->targetCameraAlpha = t >= 1.0f ? 0.0f : 1.0f - t;
    }
    if (CGVideoAudio) CGVideoAudio->Stop();
    // Loads only after the fade is complete. Without a hook the engine's single-mode load replaces
    // the current scene.
    if (const VideoHooks hooks = VideoHooks::Current(); hooks.loadSceneAsync) hooks.loadSceneAsync(NextScene, true);
    else engine::SceneManager::LoadScene(NextScene, engine::LoadSceneMode::Single);
}
