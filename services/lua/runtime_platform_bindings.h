#pragma once
// The runtime framework's platform, touch, motion and frame-rate classes
// offered to Lua under "CS" (installed with the rest of the runtime's face),
// and the registry's services the scripts get as their own class.

#include <functional>
#include <memory>

#include "runtime/core/singleton_instance_base.h"
#include "runtime/core/type_id.h"
#include "services/lua/binding/lua_binding.h"

void InstallRuntimePlatformBindings(Lua::Env& env);

namespace Services {

// Pushes a registry service as its bound class.
using ServicePusher = std::function<void(lua_State*, const std::shared_ptr<Global::SingletonInstanceBase>&)>;
void RegisterLuaServiceType(Global::TypeId type, ServicePusher push);
// Null when the type's class is not bound for the scripts.
const ServicePusher* LuaServicePusher(Global::TypeId type);

// Singleton.GetInstance of T's full name answers a T (bind T's class too).
template <class T>
void RegisterLuaService() {
    RegisterLuaServiceType(Global::TypeId::Of<T>(), [](lua_State* L, const std::shared_ptr<Global::SingletonInstanceBase>& s) {
        Lua::Stack<std::shared_ptr<T>>::Push(L, std::static_pointer_cast<T>(s));
    });
}

}  // namespace Services
