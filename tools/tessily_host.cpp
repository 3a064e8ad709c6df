// Headless host: sets up the engine, runs frames on the virtual clock and
// logs what ran. Usage: tessily_host [frames]  (default 300, at 60 fps)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/application.h"
#include "engine/component.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "runtime/logging/zb_debug.h"

namespace {

// Stands in for the per-frame work of the runtime until its services are
// wired here: counts the callbacks it gets.
class HostHeartbeat : public engine::Component {
public:
    int updates = 0;
    int fixedUpdates = 0;

protected:
    void FixedUpdate() override { ++fixedUpdates; }
    void Update() override { ++updates; }
};

std::string Format(const char* fmt, auto... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300;
    if (argc > 1) frames = std::max(1, std::atoi(argv[1]));
    const float frameDelta = 1.0f / 60.0f;

    engine::FrameDriver::Reset();
    ZBDebug::Log(Format("tessily host started: %d frames at %.0f fps, platform %s", frames, 1.0f / frameDelta,
                        std::string(engine::ToString(engine::Application::platform())).c_str()));

    engine::GameObject* host = engine::GameObject::Create("Host");
    engine::Object::DontDestroyOnLoad(host);
    auto* beat = host->AddComponent<HostHeartbeat>();

    int ran = 0, fixedSteps = 0, minSteps = 1 << 30, maxSteps = 0;
    for (int i = 0; i < frames && !engine::FrameDriver::hasQuit(); ++i) {
        if (!engine::FrameDriver::RunFrame(frameDelta)) continue;
        const engine::FrameStats& s = engine::FrameDriver::lastFrame();
        ++ran;
        fixedSteps += s.fixedSteps;
        minSteps = std::min(minSteps, s.fixedSteps);
        maxSteps = std::max(maxSteps, s.fixedSteps);
    }
    if (ran == 0) minSteps = 0;
    ZBDebug::Log(Format("frames %d, game time %.3f s, fixed steps %d (%d to %d per frame), updates %d, fixed "
                        "updates %d",
                        ran, engine::Time::time(), fixedSteps, minSteps, maxSteps, beat->updates, beat->fixedUpdates));

    engine::Application::Quit();
    ZBDebug::Log(Format("tessily host finished, exit code %d", engine::Application::exitCode()));
    return engine::Application::exitCode();
}
