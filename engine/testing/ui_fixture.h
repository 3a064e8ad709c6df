#pragma once
// Test support for user-interface trees: a fresh engine with a screen-sized
// canvas (scaler at its reference resolution), an event system with a touch
// input module, helpers that build rectangles under it, and scripted touch
// frames run through the engine's frames.

#include <string>

#include "engine/canvas.h"
#include "engine/event_system.h"
#include "engine/frame_driver.h"
#include "engine/screen.h"
#include "engine/testing/engine_fixture.h"
#include "engine/touch_script.h"
#include "engine/ui_graphics.h"
#include "engine/ui_tree_dump.h"

namespace engine::testing {

class UITest : public EngineTest {
protected:
    static constexpr float kDt = 1.0f / 16;

    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(1920, 1080);
        GameObject* es = GameObject::Create("EventSystem");
        es->AddComponent<EventSystem>();
        es->AddComponent<TouchInputModule>();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        canvas->AddComponent<GraphicRaycaster>();
    }
    void TearDown() override {
        Screen::SetResolution(1080, 1920);
        EngineTest::TearDown();
    }

    // A child rectangle of that size at that anchored position (anchors and
    // pivot at the centre), with an image that catches touches when asked.
    static GameObject* AddUI(GameObject* parent, std::string name, Vector2 pos, Vector2 size, bool image = true) {
        GameObject* go = GameObject::Create(std::move(name));
        go->transform()->SetParent(parent->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        if (image) go->AddComponent<Image>();
        return go;
    }

    // One frame of dt seconds with the script's touches.
    void Frame(float dt = kDt) {
        FrameDriver::SetTouches(touches.Frame(dt));
        FrameDriver::RunFrame(dt);
    }
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    // Down, one frame, up, one frame.
    void Tap(Vector2 at) {
        touches.Down(0, at);
        Frame();
        touches.Up(0);
        Frame();
    }

    GameObject* canvas = nullptr;
    TouchScript touches;
};

}  // namespace engine::testing
