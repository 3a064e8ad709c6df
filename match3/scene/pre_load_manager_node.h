#pragma once
// The scene's preload node: hosts the view preload run, which works off the
// preload queues a few items per frame (Update). One per application.

#include <cstdint>

#include "engine/component.h"

namespace Core {

class PreLoadManagerNode : public engine::Component {
public:
    // The node, created (and kept across scenes) on first use.
    static PreLoadManagerNode* Instance();

    // (Re)starts the run over the current plan.
    void preLoad_start();
    // Drops the first-priority queue; the run goes on.
    void preLoad_stop();
    bool running() const { return running_; }
    // Runs the plan's timing test instead, one view per frame.
    void StartTestPreItem();
    bool testing() const { return testing_; }

    void Update() override;
    void OnDestroy() override;

private:
    bool running_ = false;
    bool testing_ = false;
};

}  // namespace Core
