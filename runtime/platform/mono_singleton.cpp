/*
 * Supplies the non-template helpers of MonoSingleton: the object name taken from a type, and the
 * tagged root object, found or created on demand.
 */
#include "runtime/platform/mono_singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace HotUpdate::detail {

std::string SimpleTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && d ? std::string(d.get()) : std::string(type.name());
    // Template arguments go first, since they may hold "::" themselves: "A::B<C::D>" becomes
    // "A::B", then "B".
    size_t lt = full.find('<');
    if (lt != std::string::npos) full.erase(lt);
    size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

engine::Transform* GetRootTrans() {
    engine::GameObject* root = engine::GameObject::FindWithTag("MonoSingleton");
    if (!root) {
        root = engine::GameObject::Create("MonoSingleton");
        root->SetTag("MonoSingleton");
        engine::Object::DontDestroyOnLoad(root);
    }
    return root->transform();
}

}  // namespace HotUpdate::detail
