/*
 * Connects names to the runtime's component classes, to their settable fields and to one animator
 * state behaviour. RegisterRuntimeComponentKinds is the only entry point: it registers the
 * component kinds, then the factory for the state behaviour, and last the fields, which are added
 * once per process. A field entry and its kind are linked by nothing but the same text, so a
 * kind's name has to be changed in both lists together.
 */
#include "runtime/core/runtime_kinds.h"

#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/state_behaviour_kinds.h"
#include "engine/web_page.h"
#include "runtime/core/lua_ref_monitor.h"
#include "runtime/core/progress_simulator.h"
#include "runtime/core/scheduler.h"
#include "runtime/core/system_message.h"
#include "runtime/diagnostics/dynamic_frame.h"
#include "runtime/diagnostics/grap_screen.h"
#include "runtime/diagnostics/on_state_enter_exit_behaviour.h"
#include "runtime/diagnostics/perf_test_ui.h"
#include "runtime/diagnostics/performance_debug.h"
#include "runtime/diagnostics/sample.h"
#include "runtime/diagnostics/scene_animation_check.h"
#include "runtime/diagnostics/test_engine.h"
#include "runtime/input/home_touch_interactive.h"
#include "runtime/input/skivan.h"
#include "runtime/motion/equilateral_projection.h"
#include "runtime/motion/turn_call_back.h"
#include "runtime/platform/vibration_manager.h"

namespace {

// Each entry ties a kind name and a field name to a pointer to member. The compiler checks the
// member but not the two strings, so a mistyped name still builds. Because the pointers are formed
// in a free function, the listed members must stay accessible from outside their classes,
// including those with a leading underscore.
void RegisterRuntimeFields() {
    using engine::ComponentFields;
    using Core::TouchSystem::Skivan;
    ComponentFields::Add("Skivan", "enable", &Skivan::enable);
    ComponentFields::Add("Skivan", "stationaryTolerance", &Skivan::stationaryTolerance);
    ComponentFields::Add("Skivan", "longTapTime", &Skivan::longTapTime);
    ComponentFields::Add("Skivan", "enable2FingersGesture", &Skivan::enable2FingersGesture);
    ComponentFields::Add("Skivan", "enablePinch", &Skivan::enablePinch);
    ComponentFields::Add("Skivan", "enableSimulation", &Skivan::enableSimulation);
    ComponentFields::Add("Skivan", "needFrameUpdateOverUI", &Skivan::needFrameUpdateOverUI);
    ComponentFields::Add("Skivan", "secondFingerTexture", &Skivan::secondFingerTexture);

    using Global::ProgressSimulator;
    // Only the range and the closing time are listed. The callback has to be attached in code, and
    // the current and target values are private and change through SetCur, SetTarget, ForceSync
    // and the fixed step. Unless something sets them, the three fields keep their defaults of 0, 1
    // and 1.
    ComponentFields::Add("ProgressSimulator", "StartValue", &ProgressSimulator::StartValue);
    ComponentFields::Add("ProgressSimulator", "EndValue", &ProgressSimulator::EndValue);
    ComponentFields::Add("ProgressSimulator", "Close2TargetTime", &ProgressSimulator::Close2TargetTime);

    using Core::TouchSystem::HomeTouchInteractive;
    ComponentFields::Add("HomeTouchInteractive", "canTouchInteractive", &HomeTouchInteractive::canTouchInteractive);
    ComponentFields::Add("HomeTouchInteractive", "buttonEnabled", &HomeTouchInteractive::buttonEnabled);
    ComponentFields::Add("HomeTouchInteractive", "lockedMultipleRendererId",
                         &HomeTouchInteractive::lockedMultipleRendererId);

    ComponentFields::Add("EquilateralProjection", "rotationY", &Core::EquilateralProjection::rotationY);
    ComponentFields::Add("EquilateralProjection", "slope", &Core::EquilateralProjection::slope);

    using Global::DynamicFrameA;
    ComponentFields::Add("DynamicFrameA", "calcInterval", &DynamicFrameA::calcInterval);
    ComponentFields::Add("DynamicFrameA", "maxAverageTime", &DynamicFrameA::maxAverageTime);
    ComponentFields::Add("DynamicFrameA", "_defaultHalfFrame", &DynamicFrameA::_defaultHalfFrame);
    ComponentFields::Add("DynamicFrameA", "_defaultMiddleFrame", &DynamicFrameA::_defaultMiddleFrame);
    ComponentFields::Add("DynamicFrameA", "_defaultFrame", &DynamicFrameA::_defaultFrame);
    ComponentFields::Add("DynamicFrameA", "_frameSaveVersion", &DynamicFrameA::_frameSaveVersion);
    ComponentFields::Add("DynamicFrameA", "_frameSaveCount", &DynamicFrameA::_frameSaveCount);
    using Global::DynamicFrameRate;
    ComponentFields::Add("DynamicFrameRate", "frameRateLimitType", &DynamicFrameRate::frameRateLimitType);
    ComponentFields::Add("DynamicFrameRate", "frameRateGear", &DynamicFrameRate::frameRateGear);
    ComponentFields::Add("DynamicFrameRate", "deviation", &DynamicFrameRate::deviation);
    // The same field name also appears under DynamicFrameA. The two entries point at members of
    // different classes, and the kind name is what tells them apart.
    ComponentFields::Add("DynamicFrameRate", "calcInterval", &DynamicFrameRate::calcInterval);
    ComponentFields::Add("DynamicFrameRate", "maxAverageTime", &DynamicFrameRate::maxAverageTime);
    ComponentFields::Add("DynamicFrameRate", "timeAfterFrameRate", &DynamicFrameRate::timeAfterFrameRate);
    ComponentFields::Add("DynamicFrameRate", "stableToIncrease", &DynamicFrameRate::stableToIncrease);
    ComponentFields::Add("DynamicFrameRate", "timeStableToIncrease", &DynamicFrameRate::timeStableToIncrease);
    using Global::DynamicFrameRoot;
    ComponentFields::Add("DynamicFrameRoot", "frameTestA", &DynamicFrameRoot::frameTestA);
    ComponentFields::Add("DynamicFrameRoot", "frameTestB", &DynamicFrameRoot::frameTestB);
    ComponentFields::Add("DynamicFrameRoot", "frameTestC", &DynamicFrameRoot::frameTestC);
    // This and the next name are listed for DynamicFrameA as well; a change to how they are named
    // concerns both kinds.
    ComponentFields::Add("DynamicFrameRoot", "_frameSaveVersion", &DynamicFrameRoot::_frameSaveVersion);
    ComponentFields::Add("DynamicFrameRoot", "_frameSaveCount", &DynamicFrameRoot::_frameSaveCount);

    using Global::GrapScreen;
    ComponentFields::Add("GrapScreen", "filePath", &GrapScreen::filePath);
    ComponentFields::Add("GrapScreen", "fileName", &GrapScreen::fileName);
    // The string follows the member's spelling letter for letter, and a lookup by name has to use
    // the same one.
    ComponentFields::Add("GrapScreen", "isBgTranparent", &GrapScreen::isBgTranparent);
    ComponentFields::Add("GrapScreen", "pngIndex", &GrapScreen::pngIndex);
    ComponentFields::Add("SceneAnimationCheck", "print", &Global::SceneAnimationCheck::print);
    ComponentFields::Add("PerfTestUI", "mainCamera", &Global::PerfTestUI::mainCamera);
    ComponentFields::Add("Sample", "uiDocument", &Global::Sample::uiDocument);

    using Global::PerformanceDebug;
    ComponentFields::Add("PerformanceDebug", "_fontSize", &PerformanceDebug::_fontSize);
    ComponentFields::Add("PerformanceDebug", "_resolutionSelected", &PerformanceDebug::_resolutionSelected);
    ComponentFields::Add("PerformanceDebug", "_fpsSelected", &PerformanceDebug::_fpsSelected);
    ComponentFields::Add("PerformanceDebug", "_enabledCameraHDR", &PerformanceDebug::_enabledCameraHDR);
    ComponentFields::Add("PerformanceDebug", "_enabledMSAA", &PerformanceDebug::_enabledMSAA);
    ComponentFields::Add("PerformanceDebug", "_setting", &PerformanceDebug::_setting);
}

// The state behaviour content attaches to an animator state, with its two
// texts (each optional).
std::shared_ptr<engine::StateMachineBehaviour> MakeStateEnterExit(const nlohmann::json& settings) {
    // Held by a shared_ptr from the start, so a throw in the loop below frees the partly filled
    // behaviour.
    auto b = std::make_shared<Global::OnStateEnterExitBehaviour>();
    // An empty object or a JSON null has no items, and both texts then keep their initial values.
    // An array reports its indices as keys, so its first element is refused as setting "0".
    for (const auto& [key, value] : settings.items()) {
        // Picks the member that the key names, so the checks and the assignment below are written
        // once for both texts. With {"onStateExitCumtomInfo": "bye"} the first comparison fails,
        // the second matches, and "bye" is stored in the exit text while the enter text is left
        // alone.
        std::string* text = key == "onStateEnterCumtomInfo"  ? &b->onStateEnterCumtomInfo
                            : key == "onStateExitCumtomInfo" ? &b->onStateExitCumtomInfo
                                                             : nullptr;
        // An unknown key stops the creation instead of being skipped, so a misspelt setting is
        // noticed. It is tested before the value's type: an unknown key with a number reports the
        // missing setting, not the wrong type.
        if (text == nullptr) throw std::runtime_error("no setting \"" + key + "\"");
        // A number, a null or an object under a known key is refused rather than converted; 5
        // under the enter key gives "onStateEnterCumtomInfo is not a text".
        if (!value.is_string()) throw std::runtime_error(key + " is not a text");
        *text = value.get<std::string>();
    }
    return b;
}

}  // namespace

// Every kind is registered under its class name without the namespace, so classes from different
// namespaces share one set of names here. A new component needs a line in this list, and entries
// in RegisterRuntimeFields only if it has fields to be set by name; TurnCallBack and Scheduler,
// for example, have none.
void RegisterRuntimeComponentKinds() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<Global::DynamicFrameRoot>("DynamicFrameRoot");
    ComponentRegistry::Register<Global::DynamicFrameA>("DynamicFrameA");
    ComponentRegistry::Register<Global::DynamicFrameRate>("DynamicFrameRate");
    ComponentRegistry::Register<Global::DynamicFrameC>("DynamicFrameC");
    ComponentRegistry::Register<TurnCallBack>("TurnCallBack");
    ComponentRegistry::Register<Framework::Tasks::Scheduler>("Scheduler");
    ComponentRegistry::Register<Core::Event::SystemMessage>("SystemMessage");
    ComponentRegistry::Register<Global::ProgressSimulator>("ProgressSimulator");
    ComponentRegistry::Register<Core::TouchSystem::Skivan>("Skivan");
    ComponentRegistry::Register<Core::TouchSystem::HomeTouchInteractive>("HomeTouchInteractive");
    ComponentRegistry::Register<Core::TouchSystem::InputModuleReplacer>("InputModuleReplacer");
    ComponentRegistry::Register<Core::EquilateralProjection>("EquilateralProjection");
    ComponentRegistry::Register<Global::GrapScreen>("GrapScreen");
    ComponentRegistry::Register<Global::SceneAnimationCheck>("SceneAnimationCheck");
    ComponentRegistry::Register<Global::PerfTestUI>("PerfTestUI");
    ComponentRegistry::Register<Global::PerformanceDebug>("PerformanceDebug");
    ComponentRegistry::Register<Global::Sample>("Sample");
    ComponentRegistry::Register<Global::GuidMappingLoader>("GuidMappingLoader");
    ComponentRegistry::Register<Global::TestRotation>("TestRotation");
    ComponentRegistry::Register<Global::TestEngine>("TestEngine");
    ComponentRegistry::Register<Core::VibrationManager>("VibrationManager");
    // The class is empty, yet it is registered so that its name still resolves to a component.
    ComponentRegistry::Register<MemoryLeakGUI>("MemoryLeakGUI");
    // Registered with a factory function instead of a type, because this behaviour is built from
    // JSON settings.
    engine::StateBehaviourKinds::Register("OnStateEnterExitBehaviour", MakeStateEnterExit);
    // The static's initialiser runs on the first call only, so calling this function again repeats
    // the registrations above but does not add the fields twice. The comma expression supplies a
    // value, since RegisterRuntimeFields returns none. Should it throw, the static stays
    // uninitialised and the next call tries again.
    static const bool fields = (RegisterRuntimeFields(), true);
    (void)fields;
}
