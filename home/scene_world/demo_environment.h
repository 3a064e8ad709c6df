#pragma once
// The home demo scene's starter: starts the asset system, connects to the
// test server and listens for the login at once; when the assets are ready
// it shows the target (a new home root with its SceneWorldController) and
// initialises its main world, for the configured user or, with login
// support, for the logged-in one once the login is done too. Main thread.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/component.h"
#include "runtime/core/task.h"

namespace engine {
class GameObject;
}

namespace home {

class DemoEnvironment : public engine::Component {
public:
    static constexpr const char* TestServerAddress = "ws://127.0.0.1:8201/gate";

    engine::GameObject* target = nullptr;
    bool assetReady = false;
    bool loginReady = false;
    int64_t userId = 0;
    bool supportLogin = false;

    // What the demo starts; the defaults are the game's own (the keyed-asset
    // system, the network manager); a test replaces them.
    struct Hooks {
        std::function<Framework::Tasks::Task<bool>()> startAssets;
        std::function<void(const std::string& address)> connect;
        std::function<int64_t()> loggedInUserId;
    };
    static Hooks& Current();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnAssetsReady();
    void OnLoginComplete();
    void InitTarget(int64_t id);
    uint32_t _loginObserver = 0;
};

}  // namespace home
