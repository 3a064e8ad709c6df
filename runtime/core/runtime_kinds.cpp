#include "runtime/core/runtime_kinds.h"

#include "engine/component_registry.h"
#include "runtime/core/scheduler.h"
#include "runtime/diagnostics/dynamic_frame.h"
#include "runtime/motion/turn_call_back.h"

void RegisterRuntimeComponentKinds() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<Global::DynamicFrameRoot>("DynamicFrameRoot");
    ComponentRegistry::Register<Global::DynamicFrameA>("DynamicFrameA");
    ComponentRegistry::Register<Global::DynamicFrameRate>("DynamicFrameRate");
    ComponentRegistry::Register<Global::DynamicFrameC>("DynamicFrameC");
    ComponentRegistry::Register<TurnCallBack>("TurnCallBack");
    ComponentRegistry::Register<Framework::Tasks::Scheduler>("Scheduler");
}
