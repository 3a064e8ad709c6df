/*
 * Gives tests a base fixture that resets the frame driver before and after each test, and a
 * component whose engine callbacks all end up as strings in a vector the test owns. Comparing that
 * vector with an expected list checks both which callbacks ran and their order. Several recorders
 * may share one journal and are told apart by label.
 */
#pragma once
// Test support: a fresh engine per test and a component that records its
// callbacks into a shared journal.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/layer_mask.h"
#include "engine/log_console.h"

namespace engine::testing {

class EngineTest : public ::testing::Test {
protected:
    // A fixture that overrides SetUp or TearDown must call these too, or state from an earlier
    // test stays in the driver.
    void SetUp() override {
        FrameDriver::Reset();
        LayerMask::ResetNames();
    }
    void TearDown() override { FrameDriver::Reset(); }

    ScopedLogCapture log_;
    std::vector<std::string> journal_;
};

// Writes "<label>.<Callback>" for every callback; hooks let a test act
// inside a callback.
class Recorder : public Component {
public:
    // The journal is not owned and is written without a null check, so it must outlive the
    // recorder, its OnDestroy included.
    Recorder(std::vector<std::string>* journal, std::string label, int order = 0)
        : journal_(journal), label_(std::move(label)), order_(order) {}

    std::function<void()> onAwake, onStart, onUpdate, onLateUpdate, onFixedUpdate, onDestroy, onEnable, onDisable;
    std::function<void()> onQuit;
    int executionOrder() const override { return order_; }

protected:
    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void Start() override { Note("Start", onStart); }
    void FixedUpdate() override { Note("FixedUpdate", onFixedUpdate); }
    void Update() override { Note("Update", onUpdate); }
    void LateUpdate() override { Note("LateUpdate", onLateUpdate); }
    void OnDisable() override { Note("OnDisable", onDisable); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }
    // Focus and pause entries carry their argument, as in "a.Focus(1)" for label a, and have no
    // hook.
    void OnApplicationFocus(bool f) override { journal_->push_back(label_ + ".Focus(" + (f ? "1" : "0") + ")"); }
    void OnApplicationPause(bool p) override { journal_->push_back(label_ + ".Pause(" + (p ? "1" : "0") + ")"); }
    void OnApplicationQuit() override { Note("Quit", onQuit); }

private:
    void Note(const char* what, const std::function<void()>& hook) {
        // The entry is written before the hook runs, so callbacks the hook sets off are listed
        // after the one that caused them.
        journal_->push_back(label_ + "." + what);
        if (hook) hook();
    }
    std::vector<std::string>* journal_;
    std::string label_;
    int order_;
};

using Journal = std::vector<std::string>;

}  // namespace engine::testing
