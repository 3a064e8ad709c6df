/*
 * Drives one update step from start to stop on the manager's runner. SetFlowState has to come
 * first, because StartOwned and Stop reach the runner through gm. OnFlow starts DoFlow as an owned
 * routine, waits for it and then calls the OnComplete actions; an exception on the way sets
 * isError. The attribute check and the comparison of places serve the code that picks and sorts
 * the steps.
 */
#include "startup/flow/hot_update_flow.h"

#include <algorithm>

#include "runtime/logging/zb_debug.h"
#include "startup/update/update_listener.h"
#include "startup/update/update_manager.h"

using Framework::Tasks::Coroutine;
using Framework::Tasks::EnumeratorPtr;
using Framework::Tasks::Routine;

// One bit outside a mask refuses the step: with m_updateType 1, kind 2 leaves 2 & ~1 = 2, while
// mask 7 admits it.
bool HotUpdateAttribute::Check(UpdateTime updateTime, bool isAbMode, ResourceCheckResult resourceState) const {
    const int32_t kind = static_cast<int32_t>(updateTime);
    const int32_t state = static_cast<int32_t>(resourceState);
    return (kind & ~m_updateType) == 0 && (state & ~m_resourceState) == 0 && (isAbMode || m_notAbOpen);
}

void HotUpdateFlow::SetFlowState(UpdateManager* manager, UpdateTime updateType, UpdateOperation op) {
    gm = manager;
    m_updateType = updateType;
    operation = op;
}

IListener* HotUpdateFlow::Listener() const { return gm ? gm->listener.get() : nullptr; }

std::shared_ptr<Coroutine> HotUpdateFlow::StartOwned(EnumeratorPtr routine) {
    std::erase_if(owned_, [](const auto& c) { return !c || c->IsDone(); });
    // The handler captures this, so the step must outlive the routine.
    auto co = gm->Runner().StartCoroutine(std::move(routine), [this](std::exception_ptr e) {
        isError = true;
        try {
            if (e) std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            ZBDebug::LogError(std::string("UpdateLogic - Download: ") + ex.what());
        } catch (...) {
        }
    });
    owned_.push_back(co);
    return co;
}

EnumeratorPtr HotUpdateFlow::OnFlow() { return Run(); }

Routine HotUpdateFlow::Run() {
    auto co = StartOwned(DoFlow());
    while (!co->IsDone()) co_yield nullptr;
    // Reached after a failed DoFlow too, so an action has to ask IsError itself.
    for (auto& action : OnComplete)
        if (action) action();
}

void HotUpdateFlow::Stop() {
    auto owned = std::move(owned_);
    owned_.clear();
    for (auto& co : owned)
        if (co && !co->IsDone()) gm->Runner().StopCoroutine(co);
}

int FlowType::Comparison(const FlowType& a, const FlowType& b) {
    if (!a.attribute || !b.attribute) return 0;
    const auto x = static_cast<int32_t>(a.attribute->m_sort), y = static_cast<int32_t>(b.attribute->m_sort);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// 6 gives "HotFix, Repair"; 3 contains the unnamed bit 1 and gives "3".
std::string UpdateOperationText(UpdateOperation operation) {
    const int32_t v = static_cast<int32_t>(operation);
    if (v == 0) return "None";
    std::string text;
    int32_t rest = v;
    for (auto [bit, name] : {std::pair{2, "HotFix"}, {4, "Repair"}, {8, "FromServer"}}) {
        if (v & bit) {
            text += (text.empty() ? "" : ", ") + std::string(name);
            rest &= ~bit;
        }
    }
    return rest ? std::to_string(v) : text;
}
