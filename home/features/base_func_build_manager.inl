#pragma once
// Bodies of BaseFuncBuildManager that need the instance object.

#include "home/render/instance_object.h"

namespace home {

template <class T>
void BaseFuncBuildManager<T>::OnActivated(InstanceObject& object) {
    if (pool == nullptr) return;
    const uint64_t id = object.Data().data.funcInstanceId;
    for (const auto& b : funcInstanceId2TDic)
        if (b.id == id) {
            if (b.object != &object) detail::LogDuplicateBinding(id);
            return;
        }
    funcInstanceId2TDic.push_back({id, &object, pool->Get()});
    funcInstanceId2TDic.back().build->Init(object);
}

template <class T>
void BaseFuncBuildManager<T>::OnUnactivated(InstanceObject& object) {
    if (pool == nullptr) return;
    // By object: a duplicate under the same id leaves the first binding alone.
    for (auto it = funcInstanceId2TDic.begin(); it != funcInstanceId2TDic.end(); ++it)
        if (it->object == &object) {
            std::unique_ptr<T> build = std::move(it->build);
            funcInstanceId2TDic.erase(it);
            pool->Recycle(std::move(build));
            return;
        }
}

}  // namespace home
