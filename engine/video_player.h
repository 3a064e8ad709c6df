#pragma once
// Headless video playback: a video player that plays a clip of a given length
// on the virtual clock (frame -1 until it starts, then advancing with the
// frame time times its speed, stopping at the end; its sound track plays on
// an engine/audio.h source). The timeline director is engine/timeline.h's.

#include <functional>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/renderer.h"
#include "engine/timeline.h"

namespace engine {

class Camera;

struct VideoClip {
    static constexpr const char* kAssetKind = "videoclip";

    std::string name;
    double length = 0;  // seconds
    float frameRate = 30;

    // The clip an asset of kAssetKind holds ({"length": seconds, "frameRate"}),
    // named `name` (the asset's name when empty); null when it is no readable clip.
    static std::shared_ptr<const VideoClip> FromAsset(const Object* asset, std::string name = {});
};

class VideoPlayer : public Component {
public:
    enum class AudioOutputMode { None = 0, AudioSource = 1, Direct = 2 };
    // Where the picture goes; headless it only records the choice.
    enum class RenderMode { CameraFarPlane = 0, CameraNearPlane = 1, RenderTexture = 2 };

    std::shared_ptr<const VideoClip> clip;
    float playbackSpeed = 1;
    float targetCameraAlpha = 1;
    RenderMode renderMode = RenderMode::RenderTexture;
    Camera* targetCamera = nullptr;
    AudioOutputMode audioOutputMode = AudioOutputMode::AudioSource;
    // A clip that cannot be played reports here when Play is called.
    bool failToPlay = false;
    std::string failMessage = "cannot decode the clip";

    std::function<void(VideoPlayer*)> started;
    std::function<void(VideoPlayer*, const std::string&)> errorReceived;

    void Play();
    void Pause();
    void Stop();
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    long frame() const { return frame_; }
    double time() const { return time_; }
    void SetTime(double t) { time_ = t; }
    // The picture it renders into: none until the first frame is decoded.
    std::shared_ptr<const Texture> texture() const { return frame_ >= 0 ? texture_ : nullptr; }

protected:
    void Update() override;

private:
    bool playing_ = false;
    bool paused_ = false;
    long frame_ = -1;
    double time_ = 0;
    std::shared_ptr<const Texture> texture_ = std::make_shared<Texture>("VideoTexture");
};

}  // namespace engine
