#pragma once
// The opening video and the splash: the players play a video, offer a skip
// button, fade out through a white flash, report start, end, skip and speed
// changes to analytics, and tell their owners when they are done.
// CgLoginController shows the opening video once per installation.
//
// Ftue once rule: on a mainland channel the ftue start and end events go out
// only while the preferences "ftue_CG_start" / "ftue_CG_end" are not 1;
// elsewhere every time. Sending sets the preference.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "runtime/core/enumerator.h"
#include "runtime/core/singleton_instance_base.h"

namespace engine {
class AudioListener;
class AudioSource;
class Camera;
class GameObject;
class Image;
class PlayableDirector;
class Text;
class VideoPlayer;
struct VideoClip;
}  // namespace engine

// What the players read of the rest of the game.
struct VideoHooks {
    // The user's background-music switch is off (UserInfoArchive.IsBGMClose).
    std::function<bool()> isBgmClosed;
    // The built-in start-up text of an id, shaped for right-to-left on request.
    std::function<std::string(int, bool)> getPreloadText;
    // The game's scene manager: an asynchronous load (releasing what the
    // previous scene held) with its before- and after-load events, and an
    // unload. Unset, the engine's own scene calls stand in.
    std::function<void(const std::string& scene, bool release)> loadSceneAsync;
    std::function<void(const std::string& scene)> unloadSceneAsync;
    static void Install(VideoHooks hooks);
    static VideoHooks Current();
};

class CGPlayerController : public engine::Component {
public:
    engine::GameObject* CGPlayer = nullptr;
    engine::VideoPlayer* CGVideoPlayer = nullptr;
    engine::GameObject* btnObj = nullptr;
    engine::Camera* _camera = nullptr;
    engine::Image* _exitEffect = nullptr;
    bool stopPlay = false;
    static inline std::atomic<bool> isDestroy{false};

    void registerFinish(std::function<void()> action) { finishAct = std::move(action); }
    void SetSkipBtnState(bool on);
    void SkipCG();
    // A press of the skip button.
    void PressSkip();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Play();
    Framework::Tasks::Routine ExitEffect();
    std::function<void()> finishAct;
    bool skipBound_ = false;
};

class CGTimelineControl : public engine::Component {
public:
    engine::PlayableDirector* curDirector = nullptr;
    engine::Text* subtitle = nullptr;
    engine::VideoPlayer* videoPlayer = nullptr;
    engine::GameObject* skipBtn = nullptr;
    engine::Text* textSkip = nullptr;
    std::string cg_type;
    float timeTarget = 8;
    int playSpeed = 1;
    bool isStop = false;
    // The subtitle switch; a subtitle request is ignored while it is off.
    bool isShowSubtitle = true;
    double showsubtitleTime = 0;
    double showSubTitleTimeCount = 0;

    void registerFinish(std::function<void()> action) { finishAct = std::move(action); }
    void setSkipCallBack(std::function<void()> action) { skipCallBack = std::move(action); }
    void SkipVideo();
    void SpeedUpPlayVideo();
    void QuitPlayVideo();
    void SpeedUpTimeLine(float deltaTime);
    void GetUILanguageID(int id, double time);
    void DisableSutitle();
    void PlayVideoClip(std::shared_ptr<const engine::VideoClip> clip);
    bool subtitleShown() const { return subtitleOn_; }

protected:
    void Start() override;
    void Update() override;

private:
    void SceneSteps();
    Framework::Tasks::Routine ShowSkipLater();
    std::function<void()> finishAct;
    std::function<void()> skipCallBack;
    bool subtitleOn_ = false;
};

class WXCGPlayerController : public engine::Component {
public:
    engine::GameObject* btnObj = nullptr;
    engine::Image* _exitEffect = nullptr;
    bool useDataCollection = true;
    bool autoPlay = true;
    std::string videoURL;
    std::string videoData;
    bool isPlaying = false;
    bool isPaused = false;
    float playPosition = 0;
    float playDuration = 0;
    static inline std::atomic<bool> isDestroy{false};

    void registerPlay(std::function<void()> action) { _playCallback = std::move(action); }
    void registerFinish(std::function<void()> action) { finishAct = std::move(action); }
    void SetSkipBtnState(bool on);
    void CGPlay();
    void SkipCG();
    void Pause() {}
    void ResumePlay() {}
    void WXOnFullscreenVideoEnd();
    void WXPlayFullscreenVideo(const std::string&) {}
    void WXPlayResourcesFullscreenVideo(const std::string&) {}

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Framework::Tasks::Routine ExitEffect();
    std::function<void()> _playCallback;
    std::function<void()> finishAct;
};

class CgLoginController : public Global::SingletonInstanceBase {
public:
    static constexpr const char* PlayedKey = "HasCGBeenPlayed";

    void Init() override { _isInitialized = true; }
    void OnDestroy() override { Exit(); }
    bool IsInitialized() const override { return _isInitialized; }

    void Enter();
    void Exit();
    void RegisterAndExecute(std::function<void(bool)> callback);
    void SwitchAudioListen();
    void ApplySkip() {}
    bool Enable() const { return _enable; }
    // The mini-game platform's variant (no start-up path of this build picks it).
    void EnterWX();
    CGPlayerController* playerController() const { return _playerController.get(); }

private:
    void OnEnd();
    std::atomic<bool> _isInitialized{false};
    bool _enable = false;
    engine::ObjectRef<engine::GameObject> _cgGo;
    engine::ObjectRef<engine::AudioListener> _cgAudioListener;
    engine::ObjectRef<CGPlayerController> _playerController;
    engine::ObjectRef<WXCGPlayerController> _wxPlayerController;
    std::vector<std::function<void(bool)>> _cgStateListeners;
};

class SplashPlay : public engine::Component {
public:
    float DelayTime = 2;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Framework::Tasks::Routine HideLater();
};

class SplashCGPlayer : public engine::Component {
public:
    engine::VideoPlayer* CGVideoPlayer = nullptr;
    engine::AudioSource* CGVideoAudio = nullptr;
    bool stopPlay = false;
    static constexpr const char* NextScene = "AppMain";

protected:
    void Awake() override;
    void Update() override;

private:
    Framework::Tasks::Routine FadeAndLoad();
};
