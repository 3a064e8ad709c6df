#pragma once
// The first code that runs: the entry component of the first scene requests
// GameEnvironment, whose Init sets up the process-wide services in a fixed
// order and starts the Lua host in boot mode; from then on the boot pipeline
// script drives start-up.
//
// Per frame the registry then ticks EngineThreadDetect, TimerUpdateEnv,
// EventUpdateEnv, the content-module manager, AssetsUpdateEnv,
// MainThreadTaskManager and GameEnvironment, in that order.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "runtime/core/singleton_instance_base.h"
#include "runtime/core/task.h"
#include "startup/boot/version_update_controller.h"

namespace engine {
class GameObject;
}

class GameEntry : public engine::Component {
public:
    engine::GameObject* mainUIRoot = nullptr;

protected:
    void Start() override;
};

class GameEnvironment : public Global::SingletonInstanceBase {
public:
    void Init() override;
    void OnDestroy() override {}
    bool IsInitialized() const override { return _isInitialized.load(); }
    void Update() override {}

    void SetUpEnvironments();
    void SetupLua();
    static std::string GetStackTrack();

    bool IsUMPInit() const { return _IsUMPInit.load(); }
    // The task of the running Lua set-up (tests).
    Framework::Tasks::Task<void> setupLuaTask;

private:
    Framework::Tasks::Task<void> SetupLuaAsync();
    std::atomic<bool> _isInitialized{false};
    std::atomic<bool> _IsUMPInit{false};
};

class AssetsUpdateEnv : public Global::SingletonInstanceBase {
public:
    static inline std::atomic<bool> IsNeedUpdate{true};

    void Init() override;
    void OnDestroy() override {}
    bool IsInitialized() const override { return _isInitialized.load(); }
    void Update() override;
    VersionUpdateController* versionUpdateController() const { return _versionUpdateController.get(); }

private:
    std::atomic<bool> _isInitialized{false};
    std::unique_ptr<VersionUpdateController> _versionUpdateController;
};

class AutomationUpdateEnv : public Global::SingletonInstanceBase {
public:
    void Init() override;
    void OnDestroy() override {}
    bool IsInitialized() const override { return _isInitialized.load(); }
    void StartAutomation();
    void StartLogOutput() {}

private:
    std::atomic<bool> _isInitialized{false};
};

// The JSON serializer's default resolver: the consulted resolvers in order.
struct JsonResolverSetup {
    static void InstallDefault();
    static std::vector<std::string> DefaultChain();
};
