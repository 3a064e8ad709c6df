#pragma once
// The steps of an update run. Each step is a HotUpdateFlow; its
// HotUpdateAttribute gives its place in the order and the kinds of update and
// resource states it takes part in. The flow runner of the update manager
// runs, for one kind of update, every registered step whose attribute admits
// it, in the order of their places.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/coroutine_runner.h"
#include "runtime/core/enumerator.h"
#include "startup/update/update_enums.h"

class UpdateManager;
class IListener;

struct HotUpdateAttribute {
    UpdateFlow m_sort = UpdateFlow::ResourceCheckSum;
    int32_t m_updateType = 0;
    bool m_notAbOpen = false;
    int32_t m_resourceState = 3;
    bool m_notUpdateOpen = false;

    HotUpdateAttribute(UpdateFlow sort, int32_t updateType, bool notAbOpen = false, int32_t resourceState = 3)
        : m_sort(sort), m_updateType(updateType), m_notAbOpen(notAbOpen), m_resourceState(resourceState) {}
    UpdateFlow Sort() const { return m_sort; }
    // The kind and the state have no bit outside the masks, and the bundle
    // mode is on unless the step runs without it.
    bool Check(UpdateTime updateTime, bool isAbMode, ResourceCheckResult resourceState) const;
};

class IFlow {
public:
    virtual ~IFlow() = default;
    virtual void SetFlowState(UpdateManager* manager, UpdateTime updateType, UpdateOperation operation) = 0;
    virtual Framework::Tasks::EnumeratorPtr OnFlow() = 0;
};

class HotUpdateFlow : public IFlow {
public:
    void SetFlowState(UpdateManager* manager, UpdateTime updateType, UpdateOperation operation) override;
    // Runs DoFlow on the manager's runner until it ends, then OnComplete. A
    // step that throws ends as failed.
    Framework::Tasks::EnumeratorPtr OnFlow() override;
    // Stops this step's own routines only; other work on the manager (module
    // downloads, another step) goes on.
    virtual void Stop();
    bool IsError() const { return isError; }
    bool IsComplete() const { return isComplete; }
    UpdateTime updateType() const { return m_updateType; }
    RequestState requestState() const { return m_requestState; }

    // Called after the step's routine ended; steps add their own actions.
    std::vector<std::function<void()>> OnComplete;

protected:
    virtual Framework::Tasks::Routine DoFlow() = 0;
    IListener* Listener() const;
    // Starts a routine on the manager's runner that Stop ends with the step.
    std::shared_ptr<Framework::Tasks::Coroutine> StartOwned(Framework::Tasks::EnumeratorPtr routine);

    UpdateManager* gm = nullptr;
    bool isError = false;
    bool isComplete = false;
    UpdateTime m_updateType = UpdateTime::UpdateConfig;
    RequestState m_requestState = RequestState::UNUNITED;
    UpdateOperation operation = UpdateOperation::None;

private:
    Framework::Tasks::Routine Run();
    std::vector<std::shared_ptr<Framework::Tasks::Coroutine>> owned_;
};

// One registered step type: its name, its attribute (a step without one is
// never run by the runner) and how to make one.
struct FlowType {
    std::string name;
    std::optional<HotUpdateAttribute> attribute;
    std::function<std::shared_ptr<HotUpdateFlow>()> create;

    // -1, 0 or 1 by the places; 0 when either has no attribute.
    static int Comparison(const FlowType& a, const FlowType& b);
};

// Every step type in declaration order, attributed or not.
const std::vector<FlowType>& RegisteredFlowTypes();

// "{0:G}" of the operation flags.
std::string UpdateOperationText(UpdateOperation operation);
